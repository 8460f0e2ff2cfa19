// The tutorial engine walking a tutorial table written for the test: trunk
// advances and the progress they report, branches and their ends, the
// feature gate and the wait for the bare map.
#include <gmock/gmock.h>

#include "battle/BattleManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Helicopter.h"
#include "config/GuidanceConfig.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "net/messages/EventGuideMessages.h"
#include "state/PlayerData.h"
#include "support/FightViewFake.h"
#include "ui/framework/UIManager.h"
#include "support/GuidanceScreensFake.h"
#include "support/HandlerFixture.h"
#include "support/TableOverride.h"
#include "world/GuidanceManager.h"

namespace {

using ::testing::ElementsAre;
using Type = GuidanceManager::EGdcUIType;

// Builds one table row as XML. All rows made here share the text id 1000001, and further
// attributes such as Back or Texture come in through more. A NextStep of 0 marks the end of a
// chain.
std::string Row(int step, int next, int record, Type type, const std::string& more = "") {
  return "<Item Step=\"" + std::to_string(step) + "\" NextStep=\"" + std::to_string(next) + "\" Record=\"" +
         std::to_string(record) + "\" TeachType=\"" + std::to_string(static_cast<int>(type)) + "\" Text=\"1000001\" " +
         more + "/>";
}

class GuidanceTest : public mftest::HandlerTest {
 protected:
  GuidanceTest() {
    GameDefine::Setting_UseGuidance = true;
    // The trunk runs 100100, 100200, 100300 to 100302, 101100, 101212, 101300. A branch n starts
    // at row 200000 + n x 100, so branch 31 starts at 203100, and it ends at a BrunchOver row. The
    // option row 100301 leads to 203150, which joins branch 31 at its end row.
    mftest::OverrideTable<GuidanceConfig>(
        Globals::MDataTableManager.Get(),
        "<Items>" + Row(100100, 100200, 0, Type::Narrator) + Row(100200, 100300, 1, Type::Tip) +
            Row(100300, 100301, 0, Type::Option, "Back=\"101100\" Texture=\"opt1\"") +
            Row(100301, 100302, 0, Type::Option, "Back=\"203150\"") +
            Row(100302, 101100, 0, Type::WaiteForClickOption) + Row(101100, 101212, 0, Type::Tip) +
            Row(101212, 101300, 1, Type::WaiteFor) + Row(101300, 0, 1, Type::Narrator) +
            Row(108500, 0, 0, Type::Tip) + Row(203100, 203101, 0, Type::Tip) + Row(203101, 0, 0, Type::BrunchOver) +
            Row(203200, 203201, 0, Type::HighLight) + Row(203201, 0, 1, Type::BrunchOver) +
            Row(203300, 203301, 0, Type::Tip) + Row(203301, 0, 0, Type::BrunchOver) +
            Row(203150, 203101, 1, Type::Tip) + Row(201100, 201101, 0, Type::Tip) +
            Row(201101, 0, 0, Type::BrunchOver) + Row(202000, 202001, 0, Type::TipWithHighLight) +
            Row(202001, 0, 0, Type::BrunchOver) + "</Items>");
    guide = holder->AddComponent<GuidanceManager>();
    guide->Screens(&screens);
  }
  // The switch is static and outlives the test, so it is put back on after the tests that turn it
  // off.
  ~GuidanceTest() override { GameDefine::Setting_UseGuidance = true; }

  // The main steps and the finished branches reported so far.
  std::vector<uint16_t> MainSent() const {
    // A main report carries the step without its hundred thousands, so 100200 arrives as 200 and
    // 203150 as 3150; a branch report carries the branch number itself.
    std::vector<uint16_t> ids;
    for (const auto& m : gs->sendListTemp) {
      if (const auto* main = dynamic_cast<const CMsgUpdateGuideMainReq*>(m.get())) ids.push_back(main->m_wID);
    }
    return ids;
  }
  std::vector<uint16_t> SubSent() const {
    std::vector<uint16_t> ids;
    for (const auto& m : gs->sendListTemp) {
      if (const auto* sub = dynamic_cast<const CMsgUpdateGuideSubReq*>(m.get())) ids.push_back(sub->m_wID);
    }
    return ids;
  }
  void StartAt(int32_t trunk) {
    // The record must be written first, because Initi picks the starting step from it.
    PlayerData::Instance()->Guidance.CurrentTrunkStep = trunk;
    guide->Initi(nullptr);
  }

  static std::string Word() { return Language::Instance.GetWord(1000001); }

  mftest::RecordingGuidanceScreens screens;
  GuidanceManager* guide = nullptr;
};

TEST_F(GuidanceTest, InitiStartsFromTheRecordTheFirstStepOrTheLast) {
  StartAt(0);
  EXPECT_EQ(guide->CurrentStep(), 100100);
  StartAt(101100);
  EXPECT_EQ(guide->CurrentStep(), 101100);
  // The largest id belongs to the end row of branch 33, so the fallback goes by number and not by
  // trunk.
  StartAt(100150);  // no such row: the table's largest step id
  EXPECT_EQ(guide->CurrentStep(), 203301);
}

TEST_F(GuidanceTest, AdvancingIntoARecordedTrunkStepReportsAndRecordsIt) {
  StartAt(100100);
  guide->ShowCurrentGuidance();
  EXPECT_EQ(guide->CurrentPanel(), "UI_Drama");
  // 100200 is marked as recorded, so entering it writes the trunk record and sends one report; the
  // start row 100100 is not marked and sent nothing.
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 100200);
  EXPECT_EQ(PlayerData::Instance()->Guidance.CurrentTrunkStep, 100200);
  EXPECT_THAT(MainSent(), ElementsAre(200));
  EXPECT_EQ(GameDefine::GuidanceStep(), 200);
  EXPECT_EQ(guide->CurrentPanel(), "UI_Guidance");
}

TEST_F(GuidanceTest, OptionRowsAdvanceAtOnceUpToTheWaitForAChoice) {
  StartAt(100200);
  // One call passes 100300 and 100301, whose rows just add an option, and stops at 100302, which
  // waits for the tap. None of the three is marked as recorded, so nothing is reported.
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 100302);
  EXPECT_TRUE(guide->MianGuidanceWaite);
  EXPECT_TRUE(MainSent().empty());
}

TEST_F(GuidanceTest, EnteringThePickedGatheringStepReportsTheStepAfterTheLessonFirst) {
  StartAt(101100);
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 101212);
  // Two reports leave in a fixed order: first 101300, the NextStep of the row entered, then 101212
  // itself. Swapping them would leave a different step as the last one reported.
  EXPECT_THAT(MainSent(), ElementsAre(1300, 1212));
  EXPECT_TRUE(guide->MianGuidanceWaite);
  EXPECT_EQ(guide->CurrentPanel(), "UI_Logic");
}

TEST_F(GuidanceTest, TheLastStepKeepsItsPlaceWhenAdvanced) {
  StartAt(101300);
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 101300);
  EXPECT_TRUE(MainSent().empty());
}

TEST_F(GuidanceTest, AStepWithoutARowIsLoggedAndStaysPut) {
  ExpectError("no tutorial step 123456");
  guide->CurrentStep(123456);
  guide->ShowCurrentGuidance();
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 123456);
  EXPECT_TRUE(log->Contains("no tutorial step 123456"));
}

TEST_F(GuidanceTest, ABranchRunsOnceAndReturnsToTheTrunkStep) {
  StartAt(100200);
  guide->BranchGuidance(31, 0);
  EXPECT_EQ(guide->CurrentStep(), 203100);
  EXPECT_EQ(guide->RunningBranch(), 31);
  guide->BranchGuidance(31, 0);  // already running
  EXPECT_EQ(guide->CurrentStep(), 203100);

  // The end row 203101 is not a place to stay: entering it marks branch 31 as done, reports it and
  // goes back to the trunk step that was current when the branch began.
  guide->NextGuidance();  // into its end row
  EXPECT_EQ(guide->RunningBranch(), 0);
  EXPECT_EQ(guide->CurrentStep(), 100200);
  EXPECT_TRUE(PlayerData::Instance()->Guidance.BranchRecord.at(31));
  EXPECT_THAT(SubSent(), ElementsAre(31));
  EXPECT_TRUE(MainSent().empty());
  EXPECT_EQ(guide->CurrentPanel(), "UI_Logic");

  guide->BranchGuidance(31, 0);  // done
  EXPECT_EQ(guide->CurrentStep(), 100200);
}

TEST_F(GuidanceTest, ARecordedBranchRowReportsNoMainStep) {
  StartAt(100200);
  guide->BranchGuidance(32, 0);
  // 203201 is marked as recorded, but it lies in a branch, so the mark sends no main report; the
  // finished branch is reported as usual.
  guide->NextGuidance();
  EXPECT_TRUE(MainSent().empty());
  EXPECT_THAT(SubSent(), ElementsAre(32));
}

TEST_F(GuidanceTest, ADoneBranchHandsOverToItsChild) {
  StartAt(100200);
  auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  record[31] = true;
  // The parent is already done, so the child starts at once, and ChildBranch stays 0 because no
  // child is left waiting.
  guide->BranchGuidance(31, 32);
  EXPECT_EQ(guide->CurrentStep(), 203200);
  EXPECT_EQ(guide->ChildBranch, 0);

  record[32] = true;
  guide->BranchGuidance(31, 32);  // both done: nothing changes
  EXPECT_EQ(guide->CurrentStep(), 203200);
  EXPECT_EQ(guide->RunningBranch(), 32);
}

TEST_F(GuidanceTest, TheChildFollowsWhenItsParentEnds) {
  StartAt(100200);
  guide->BranchGuidance(31, 33);
  // The child is parked until the parent reaches its end row. The trunk step saved for 31 carries
  // over, so 33 returns to 100200 and not to a row of 31.
  EXPECT_EQ(guide->ChildBranch, 33);
  guide->NextGuidance();
  EXPECT_EQ(guide->RunningBranch(), 33);
  EXPECT_EQ(guide->CurrentStep(), 203300);
  EXPECT_EQ(guide->ChildBranch, 0);
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 100200);
  EXPECT_THAT(SubSent(), ElementsAre(31, 33));
}

TEST_F(GuidanceTest, ABranchStartedOverAnotherAbandonsItAndKeepsTheFirstTrunkStep) {
  StartAt(100200);
  guide->BranchGuidance(31, 0);
  // 33 must not take 203100, the row it interrupts, as its place of return. Branch 31 gets no
  // entry in the record, so it can start again later.
  guide->BranchGuidance(33, 0);
  EXPECT_EQ(guide->CurrentStep(), 203300);
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 100200);
  const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  EXPECT_FALSE(record.contains(31));
  EXPECT_TRUE(record.at(33));
}

struct GateCase {
  bool on;
  int32_t trunk;
  bool defaultOpen;
};

class FeatureGate : public GuidanceTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(FeatureGate, OpensDefaultPastItsStepAndUnlimtedAlways) {
  GameDefine::Setting_UseGuidance = GetParam().on;
  PlayerData::Instance()->Guidance.CurrentTrunkStep = GetParam().trunk;
  EXPECT_EQ(guide->IsFunctionOpen(GuidanceManager::EModelOpen::Default), GetParam().defaultOpen);
  EXPECT_TRUE(guide->IsFunctionOpen(GuidanceManager::EModelOpen::Unlimted));
}

// The limit is exclusive: 104100 is still closed and 104101 opens. With the tutorial off the gate
// is open even at step 0.
INSTANTIATE_TEST_SUITE_P(Steps, FeatureGate,
                         ::testing::Values(GateCase{true, 0, false}, GateCase{true, 104100, false},
                                           GateCase{true, 104101, true}, GateCase{false, 0, true}));

TEST_F(GuidanceTest, WithTheTutorialOffNoBranchIsPendingOrStarts) {
  GameDefine::Setting_UseGuidance = false;
  StartAt(100200);
  EXPECT_FALSE(guide->checkBunchGuidance(31));
  guide->BranchGuidance(31, 32);
  EXPECT_EQ(guide->CurrentStep(), 100200);
  GameDefine::Setting_UseGuidance = true;
  EXPECT_TRUE(guide->checkBunchGuidance(31));
  // An entry of false counts like no entry: the branch is still pending.
  PlayerData::Instance()->Guidance.BranchRecord[31] = false;
  EXPECT_TRUE(guide->checkBunchGuidance(31));
}

TEST_F(GuidanceTest, TheWaitForTheBareMapAdvancesOnTheMapsReturn) {
  StartAt(100100);
  guide->WaitBackMain();
  // Waiting moves nothing by itself; the notice advances one step and ends the subscription. Were
  // it still listening, the second notice would move on from 100200 to the option rows.
  EXPECT_TRUE(guide->WaitingGuidace());
  EXPECT_EQ(guide->CurrentStep(), 100100);
  EventManager::Notify(EventNames::Guidance::EnterMainUI);
  EXPECT_FALSE(guide->WaitingGuidace());
  EXPECT_EQ(guide->CurrentStep(), 100200);
  EventManager::Notify(EventNames::Guidance::EnterMainUI);  // no longer listening
  EXPECT_EQ(guide->CurrentStep(), 100200);
}

TEST_F(GuidanceTest, AManagerDestroyedWhileWaitingHearsNoReturnAndItsWaitGoesWithIt) {
  const size_t before = EventManager::SubscriberCount(EventNames::Guidance::EnterMainUI);
  StartAt(100100);
  guide->WaitBackMain();
  ASSERT_EQ(EventManager::SubscriberCount(EventNames::Guidance::EnterMainUI), before + 1);
  eng::DestroyImmediate(guide);
  // The manager is destroyed but its memory stays until the frame ends, so a handler still
  // subscribed could run now. The advance would enter the recorded step 100200, which is why an
  // empty MainSent proves that it did not. The subscriber count is back to its old value after the
  // next frame.
  EventManager::Notify(EventNames::Guidance::EnterMainUI);  // before its memory is reclaimed
  EXPECT_TRUE(MainSent().empty()) << "the step after the wait is never reported";
  Frames(1);
  EXPECT_EQ(EventManager::SubscriberCount(EventNames::Guidance::EnterMainUI), before);
}

// ---- Showing a step by its type ----

struct ViewCase {
  const char* name;
  Type type;
  const char* more;  // further attributes of the row
  std::vector<std::string> calls;  // what the views are asked, the step text written as {t}
  const char* panel;
};

class StepViews : public GuidanceTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(StepViews, EachTypeOpensItsViewAndFillsItFromTheRow) {
  const ViewCase& c = GetParam();
  // The tested row comes second and ends its chain, and the test starts on it directly, so the
  // calls recorded come from that row alone.
  mftest::OverrideTable<GuidanceConfig>(
      Globals::MDataTableManager.Get(),
      "<Items>" + Row(100100, 100101, 0, Type::Narrator) + Row(100101, 0, 0, c.type, c.more) + "</Items>");
  StartAt(100101);
  guide->ShowCurrentGuidance();
  std::vector<std::string> expected;
  for (std::string call : c.calls) {
    // The parameters are built when the tests are registered, before a fixture exists, so the word
    // is looked up here and put in place of the mark.
    if (auto at = call.find("{t}"); at != std::string::npos) call.replace(at, 3, Word());
    expected.push_back(call);
  }
  EXPECT_EQ(screens.calls, expected);
  EXPECT_EQ(guide->CurrentPanel(), c.panel);
  EXPECT_EQ(guide->CurrentStep(), 100101);
}

// The expected calls are complete, so a type that opens no view has an empty list. UnknownType
// passes 16, a value without a view, and leaves the panel name empty too.
INSTANTIATE_TEST_SUITE_P(
    Types, StepViews,
    ::testing::Values(
        ViewCase{"Narrator", Type::Narrator, "Texture=\"Drama1\"", {"Open Drama", "ShowText {t}|Drama1"}, "UI_Drama"},
        ViewCase{"NameInput", Type::NameInput, "", {"Open Drama", "ShowInputName"}, "UI_Drama"},
        ViewCase{"HeroAdd", Type::HeroAdd, "AddHero=\"1003\"", {"Open Drama", "ShowHero 1003"}, "UI_Drama"},
        ViewCase{"Tip", Type::Tip, "", {"Open Guidance", "ShowUITip {t}"}, "UI_Guidance"},
        ViewCase{"TipWithHighLight", Type::TipWithHighLight, "HighLightArea=\"0,0,200,100\" TipPos=\"-100,200,1\"",
                 {"Open Guidance", "ShowUITipWithHighLight {t}|0,0,200,100|-100,200,1"}, "UI_Guidance"},
        ViewCase{"TipWithHighLight2", Type::TipWithHighLight2, "HighLightArea=\"80,80\" TipPos=\"0,120\"",
                 {"Open Guidance", "ShowUITipWithHighLight2 {t}|80,80|0,120|none"}, "UI_Guidance"},
        ViewCase{"WaiteForOfAnUnlistedStep", Type::WaiteFor, "", {}, "UI_Logic"},
        ViewCase{"OpenUIOfAnUnlistedStep", Type::OpenUI, "", {}, "UI_Logic"},
        ViewCase{"UnknownType", static_cast<Type>(16), "", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuidanceTest, AStoryStepFillsTheSceneWithTheRowCurrentWhenTheSceneIsReady) {
  // Holding keeps the answers to Open Drama queued. Two requests are made, and on release both
  // fill the scene from the row current by then. Both rows have the same text, so it is the Step
  // check at the end that tells them apart.
  screens.hold = true;  // a new scene answers late
  StartAt(100100);
  guide->ShowCurrentGuidance();
  EXPECT_THAT(screens.calls, ElementsAre("Open Drama"));
  guide->CurrentStep(101300);  // moved on meanwhile
  guide->ShowCurrentGuidance();
  screens.Release();
  EXPECT_THAT(screens.calls, ElementsAre("Open Drama", "Open Drama", "ShowText " + Word() + "|",
                                         "ShowText " + Word() + "|"));
  EXPECT_EQ(guide->currentGuidanceData->Step, 101300);
}

TEST_F(GuidanceTest, AStepTextOfZeroIsEmpty) {
  // With a text id of 0 no word is shown, so the recorded call ends right after its space.
  mftest::OverrideTable<GuidanceConfig>(Globals::MDataTableManager.Get(),
                                        "<Items><Item Step=\"100100\" NextStep=\"0\" Record=\"0\" "
                                        "TeachType=\"7\" Text=\"0\"/></Items>");
  StartAt(100100);
  guide->ShowCurrentGuidance();
  EXPECT_THAT(screens.calls, ElementsAre("Open Guidance", "ShowUITip "));
}

// ---- Options and jumps ----

TEST_F(GuidanceTest, OptionRowsBuildTheirButtonsAndATapJumpsToTheOptionsStep) {
  StartAt(100200);
  guide->NextGuidance();
  ASSERT_EQ(screens.options.size(), 2u);
  EXPECT_THAT(screens.calls, ::testing::Contains("AddOption " + Word() + "|101100|opt1"));
  EXPECT_THAT(screens.calls, ::testing::Contains("AddOption " + Word() + "|203150|"));
  // The button carries its target as its object name, and a tap reads the step back from it.
  EXPECT_EQ(screens.options[0]->Name(), "101100");

  mftest::RecordingGuidanceScreens::Tap(screens.options[0]);
  EXPECT_EQ(guide->CurrentStep(), 101100);
  EXPECT_TRUE(MainSent().empty()) << "101100 is not recorded";
}

TEST_F(GuidanceTest, AJumpToARecordedBranchRowReportsItsIdWithoutTouchingTheTrunkRecord) {
  StartAt(100200);
  PlayerData::Instance()->Guidance.CurrentTrunkStep = 100200;
  guide->NextGuidance();
  gs->sendListTemp.clear();
  mftest::RecordingGuidanceScreens::Tap(screens.options[1]);
  EXPECT_EQ(guide->CurrentStep(), 203150);
  // 203150 is marked as recorded. Unlike an advance inside a branch, a jump reports it as a main
  // step, but the trunk record stays, so a restart would resume at 100200.
  EXPECT_THAT(MainSent(), ElementsAre(3150));
  EXPECT_EQ(PlayerData::Instance()->Guidance.CurrentTrunkStep, 100200);
}

TEST_F(GuidanceTest, AJumpToARecordedTrunkRowReportsItToo) {
  StartAt(100100);
  guide->GotoGuidance(100200);
  EXPECT_THAT(MainSent(), ElementsAre(200));
  EXPECT_EQ(guide->CurrentStep(), 100200);
}

TEST_F(GuidanceTest, AnOptionNamedByNoNumberIsLoggedAndGoesNowhere) {
  ExpectError("option \"Back\" names no step");
  StartAt(100200);
  eng::Object* option = engine->CreateObject("Back");
  guide->ClickOption(option);
  EXPECT_EQ(guide->CurrentStep(), 100200);
}

// ---- Branches in battle ----

// A battle in progress: the fight display, the battle camera, the helicopter.
class BranchInBattle : public GuidanceTest {
 protected:
  BranchInBattle() {
    // The manager reaches these objects through shared places, so the fixture fills those in. The
    // destructor empties the camera and helicopter entries, or a later test would see a battle
    // that no longer exists.
    fight = engine->CreateObject("UI_Fight")->AddComponent<mftest::RecordingFightView>();
    ui->existingUI["UI_Fight"] = fight;
    pauses = fight->ClickPause.Add([this](bool p) { paused.push_back(p); });
    camera = engine->CreateObject("Camera")->AddComponent<CameraMove>();
    CameraMove::_instance = camera;
    heli = engine->CreateObject("FIGHTLOGIC")->AddComponent<Helicopter>();
    BattleManager::Instance()->MHelicopter = heli;
  }
  ~BranchInBattle() override {
    BattleManager::Instance()->MHelicopter = nullptr;
    CameraMove::_instance = nullptr;
  }
  mftest::RecordingFightView* fight = nullptr;
  CameraMove* camera = nullptr;
  Helicopter* heli = nullptr;
  uint64_t pauses = 0;
  std::vector<bool> paused;
};

TEST_F(BranchInBattle, ASupportPlaneLessonHoldsTheBattleAndItsEndLetsItGo) {
  StartAt(100200);
  // Branch 11 starts at 201100. Its start pauses the battle, locks the camera and stops the
  // helicopter; its end row undoes all three.
  guide->BranchGuidance(11, 0);
  EXPECT_THAT(paused, ElementsAre(true));
  EXPECT_FALSE(camera->canMove());
  EXPECT_TRUE(heli->pause);
  guide->NextGuidance();  // its end
  EXPECT_THAT(paused, ElementsAre(true, false));
  EXPECT_TRUE(camera->canMove());
  EXPECT_FALSE(heli->pause);
}

TEST_F(BranchInBattle, OtherBranchesLeaveTheBattleRunning) {
  StartAt(100200);
  guide->BranchGuidance(20, 0);
  guide->NextGuidance();
  EXPECT_TRUE(paused.empty());
  EXPECT_TRUE(camera->canMove());
}

TEST_F(BranchInBattle, AnyBranchEndingWhileTheCameraIsLockedUnpausesTheBattle) {
  StartAt(100200);
  camera->canMove(false);  // held by the hero who is about to fall
  heli->pause = true;
  guide->BranchGuidance(20, 0);
  // The end goes by the camera lock and not by which branch ran: branch 20 paused nothing, yet it
  // releases a lock it did not set.
  guide->NextGuidance();
  EXPECT_THAT(paused, ElementsAre(false));
  EXPECT_TRUE(camera->canMove());
  EXPECT_FALSE(heli->pause);
}

TEST_F(GuidanceTest, ABranchEndOutsideBattleTouchesNoFightDisplay) {
  auto* fight = engine->CreateObject("UI_Fight")->AddComponent<mftest::RecordingFightView>();
  // The fight display is present but CameraMove::_instance is not set, which by itself must keep
  // the branch end from touching it.
  ui->existingUI["UI_Fight"] = fight;
  std::vector<bool> paused;
  fight->ClickPause.Add([&paused](bool p) { paused.push_back(p); });
  StartAt(100200);
  guide->BranchGuidance(20, 0);
  guide->NextGuidance();
  EXPECT_TRUE(paused.empty()) << "no battle camera: nothing to let go";
}

// ---- The dead tide's positioned lesson ----

struct TideCase {
  float camX;
  float y;
  const char* highlight;
  const char* tip;
};

class TideLesson : public GuidanceTest, public ::testing::WithParamInterface<TideCase> {};

TEST_P(TideLesson, PlacesTipAndHighlightOnTheSideOfTheCamera) {
  StartAt(100200);
  // This overload builds the positions itself: the height goes into both strings as given, and the
  // camera's x picks the sign of the offsets.
  guide->BranchGuidance(20, eng::Vec2{GetParam().camX, 0}, GetParam().y);
  EXPECT_EQ(guide->RunningBranch(), 20);
  EXPECT_EQ(guide->CurrentStep(), 202000);
  EXPECT_EQ(guide->deadTeadHight, GetParam().highlight);
  EXPECT_THAT(screens.calls, ElementsAre("Open Guidance", "ShowUITipWithHighLight " + Word() + "|" +
                                                               GetParam().highlight + "|" + GetParam().tip));
  EXPECT_EQ(guide->CurrentPanel(), "UI_Guidance");
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 100200) << "the lesson returns to the trunk step it left";
}

// -1500 puts both on the left, at -420 and -310, while -1000 already counts as the right side. The
// heights cover a fraction, a negative value and 0, because they are written into text.
INSTANTIATE_TEST_SUITE_P(Sides, TideLesson,
                         ::testing::Values(TideCase{-1500, 120.5f, "-420,120.5,100,100", "-310,120.5"},
                                           TideCase{-1000, -40, "420,-40,100,100", "310,-40"},
                                           TideCase{300, 0, "420,0,100,100", "310,0"}));

TEST_F(GuidanceTest, ThePositionedLessonRunsOnce) {
  StartAt(100200);
  PlayerData::Instance()->Guidance.BranchRecord[20] = true;
  guide->BranchGuidance(20, eng::Vec2{0, 0}, 10);
  EXPECT_EQ(guide->CurrentStep(), 100200);
  EXPECT_TRUE(screens.calls.empty());
}

}  // namespace
