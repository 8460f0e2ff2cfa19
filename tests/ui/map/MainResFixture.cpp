/*
 * Sets up the model and probe screens for tests of the main resource-point screen, and reads back
 * what the screen did. The constructor writes the probe templates and resets the state that
 * outlives a test. A test then adds points and mercenaries and calls Open, which sets the screen
 * and view pointers the test works with. Results come back as label texts, recorded rewards and
 * the queued requests.
 */
#include "ui/map/MainResFixture.h"

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "platform/ui/ui.h"
#include "ui/framework/UIManager.h"

namespace mftest {

// Copying into a std::map sorts by id, so comparisons do not depend on insertion order. The close
// callback is dropped and never runs.
void ProbeReward::ShowItemsElsewhere(const OrderedMap<int32_t, int32_t>& items, std::function<void(eng::Object*)>) {
  std::map<int32_t, int32_t> copy;
  for (const auto& [id, n] : items) copy[id] = n;
  Shown().push_back(copy);
}
// Static, so the record survives from test to test until the fixture's constructor clears it.
std::vector<std::map<int32_t, int32_t>>& ProbeReward::Shown() {
  static std::vector<std::map<int32_t, int32_t>> shown;
  return shown;
}

MainResTest::MainResTest() {
  for (const char* name : {"UI_Event", "UI_Backpack"})
    assets.Write(std::string("Resources/UI/UIPerfab/") + name + ".json", std::string(R"({"name": ")") + name + "\"}");
  ProbeReward::Shown().clear();
  PlayerData::Instance()->MercenaryDic.clear();
  if (TimeManager* t = Globals::MTimeManager.Get()) t->SetLoginTime(kNow);
}

ResourcePoint& MainResTest::MainPoint(int32_t id, int32_t level, EResPointStatus status) {
  ResourcePoint& p = Point(id, EResPointType::Main, status);
  p.SetResourcePoint(id, 1, level);
  return p;
}

MercenaryData& MainResTest::Mercenary(int32_t id, int32_t exp, int32_t hp) {
  MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
  m.SetMercenaryData(id, 0, exp, 1, hp, 0, 0, 0, {});
  // Set after the data call so the mercenary is idle whatever that call left there.
  m.MercenaryStates = EMercenaryStates::ACTIVE;
  return m;
}

UI_MainRes* MainResTest::Open(int32_t id, bool fromBackpack) {
  ui->AddUI<UI_MainRes>([id, fromBackpack](UI_MainRes* s) { s->ClickedBuildingInMain(id, fromBackpack); });
  screen = ui->GetUI<UI_MainRes>();
  // Both pointers are null if the screen did not open.
  view = screen ? screen->spui : nullptr;
  Frames(1);
  return screen;
}

// Drains both queues, so a second call returns just the newer requests. The first 4 bytes of each
// packet are cut off: a 10-byte packet yields 6 bytes, starting with the id.
std::vector<ByteVec> MainResTest::TakeSent() {
  std::vector<ByteVec> out;
  GSNetMgr* net = Globals::MNetManager.Get();
  if (!net) return out;
  for (auto* queue : {&net->sendListTemp, &net->sendList}) {
    for (const auto& msg : *queue) {
      std::vector<uint8_t> frame(8192);
      const int32_t n = msg->GetPacketBytes(frame, 0);
      EXPECT_GT(n, 4);
      if (n > 4) out.emplace_back(frame.begin() + 4, frame.begin() + n);
    }
    queue->clear();
  }
  return out;
}

void MainResTest::Wait(int32_t seconds) {
  clock->utc += seconds;
  Frames(1);
}

std::string MainResTest::TextOf(eng::ui::UILabel* label) const { return label ? label->text() : "<none>"; }

std::string MainResTest::LabelAt(eng::Object* from, const std::string& path) const {
  eng::Object* o = from ? from->Find(path) : nullptr;
  auto* l = o ? o->GetComponent<eng::ui::UILabel>() : nullptr;
  return l ? l->text() : "<none>";
}

// The text is read before the tap, which may close the box. Without exactly two buttons the test
// fails and nothing is tapped.
std::string MainResTest::ConfirmBox() {
  std::string text = Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label");
  auto buttons = BoxButtons();
  EXPECT_EQ(buttons.size(), 2u);
  if (buttons.size() == 2) {
    EXPECT_TRUE(driver.Tap(buttons[1]));
  }
  return text;
}

}  // namespace mftest
