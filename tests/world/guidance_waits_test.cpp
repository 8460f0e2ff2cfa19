// The tutorial's scripted steps on a running client with the world map open:
// the battle-win, back-to-map and map-opening waits on their bus keys, the
// district walk's taps, the highlight taps and the camera before them, and
// the first battle's helicopter lesson against a recording fight display.
// Each test lays a table of the steps it walks over the shipped one.
#include <gmock/gmock.h>

#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Helicopter.h"
#include "config/GuidanceConfig.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/TimeManager.h"
#include "core/Globals.h"
#include "net/GSNetMgr.h"
#include "net/messages/EventGuideMessages.h"
#include "platform/engine.h"
#include "platform/services/movie.h"
#include "state/PlayerData.h"
#include "support/FightViewFake.h"
#include "support/GuidanceScreensFake.h"
#include "support/MapFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_SecondaryRes.h"
#include "ui/mercenary/UI_Mercenary.h"
#include "ui/social/UI_Sign.h"
#include "net/messages/ResPointMessages.h"
#include "world/GuidanceManager.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using Type = GuidanceManager::EGdcUIType;

// Builds one table row. `more` is pasted in raw, so it must be complete attributes with their own
// quotes. R(101501, 0, Type::Tip) gives Step="101501" NextStep="0" plus the Tip number as
// TeachType. The tests use NextStep 0 for rows from which they expect no further step.
std::string R(int step, int next, Type type, const std::string& more = "") {
  return "<Item Step=\"" + std::to_string(step) + "\" NextStep=\"" + std::to_string(next) +
         "\" Record=\"0\" TeachType=\"" + std::to_string(static_cast<int>(type)) + "\" Text=\"1000001\" " + more +
         "/>";
}

// The guide holds a plain pointer to `screens`, a member of this fixture, so the constructor hands
// it over and the destructor takes it back. Derived fixtures can add battle objects in their
// constructors because the map, and with it the tutorial, opens later in At.
class GuidanceWaits : public mftest::MapTest {
 protected:
  explicit GuidanceWaits(mftest::PreBattleScreen preBattle = mftest::PreBattleScreen::Probe) : MapTest(preBattle) {
    GameDefine::Setting_UseGuidance = true;
    guide = Globals::MGuidanceManager.Get();
    guide->Screens(&screens);
  }
  // Looks the manager up again instead of using `guide`, and accepts that it may be gone. Clearing
  // the pointer matters because `screens` is destroyed with this fixture while the manager may
  // live on.
  ~GuidanceWaits() override {
    if (GuidanceManager* g = Globals::MGuidanceManager.Get()) g->Screens(nullptr);
  }

  // The table `rows`, the trunk recorded at `step`, then the map, which
  // starts the tutorial there.
  void At(int32_t step, const std::string& rows) {
    // The order counts: OpenMap starts the tutorial from the recorded step and the rows in place
    // at that moment, so table and step must both be set first. Districts and player data a test
    // depends on are likewise prepared before At.
    mftest::OverrideTable<GuidanceConfig>(Globals::MDataTableManager.Get(), "<Items>" + rows + "</Items>");
    PlayerData::Instance()->Guidance.CurrentTrunkStep = step;
    OpenMap();
    // A failed ASSERT inside a helper leaves the helper, not the test, so the calling test still
    // runs on after this failure is reported.
    ASSERT_NE(map, nullptr);
  }
  // A wait step, then a tip to land on.
  void WaitAt(int32_t step, Type type = Type::WaiteFor) { At(step, R(step, step + 1, type) + R(step + 1, 0, Type::Tip)); }
  // A district won before, its safe time just begun.
  void Won(int32_t point) {
    // The status is Red here as in the tests of districts not yet won. What tells a won district
    // apart is attackedOnce together with a safe time that has started.
    ResourcePoint& p = Point(point, EResPointType::Secondary, EResPointStatus::Red);
    p.attackedOnce = true;
    p.startSafeTime = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow());
  }
  // No message screen at all counts as not blocked, so the check also works before that screen has
  // been created.
  bool Blocked() const {
    UI_Message* m = ui->GetUI<UI_Message>();
    return m && m->ClickBlocked();
  }

  mftest::RecordingGuidanceScreens screens;
  GuidanceManager* guide = nullptr;
};

// ---- Battle-win waits ----

struct WinCase {
  // The waiting step and the district whose first win releases it.
  int32_t step;
  int32_t point;
};

class WinWaits : public GuidanceWaits, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinWaits, APointWonBeforeAdvancesAtOnceWithoutListening) {
  Won(GetParam().point);
  // The count is taken before the map opens and compared afterwards, so listeners of other parts
  // do not matter. An equal count shows that the skipped wait left no subscription behind.
  const size_t before = EventManager::SubscriberCount(EventNames::Guidance::FirstWin.name);
  WaitAt(GetParam().step);
  EXPECT_EQ(guide->CurrentStep(), GetParam().step + 1);
  EXPECT_EQ(EventManager::SubscriberCount(EventNames::Guidance::FirstWin.name), before);
}

TEST_P(WinWaits, OnlyTheAwaitedPointsFirstWinAdvances) {
  Point(GetParam().point, EResPointType::Secondary, EResPointStatus::Red);
  WaitAt(GetParam().step);
  ASSERT_EQ(guide->CurrentStep(), GetParam().step);
  // The neighbouring id stands for a foreign win. For the case 101500 with 3000002, the win of
  // 3000003 is sent first and must leave the step at 101500.
  EventManager::Notify(EventNames::Guidance::FirstWin, GetParam().point + 1);
  EXPECT_EQ(guide->CurrentStep(), GetParam().step) << "another point leaves the wait armed";
  EventManager::Notify(EventNames::Guidance::FirstWin, GetParam().point);
  EXPECT_EQ(guide->CurrentStep(), GetParam().step + 1);
  EXPECT_EQ(guide->waiteMapArea, 0);
  // Setting the step does not show it, so no new wait is armed. If the old listener were still
  // subscribed, the repeated win would move the step on a second time.
  guide->CurrentStep(GetParam().step);
  EventManager::Notify(EventNames::Guidance::FirstWin, GetParam().point);
  EXPECT_EQ(guide->CurrentStep(), GetParam().step) << "the wait is released";
}

// The district ids do not rise with the steps, so neither can be worked out from the other.
// 3000016 has its own tests below because its win also changes the district's type.
INSTANTIATE_TEST_SUITE_P(Walk, WinWaits,
                         ::testing::Values(WinCase{101000, 3000017}, WinCase{101500, 3000002},
                                           WinCase{101800, 3000003}, WinCase{104000, 3000001},
                                           WinCase{104500, 3000005}, WinCase{104900, 3000007},
                                           WinCase{105200, 3000008}, WinCase{105500, 3000006},
                                           WinCase{105800, 3000009}, WinCase{106100, 3000010},
                                           WinCase{106500, 3000012}, WinCase{106800, 3000013},
                                           WinCase{107100, 3000011}, WinCase{107600, 3000014},
                                           WinCase{108000, 3000015}));

TEST_F(GuidanceWaits, AMissingPointWaitsForItsWinLikeAnyOther) {
  // With no record there is nothing to say the district was won, so the step has to arm its wait
  // instead of advancing or failing. The event carries the id itself and needs no record to match.
  PlayerData::Instance()->ResourcePointDic.erase(3000002);
  WaitAt(101500);
  EXPECT_EQ(guide->CurrentStep(), 101500);
  EventManager::Notify(EventNames::Guidance::FirstWin, 3000002);
  EXPECT_EQ(guide->CurrentStep(), 101501);
}

TEST_F(GuidanceWaits, TheCentralWinMakesTheDistrictTheEndlessPoint) {
  Point(3000016, EResPointType::Secondary, EResPointStatus::Red);
  WaitAt(100421);
  EventManager::Notify(EventNames::Guidance::FirstWin, 3000016);
  EXPECT_EQ(guide->CurrentStep(), 100422);
  // The type changes along with the step when the win event arrives. Code that handles step 100421
  // must keep both effects together.
  EXPECT_EQ(PlayerData::Instance()->ResourcePointDic.at(3000016).resPoinType,
            static_cast<int32_t>(EResPointType::Endless));
}

TEST_F(GuidanceWaits, TheCentralDistrictWonBeforeKeepsItsType) {
  Won(3000016);
  WaitAt(100421);
  EXPECT_EQ(guide->CurrentStep(), 100422);
  // The step is passed at once here, without a win event, so the change to Endless does not
  // happen. It belongs to the event and not to leaving the step.
  EXPECT_EQ(PlayerData::Instance()->ResourcePointDic.at(3000016).resPoinType,
            static_cast<int32_t>(EResPointType::Secondary));
}

// ---- Back-to-map waits ----

class BackWaits : public GuidanceWaits, public ::testing::WithParamInterface<int32_t> {};

// With no other screen over the map, the return counts as already made, so the step is passed
// while At is still opening the map. The diary test further down shows the opposite case, where a
// screen covers the map and the wait holds.
TEST_P(BackWaits, TheBareMapAdvancesAtOnce) {
  WaitAt(GetParam());
  EXPECT_EQ(guide->CurrentStep(), GetParam() + 1);
  EXPECT_FALSE(guide->WaitingGuidace());
}

INSTANTIATE_TEST_SUITE_P(Walk, BackWaits,
                         ::testing::Values(100422, 101100, 101600, 101900, 104100, 104200, 104600, 105000, 105300,
                                           105600, 105900, 106200, 106600, 106900, 107200, 107700, 108100));

// ---- Map-opening waits ----

struct AreaCase {
  // The area is a uint8_t, the same type the OpenMap key is notified with in these tests.
  int32_t step;
  uint8_t area;
};

class AreaWaits : public GuidanceWaits, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaWaits, AnAreaAlreadyCompleteAdvancesAtOnce) {
  PlayerData* pd = PlayerData::Instance();
  // An area is complete when its piece count equals MaxMapPiece. The next test starts one piece
  // short of that, which is enough to make the step wait.
  pd->MapLocation[GetParam().area] = pd->DataReadOnly.MaxMapPiece;
  WaitAt(GetParam().step);
  EXPECT_EQ(guide->CurrentStep(), GetParam().step + 1);
  EXPECT_FALSE(Blocked());
}

TEST_P(AreaWaits, AnOpeningAreaBlocksClicksForSixSecondsThenAdvances) {
  PlayerData* pd = PlayerData::Instance();
  pd->MapLocation[GetParam().area] = pd->DataReadOnly.MaxMapPiece - 1;
  WaitAt(GetParam().step);
  ASSERT_EQ(guide->CurrentStep(), GetParam().step);
  // Adding 1 promotes the uint8_t to int, so the cast restores the type used for this key.
  EventManager::Notify(EventNames::Guidance::OpenMap, static_cast<uint8_t>(GetParam().area + 1));
  EXPECT_FALSE(Blocked()) << "another area leaves the wait armed";
  EXPECT_EQ(guide->waitOpenArea, GetParam().area);

  EventManager::Notify(EventNames::Guidance::OpenMap, GetParam().area);
  // The awaited area is cleared as soon as its event arrives, while the step itself stays for the
  // six seconds. Two states therefore exist after the event: no longer listening, but not yet
  // advanced.
  EXPECT_EQ(guide->waitOpenArea, 0);
  EXPECT_TRUE(Blocked());
  // The two checks bracket the limit: at 5.8 s clicks are still blocked, and at 5.8 + 0.4 = 6.2 s
  // the block is gone and the step has moved on.
  GameSeconds(5.8);
  EXPECT_TRUE(Blocked());
  EXPECT_EQ(guide->CurrentStep(), GetParam().step);
  GameSeconds(0.4);
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(guide->CurrentStep(), GetParam().step + 1);
}

INSTANTIATE_TEST_SUITE_P(Walk, AreaWaits, ::testing::Values(AreaCase{104700, 2}, AreaCase{106300, 3}));

// ---- The district walk's taps ----

struct ClickCase {
  int32_t step;
  int32_t point;
  bool givesBack;  // the step after it lies above 104799
};

class DistrictClicks : public GuidanceWaits, public ::testing::WithParamInterface<ClickCase> {};

// Two taps on the same district are compared. The first is taken by the tutorial, and the second
// shows whether the map's own tap is back. After 104300 comes 104301, not above 104799, so the
// second tap opens nothing. After 104800 comes 104801, so it opens the district.
TEST_P(DistrictClicks, ATapOnlyMovesTheTutorialOnAndFromTheFourthAreaOnGivesTheButtonBack) {
  const int32_t point = GetParam().point;
  Point(point, EResPointType::Secondary, EResPointStatus::Red);
  WaitAt(GetParam().step);
  ASSERT_TRUE(TapDistrict(point));
  EXPECT_EQ(guide->CurrentStep(), GetParam().step + 1);
  EXPECT_TRUE(mftest::Opened().empty()) << "the map's own tap is off during the step";

  ASSERT_TRUE(TapDistrict(point));
  if (GetParam().givesBack) {
    EXPECT_THAT(mftest::Opened(), ElementsAre("UI_Unlimited.SetBaseInfo " + std::to_string(point)));
  } else {
    EXPECT_TRUE(mftest::Opened().empty()) << "held until its pre-battle screen opens";
  }
  // Given back once: a further tap opens the district once more, not twice.
  mftest::Opened().clear();
  // The opened screen is removed before the further tap, so that tap meets the bare map again. Had
  // the handler been added twice, the record would then hold two entries instead of one.
  ui->DeleteUI("UI_Unlimited");
  if (GetParam().givesBack) {
    ASSERT_TRUE(TapDistrict(point));
    EXPECT_EQ(mftest::Opened().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Walk, DistrictClicks,
                         ::testing::Values(ClickCase{101300, 3000002, false}, ClickCase{101700, 3000003, false},
                                           ClickCase{102000, 3000001, false}, ClickCase{104300, 3000004, false},
                                           ClickCase{104800, 3000007, true}, ClickCase{105100, 3000008, true},
                                           ClickCase{107000, 3000011, true}, ClickCase{107900, 3000015, true}));

// Two districts are in play at once. Step 104400 frees 3000004, whose tap opens its screen again,
// and at the same time takes over 3000005, whose tap moves the tutorial on and opens nothing.
TEST_F(GuidanceWaits, StepFourThousandFourHundredGivesTheWarehouseBackAndHoldsTheTown) {
  Point(3000004, EResPointType::Secondary, EResPointStatus::Red);
  Point(3000005, EResPointType::Secondary, EResPointStatus::Red);
  At(104300, R(104300, 104400, Type::WaiteFor) + R(104400, 104401, Type::WaiteFor) + R(104401, 0, Type::Tip));
  ASSERT_TRUE(TapDistrict(3000004));  // the tutorial's tap: on to 104400
  EXPECT_EQ(guide->CurrentStep(), 104400);
  EXPECT_TRUE(mftest::Opened().empty());
  ASSERT_TRUE(TapDistrict(3000004));
  EXPECT_THAT(mftest::Opened(), ElementsAre("UI_Unlimited.SetBaseInfo 3000004"));
  ui->DeleteUI("UI_Unlimited");
  mftest::Opened().clear();
  ASSERT_TRUE(TapDistrict(3000005));
  EXPECT_EQ(guide->CurrentStep(), 104401);
  EXPECT_TRUE(mftest::Opened().empty());
}

// ---- Highlights ----

TEST_F(GuidanceWaits, AHighlightWithoutACameraTargetShowsAtOnceAndItsTapActsOnce) {
  // The step after it advances on a tap too, so a second tap would show.
  At(100600, R(100600, 104102, Type::HighLight, "HighLightArea=\"0,0,200,100\"") + R(104102, 104103, Type::Tip) +
                 R(104103, 0, Type::Tip));
  EXPECT_THAT(screens.calls, ElementsAre("Open Guidance", "CloseOther", "ShowBlackFG", "HighLightArea 0,0,200,100"));
  ASSERT_NE(screens.highlight, nullptr);
  // The frame is kept in a local so that the second tap surely reaches the same object, whatever
  // the recorder holds once the tutorial has moved on.
  eng::Object* frame = screens.highlight;
  mftest::RecordingGuidanceScreens::Tap(frame);
  EXPECT_EQ(guide->CurrentStep(), 104102);
  mftest::RecordingGuidanceScreens::Tap(frame);
  EXPECT_EQ(guide->CurrentStep(), 104102) << "a second tap does nothing";
}

TEST_F(GuidanceWaits, AHighlightWithACameraTargetShowsSixTenthsOfARealSecondLater) {
  At(100600, R(100600, 100601, Type::HighLight, "HighLightArea=\"0,0,200,100\" CamPos=\"-300,-200\"") +
                 R(100601, 0, Type::Tip));
  // The overlay and its black mask come up at once, and the highlight alone is delayed while the
  // camera moves to its target.
  EXPECT_THAT(screens.calls, ElementsAre("Open Guidance", "CloseOther", "ShowBlackFG"));
  eng::Time::SetTimeScale(0);  // a paused game still shows it
  Frames(15);                  // 0.5 s
  EXPECT_THAT(screens.calls, ::testing::Not(Contains("HighLightArea 0,0,200,100")));
  // At 30 frames a second, 15 frames make 0.5 s and 19 frames about 0.63 s, so the two checks lie
  // on either side of 0.6 s. The time scale is 0 throughout, so a delay counted in game time would
  // never end.
  Frames(4);
  eng::Time::SetTimeScale(1);
  EXPECT_THAT(screens.calls, Contains("HighLightArea 0,0,200,100"));
}

// ---- The first battle's helicopter lesson ----

class HelicopterLesson : public GuidanceWaits {
 protected:
  HelicopterLesson() {
    // Parameter 1103 is the spawn count that ends the wait of step 100412. It is set to 3 here so
    // the tests do not depend on the shipped value.
    mftest::OverrideTuning(Globals::MDataTableManager.Get(), "<Items><Item Id=\"1103\" ParamValue=\"3\"/></Items>");
    fight = engine->CreateObject("UI_Fight")->AddComponent<mftest::RecordingFightView>();
    // The tutorial finds the fight display through this entry, and a test below removes it to play
    // a battle without one.
    ui->existingUI["UI_Fight"] = fight;
    fight->heliButton = engine->CreateObject("BT_Helicopter");
    // Records the pause signals in order: true is a stop, false a resume. The tests compare the
    // whole list, so a superfluous signal fails them too.
    fight->ClickPause.Add([this](bool p) { paused.push_back(p); });
    camera = engine->CreateObject("Camera")->AddComponent<CameraMove>();
    CameraMove::_instance = camera;
    logic = engine->CreateObject("FIGHTLOGIC");
    battle = logic->AddComponent<Battle>();
    BattleManager::Instance()->MBattle = battle;
    heli = logic->AddComponent<Helicopter>();
    BattleManager::Instance()->MHelicopter = heli;
  }
  // These pointers are shared state that outlives the test, while the components belong to its
  // engine. They are cleared before the base fixtures are torn down so that nothing later reaches
  // a dead battle, helicopter or camera.
  ~HelicopterLesson() override {
    BattleManager::Instance()->MBattle = nullptr;
    BattleManager::Instance()->MHelicopter = nullptr;
    CameraMove::_instance = nullptr;
  }
  mftest::RecordingFightView* fight = nullptr;
  CameraMove* camera = nullptr;
  eng::Object* logic = nullptr;
  Battle* battle = nullptr;
  Helicopter* heli = nullptr;
  std::vector<bool> paused;
};

TEST_F(HelicopterLesson, TheBattleStopsWhenTheSpawnCountReachesItsParameter) {
  WaitAt(100412);
  EXPECT_THAT(paused, ElementsAre(false)) << "resumed while it waits";
  battle->OnZombieBron(2);
  EXPECT_EQ(guide->CurrentStep(), 100412);
  // Spawn 2 is below the parameter 3 and changes nothing. Spawn 3 reaches it, and one event then
  // stops the fight, shows the helicopter button, locks the camera and pauses the helicopter.
  battle->OnZombieBron(3);
  EXPECT_EQ(guide->CurrentStep(), 100413);
  EXPECT_THAT(paused, ElementsAre(false, true));
  EXPECT_THAT(fight->helicopterButton, ElementsAre(true));
  EXPECT_FALSE(camera->canMove());
  EXPECT_TRUE(heli->pause);
  guide->CurrentStep(100412);
  // 4 is above the parameter, so a listener still attached would move the step on again from
  // 100412.
  battle->OnZombieBron(4);
  EXPECT_EQ(guide->CurrentStep(), 100412) << "the spawn event was left";
}

// A count of 5 is past the parameter, yet without a display the step must neither advance nor drop
// its listener. Once the display is back, the next spawn, 6, releases it. This also shows that the
// count is compared as at least 3, not as exactly 3.
TEST_F(HelicopterLesson, WithoutTheFightDisplayTheSpawnWaitKeepsWaiting) {
  ui->existingUI.erase("UI_Fight");
  WaitAt(100412);
  battle->OnZombieBron(5);
  EXPECT_EQ(guide->CurrentStep(), 100412);
  ui->existingUI["UI_Fight"] = fight;
  battle->OnZombieBron(6);
  EXPECT_EQ(guide->CurrentStep(), 100413);
}

TEST_F(HelicopterLesson, TheHelicopterButtonOnlyToastsUntilTheCentralWinWait) {
  Point(3000016, EResPointType::Secondary, EResPointStatus::Red);
  // The table holds two separate runs, since 100417 leads nowhere. The test itself later jumps to
  // 100421.
  At(100416, R(100416, 100417, Type::WaiteFor) + R(100417, 0, Type::Tip) + R(100421, 100422, Type::WaiteFor) +
                 R(100422, 0, Type::Tip));
  mftest::RecordingGuidanceScreens::Tap(fight->heliButton);
  EXPECT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(guide->CurrentStep(), 100416);

  EventManager::Notify(EventNames::Guidance::HelicopterArrived);
  EXPECT_EQ(guide->CurrentStep(), 100417);
  // The list grows by one signal per stage: false on entering the wait, true when the helicopter
  // arrives, and false again at step 100421.
  EXPECT_THAT(paused, ElementsAre(false, true));
  EXPECT_FALSE(camera->canMove());
  EXPECT_FALSE(heli->pause) << "the helicopter keeps flying";
  EventManager::Notify(EventNames::Guidance::HelicopterArrived);
  EXPECT_EQ(guide->CurrentStep(), 100417) << "released";

  guide->CurrentStep(100421);
  // Setting the step alone arms nothing. This call carries out the step, which resumes the fight
  // and takes the toast off the helicopter button.
  guide->ShowCurrentGuidance();
  EXPECT_THAT(paused, ElementsAre(false, true, false)) << "the last fight of the lesson runs on";
  mftest::RecordingGuidanceScreens::Tap(fight->heliButton);
  EXPECT_EQ(Toasts().size(), 1u) << "the lesson's tap is off again";
}

TEST_F(HelicopterLesson, TheAttackClosesTheOverlayAndResumes) {
  At(100420, R(100420, 100421, Type::WaiteFor, "HighLightArea=\"-200,100,120,120\"") + R(100421, 0, Type::Tip));
  // A waiting step can also carry a highlight area. The overlay then opens without the black mask
  // of a highlight step, and the camera is locked while it is up.
  EXPECT_THAT(screens.calls, ElementsAre("Open Guidance", "HighLightArea -200,100,120,120", "CameraCan false"));
  EXPECT_EQ(guide->CurrentPanel(), "UI_Guidance");
  EventManager::Notify(EventNames::Guidance::HilicopterStartAttack);
  EXPECT_EQ(guide->CurrentStep(), 100421);
  // Exactly one resume and no stop are signalled over the whole step.
  EXPECT_THAT(paused, ElementsAre(false));
  EXPECT_TRUE(camera->canMove());
}

TEST_F(HelicopterLesson, EnteringTheFirstBattleHoldsItWithFormationAndHelicopterShut) {
  At(100401, R(100401, 100402, Type::HighLight, "HighLightArea=\"0,0,10,10\"") + R(100402, 0, Type::Tip));
  ASSERT_NE(screens.highlight, nullptr);
  // The tap on this step's highlight does not advance it, unlike the other highlights tested here.
  // The step ends on the EnterBattle event, and the fight is then stopped at once for the next
  // one.
  mftest::RecordingGuidanceScreens::Tap(screens.highlight);
  EXPECT_EQ(guide->CurrentStep(), 100401) << "waits for the battle";
  EventManager::Notify(EventNames::Guidance::EnterBattle);
  EXPECT_EQ(guide->CurrentStep(), 100402);
  EXPECT_EQ(fight->formationOff, 1);
  EXPECT_THAT(fight->helicopterButton, ElementsAre(false));
  EXPECT_THAT(paused, ElementsAre(true));
  EXPECT_TRUE(heli->pause);
  EXPECT_FALSE(camera->canMove());
}

// ---- The gathering lesson ----

class GatheringLesson : public GuidanceWaits {
 protected:
  // Prepares a district ready for gathering: won, Colorful, and with goods left. The login time is
  // pinned to kNow, so the safe time is fixed: 600 of its 3600 have passed and 3000 remain.
  GatheringLesson() {
    Globals::MTimeManager->SetLoginTime(kNow);
    PlayerData* pd = PlayerData::Instance();
    pd->BasicData.People(40);
    // Two idle mercenaries are offered (1001 comes from the map fixture).
    pd->MercenaryDic[1002].SetMercenaryData(1002, 0, 0, 1, 100, 0, 0, 0, {});
    for (int32_t id : {1001, 1002}) pd->MercenaryDic[id].MercenaryStates = EMercenaryStates::ACTIVE;
    ResourcePoint& p = Point(kHospital, EResPointType::Secondary, EResPointStatus::Colorful);
    p.SetResourcePoint(kHospital, 2, 1);
    // Status and safe time are written after SetResourcePoint, so these values stand whatever that
    // call stores.
    p.resPoinStatus = static_cast<int32_t>(EResPointStatus::Colorful);
    p.attackedOnce = true;
    p.startSafeTime = kNow - 600;
    p.safeTime = 3600;
    p.gatherVal = 100;
  }
  // Mercenary ids of the gather requests held for the server.
  std::vector<std::vector<int32_t>> GatherRequests() const {
    // Reads the requests from the manager's send list. The cast skips messages of other kinds, and
    // each request becomes its three mercenary slots, with 0 for an unused one.
    std::vector<std::vector<int32_t>> out;
    for (const auto& m : Globals::MNetManager->sendListTemp)
      if (auto* g = dynamic_cast<const CMsgResPointGatherReq*>(m.get()))
        out.push_back({g->m_nMercId1, g->m_nMercId2, g->m_nMercId3});
    return out;
  }
  static constexpr int64_t kNow = 1700000000;
  static constexpr int32_t kHospital = 3000017;
};

TEST_F(GatheringLesson, ClicksEachOfferedMercenaryThenGoesOnAfterTheLastClickRow) {
  std::string rows = R(101200, 101206, Type::HighLight, "HighLightArea=\"0,0,10,10\"");
  // Lays five click rows, 101206 to 101210, the last of which leads to 101211. With two
  // mercenaries, three of these rows are left over and have to be skipped.
  for (int32_t step = 101206; step <= 101210; ++step)
    rows += R(step, step + 1, Type::HighLight, "HighLightArea=\"0,0,10,10\"");
  rows += R(101211, 101212, Type::HighLight, "HighLightArea=\"0,0,10,10\"") + R(101212, 0, Type::Tip);
  At(101200, rows);

  mftest::RecordingGuidanceScreens::Tap(screens.highlight);
  UI_SecondaryRes* screen = ui->GetUI<UI_SecondaryRes>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->ForceOpen);
  EXPECT_EQ(screen->selectedId, kHospital);
  ASSERT_EQ(guide->CurrentStep(), 101206);
  ASSERT_EQ(screen->merCount, 2);

  mftest::RecordingGuidanceScreens::Tap(screens.highlight);
  // The first tap fixes the number of mercenaries to pick at 2 and goes on to the next click row
  // as usual.
  EXPECT_EQ(guide->gatherNum, 2);
  EXPECT_EQ(guide->CurrentStep(), 101207);
  mftest::RecordingGuidanceScreens::Tap(screens.highlight);
  // The second tap uses up the offer, so the lesson jumps from 101207 to the row that 101210 names
  // as its next, 101211, instead of asking for a third pick.
  EXPECT_EQ(guide->CurrentStep(), 101211) << "out of mercenaries: on after row 101210";
  EXPECT_EQ(guide->i, 2);
  EXPECT_THAT(screen->choosedMer, ::testing::UnorderedElementsAre(1001, 1002));

  // The start, then the reply's bus key moves the lesson on.
  mftest::RecordingGuidanceScreens::Tap(screens.highlight);
  ASSERT_EQ(GatherRequests().size(), 1u);
  EXPECT_THAT(GatherRequests()[0], ::testing::UnorderedElementsAre(1001, 1002, 0));
  // Sending the request does not advance the step. The lesson waits for the StartGather event, so
  // a request without an answer leaves it on 101211.
  EXPECT_EQ(guide->CurrentStep(), 101211);
  EventManager::Notify(EventNames::Guidance::StartGather);
  EXPECT_EQ(guide->CurrentStep(), 101212);
}

// ---- Movie, map path, battle camera, drop list ----

TEST_F(GuidanceWaits, TheStoryMoviePlaysUnskippableWhileTheMapRestsThenAdvances) {
  auto* movies = new eng::services::RecordingMoviePlayer;
  // The service takes ownership of the player, and the raw pointer is kept just for reading the
  // record. It must be installed before At, because the movie plays while the map is opening.
  eng::services::SetMovies(std::unique_ptr<eng::services::MoviePlayer>(movies));
  At(100100, R(100100, 100101, Type::Caricature) + R(100101, 0, Type::Tip));
  EXPECT_EQ(movies->plays, 1);
  EXPECT_EQ(movies->lastFile, "DramaMoive.mp4");
  EXPECT_EQ(movies->lastOptions.control, eng::services::MovieControl::Hidden);
  EXPECT_EQ(movies->lastOptions.scaling, eng::services::MovieScaling::AspectFit);
  EXPECT_EQ(guide->CurrentStep(), 100101);
  EXPECT_TRUE(map->Enabled());
}

TEST_F(GuidanceWaits, AMapPathLocksTheMapAdvancesWhenDrawnAndStaysUntilTheNextWinWait) {
  // Writes the path template that the row names with Back="Road". Without this file the step draws
  // nothing, as the next test shows.
  assets.Write("Resources/UI/UIPerfab/MapPath/Road.json", R"({"name": "Road"})");
  Point(3000002, EResPointType::Secondary, EResPointStatus::Red);
  At(101400, R(101400, 101500, Type::Path, "Back=\"Road\"") + R(101500, 101501, Type::WaiteFor) +
                 R(101501, 0, Type::Tip));
  ASSERT_EQ(guide->pathList.size(), 1u);
  eng::Object* path = guide->pathList[0].Get();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Parent(), map->PathRoot());
  EXPECT_EQ(path->transform().localPosition.z, -10);
  EXPECT_THAT(screens.calls, Contains("InitPath " + path->Name()));
  EXPECT_FALSE(map->resPointEventOilEnabled) << "only dragging the map works";
  EXPECT_EQ(guide->CurrentPanel(), "UI_Logic");

  ASSERT_TRUE(screens.pathDone);
  // Calls the callback that the tutorial handed to the recorder, standing in for a path drawn to
  // its end. Advancing to 101500 arms the win wait, and that removes the path and gives the map
  // its taps back.
  screens.pathDone();  // drawn: on to the win wait, which takes the path off
  EXPECT_EQ(guide->CurrentStep(), 101500);
  EXPECT_TRUE(guide->pathList.empty());
  EXPECT_TRUE(map->resPointEventOilEnabled);
  EXPECT_FALSE(map->PathPoint()->ActiveSelf());
  Frames(1);
  EXPECT_EQ(guide->pathList.size(), 0u);
}

TEST_F(GuidanceWaits, APathWithoutItsTemplateIsLogged) {
  // Two errors are expected, one with the template's resource path and one from the tutorial
  // naming the path. With no path there is nothing to report an end, so the step stays at 101400.
  ExpectError("UI/UIPerfab/MapPath/Nowhere");
  ExpectError("draws no path \"Nowhere\"");
  At(101400, R(101400, 101500, Type::Path, "Back=\"Nowhere\"") + R(101500, 0, Type::Tip));
  EXPECT_TRUE(guide->pathList.empty());
  EXPECT_EQ(guide->CurrentStep(), 101400);
}

TEST_F(GuidanceWaits, TheBattleCameraMoveMasksTheScreenAndAdvancesWhenItArrives) {
  auto* camera = engine->CreateObject("Camera")->AddComponent<CameraMove>();
  CameraMove::_instance = camera;
  // Gives the new camera component a frame to start before the tutorial asks it to move.
  Frames(1);
  At(100413, R(100413, 100414, Type::MoveCamera, "Back=\"3.5\"") + R(100414, 0, Type::Tip));
  EXPECT_THAT(screens.calls, ElementsAre("Open Guidance", "ShowUITipWithHighLight ||"));
  const double seconds = 3.5 / CameraMove::kSlideSpeed;
  eng::Time::SetTimeScale(0);  // the move runs on real time
  // The move lasts distance over speed, 3.5 / kSlideSpeed seconds, at 30 frames a second. The
  // first check comes about two frames before the arrival and the second about two frames after
  // it.
  Frames(static_cast<int>(seconds * 30) - 2);
  EXPECT_EQ(guide->CurrentStep(), 100413);
  Frames(4);
  eng::Time::SetTimeScale(1);
  EXPECT_EQ(guide->CurrentStep(), 100414);
  // This test uses the plain fixture, whose destructor does not clear the camera pointer, so it
  // has to be done here.
  CameraMove::_instance = nullptr;
}

TEST_F(GuidanceWaits, TheDropListWaitsForTheDropThenShowsItInTheStoryScene) {
  At(100500, R(100500, 100501, Type::DropItem) + R(100501, 0, Type::Tip));
  // Entering the step opens nothing. It merely listens, and the story scene comes up when the Drop
  // event brings the item counts.
  EXPECT_TRUE(screens.calls.empty());
  EventNames::ItemCounts items;
  items.Set(3, 20);
  items.Set(20001, 1);
  EventManager::Notify(EventNames::Guidance::Drop, items);
  EXPECT_THAT(screens.calls, ElementsAre("Open Drama", "ShowDrop 3x20 20001x1"));
  EXPECT_EQ(guide->CurrentPanel(), "UI_Drama");
  EventManager::Notify(EventNames::Guidance::Drop, items);
  // Two calls were recorded for the first drop, and the second drop must add none, so the listener
  // is released after one use.
  EXPECT_EQ(screens.calls.size(), 2u) << "shown once";
}

TEST_F(GuidanceWaits, TheWaveLessonsClickOpensTheWaveScreenAndAdvances) {
  At(100200, R(100200, 0, Type::Tip) + R(202000, 202001, Type::Tip) +
                 R(202001, 202002, Type::HighLight, "HighLightArea=\"1,1,1,1\"") + R(202002, 0, Type::BrunchOver));
  // Branch 20 starts at row 202000, as branch 36 further down starts at 203600. The trunk step
  // stays at 100200 throughout, and the BrunchOver row leads back to it.
  guide->BranchGuidance(20, 0);
  guide->NextGuidance();
  ASSERT_NE(screens.highlight, nullptr);
  mftest::RecordingGuidanceScreens::Tap(screens.highlight);
  EXPECT_THAT(mftest::Opened(), ElementsAre("UI_Wave"));
  EXPECT_EQ(guide->CurrentStep(), 100200) << "the branch ended";
}

TEST_F(GuidanceWaits, TheDiaryStepOpensTheSignInDiaryAndGoesOnOnceTheMapIsBack) {
  // Reached on the open map (the map's own entry would count as its return).
  At(100609, R(100609, 100610, Type::Tip) + R(100610, 100611, Type::WaiteFor) + R(100611, 0, Type::Tip));
  // Moves from the tip to 100610, which opens the diary itself and then waits for the bare map to
  // return.
  guide->NextGuidance();
  UI_Sign* sign = ui->GetUI<UI_Sign>();
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(UI("UI_Sign/Anchor_Center/FR_Book/Diary")->ActiveSelf()) << "the diary side, not the calendar";
  EXPECT_FALSE(UI("UI_Sign/Anchor_Center/FR_Sign")->ActiveSelf());
  EXPECT_TRUE(guide->WaitingGuidace()) << "the diary covers the map";
  EXPECT_EQ(guide->CurrentStep(), 100610);
  sign->RetrunMain();
  Frames(2);
  EXPECT_EQ(guide->CurrentStep(), 100611);
  EXPECT_FALSE(guide->WaitingGuidace());
}

TEST_F(GuidanceWaits, AShippedPathRunsToItsEndWithTheMarkerThenTheWalkGoesOn) {
  // Takes the recorder away again after the constructor set it, so the paths are drawn and report
  // their end by themselves.
  guide->Screens(nullptr);  // the real path components
  for (const char* name : {"Path_Drive", "Path_Walk"}) {
    SCOPED_TRACE(name);
    At(101400, R(101400, 101401, Type::Path, std::string("Back=\"") + name + "\" CamPos=\"-300,-200\"") +
                   R(101401, 0, Type::WaiteForClickOption));
    ASSERT_EQ(guide->pathList.size(), 1u);
    // Runs game time second by second until the step changes. The limit of 120 keeps a path that
    // never ends from hanging the test, and the check below then fails.
    for (int second = 0; second < 120 && guide->CurrentStep() == 101400; ++second) GameSeconds(1);
    EXPECT_EQ(guide->CurrentStep(), 101401) << "the path reported its end";
    EXPECT_EQ(guide->pathList.size(), 1u) << "drawn paths stay until a removal";
    guide->DeletePathList();
    // Drawn path and map screen are removed so that the next round's At opens the map afresh and
    // starts the tutorial from 101400 with an empty path list.
    ui->DeleteUI("UI_Main");
    Frames(1);
  }
}

TEST_F(GuidanceWaits, TheFallenMercenaryLessonOpensTheMercenaryScreenOnTheFallenOne) {
  PlayerData* pd = PlayerData::Instance();
  pd->MercenaryDic[1002].SetMercenaryData(1002, 0, 0, 1, 100, 0, 0, 0, {});
  // Zero hit points make 1002 the fallen one. 1001 from the map fixture is not touched, so opening
  // on 1002 shows that the screen was given the fallen mercenary.
  pd->MercenaryDic[1002].HP(0);
  // The map starts the lesson itself: only the map is open and 1002 has fallen.
  At(100100, R(100100, 0, Type::WaiteForClickOption) + R(203600, 203601, Type::Tip) +
                 R(203601, 203602, Type::HighLight, "HighLightArea=\"0,0,100,100\"") +
                 R(203602, 0, Type::BrunchOver));
  // Opening the map was enough to start branch 36. The trunk row at 100100 waits for a click
  // option and leaves room for the branch.
  ASSERT_EQ(guide->RunningBranch(), 36);
  guide->NextGuidance();
  ASSERT_NE(screens.highlight, nullptr);
  mftest::RecordingGuidanceScreens::Tap(screens.highlight);
  UI_Mercenary* screen = ui->GetUI<UI_Mercenary>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->selected.ID, 1002);
  EXPECT_EQ(screen->currentUI, UI_Mercenary::EUIStatus::Main);
  EXPECT_EQ(guide->RunningBranch(), 0) << "the lesson ended";
  EXPECT_EQ(guide->CurrentStep(), 100100);
  // The finished branch is entered in the player's record under its number, while the trunk step
  // is unchanged.
  EXPECT_TRUE(pd->Guidance.BranchRecord.at(36));
}

}  // namespace
