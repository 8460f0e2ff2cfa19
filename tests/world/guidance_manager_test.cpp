// The tutorial engine walking a tutorial table written for the test: trunk
// advances and the progress they report, branches and their ends, the
// feature gate and the wait for the bare map.
#include <gmock/gmock.h>

#include "config/GuidanceConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "net/messages/EventGuideMessages.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "support/TableOverride.h"
#include "world/GuidanceManager.h"

namespace {

using ::testing::ElementsAre;
using Type = GuidanceManager::EGdcUIType;

std::string Row(int step, int next, int record, Type type) {
  return "<Item Step=\"" + std::to_string(step) + "\" NextStep=\"" + std::to_string(next) + "\" Record=\"" +
         std::to_string(record) + "\" TeachType=\"" + std::to_string(static_cast<int>(type)) + "\" Text=\"1000001\"/>";
}

class GuidanceTest : public mftest::HandlerTest {
 protected:
  GuidanceTest() {
    GameDefine::Setting_UseGuidance = true;
    mftest::OverrideTable<GuidanceConfig>(
        Globals::MDataTableManager.Get(),
        "<Items>" + Row(100100, 100200, 0, Type::Narrator) + Row(100200, 100300, 1, Type::Tip) +
            Row(100300, 100301, 0, Type::Option) + Row(100301, 100302, 0, Type::Option) +
            Row(100302, 101100, 0, Type::WaiteForClickOption) + Row(101100, 101212, 0, Type::Tip) +
            Row(101212, 101300, 1, Type::WaiteFor) + Row(101300, 0, 1, Type::Narrator) +
            Row(108500, 0, 0, Type::Tip) + Row(203100, 203101, 0, Type::Tip) + Row(203101, 0, 0, Type::BrunchOver) +
            Row(203200, 203201, 0, Type::HighLight) + Row(203201, 0, 1, Type::BrunchOver) +
            Row(203300, 203301, 0, Type::Tip) + Row(203301, 0, 0, Type::BrunchOver) + "</Items>");
    guide = holder->AddComponent<GuidanceManager>();
  }
  ~GuidanceTest() override { GameDefine::Setting_UseGuidance = true; }

  // The main steps and the finished branches reported so far.
  std::vector<uint16_t> MainSent() const {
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
    PlayerData::Instance()->Guidance.CurrentTrunkStep = trunk;
    guide->Initi(nullptr);
  }

  GuidanceManager* guide = nullptr;
};

TEST_F(GuidanceTest, InitiStartsFromTheRecordTheFirstStepOrTheLast) {
  StartAt(0);
  EXPECT_EQ(guide->CurrentStep(), 100100);
  StartAt(101100);
  EXPECT_EQ(guide->CurrentStep(), 101100);
  StartAt(100150);  // no such row: the table's largest step id
  EXPECT_EQ(guide->CurrentStep(), 203301);
}

TEST_F(GuidanceTest, AdvancingIntoARecordedTrunkStepReportsAndRecordsIt) {
  StartAt(100100);
  guide->ShowCurrentGuidance();
  EXPECT_EQ(guide->CurrentPanel(), "UI_Drama");
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 100200);
  EXPECT_EQ(PlayerData::Instance()->Guidance.CurrentTrunkStep, 100200);
  EXPECT_THAT(MainSent(), ElementsAre(200));
  EXPECT_EQ(GameDefine::GuidanceStep(), 200);
  EXPECT_EQ(guide->CurrentPanel(), "UI_Guidance");
}

TEST_F(GuidanceTest, OptionRowsAdvanceAtOnceUpToTheWaitForAChoice) {
  StartAt(100200);
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 100302);
  EXPECT_TRUE(guide->MianGuidanceWaite);
  EXPECT_TRUE(MainSent().empty());
}

TEST_F(GuidanceTest, EnteringThePickedGatheringStepReportsTheStepAfterTheLessonFirst) {
  StartAt(101100);
  guide->NextGuidance();
  EXPECT_EQ(guide->CurrentStep(), 101212);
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
  guide->NextGuidance();
  EXPECT_TRUE(MainSent().empty());
  EXPECT_THAT(SubSent(), ElementsAre(32));
}

TEST_F(GuidanceTest, ADoneBranchHandsOverToItsChild) {
  StartAt(100200);
  auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  record[31] = true;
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
  PlayerData::Instance()->Guidance.BranchRecord[31] = false;
  EXPECT_TRUE(guide->checkBunchGuidance(31));
}

TEST_F(GuidanceTest, TheWaitForTheBareMapAdvancesOnTheMapsReturn) {
  StartAt(100100);
  guide->WaitBackMain();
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
  EventManager::Notify(EventNames::Guidance::EnterMainUI);  // before its memory is reclaimed
  EXPECT_TRUE(MainSent().empty()) << "the step after the wait is never reported";
  Frames(1);
  EXPECT_EQ(EventManager::SubscriberCount(EventNames::Guidance::EnterMainUI), before);
}

}  // namespace
