// The people screen: its figures and hunger bar from the player model and
// the server's hunger frames, the next-day countdown, the room's mood band
// and idle people, and driving people away through the amount picker.
#include <deque>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "config/DataTableManager.h"
#include "config/GuidanceConfig.h"
#include "config/PopulationConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "support/HolderFixture.h"
#include "support/MapServicesFake.h"
#include "support/ScreenFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_AmountSet.h"
#include "ui/mercenary/UI_People.h"
#include "world/CivilianAI.h"
#include "world/CivilianManager.h"

namespace mftest {
namespace {

// Fixture for the room alone: it overrides no tables or player data, because these tests pass the
// head count, degree and thresholds straight to CivilianShow.
class PeopleRoomTest : public ScreenTest {
 protected:
  // Runs one frame between adding the screen and looking it up. The lookup can yield null, so
  // callers assert on the result before using it.
  UI_People* Open() {
    ui->AddUI<UI_People>();
    Frames(1);
    return ui->GetUI<UI_People>();
  }
};

// Checks the pure banding function and its effect on the room with the same cases. Both thresholds
// are exclusive from above: 0.6 already falls to band 3 and 0.3 to band 4, while band 1 needs a
// full degree of 1, so 0.8 gives 2.
TEST_F(PeopleRoomTest, TheHungerDegreeGivesTheRoomItsMoodBand) {
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  ASSERT_NE(people->civManger, nullptr);
  struct Case {
    float degree;
    int32_t band;  // 0: the room is not refreshed
  };
  // Thresholds 0.6 (upper) and 0.3 (lower), tested in order.
  for (const Case c : {Case{1, 1}, Case{0.8f, 2}, Case{0.6f, 3}, Case{0.4f, 3}, Case{0.3f, 4}, Case{0.01f, 4},
                       Case{0, 0}, Case{-1, 0}}) {
    EXPECT_EQ(UI_People::MoodBand(c.degree, 0.6f, 0.3f), c.band) << c.degree;
    // 99 is a value no band produces. If it is still there after the call, the room was left
    // alone; without the reset, a result from the previous case could pass for a fresh one.
    people->civManger->_case = 99;
    people->CivilianShow(25, c.degree, 0.6f, 0.3f);
    EXPECT_EQ(people->civManger->_case, c.band == 0 ? 99 : c.band) << c.degree;
  }
  EXPECT_EQ(people->civManger->allPeople, 25);
  EXPECT_EQ(people->civManger->RoomPeople, 3) << "25 idle people: three civilians in the shipped room";
}

TEST_F(PeopleRoomTest, TheDriveOrderReachesTheRoomsCivilians) {
  UI_People* people = Open();
  people->CivilianShow(10, 1, 0.6f, 0.3f);
  CivilianAI* civ = nullptr;
  // There is no break, so civ ends up as the last active child's CivilianAI. Inactive children are
  // passed over because only shown civilians should react to the order.
  for (eng::Object* c : people->civManger->GetObject()->Children())
    if (c->ActiveSelf()) civ = c->GetComponent<CivilianAI>();
  ASSERT_NE(civ, nullptr);
  // Starts from a known walking state, so finding stateSpeak afterwards can only come from
  // BeDrive.
  civ->ChangeState(civ->stateGotoNextPoint.get());
  engine->SetRandomSource(std::make_unique<ScriptedRandom>(std::deque<uint32_t>{}));  // every draw 0: the order is taken
  people->BeDrive();
  EXPECT_EQ(civ->CurrentState(), civ->stateSpeak.get());
  EXPECT_TRUE(civ->stateSpeak->beDrave);
}

// ---- The screen's figures, bar, countdown and drive-away ----

// Requests made while the client has no connection wait in the hold list:
// each as its id and payload, the bytes the server would decrypt.
std::vector<ByteVec> HeldRequests() { return mftest::HeldRequests(); }

// Fixture for the whole screen with small, round figures. With a maximum of 100, hunger rows 30
// and 60 become the thresholds (100 - 30) / 100 = 0.7 and (100 - 60) / 100 = 0.4.
class PeopleScreenTest : public ScreenTest {
 protected:
  PeopleScreenTest() {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    // max 100 (the last row), thresholds at rows 2 and 3.
    OverrideTable<PopulationConfig>(tables, R"(<Items>
      <Item ID="1" Icon="full" Hunger="10" />
      <Item ID="2" Icon="ok" Hunger="30" />
      <Item ID="3" Icon="hungry" Hunger="60" />
      <Item ID="4" Icon="starving" Hunger="100" />
    </Items>)");
    // Row 44 is the food one head eats in a day, and row 46 the exponent applied to the hunger
    // degree; 1 keeps the degree linear.
    OverrideTuning(tables, R"(<Items><Item Id="44" ParamValue="4" /><Item Id="46" ParamValue="1" /></Items>)");
    PlayerData* pd = PlayerData::Instance();
    pd->BasicData.People(12);
    // Indexing creates a default entry for each id. The screen's figures need only the number of
    // mercenaries, here 3.
    for (int32_t id : {1001, 1002, 1003}) pd->MercenaryDic[id];
    pd->BasicData.StartGameDate = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow());
  }
  // Opening reads the player model and the tables, so a test that wants other starting values sets
  // them before this call.
  UI_People* Open() {
    ui->AddUI<UI_People>();
    Frames(1);
    return ui->GetUI<UI_People>();
  }
  // Reads the button's collider, the part that decides whether it can be tapped, rather than its
  // look.
  bool DriveEnabled(const UI_People& p) const {
    return p.spui->BT_Drive->GetComponent<eng::ui::BoxCollider>()->Enabled();
  }
  // The server's new hunger value, as its frame: f32 hunger, i32 food.
  void PushHunger(float hunger) {
    DeliverBody(*Globals::MNetManager.Get(), GS2C_SET_HUNGRY_VAL, Bytes().f32(hunger).i32(500));
  }

  BranchRecorder tutorial;
};

TEST_F(PeopleScreenTest, OpeningShowsPeopleMercenariesTheirDailyFoodAndStartsTheLesson) {
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  EXPECT_EQ(Text("UI_People/Anchor_Center/People/Val"), "12");
  EXPECT_EQ(Text("UI_People/Anchor_Center/Hero/Val"), "3");
  EXPECT_EQ(Text("UI_People/Anchor_Center/Cost/Val"), "Daily food: 60") << "4 a head for 12 + 3";
  EXPECT_EQ(people->expensesEachDay, 60);
  EXPECT_TRUE(DriveEnabled(*people));
  EXPECT_EQ(tutorial.asked, std::vector<int>{UI_People::kTutorialBranch});
  // Pins the number itself as well as the constant, so changing kTutorialBranch makes the test
  // fail.
  EXPECT_EQ(tutorial.asked, std::vector<int>{10});
  const GuidanceConfig* steps = Globals::MDataTableManager->GetConfig<GuidanceConfig>();
  EXPECT_NE(steps->GetConfigElementByID(201000), nullptr) << "the lesson has its first step";
}

TEST_F(PeopleScreenTest, WithNobodyLeftThereIsNoOneToDriveAway) {
  PlayerData::Instance()->BasicData.People(0);
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  EXPECT_FALSE(DriveEnabled(*people));
  EXPECT_EQ(Text("UI_People/Anchor_Center/Cost/Val"), "Daily food: 12") << "the mercenaries still eat";
  PlayerData::Instance()->BasicData.People(1);
  // The button follows the model when this event arrives, so the test sends it after changing the
  // head count.
  EventManager::Notify(EventNames::People::FreshUI);
  EXPECT_TRUE(DriveEnabled(*people)) << "the refresh re-reads the people";
}

// The order of the cases matters. Hunger 100 and 130 both give degree 0, which does not refresh
// the room, so the expected 4 is left over from hunger 80. The last case, hunger 5, shows that the
// room recovers from there.
TEST_F(PeopleScreenTest, TheServersHungerSetsTheBarAndTheRoomsMood) {
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  struct Case {
    float hunger;
    float degree;
    int32_t room;  // the mood case the room is left in
  };
  // vl1 = 0.7, vl2 = 0.4; a starving refuge leaves the room as it was.
  for (const Case c : {Case{0, 1, 1}, Case{20, 0.8f, 2}, Case{50, 0.5f, 3}, Case{80, 0.2f, 4}, Case{100, 0, 4},
                       Case{130, 0, 4}, Case{5, 0.95f, 2}}) {
    PushHunger(c.hunger);
    EXPECT_NEAR(people->spui->SL_Hungry->value(), c.degree, 1e-5) << c.hunger;
    EXPECT_EQ(people->civManger->_case, c.room) << c.hunger;
  }
  // The one marker rests at the lower threshold: 0.4 x 270 - 135.
  EXPECT_NEAR(people->spui->Th1->transform().localPosition.x, -27, 1e-3);
}

TEST_F(PeopleScreenTest, TheExponentBendsTheDegreeAndItsThresholdsAlike) {
  OverrideTuning(Globals::MDataTableManager.Get(), R"(<Items><Item Id="46" ParamValue="2" /></Items>)");
  // Puts the hunger in the model before opening, so the first bar value comes from there and not
  // from a server frame.
  PlayerData::Instance()->BasicData.HungryVal(50);
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  // 0.5^2 = 0.25 lies between 0.7^2 = 0.49 and 0.4^2 = 0.16: still case 3.
  EXPECT_NEAR(people->spui->SL_Hungry->value(), 0.25f, 1e-5);
  // If only the degree were squared, 0.25 would fall below the plain threshold 0.4 and give case
  // 4.
  EXPECT_EQ(people->civManger->_case, 3);
  EXPECT_NEAR(people->spui->Th1->transform().localPosition.x, 0.16f * 270 - 135, 1e-3);
  // Past the limit the degree is 0, not (max - hunger) / max squared.
  PushHunger(130);
  // (100 - 130) / 100 is -0.3, and squaring it would give 0.09: a bar above zero and room case 4.
  // The clamp to 0 has to come before the exponent.
  EXPECT_EQ(people->spui->SL_Hungry->value(), 0);
  EXPECT_EQ(people->civManger->_case, 3) << "the room keeps its mood";
}

// Row 4 stays in the table, so the maximum is still 100 and hunger 50 still gives degree 0.5. Only
// the lower threshold is lost; it counts as 0, which puts the marker at 0 x 270 - 135 = -135.
TEST_F(PeopleScreenTest, AMissingThresholdRowIsSaidOnceAndMarksNothing) {
  OverrideTable<PopulationConfig>(Globals::MDataTableManager.Get(), R"(<Items>
      <Item ID="1" Icon="full" Hunger="10" />
      <Item ID="2" Icon="ok" Hunger="30" />
      <Item ID="4" Icon="starving" Hunger="100" />
    </Items>)");
  ExpectError("PopulationConfig has no row 3", 1);
  PlayerData::Instance()->BasicData.HungryVal(50);
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  // Makes the screen work out its hunger again after opening, so an error repeated on each update
  // would exceed the expected count of 1.
  PushHunger(50);
  EXPECT_EQ(people->civManger->_case, 3) << "0.5 lies above a missing lower threshold of 0";
  EXPECT_NEAR(people->spui->Th1->transform().localPosition.x, -135, 1e-3);
}

TEST_F(PeopleScreenTest, TheCountdownRunsToTheNextWholeDayOfTheStartDate) {
  // Three days and one hour have passed, so 24 - 1 = 23 hours remain until day four begins. Whole
  // days drop out of the result.
  PlayerData::Instance()->BasicData.StartGameDate =
      static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow()) - (3 * 86400 + 3600);
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  EXPECT_EQ(Text("UI_People/Anchor_Center/LB_Time"), "23:00:00");
  // Enough frames for the countdown to take off one second, and too few for two.
  Frames(32);
  EXPECT_EQ(Text("UI_People/Anchor_Center/LB_Time"), "22:59:59");
  // A refresh starts one countdown afresh, not a second one beside it.
  clock->utc += 100;
  EventManager::Notify(EventNames::People::FreshUI);
  // The refresh computes the time left from the server clock again: 23:00:00 less 100 seconds is
  // 22:58:20. Carrying on from the displayed 22:59:59 would give 22:58:19.
  EXPECT_EQ(Text("UI_People/Anchor_Center/LB_Time"), "22:58:20");
  Frames(32);
  EXPECT_EQ(Text("UI_People/Anchor_Center/LB_Time"), "22:58:19");
}

TEST_F(PeopleScreenTest, OnlyPeopleAtWholePointsAreBusyTheRestWalkTheRoomAndMayBeDriven) {
  PlayerData* pd = PlayerData::Instance();
  pd->BasicData.People(30);
  // Writes a resource point into the player model, creating the entry if the id is new. It has to
  // run before Open, which works out the idle people.
  auto point = [pd](int32_t id, EResPointStatus status, int32_t sent) {
    ResourcePoint& p = pd->ResourcePointDic[id];
    p.resPoinStatus = static_cast<int32_t>(status);
    p.peopleCount = sent;
  };
  point(3000001, EResPointStatus::Colorful, 5);
  point(3000002, EResPointStatus::Colorful, 3);
  point(3000003, EResPointStatus::Green, 7);
  point(3000004, EResPointStatus::Red, 2);
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  // Only the two Colorful points count: 5 + 3 = 8. The 7 at the Green point and the 2 at the Red
  // one stay idle, which leaves 30 - 8 = 22 for the room and for the picker's maximum.
  EXPECT_EQ(UI_People::GetBusyPeopleNum(), 8);
  EXPECT_EQ(people->civManger->allPeople, 22);
  ASSERT_TRUE(driver.Tap(people->spui->BT_Drive));
  Frames(1);
  EXPECT_THAT(Globals::MSoundManager->played, ::testing::Contains("SoundWhistle"));
  UI_AmountSet* picker = ui->GetUI<UI_AmountSet>();
  ASSERT_NE(picker, nullptr) << "the amount picker opens in drive mode";
  EXPECT_EQ(picker->spui->currentType, SPUI_AmountSet::EAmountType::DrivePeople);
  EXPECT_EQ(picker->spui->_maxNum, 22);
  EXPECT_EQ(picker->spui->_eachPeopleFood, 4);
  // The food figure covers everybody, busy people and mercenaries included, unlike the picker's
  // maximum, which covers idle people only.
  EXPECT_EQ(picker->spui->_beforeAllPeopleFood, 132) << "4 x (30 + 3)";
  // The choice starts at 0 and each tap adds one, so five taps give the 5 in the request.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(driver.Tap(picker->spui->BT_Right));
  ASSERT_TRUE(driver.Tap(picker->spui->BT_OK));
  // ElementsAre also demands that this is the only request held: message id 23 as a u16, then the
  // amount as an i32.
  EXPECT_THAT(HeldRequests(), ::testing::ElementsAre(ByteVec(Bytes().u16(23).i32(5)))) << "drive 5 away";
}

TEST_F(PeopleScreenTest, ClosingStopsTheCiviliansTweensAndHearsNoMoreHunger) {
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  // A civilian may stand a while before its first walk.
  for (int i = 0; i < 300 && ui->allTweener.empty(); ++i) Frames(1);
  // Without a running tween here, the empty list after closing would prove nothing.
  ASSERT_FALSE(ui->allTweener.empty()) << "the civilians walk on tweens";
  ASSERT_TRUE(driver.Tap(people->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_People>(), nullptr);
  EXPECT_TRUE(ui->allTweener.empty());
  PushHunger(50);  // nobody left to redraw
}

// All 12 people are out at one Colorful point, so 12 - 12 = 0 can be driven away. The drive button
// still takes the tap because it depends on the total head count, not on the idle people.
TEST_F(PeopleScreenTest, WithEveryoneBusyThePickerOffersNobody) {
  PlayerData* pd = PlayerData::Instance();
  ResourcePoint& p = pd->ResourcePointDic[3000001];
  p.resPoinStatus = static_cast<int32_t>(EResPointStatus::Colorful);
  p.peopleCount = 12;
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  ASSERT_TRUE(driver.Tap(people->spui->BT_Drive));
  Frames(1);
  UI_AmountSet* picker = ui->GetUI<UI_AmountSet>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->spui->_maxNum, 0);
  // Confirming with an amount of 0 is a valid tap, but it must not send a drive request.
  ASSERT_TRUE(driver.Tap(picker->spui->BT_OK));
  EXPECT_TRUE(HeldRequests().empty());
}

}  // namespace
}  // namespace mftest
