// The Train and Recover pages of the main resource-point screen: the head
// lists, the hour picker, the checks before a start, the running countdowns
// and their finish or cancel.
#include <gmock/gmock.h>

#include <limits>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/LevelUpConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MainResFixture.h"

namespace {

using mftest::ByteVec;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Expected toasts and questions are looked up by word id, so the tests hold whatever text the
// language table carries for them.
std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

// Food per hour 10, bullets per hour 5, at most 24 hours (the shipped tuning table).
class MainResTrainTest : public mftest::MainResTest {
 protected:
  MainResTrainTest() { MainPoint(kFarm, 3); }  // 15 experience and 9 hit points an hour
  // Sets all three stocks at once. A call with two numbers also puts the oil back to 0, so no
  // stock carries over from an earlier call.
  void Resources(int32_t food, int32_t bullets, int32_t oil = 0) {
    PlayerBasicData& b = PlayerData::Instance()->BasicData;
    b.Food(food);
    b.Bullets(bullets);
    b.Oil(oil);
  }
  // Takes a pointer to member because the view exists only once Open has built the screen. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  void OpenTab(eng::Object* (SPUI_MainRes::*tab)) {
    ASSERT_NE(Open(kFarm), nullptr);
    ASSERT_TRUE(driver.Tap(view->*tab));
  }
  // Names of the listed heads, in list order.
  std::vector<std::string> Heads(eng::Object* pfb) const {
    // The object passed in sits among the heads under the same parent, so it is skipped by
    // identity, and inactive children are left out. What remains is the order the player sees.
    std::vector<std::string> out;
    for (eng::Object* c : pfb->Parent()->Children())
      if (c != pfb && c->ActiveSelf()) out.push_back(c->Name());
    return out;
  }
  // Each row carries its mercenary id as its name, which is also what Heads returns.
  eng::Object* Head(eng::Object* pfb, int32_t id) const { return pfb->Parent()->Find(std::to_string(id)); }
  bool Enabled(eng::Object* bt) const { return bt->GetComponent<eng::ui::BoxCollider>()->Enabled(); }
  std::string Hours() const { return TextOf(view->LB_Train_TimeInput); }
  // Taps an hour arrow `n` times; false when a tap found it disabled.
  bool TapTimes(eng::Object* bt, int n) {
    for (int i = 0; i < n; ++i)
      if (!driver.Tap(bt)) return false;
    return true;
  }
  // Lets game time run until the toasts shown so far are gone, so that the next check sees only
  // new ones.
  void ClearToasts() { GameSeconds(3); }
};

TEST_F(MainResTrainTest, HoursAreLimitedByFoodAndWithTheToggleByBullets) {
  // The head starts 10 experience short of the first threshold, 100, so that a single hour at 15
  // is enough to show a level gained.
  Mercenary(1001, 90, 100);
  Resources(30, 10);  // food for 3 hours, bullets for 2
  OpenTab(&SPUI_MainRes::BT_Train);
  EXPECT_TRUE(Shown(view->Train_Empty));
  // The stock would allow three hours, but until a head is chosen the arrow stays disabled.
  EXPECT_FALSE(Enabled(view->BT_Train_Right));
  ASSERT_TRUE(driver.Tap(Head(view->PFB_Train_Mer, 1001)));
  EXPECT_TRUE(Shown(view->Train_Choosing));
  EXPECT_FALSE(Shown(view->Train_Empty));
  EXPECT_EQ(TextOf(view->LB_Train_Start_ExpVal), "90/100");

  ASSERT_TRUE(driver.Tap(view->BT_Train_Right));
  // One hour: 15 experience takes 90 to 105, level 2.
  EXPECT_EQ(TextOf(view->LB_Train_Start_ExpAdd), "+15");
  EXPECT_TRUE(Shown(view->Train_Start_LevelUp));
  EXPECT_EQ(LabelAt(view->Train_Start_LevelUp, "LB_Level"), "2");
  // One hour costs 10 of the 30 food. The 20 left still pay for another hour, so the rest is drawn
  // in black.
  EXPECT_EQ(TextOf(view->LB_Train_Start_FoodDes), "-10");
  EXPECT_EQ(TextOf(view->LB_Train_Start_FoodRest), "[000000]20[-]");
  ASSERT_TRUE(TapTimes(view->BT_Train_Right, 2));
  EXPECT_EQ(Hours(), "3");
  EXPECT_FALSE(Enabled(view->BT_Train_Right));
  // A tap on the disabled arrow reports false, and the hours must not creep past the limit of 30 /
  // 10 = 3.
  EXPECT_FALSE(driver.Tap(view->BT_Train_Right));
  EXPECT_EQ(Hours(), "3");
  // Less than one more hour's food left: red.
  EXPECT_EQ(TextOf(view->LB_Train_Start_FoodRest), "[ff0000]0[-]");
  EXPECT_EQ(TextOf(view->LB_Train_Start_ExpAdd), "+45");

  // The toggle adds the bullet limit, 10 / 5 = 2, which is below the three hours already chosen,
  // so the choice is pulled down to 2 at once.
  ASSERT_TRUE(driver.Tap(view->TG_Train->GetObject()));
  EXPECT_EQ(Hours(), "2");
  EXPECT_TRUE(Shown(view->Train_Bullets));
  // The bullets row needs room: the background grows from 100 to 148, and the hour picker moves
  // down by the same 148 to stay below it.
  EXPECT_EQ(view->Train_ChoosingBG->Height(), 148);
  EXPECT_EQ(view->Train_Time->transform().localPosition.y, -148);
  // The toggle doubles the gain: 2 hours at 15 give 30, and twice that is 60.
  EXPECT_EQ(TextOf(view->LB_Train_Start_ExpAdd), "+60");
  EXPECT_EQ(TextOf(view->LB_Train_Start_BulletsDes), "-10");
  EXPECT_EQ(TextOf(view->LB_Train_Start_ButtetsRest), "[ff0000]0[-]");
  EXPECT_FALSE(Enabled(view->BT_Train_Right));

  // Off again: the food limit is back and the hours stay.
  ASSERT_TRUE(driver.Tap(view->TG_Train->GetObject()));
  // Switching off only lifts the limit. The third hour taken away by the toggle is not given back,
  // but the arrow can reach it again.
  EXPECT_EQ(Hours(), "2");
  EXPECT_FALSE(Shown(view->Train_Bullets));
  EXPECT_EQ(view->Train_ChoosingBG->Height(), 100);
  EXPECT_TRUE(Enabled(view->BT_Train_Right));
  ASSERT_TRUE(driver.Tap(view->BT_Train_Right));
  EXPECT_EQ(Hours(), "3");
}

TEST_F(MainResTrainTest, HoldingAnArrowStepsByTheSecondsHeldAndATapStepsOne) {
  Mercenary(1001, 0, 100);
  // Food for 1000 / 10 = 100 hours lies far above the 24-hour limit, so the limit is what stops
  // the count.
  Resources(1000, 0);  // the 24-hour limit holds
  OpenTab(&SPUI_MainRes::BT_Train);
  ASSERT_TRUE(driver.Tap(Head(view->PFB_Train_Mer, 1001)));

  // One physics step a frame, 0.15 s apart.
  eng::Time::SetFixedDeltaTime(0.15);
  // This driver runs at the same 0.15 s as the fixed step, so that each frame below adds one step
  // to the time held and the sequence of hours is exact.
  eng::ui::UIDriver slow(*engine, 0.15);
  ASSERT_TRUE(slow.Press(view->BT_Train_Right));
  std::vector<int32_t> seen;
  for (int i = 0; i < 15; ++i) {
    Frames(1, 0.15);
    // Reads the field rather than the label, one value a frame. The fifteenth value would be 22 +
    // 3 = 25 and is cut to 24.
    seen.push_back(view->trainTime);
  }
  // Held 0.15 s: nothing; to 1 s: +1 a step; to 2 s: +2; then +3, up to the limit.
  EXPECT_THAT(seen, ElementsAreArray({0, 1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17, 19, 22, 24}));
  slow.Release();
  EXPECT_EQ(Hours(), "24");
  EXPECT_FALSE(Enabled(view->BT_Train_Right));
  EXPECT_TRUE(Enabled(view->BT_Train_Left));

  // The ordinary driver's quick tap stays below the time at which holding begins to count, so it
  // takes off one hour only.
  ASSERT_TRUE(driver.Tap(view->BT_Train_Left));
  EXPECT_EQ(Hours(), "23");
  EXPECT_TRUE(Enabled(view->BT_Train_Right));
  ASSERT_TRUE(slow.Press(view->BT_Train_Left));
  // At the pace measured for the right arrow, 23 hours would be used up by the fifteenth frame.
  // Twenty frames go beyond that and show that the count stops at 0 instead of turning negative.
  for (int i = 0; i < 20; ++i) Frames(1, 0.15);
  slow.Release();
  EXPECT_EQ(Hours(), "0");
  EXPECT_FALSE(Enabled(view->BT_Train_Left));
}

TEST_F(MainResTrainTest, StartingATrainingChecksInOrderAndSendsOnlyWhenAllPass) {
  Mercenary(1001, 0, 100);
  const int32_t cap = Globals::MDataTableManager->GetConfig<LevelUpConfig>()->MaxLevel();
  // A head with the table's highest experience stands at the top level. The next line checks this,
  // because the last refusal below depends on it.
  Mercenary(1002, Globals::MDataTableManager->GetConfig<LevelUpConfig>()->MaxExp(), 100);
  ASSERT_EQ(PlayerData::Instance()->MercenaryDic[1002].Lv, cap);
  OpenTab(&SPUI_MainRes::BT_Train);

  struct Case {
    int32_t hours, id;
    bool twice;
    int32_t bullets, food, toast;
  };
  // The first two rows break several rules at once: with no hours and no head the hours are
  // reported, and with no head and no stock the head is. The later rows miss one thing each: 9
  // bullets where 2 hours need 10, then 19 food where they need 20, again with the toggle off and
  // no bullets at all, and last a head at the top level with enough food.
  const Case cases[] = {
      {0, -1, true, 0, 0, 1000440},     {2, -1, true, 0, 0, 1000439},    {2, 1001, true, 9, 100, 1000438},
      {2, 1001, true, 10, 19, 1000437}, {2, 1001, false, 0, 19, 1000437}, {2, 1002, false, 0, 20, 1000435},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hours " << c.hours << " id " << c.id << " toast " << c.toast);
    Resources(c.food, c.bullets);
    // The fields are written directly and the click handler is called, because the arrows would
    // not let the player reach hours that the stock cannot pay for.
    view->trainTime = c.hours;
    view->selectid = c.id;
    view->TG_Train->Set(c.twice, false);
    screen->ClickStartTrain();
    // Exactly one toast is expected, so the first failed check must end the attempt before a
    // request goes out.
    EXPECT_THAT(Toasts(), ElementsAre(Word(c.toast)));
    EXPECT_THAT(TakeSent(), IsEmpty());
    ClearToasts();
  }
  // Just enough for 2 hours with the toggle on: 20 food and 10 bullets. A stock equal to the cost
  // must pass.
  Resources(20, 10);
  view->trainTime = 2;
  view->selectid = 1001;
  view->TG_Train->Set(true, false);
  screen->ClickStartTrain();
  EXPECT_THAT(Toasts(), IsEmpty());
  // The request carries the point, the head, the hours and a closing 1 for the toggle that is on.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(16).i32(kFarm).i32(1001).i32(2).u16(1))));
}

TEST_F(MainResTrainTest, TheListSortsByLevelShowsCappedHeadsFullAndScrollsPastFive) {
  const LevelUpConfig* levels = Globals::MDataTableManager->GetConfig<LevelUpConfig>();
  Mercenary(1001, 0, 100);
  Mercenary(1002, levels->MaxExp(), 100);
  Mercenary(1003, 150, 100);
  // This one is busy gathering, so it must not appear in the list at all.
  Mercenary(1020, 0, 100).MercenaryStates = EMercenaryStates::GATHER;
  OpenTab(&SPUI_MainRes::BT_Train);
  EXPECT_THAT(Heads(view->PFB_Train_Mer), ElementsAre("1002", "1003", "1001"));
  // At the top level there is no next threshold to measure against, so the bar is simply full.
  // Head 1003 has 150, which lies between 100 and 300: 50 / 200 = 0.25.
  EXPECT_FLOAT_EQ(Head(view->PFB_Train_Mer, 1002)->Find("PG_Exp")->GetComponent<eng::ui::UIProgressBar>()->value(), 1);
  EXPECT_FLOAT_EQ(Head(view->PFB_Train_Mer, 1003)->Find("PG_Exp")->GetComponent<eng::ui::UIProgressBar>()->value(),
                  0.25f);
  EXPECT_FALSE(Shown(view->LB_Train_HeroLeft) || Shown(view->LB_Train_HeroRight));
  EXPECT_FALSE(view->SV_Train->Enabled());

  // The shipped table has four heroes: three more idle ones come without rows.
  ExpectError("no mercenary row", 3);
  for (int32_t id = 1021; id <= 1023; ++id) Mercenary(id, 0, 100);
  // The open page rebuilds its list on this event, without being reopened. The three idle heads
  // from before and the three new ones make six, while 1020 still gathers.
  EventManager::Notify(EventNames::ResPoint::TrainMercenary);
  EXPECT_EQ(Heads(view->PFB_Train_Mer).size(), 6u);
  EXPECT_TRUE(Shown(view->LB_Train_HeroLeft) && Shown(view->LB_Train_HeroRight));
  EXPECT_TRUE(view->SV_Train->Enabled());
}

TEST_F(MainResTrainTest, ARunningTrainingShowsEveryLevelItJumpsAndFinishesOrCancels) {
  MercenaryData& m = Mercenary(1001, 90, 100);
  // A running training is described in two places, the head's state and the point's record. The
  // page needs both, so they are set together before it opens.
  m.MercenaryStates = EMercenaryStates::TRAIN;
  ResourcePoint& p = PlayerData::Instance()->ResourcePointDic[kFarm];
  p.trainingMercenary = 1001;
  p.startTrainTime = kNow;
  p.allTrainTime = 10 * 3600;
  p.isSpeedUp = true;  // 30 experience an hour
  OpenTab(&SPUI_MainRes::BT_Train);
  ASSERT_TRUE(Shown(view->Train_Runing));
  EXPECT_FALSE(Shown(view->Train_Start));
  // The costs cover the whole training, not the part that has passed: 10 hours at 10 food and at 5
  // bullets.
  EXPECT_EQ(TextOf(view->LB_Train_Run_Food), "100");
  EXPECT_EQ(TextOf(view->LB_Train_Run_Bullet), "50");

  // 8 hours: 90 + 240 = 330 passes the thresholds 100 and 300 at once.
  Wait(8 * 3600);
  EXPECT_EQ(TextOf(view->LB_Train_Run_SelcetLv), "3");
  EXPECT_EQ(TextOf(view->LB_Train_Run_Exp), "[000000]" + Word(1000008) + " 330     [534730FF]NEXT 600[-]");
  EXPECT_EQ(TextOf(view->LB_Train_Run_Time), HelpUtil::FormatTime(7200, 1000410));
  // The price follows the two hours that are left, not the ten that were booked, and uses the same
  // helper and factors as the page.
  const int32_t price = HelpUtil::CD2Oil(7200, 1.2f, 2);
  EXPECT_EQ(TextOf(view->CDCost_Train), "-" + std::to_string(price));
  EXPECT_NEAR(view->PB_Train_Run_Time->value(), 0.8f, 1e-4);

  // One oil below the price is refused with a toast, while the exact price is enough to get the
  // question.
  Resources(0, 0, price - 1);
  ASSERT_TRUE(driver.Tap(view->BT_Train_OKNow));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000432)));
  Resources(0, 0, price);
  ASSERT_TRUE(driver.Tap(view->BT_Train_OKNow));
  EXPECT_EQ(ConfirmBox(), Word(1000431));
  ASSERT_TRUE(driver.Tap(view->BT_Train_Cancle));
  EXPECT_EQ(ConfirmBox(), Word(1000424));
  // The same request serves both buttons: 1 finishes now, 0 cancels. Only two were sent, so the
  // refused tap sent nothing.
  EXPECT_THAT(TakeSent(),
              ElementsAre(ByteVec(Req(17).i32(kFarm).u16(1)), ByteVec(Req(17).i32(kFarm).u16(0))));

  // Past the end with no word from the server: the labels stay.
  Wait(3 * 3600);
  // The clock jumps from 8 to 11 hours of a 10-hour training. The page must not count below zero,
  // so the text from the last valid moment remains.
  EXPECT_EQ(TextOf(view->LB_Train_Run_Time), HelpUtil::FormatTime(7200, 1000410));
}

TEST_F(MainResTrainTest, TheTrainingRefreshClosesTheScreenOnceThePointIsLost) {
  Mercenary(1001, 0, 100);
  OpenTab(&SPUI_MainRes::BT_Train);
  // Losing the point is only written to the model here. The screen notices it when the refresh
  // event makes it look again.
  PlayerData::Instance()->ResourcePointDic[kFarm].resPoinStatus = static_cast<int32_t>(EResPointStatus::Red);
  EventManager::Notify(EventNames::ResPoint::TrainMercenary);
  EXPECT_EQ(ui->GetUI<UI_MainRes>(), nullptr);
}

TEST_F(MainResTrainTest, RecoveryListsIdleHeadsByMissingHealthAndChecksBeforeStarting) {
  // The huge value is cut down to the head's ceiling, which the ASSERT below confirms, so this
  // head misses no health.
  MercenaryData& full = Mercenary(1001, 0, std::numeric_limits<int32_t>::max());
  MercenaryData& hurt = Mercenary(1002, 0, 1);
  const int32_t maxHp = hurt.HPCeiling();
  ASSERT_EQ(full.HP(), full.HPCeiling());
  OpenTab(&SPUI_MainRes::BT_Recover);
  // The hurt head comes first although its id is higher, so the order comes from the missing
  // health and not from the id.
  EXPECT_THAT(Heads(view->PFB_Recover_Mer), ElementsAre("1002", "1001"));
  EXPECT_TRUE(Shown(view->Recover_Empty));
  EXPECT_FALSE(Shown(view->LB_Recover_NeedTime->GetObject()));

  ASSERT_TRUE(driver.Tap(view->BT_Recover_Start));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000471)));
  ClearToasts();

  // A healthy head can be chosen, and the page shows a gain and a time of zero. Only the start is
  // refused.
  ASSERT_TRUE(driver.Tap(Head(view->PFB_Recover_Mer, 1001)));
  EXPECT_TRUE(Shown(view->Recover_Choosing));
  EXPECT_EQ(TextOf(view->LB_Recover_SelcetHpAdd), "+0");
  EXPECT_EQ(TextOf(view->LB_Recover_NeedTime), "00:00:00");
  ASSERT_TRUE(driver.Tap(view->BT_Recover_Start));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000436)));

  ASSERT_TRUE(driver.Tap(Head(view->PFB_Recover_Mer, 1002)));
  EXPECT_EQ(TextOf(view->LB_Recover_SelcetHp), "1/" + std::to_string(maxHp));
  // Missing health times 3600 over 9 an hour, in whole seconds. With a ceiling of 100, for
  // example, that would be 99 * 3600 / 9 = 39600.
  EXPECT_EQ(TextOf(view->LB_Recover_NeedTime), HelpUtil::FormatTime((maxHp - 1) * 3600 / 9));
  ASSERT_TRUE(driver.Tap(view->BT_Recover_Start));
  // One request in all, which also shows that the two refused starts before it sent nothing.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(18).i32(kFarm).i32(1002))));
}

TEST_F(MainResTrainTest, ARunningRecoveryCountsTheHealthGainedAndFinishesOrCancels) {
  MercenaryData& m = Mercenary(1002, 0, 1);
  m.MercenaryStates = EMercenaryStates::RECOVER;
  ResourcePoint& p = PlayerData::Instance()->ResourcePointDic[kFarm];
  p.recoveringMercenary = 1002;
  p.startRecoverTime = kNow;
  p.allRecoverTime = 5 * 3600;
  OpenTab(&SPUI_MainRes::BT_Recover);
  ASSERT_TRUE(Shown(view->Recover_Runing));
  EXPECT_EQ(LabelAt(view->Recover_RunHero, "LB_Name"), m.Name());

  Wait(3600 + 1800);
  // 13.5 points are cut to 13: a half point is not shown until it is complete.
  EXPECT_EQ(TextOf(view->LB_Recover_Run_HPAdd), "+13");  // 1.5 h at 9 an hour
  // 18000 seconds less the 5400 that passed leave 12600, and the price below is worked out from
  // that rest.
  EXPECT_EQ(TextOf(view->LB_Recover_Run_RestTime), HelpUtil::FormatTime(12600, 1000410));
  const int32_t price = HelpUtil::CD2Oil(12600, 1.2f, 1);
  EXPECT_EQ(TextOf(view->CDCost_Recover), "-" + std::to_string(price));

  Resources(0, 0, price - 1);
  ASSERT_TRUE(driver.Tap(view->BT_Recover_OKNow));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000434)));
  Resources(0, 0, price);
  ASSERT_TRUE(driver.Tap(view->BT_Recover_OKNow));
  EXPECT_EQ(ConfirmBox(), Word(1000433));
  ASSERT_TRUE(driver.Tap(view->BT_Recover_Cancle));
  EXPECT_EQ(ConfirmBox(), Word(1000423));
  EXPECT_THAT(TakeSent(),
              ElementsAre(ByteVec(Req(19).i32(kFarm).u16(1)), ByteVec(Req(19).i32(kFarm).u16(0))));
}

// ---- The two sums the pages rest on ----

struct RecoverCase {
  // The last field is the expected time in seconds, the others are the arguments in call order.
  int32_t maxHp, hp, perHour, seconds;
};
class NeedRecoverTimeTest : public ::testing::TestWithParam<RecoverCase> {};

TEST_P(NeedRecoverTimeTest, IsTruncatedGuardedAndHeldWithinInt32) {
  const RecoverCase& c = GetParam();
  // The division comes last and cuts: 99 * 3600 / 7 is 50914.28, so 50914. The product for the
  // largest health exceeds int32, so it has to be formed in a wider type before the result is held
  // to the range.
  EXPECT_EQ(UI_MainRes::NeedRecoverTime(c.maxHp, c.hp, c.perHour), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, NeedRecoverTimeTest,
                         ::testing::Values(RecoverCase{100, 100, 9, 0}, RecoverCase{100, 1, 9, 39600},
                                           RecoverCase{100, 1, 7, 50914},
                                           // A point that heals nothing: no time, not a division by zero.
                                           RecoverCase{100, 50, 0, 0},
                                           // Far past int32: held at its largest value.
                                           RecoverCase{std::numeric_limits<int32_t>::max(), 0, 1,
                                                       std::numeric_limits<int32_t>::max()}));

class CatchUpLevelTest : public mftest::MainResTest {};

TEST_F(CatchUpLevelTest, RaisesTheLevelForEveryThresholdPassedAndStopsAtTheTop) {
  const LevelUpConfig& levels = *Globals::MDataTableManager->GetConfig<LevelUpConfig>();
  struct Case {
    int32_t lv, expNow, lvAfter;
  };
  // Thresholds 0, 100, 300, 600, 1000 for levels 1 to 5.
  for (const Case& c : {Case{1, 99, 1}, Case{1, 100, 2}, Case{1, 330, 3}, Case{2, 999, 4}, Case{1, 5000, 5}}) {
    UI_MainRes::Timer t;
    t.lv = c.lv;
    // The next threshold has to match the starting level, since the catch-up compares against it
    // first. From level 2 it is 300, so 999 passes 300 and 600, stops below 1000 and ends at level
    // 4.
    t.expNext = levels.GetExpByLevel(c.lv + 1);
    t.expNow = c.expNow;
    UI_MainRes::CatchUpLevel(t, levels);
    EXPECT_EQ(t.lv, c.lvAfter) << "from " << c.lv << " with " << c.expNow;
  }
}

}  // namespace
