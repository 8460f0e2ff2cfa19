// The oil-well screen's requests end to end: the scripted account logged in,
// the screen opened, a dig, a finish or a giving-up confirmed with taps, and
// the request as the game server decrypts it off the wire.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Main.h"
#include "core/TimeManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoopbackClientFixture.h"
#include "ui/battle/SPUI_OilWell.h"
#include "ui/battle/UI_OilWell.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/mercenary/UI_AmountSet.h"

namespace {

using namespace std::chrono_literals;

// Helpers that open the screen, find the message box's buttons and read what reached the server.
class OilWellFlow : public mftest::LoopbackClientTest {
 protected:
  UI_OilWell* OpenWell() {
    ReachMap();
    // A fatal assertion inside ReachMap leaves only ReachMap, so the failure has to be checked
    // here before going on.
    if (HasFailure()) return nullptr;
    Ui()->AddUI<UI_OilWell>();
    RunUntil([] { return true; });
    return Ui()->GetUI<UI_OilWell>();
  }
  // Puts a dig in progress: started 100 before the server's current time with a length of 3600, it
  // has 3500 left.
  void Digging() {
    WellData& w = PlayerData::Instance()->OilWellData;
    w.StartDigTime = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow()) - 100;
    w.KeepDigTime = 3600;
  }
  // The message box's shown buttons, in sibling order.
  std::vector<eng::Object*> BoxButtons() const {
    eng::Object* root = Main::UIROOT.Get();
    // A missing root or row gives an empty list, the same result as a row with no shown buttons.
    eng::Object* row = root ? root->Find("UI_MessageBox/Anchor_Center/FR_MessageBox/Buttons") : nullptr;
    std::vector<eng::Object*> shown;
    if (row)
      for (eng::Object* c : row->Children())
        if (c->ActiveSelf()) shown.push_back(c);
    return shown;
  }
  // The message box's second button: the confirmation.
  eng::Object* Confirm() const {
    const std::vector<eng::Object*> shown = BoxButtons();
    // Null unless exactly two buttons are shown, so a one-button box never passes for a
    // confirmation.
    return shown.size() == 2 ? shown[1] : nullptr;
  }
  // The payloads of request `id` the game server read, in order.
  std::vector<std::vector<uint8_t>> Read(uint16_t id, bool wait = true) {
    auto conn = world.game.accepted.At(0);
    if (!conn) return {};
    // Waits up to 5 s for the first frame with this id. A timeout is not reported here but shows
    // as an empty result. With wait false, only frames that have already arrived are looked at.
    if (wait)
      conn->WaitFor(
          [id](const std::vector<mftest::ClientFrame>& f) {
            return std::any_of(f.begin(), f.end(), [id](const auto& x) { return x.id == id; });
          },
          5s);
    std::vector<std::vector<uint8_t>> out;
    for (const mftest::ClientFrame& f : conn->Frames())
      if (f.id == id && f.decrypted) out.push_back(f.payload);
    return out;
  }
};

TEST_F(OilWellFlow, TheAmountDialogSendsTheChosenStepsInMetres) {
  UI_OilWell* well = OpenWell();
  ASSERT_NE(well, nullptr);
  PlayerData::Instance()->BasicData.Food(1000);
  ASSERT_TRUE(Tap(well->spui->BT_Mine));
  UI_AmountSet* picker = Ui()->GetUI<UI_AmountSet>();
  ASSERT_NE(picker, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(picker->spui->BT_Right));
  ASSERT_TRUE(Tap(picker->spui->BT_OK));
  // Three taps on the right button must arrive as a single request carrying the 32-bit value 300,
  // which is 100 per tap.
  EXPECT_THAT(Read(0x001E), ::testing::ElementsAre(mftest::Bytes().i32(300).data()));
}

TEST_F(OilWellFlow, FinishingNowIsSentOnceConfirmed) {
  UI_OilWell* well = OpenWell();
  ASSERT_NE(well, nullptr);
  Digging();
  PlayerData::Instance()->BasicData.Oil(1000000);
  // The screen was opened before Digging changed the data, so it is shown again to pick up the
  // dig.
  well->Show();
  ASSERT_TRUE(Tap(well->spui->BT_Done));
  // Does not wait, since absence is expected and waiting would cost the full 5 s.
  EXPECT_TRUE(Read(0x0020, false).empty()) << "nothing before the confirmation";
  ASSERT_NE(Confirm(), nullptr);
  ASSERT_TRUE(Tap(Confirm()));
  // Waits for the request to arrive, then checks that exactly one was read.
  EXPECT_EQ(Read(0x0020).size(), 1u);
}

TEST_F(OilWellFlow, GivingUpIsSentOnceConfirmed) {
  UI_OilWell* well = OpenWell();
  ASSERT_NE(well, nullptr);
  ASSERT_TRUE(Tap(well->spui->BT_GiveUp));
  ASSERT_NE(Confirm(), nullptr);
  ASSERT_TRUE(Tap(Confirm()));
  EXPECT_EQ(Read(0x001F).size(), 1u);
}

TEST_F(OilWellFlow, ReadingATipTellsTheServer) {
  ReachMap();
  ASSERT_FALSE(HasFailure());
  // Set before the screen is added, which is why this test does not go through OpenWell.
  PlayerData::Instance()->OilWellData.message = 1;
  Ui()->AddUI<UI_OilWell>();
  RunUntil([] { return true; });
  UI_MessageBox* box = Ui()->GetUI<UI_MessageBox>();
  ASSERT_TRUE(box && box->spui);
  EXPECT_TRUE(BoxButtons().empty()) << "a one-button box";
  // The one-button box has its button outside the row that BoxButtons reads, so it is taken from
  // the box's own field.
  eng::Object* ok = box->spui->tempClose.Get();
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(Read(0x0021, false).empty());
  ASSERT_TRUE(Tap(ok));
  EXPECT_FALSE(box->spui->FR_MessageBox->ActiveSelf()) << "the button also closes the box";
  // The request waits for no reply: frames carry it out.
  EXPECT_TRUE(RunUntil([&] { return !Read(0x0021, false).empty(); }, 5s));
  // The condition is never true, so this runs for the full 200 ms and gives a second request time
  // to show up.
  RunUntil([] { return false; }, 200ms);
  EXPECT_EQ(Read(0x0021, false).size(), 1u) << "sent once";
}

}  // namespace
