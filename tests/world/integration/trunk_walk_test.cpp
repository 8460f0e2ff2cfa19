// A short hand-written trunk walked by the scripted account on the loopback
// servers, with the real story scene, overlay and screens: the story text,
// the name (request 25 out, the server's echo back, the card tapped), the
// pre-battle screen the tutorial opens, its scripted Fight (request 29), and
// the battle entered and held for the helicopter lesson's first wait.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/units/CameraMove.h"
#include "config/GuidanceConfig.h"
#include "config/ScenesEffectConfig.h"
#include "core/Globals.h"
#include "platform/application.h"
#include "platform/ui/controls.h"
#include "state/PlayerData.h"
#include "support/LoopbackClientFixture.h"
#include "support/ScriptedBattle.h"
#include "support/StagePlans.h"
#include "support/TableOverride.h"
#include "ui/battle/UI_Account.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"
#include "world/GuidanceManager.h"
#include "world/SPUI_Drama.h"
#include "world/SPUI_Guidance.h"
#include "world/UI_Drama.h"
#include "world/UI_Guidance.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using mftest::Bytes;
using mftest::Frame;

// The account's guide push says main step 4; the trunk starts there.
constexpr const char* kTrunk =
    R"(<Items>
  <Item Step="100004" NextStep="100005" Record="0" TeachType="2" Text="1000001" Texture=""/>
  <Item Step="100005" NextStep="101705" Record="1" TeachType="3" Text="0"/>
  <Item Step="101705" NextStep="100810" Record="0" TeachType="12" Text="0"/>
  <Item Step="100810" NextStep="100900" Record="0" TeachType="6" Text="0" HighLightArea="0,0,200,100"/>
  <Item Step="100900" NextStep="100901" Record="1" TeachType="10" Text="0"/>
  <Item Step="100901" NextStep="0" Record="0" TeachType="16" Text="0"/>
</Items>)";

class TrunkWalk : public mftest::LoopbackClientTest {
 protected:
  TrunkWalk() {
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    eng::Application::SetAssetsPath(assets.Str());
    world.game.OnRequest([this](mftest::ServerConnection& c, const mftest::ClientFrame& f) {
      if (f.id != 29) return;
      world.game.Write(c, Frame(16426, Bytes().i32(0)));
      world.game.Write(c, mftest::TwoRunnerWavesPlan());
    });
  }
  ~TrunkWalk() override {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->SignalPlaneData.reset();
    bm->MAccountVa.reset();
    bm->isPause = false;
  }
  // Request ids the game server has read so far.
  std::vector<uint16_t> Requests() {
    std::vector<uint16_t> ids;
    if (auto conn = world.game.accepted.At(0))
      for (const auto& f : conn->Frames()) ids.push_back(f.id);
    return ids;
  }
  bool Sent(uint16_t id) {
    auto ids = Requests();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  GuidanceManager* Guide() const { return Globals::MGuidanceManager.Get(); }

  mftest::TempDir assets;
};

TEST_F(TrunkWalk, StoryNameAndTheFirstFightFromTheMap) {
  TapStart();
  ASSERT_FALSE(HasFailure());
  mftest::OverrideTable<GuidanceConfig>(Globals::MDataTableManager.Get(), kTrunk);

  // The story, over the map once the login is done.
  UI_Drama* drama = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    drama = Ui()->GetUI<UI_Drama>();
    return Ui()->GetUI<UI_Main>() && drama && drama->spui && !drama->tempStr.empty();
  }, 20s)) << "no story text";
  EXPECT_EQ(Guide()->CurrentStep(), 100004);
  // A tap completes the typing when it is still going, the next goes on.
  for (int taps = 0; taps < 2 && Guide()->CurrentStep() == 100004; ++taps) ASSERT_TRUE(Tap(drama->spui->TR_Text));
  EXPECT_EQ(Guide()->CurrentStep(), 100005);

  // The name: out as request 25, the server's echo shows the card, a tap on it goes on.
  ASSERT_TRUE(RunUntil([&] { return drama->spui->IP_Name && drama->spui->IP_Name->GetObject()->ActiveInHierarchy(); }, 5s));
  drama->spui->IP_Name->SetValue("Ada");
  ASSERT_TRUE(Tap(drama->spui->BT_Name));
  ASSERT_TRUE(RunUntil([&] { return PlayerData::Instance()->BasicData.Name == "Ada"; }, 5s)) << "no echo";
  EXPECT_TRUE(Sent(25));
  ASSERT_TRUE(RunUntil([&] { return drama->spui->BT_NameMask->ActiveInHierarchy(); }, 5s)) << "no name card";
  // The card takes a tap once it has been read (2.5 s); the tap goes on.
  auto* card = drama->spui->BT_NameMask->GetComponent<eng::ui::BoxCollider>();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->Enabled()) << "the card is read before it is tapped away";
  ASSERT_TRUE(RunUntil([&] { return card->Enabled(); }, 5s)) << "the name card never takes a tap";
  ASSERT_TRUE(Tap(drama->spui->BT_NameMask));
  // The recorded name step reported main step 5; the pre-battle screen opened; the highlight is up.
  ASSERT_TRUE(RunUntil([&] { return Guide()->CurrentStep() == 100810 && Ui()->GetUI<UI_Unlimited>(); }, 5s));
  EXPECT_TRUE(Sent(64));
  EXPECT_EQ(Ui()->GetUI<UI_Drama>(), nullptr) << "the story scene closed for the overlay";
  UI_Guidance* overlay = Ui()->GetUI<UI_Guidance>();
  ASSERT_NE(overlay, nullptr);
  eng::Object* outline = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    outline = overlay->spui ? overlay->spui->hightList[0].Get() : nullptr;
    outline = outline ? outline->Child(0) : nullptr;
    return outline && outline->ActiveInHierarchy();
  }, 5s)) << "no highlight";
  EXPECT_EQ(Ui()->GetUI<UI_Unlimited>()->ResPointID, 3000003);

  // The scripted Fight: request 29, the stage, the battle entered and held.
  ASSERT_TRUE(Tap(outline));
  ASSERT_TRUE(RunUntil([&] { return Sent(29); }, 5s)) << "no battle start";
  EXPECT_EQ(Guide()->CurrentStep(), 100900);
  ASSERT_TRUE(RunUntil([&] { return Guide()->CurrentStep() == 100901; }, 20s)) << "the battle was never entered";
  CameraMove* camera = CameraMove::_instance.Get();
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->canMove()) << "held by the lesson";
  EXPECT_TRUE(BattleManager::Instance()->isPause);
}

// From the map into the hospital's fight and back: the tutorial opens the
// pre-battle screen and fights, holds the battle on entry, lets it go on the
// next step and waits for the win, which the battle result's reply
// announces; the settlement's OK brings the map back and the walk goes on.
constexpr const char* kFightTrunk =
    R"(<Items>
  <Item Step="100004" NextStep="100800" Record="0" TeachType="16" Text="0"/>
  <Item Step="100800" NextStep="100810" Record="0" TeachType="6" Text="0" HighLightArea="0,0,200,100"/>
  <Item Step="100810" NextStep="100900" Record="0" TeachType="6" Text="0" HighLightArea="0,0,200,100"/>
  <Item Step="100900" NextStep="101000" Record="0" TeachType="10" Text="0"/>
  <Item Step="101000" NextStep="101100" Record="1" TeachType="10" Text="0"/>
  <Item Step="101100" NextStep="101101" Record="1" TeachType="10" Text="0"/>
  <Item Step="101101" NextStep="0" Record="0" TeachType="16" Text="0"/>
</Items>)";

class FightWalk : public mftest::LoopbackClientTest {
 protected:
  FightWalk() {
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    eng::Application::SetAssetsPath(assets.Str());
    battle.Serve(world.game);
  }
  ~FightWalk() override {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->SignalPlaneData.reset();
    bm->MAccountVa.reset();
    bm->isPause = false;
    eng::Time::SetTimeScale(1);
  }
  GuidanceManager* Guide() const { return Globals::MGuidanceManager.Get(); }
  // The frame of the overlay's first highlight, once shown.
  eng::Object* Highlight() const {
    UI_Guidance* overlay = Ui()->GetUI<UI_Guidance>();
    eng::Object* hole = overlay && overlay->spui ? overlay->spui->hightList[0].Get() : nullptr;
    eng::Object* frame = hole ? hole->Child(0) : nullptr;
    return frame && frame->ActiveInHierarchy() ? frame : nullptr;
  }

  // The shipped pack has no fight scene for the hospital: it borrows the
  // harbour's, for every time of day.
  static void HospitalLooksLikeTheHarbour() {
    pugi::xml_document rows;
    rows.load_file((std::string(MF_ASSETS_DIR) + "/Config/ScenesEffectConfig.xml").c_str());
    std::vector<pugi::xml_node> harbour;
    for (pugi::xml_node row : rows.document_element().children())
      if (std::string(row.attribute("Id").value()).starts_with("30000030")) harbour.push_back(row);
    for (pugi::xml_node row : harbour) {
      pugi::xml_node copy = rows.document_element().append_copy(row);
      std::string id = copy.attribute("Id").value();
      id.replace(5, 2, "17");
      copy.attribute("Id").set_value(id.c_str());
    }
    std::ostringstream xml;
    rows.save(xml);
    mftest::OverrideTable<ScenesEffectConfig>(Globals::MDataTableManager.Get(), xml.str());
  }

  mftest::ScriptedBattle battle;
  mftest::TempDir assets;
};

TEST_F(FightWalk, TheFirstFightIsHeldOnEntryWonAndLeftForTheMap) {
  TapStart();
  ASSERT_FALSE(HasFailure());
  mftest::OverrideTable<GuidanceConfig>(Globals::MDataTableManager.Get(), kFightTrunk);
  HospitalLooksLikeTheHarbour();
  ASSERT_TRUE(RunUntil([&] { return Ui()->GetUI<UI_Main>() && Guide()->CurrentStep() == 100004; }, 20s));
  // The map's first step shows nothing; the walk is moved on as a view would.
  Guide()->NextGuidance();
  ASSERT_TRUE(RunUntil([&] { return Highlight() != nullptr; }, 5s)) << "no highlight";
  ASSERT_TRUE(Tap(Highlight()));
  ASSERT_TRUE(RunUntil([&] { return Guide()->CurrentStep() == 100810 && Highlight(); }, 5s));
  UI_Unlimited* pre = Ui()->GetUI<UI_Unlimited>();
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->ResPointID, 3000017);
  ASSERT_TRUE(Tap(Highlight()));

  // Held on entry, then let go by the win wait, which the reply to the result ends.
  BattleManager* bm = BattleManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return Guide()->CurrentStep() == 101000; }, 20s)) << "the battle was never entered";
  EXPECT_FALSE(bm->isPause) << "the win wait lets the battle go on";
  eng::Time::SetTimeScale(4);
  ASSERT_TRUE(RunUntil([&] { return Guide()->CurrentStep() == 101100; }, 90s)) << "no win announced";
  EXPECT_EQ(battle.lastOutcome.load(), 1);
  EXPECT_TRUE(Guide()->WaitingGuidace()) << "the settlement covers the map";
  eng::Time::SetTimeScale(1);

  // The settlement's OK: the map comes back and the walk goes on.
  ASSERT_TRUE(RunUntil([&] {
    UI_Account* account = Ui()->GetUI<UI_Account>();
    return account && account->fightType != 0;
  }, 20s)) << "no settlement";
  Ui()->GetUI<UI_Account>()->Back();
  ASSERT_TRUE(RunUntil([&] { return Guide()->CurrentStep() == 101101; }, 30s)) << "never back on the map";
  EXPECT_FALSE(Guide()->WaitingGuidace());
  EXPECT_TRUE(Ui()->GetUI<UI_Main>()->GetObject()->ActiveSelf());
}

}  // namespace
