// The armed helicopter: its fuel and states frame by frame, the call and the
// recall, the tutorial's events and forced rage, the settlement request, the
// press rules of the manual attack, the automatic attack's switch and sweep,
// aiming, the hit roll and one shot on a zombie. Frames are 0.25 s
// (exact in binary) unless a case needs finer ones; every draw is scripted.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "battle/AccountVal.h"
#include "battle/MonsterManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Tail.h"
#include "config/ArmedHelicopterConfig.h"
#include "config/ConfigConfig.h"
#include "core/EventManager.h"
#include "core/Globals.h"
#include "net/GSNetMgr.h"
#include "net/messages/PlaneMessages.h"
#include "platform/effects.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"

namespace {

using State = EHelicopterState;

// Fly 2, hang 1 and attack 3 fuel per second; 5 shots a second; one bullet a
// shot; hit 90 (95 from level 2), critical 10, head shot 5; penetration 10;
// theoretical damage counted twice over (2303); a forced rage waits 2 s less
// than the way in (1104).
const char* kTuning =
    "<Items>"
    "<Item Id=\"2\" ParamValue=\"0.01\"/><Item Id=\"3\" ParamValue=\"0.01\"/>"
    "<Item Id=\"5\" ParamValue=\"0.01\"/><Item Id=\"6\" ParamValue=\"10\"/>"
    "<Item Id=\"1104\" ParamValue=\"2\"/>"
    "<Item Id=\"1803\" ParamValue=\"2\"/><Item Id=\"1804\" ParamValue=\"3\"/>"
    "<Item Id=\"1805\" ParamValue=\"500\"/><Item Id=\"1806\" ParamValue=\"90\"/>"
    "<Item Id=\"1807\" ParamValue=\"10\"/><Item Id=\"1808\" ParamValue=\"5\"/>"
    "<Item Id=\"1809\" ParamValue=\"10\"/><Item Id=\"1811\" ParamValue=\"2\"/>"
    "<Item Id=\"1812\" ParamValue=\"1\"/><Item Id=\"1813\" ParamValue=\"95\"/>"
    "<Item Id=\"1814\" ParamValue=\"20\"/><Item Id=\"1815\" ParamValue=\"8\"/>"
    "<Item Id=\"1816\" ParamValue=\"1\"/><Item Id=\"1817\" ParamValue=\"1\"/>"
    "<Item Id=\"2303\" ParamValue=\"2\"/>"
    "<Item Id=\"18\" ParamValue=\"50\"/><Item Id=\"52\" ParamValue=\"20\"/>"
    "<Item Id=\"1801\" ParamValue=\"2\"/><Item Id=\"1802\" ParamValue=\"1,2,3\"/>"
    "</Items>";

// Level 0 flies 3 s (below the arrival animation); levels 1 and 2 fly 10 s.
const char* kLevels =
    "<Items>"
    "<Item ID=\"0\" Atk=\"40\" MaxOil=\"100\" ReadyTime=\"3\" MonsterPara=\"0\"/>"
    "<Item ID=\"1\" Atk=\"40\" MaxOil=\"100\" ReadyTime=\"10\" MonsterPara=\"0\"/>"
    "<Item ID=\"2\" Atk=\"50\" MaxOil=\"200\" ReadyTime=\"10\" MonsterPara=\"0\"/>"
    "</Items>";

class HelicopterTest : public mftest::BattleTest {
 protected:
  HelicopterTest() {
    PlayerData::RestData();
    mftest::OverrideTuning(tables, kTuning);
    mftest::OverrideTable<ArmedHelicopterConfig>(tables, kLevels);
    eng::Object* obj = engine->CreateObject("UI_Fight");
    view = obj->AddComponent<mftest::RecordingFightView>();
    ui->existingUI["UI_Fight"] = view;
  }
  ~HelicopterTest() override {
    battle->MHelicopter = nullptr;
    CameraMove::_instance = nullptr;
    Globals::MNetManager = nullptr;
    PlayerData::RestData();
  }

  Helicopter* Start(int32_t level, int32_t oil, int32_t bullets = 100) {
    PlayerData* pd = PlayerData::Instance();
    pd->AirportData.Planes[1] = {1, level, 100};
    pd->BasicData.PlaneOil(oil);
    pd->BasicData.Bullets(bullets);
    heli = fightLogic->AddComponent<Helicopter>();
    Frame();
    return heli;
  }
  void Frame(double dt = 0.25) { engine->Step(dt); }
  void Frames(int n, double dt = 0.25) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Calls it and steps until it hovers (at most `limit` frames).
  void Arrive(int limit = 60) {
    heli->OnClickShowPlane();
    for (int i = 0; i < limit && heli->HelicopterState != State::Floating; ++i) Frame();
    ASSERT_EQ(heli->HelicopterState, State::Floating);
  }
  // A main camera 14.485 in front of the middle line, looking along +z.
  void Camera() {
    eng::Object* cam = engine->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().localPosition = {0, 0.8f, -10};
    cam->AddComponent<eng::Camera>();
  }
  int Smokes() const {
    eng::Object* at = heli->GunFireEftPoint.Get();
    int n = 0;
    for (eng::Object* c : at->Children()) n += c->ActiveSelf() && c->Name().find("T_APQ_QKyanwu") == 0;
    return n;
  }

  // A zombie standing on `lane` at x: dodge 20 (hit chance 0.7), 88 hit
  // points (head-shot rate 13.2 / (88 - 44) = 0.3 at shield 0).
  Monster* Target(float x, int32_t lane = 3) {
    if (!lanes) {
      lanes = fightLogic->AddComponent<MonsterManager>();
      battle->MMonsterManager = lanes;
      battle->MAccountVa = std::make_shared<AccountVal>(false, 0);
    }
    Monster* z = SpawnZombie(101, {x, -1.706f, 4.485f});
    if (!z) return nullptr;
    z->Path(lane);
    lanes->allZombie[lane].push_back(z);
    MonsterData& d = *z->monsterData;
    d.monster.Dodge = 20;
    d.monster.HP = 88;
    d.HP(88);
    z->HP = 88;
    d.Shield(0);
    return z;
  }
  // Active pooled objects of an effect, by the file name of its path.
  std::vector<eng::Object*> Effects(const std::string& name) const {
    std::vector<eng::Object*> out;
    for (eng::Object* o : engine->RootObjects())
      if (o->ActiveSelf() && o->Name().find(name) == 0) out.push_back(o);
    return out;
  }
  float MuzzleX() const { return heli->GunFirePoint.Get()->transform().Position().x; }
  // The x on the ground line that the last shot pointed the gun at, read back
  // from the pivot's world turn about z.
  float LastAim() const {
    eng::Object* pivot = heli->GunUD.Get();
    float z = 0;
    for (eng::Object* o = pivot; o; o = o->Parent()) z += o->transform().localEulerAngles.z;
    const float a = -z / 57.29578f;
    const eng::Vec3 at = pivot->transform().Position();
    return at.x + (at.y - heli->midLineY) * std::cos(a) / std::sin(a);
  }
  // Counts the notifications of a tutorial event by its name on the bus.
  std::shared_ptr<ISubscriber> Count(const char* name, int& n) {
    auto sub = EventManager::Subscribe(name);
    sub->Handler([&n](const EventArgs& args) {
      ++n;
      EXPECT_TRUE(args.empty());
    });
    return sub;
  }

  mftest::RecordingFightView* view = nullptr;
  Helicopter* heli = nullptr;
  MonsterManager* lanes = nullptr;
};

// ---- Start-up -------------------------------------------------------------------------------

struct FuelCase {
  int32_t oil;
  State state;
  float fuel;
};

TEST_F(HelicopterTest, StartStateAndFuelComeFromThePlaneOilAndTheTank) {
  // Level 1: tank 100, one sortie there and back 2 x 10 x 2 = 40.
  const FuelCase cases[] = {{40, State::Waite, 40}, {39, State::CantCall, 39}, {500, State::Waite, 100}};
  for (const FuelCase& c : cases) {
    SCOPED_TRACE(c.oil);
    Start(1, c.oil);
    EXPECT_EQ(heli->HelicopterState, c.state);
    EXPECT_FLOAT_EQ(heli->PlaneFuel, c.fuel);
    EXPECT_FLOAT_EQ(heli->StartPlaneFuel, c.fuel);
    ASSERT_FALSE(view->heliTags.empty());
    EXPECT_FLOAT_EQ(view->heliTags.back(), 0.4f);
    EXPECT_FLOAT_EQ(view->heliOil.back(), c.fuel / 100);
    EXPECT_EQ(view->heliStates.back().first, c.state == State::Waite ? 1 : 0);
    eng::DestroyImmediate(static_cast<eng::Component*>(heli));
  }
}

TEST_F(HelicopterTest, TopLevelHitValuesApplyFromMaxLevel) {
  Start(2, 200);
  EXPECT_EQ(heli->Hit, 95);
  EXPECT_EQ(heli->Critical, 20);
  EXPECT_EQ(heli->HeadShot, 8);
  EXPECT_EQ(heli->Attack, 50);
  EXPECT_FLOAT_EQ(heli->atkSpace, 0.2f);
  eng::DestroyImmediate(static_cast<eng::Component*>(heli));
  Start(1, 200);
  EXPECT_EQ(heli->Hit, 90);
  EXPECT_EQ(heli->Critical, 10);
  EXPECT_EQ(heli->HeadShot, 5);
}

TEST_F(HelicopterTest, MissingPlaneOrLevelRowLeavesItUncallable) {
  PlayerData::Instance()->BasicData.PlaneOil(500);
  heli = fightLogic->AddComponent<Helicopter>();
  Frame();
  EXPECT_FALSE(heli->hasStats());
  EXPECT_EQ(heli->HelicopterState, State::CantCall);
  EXPECT_TRUE(view->heliTags.empty()) << "no tank to divide by";
  heli->OnClickShowPlane();
  Frames(4);
  EXPECT_EQ(heli->HelicopterState, State::CantCall);
  eng::DestroyImmediate(static_cast<eng::Component*>(heli));

  Start(7, 500);  // no row for level 7
  EXPECT_FALSE(heli->hasStats());
  EXPECT_EQ(heli->HelicopterState, State::CantCall);
  heli->OnClickShowPlane();
  Frame();
  EXPECT_EQ(heli->HelicopterState, State::CantCall);
}

// ---- Flight ---------------------------------------------------------------------------------

TEST_F(HelicopterTest, ShortReadyTimeIsRaisedAtTheFirstCallAndUsedAfterwards) {
  Start(0, 100);
  EXPECT_FLOAT_EQ(heli->ReadyTime, 3) << "not raised at start-up";
  heli->OnClickShowPlane();
  EXPECT_FLOAT_EQ(heli->ReadyTime, 3.1f);
  for (int i = 0; i < 13; ++i) Frame();
  ASSERT_EQ(heli->HelicopterState, State::Floating);
  EXPECT_FLOAT_EQ(heli->timeInWay, 3.1f);
  heli->OnClickShowPlane();  // home
  ASSERT_EQ(heli->HelicopterState, State::Going);
  while (heli->timeInWay < -0.3f) Frame();
  // One frame (0.5 fuel) before landing: 12.2 left is below 2 x 3.1 x 2 but
  // not below the 12 the unraised time would need.
  heli->PlaneFuel = 12.7f;
  Frame();
  EXPECT_EQ(heli->timeInWay, 0);
  EXPECT_NEAR(heli->PlaneFuel, 12.2f, 1e-4);
  EXPECT_EQ(heli->HelicopterState, State::CantCall);
}

TEST_F(HelicopterTest, RecalledOnTheWayHomeTurnsWhereItIs) {
  Start(1, 100);
  Arrive();
  EXPECT_EQ(heli->callCount, 1);
  EXPECT_EQ(view->autoToggle.back().first, true);
  heli->OnClickShowPlane();  // home
  EXPECT_THAT(view->heliStates.back(), ::testing::Pair(1, 10.0f));
  Frames(8);  // two seconds home: t = 8
  ASSERT_FLOAT_EQ(heli->timeInWay, -8);
  heli->OnClickShowPlane();
  EXPECT_EQ(heli->HelicopterState, State::Coming);
  EXPECT_THAT(view->heliStates.back(), ::testing::Pair(3, 2.0f)) << "countdown ReadyTime - t";
  Frames(7);
  EXPECT_EQ(heli->HelicopterState, State::Coming);
  Frame();
  EXPECT_EQ(heli->HelicopterState, State::Floating) << "arrives after ReadyTime - t";
  EXPECT_EQ(heli->callCount, 1) << "turning back on the way counts once";
}

TEST_F(HelicopterTest, LowFuelSendsItHomeWhileTheWayIsCovered) {
  auto* camMove = engine->CreateObject("Cam")->AddComponent<CameraMove>();
  Start(1, 60);
  Arrive();  // 20 burnt coming, 40 left
  camMove->canMove(false);
  // Hanging at 1/s: at 20 left (ReadyTime x fly) it turns home.
  for (int i = 0; i < 200 && heli->HelicopterState == State::Floating; ++i) Frame();
  EXPECT_EQ(heli->HelicopterState, State::Going);
  EXPECT_LE(heli->PlaneFuel, 20.0f);
  EXPECT_GT(heli->PlaneFuel, 19.0f);
  EXPECT_TRUE(camMove->canMove());
  Frame();
  EXPECT_EQ(heli->HelicopterState, State::LackGoing) << "no fuel for another sortie once home";
  EXPECT_EQ(view->heliStates.back().first, 0);
  for (int i = 0; i < 60 && heli->HelicopterState != State::CantCall; ++i) Frame();
  EXPECT_EQ(heli->HelicopterState, State::CantCall);
  EXPECT_EQ(heli->timeInWay, 0) << "it landed";
  EXPECT_NEAR(heli->PlaneFuel, 0, 0.51) << "the fuel covered the way home";
}

// ---- Tutorial hooks -------------------------------------------------------------------------

TEST_F(HelicopterTest, TheTutorialHearsEachHoverAndEachManualAttack) {
  Camera();
  int arrived = 0, attacking = 0;
  auto a = Count("Guidance.HilicopterArrived", arrived);
  auto s = Count("Guidance.HilicopterStartAttack", attacking);
  Start(1, 100, 50);
  Arrive();
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(attacking, 0);
  eng::Input::MoveMouse({800, 200});
  eng::Input::PressMouse(0);
  for (int i = 0; i < 60 && heli->HelicopterState != State::Attacking; ++i) Frame(0.05);
  ASSERT_EQ(heli->HelicopterState, State::Attacking);
  EXPECT_EQ(attacking, 1);
  eng::Input::ReleaseMouse(0);
  Frames(2, 0.05);
  EXPECT_EQ(heli->HelicopterState, State::Floating);
  EXPECT_EQ(arrived, 2) << "hovering again after the attack";
  heli->OnClickAutoPlane();
  Frames(8);
  EXPECT_EQ(heli->HelicopterState, State::AutoAttacking);
  EXPECT_EQ(attacking, 1) << "an automatic attack is not the player's";
  EXPECT_EQ(arrived, 2);
  a->Unsubscribe();
  s->Unsubscribe();
}

struct RageWaitCase {
  const char* name;
  bool overTheField;
  int framesBefore;  // 0.25 s frames that end just short of the wait
};

TEST_F(HelicopterTest, AForcedRageComesTheWayInLessTheTutorialsLeadAfterTheStart) {
  // ReadyTime 10 + timeInWay - 2: 8 s from the base, 18 s from over the field.
  const RageWaitCase cases[] = {{"at the base", false, 31}, {"over the field", true, 71}};
  for (const RageWaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    lanes = fightLogic->AddComponent<MonsterManager>();
    battle->MMonsterManager = lanes;
    Start(1, 100);
    if (c.overTheField) Arrive();
    heli->StartRage();
    Frames(c.framesBefore);
    EXPECT_EQ(lanes->RageState, MonsterManager::ERageState::None);
    Frames(2);
    EXPECT_EQ(lanes->RageState, MonsterManager::ERageState::PreRage);
    eng::DestroyImmediate(static_cast<eng::Component*>(heli));
    eng::DestroyImmediate(static_cast<eng::Component*>(lanes));
    battle->MMonsterManager = nullptr;
  }
}

// ---- Settlement -----------------------------------------------------------------------------

TEST_F(HelicopterTest, SettlementChargesTheWayHomeOfAHelicopterStillOut) {
  auto* net = holder->AddComponent<GSNetMgr>();
  Globals::MNetManager = net;
  Start(1, 100);
  Arrive();  // 40 frames of 0.5: 20 burnt
  Frames(4);  // 1 s hanging: 1 burnt
  ASSERT_NEAR(heli->PlaneFuel, 79, 1e-3);
  heli->AccountGame();
  ASSERT_FALSE(net->sendListTemp.empty());
  auto msg = std::dynamic_pointer_cast<CMsgUpdatePlaneOilReq>(net->sendListTemp.back());
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->m_wMsgId, 112);
  EXPECT_EQ(msg->nPlaneId, 1);
  EXPECT_EQ(msg->nUseOil, 41) << "21 burnt + 10 s x 2 for the way home";
  std::array<uint8_t, 64> frame{};
  const int32_t len = msg->GetPacketBytes(frame, 0);
  ASSERT_GE(len, 10);
  const uint8_t* tail = frame.data() + len - 8;  // the two 32-bit fields, little-endian
  EXPECT_EQ(tail[0] | tail[1] << 8, 1);
  EXPECT_EQ(tail[4] | tail[5] << 8, 41);
  EXPECT_EQ(PlayerData::Instance()->BasicData.PlaneOil(), 59);
  heli->AccountGame();
  EXPECT_EQ(net->sendListTemp.size(), 1u) << "once per battle";
}

TEST_F(HelicopterTest, SettlementAtTheBaseChargesOnlyWhatWasBurnt) {
  auto* net = holder->AddComponent<GSNetMgr>();
  Globals::MNetManager = net;
  Start(1, 100);
  Frames(20);
  heli->AccountGame();
  auto msg = std::dynamic_pointer_cast<CMsgUpdatePlaneOilReq>(net->sendListTemp.back());
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->nUseOil, 0);
  EXPECT_EQ(PlayerData::Instance()->BasicData.PlaneOil(), 100);
}

// ---- Hit roll -------------------------------------------------------------------------------

struct DamageCase {
  float shield;
  double draw;
  int32_t damage;
};

TEST_F(HelicopterTest, DamageIsTheRoundedUpDrawTimesAttackTimesTheShieldFactor) {
  Start(1, 100);  // attack 40, penetration 10
  const DamageCase cases[] = {
      {0, 0.5, 40},    // below the penetration: factor 1
      {10, 0.1, 37},   // equal: (100 - 0) / 100; 0.92 x 40 = 36.8
      {60, 0.3, 20},   // 0.5; 0.96 x 20 = 19.2
      {200, 0.75, 5},  // negative factor held at 0.1; 1.05 x 4 = 4.2
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.shield);
    ScriptRandom({mftest::Draw(c.draw)});
    EXPECT_EQ(heli->GetHitVal(c.shield), c.damage);
  }
}

TEST_F(HelicopterTest, HeadShotRateIsOneWhenMaxHpIsWithinTheAttackTerm) {
  Start(1, 100);  // a = 1.1 x 40 = 44 at shield 0
  EXPECT_FLOAT_EQ(heli->GetHeadShotRate(44, 0), 1);
  EXPECT_FLOAT_EQ(heli->GetHeadShotRate(30, 0), 1);
  EXPECT_NEAR(heli->GetHeadShotRate(1000, 0), 44 * 0.01f * 15 * 2 / 956, 1e-6);
  EXPECT_FLOAT_EQ(heli->GetHitRate(20), 0.7f);
  EXPECT_FLOAT_EQ(heli->GetHitRate(120), 0) << "a dodge above the hit never goes negative";
}

struct RollCase {
  const char* name;
  double r, r2;  // the hit draw and, on a hit, the band draw
  EAttackType result;
  int32_t damage;  // 0.9 + 0.2 x 0.75 = 1.05 of attack 40: 42
};

TEST_F(HelicopterTest, AShotOnAZombieRollsTheHelicoptersBandsAndHandsTheHitOver) {
  // Hit chance 0.7; head shot below 0.3, critical (critical 10 x 0.01) below 0.4.
  const RollCase cases[] = {
      {"miss", 0.71, -1, EAttackType::Miss, 42},
      {"head shot", 0.69, 0.29, EAttackType::HeadShot, 42},
      {"critical above the head-shot band", 0.5, 0.31, EAttackType::Critical, 84},
      {"critical at the top of its band", 0.5, 0.39, EAttackType::Critical, 84},
      {"normal", 0.5, 0.41, EAttackType::Normal, 42},
  };
  for (const RollCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(1, 100);
    PlayerData::Instance()->Achievement.AchivementCritical = 2;
    Monster* z = Target(7.5f);
    ASSERT_NE(z, nullptr);
    // Lane depth, no scatter, the first lane to search, then the roll.
    std::deque<uint32_t> draws{mftest::Draw(0.5), mftest::Draw(0.5), 0, mftest::Draw(c.r)};
    if (c.r2 >= 0) draws.push_back(mftest::Draw(c.r2));
    draws.push_back(mftest::Draw(0.75));
    const eng::Vec3 at = z->GetBloodPoint(0);  // the blood point the exhausted draws pick
    ScriptRandom(draws);
    heli->Fire(7.5f);
    AccountVal* score = battle->MAccountVa.get();
    const AccountVal::DesingerHero* booked = score->DesingerHeroList.Find("Helicopter");
    ASSERT_NE(booked, nullptr);
    const int32_t dealt = c.result == EAttackType::Miss ? 0 : c.result == EAttackType::HeadShot ? 88 : c.damage;
    EXPECT_EQ(booked->AcrualDMG, c.damage) << "the damage handed to the zombie";
    EXPECT_EQ(score->SinglePlaneActualDMG, 0) << "not booked as the bomber's";
    EXPECT_EQ(z->monsterData->HP(), 88 - dealt);
    EXPECT_FALSE(z->beHit) << "a plain hit: no knock-back";
    // 0.9 x (40 x (0.1 x (2 - 1) + 1) + 15 x 0.01) x 2, on a miss too.
    EXPECT_NEAR(score->TheoryDMG, 79.47f, 1e-3);
    EXPECT_NEAR(booked->TheroyDMG, 79.47f, 1e-3);
    const auto shown = Effects(c.result == EAttackType::HeadShot ? "jiangshi_baotou" : "jiangshi_beiji_APQ");
    if (c.result == EAttackType::Miss) {
      EXPECT_TRUE(shown.empty()) << "a miss shows no hit effect";
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_LT(eng::Vec3::Distance(shown[0]->transform().Position(), at), 1e-4f) << "at the blood point";
    }
    EXPECT_TRUE(Effects(c.result == EAttackType::HeadShot ? "jiangshi_beiji_APQ" : "jiangshi_baotou").empty());
    bool traced = false;
    for (eng::Object* o : Effects("T_APQ_dandao"))
      if (Tail* t = o->GetComponent<Tail>()) traced |= eng::Vec3::Distance(t->aimedAt(), at) < 1e-4f;
    EXPECT_TRUE(traced) << "the tracer ends at the hit point";
    EXPECT_TRUE(Effects("T_APQ_dimian_dankong").empty()) << "no ground hole under a target";
    Frames(12);  // effects back to their pools
    if (z->monsterData && z->monsterData->HP() > 0) z->Dead(z->AS_Die1);
    lanes->allZombie[3].clear();
    battle->MAccountVa = std::make_shared<AccountVal>(false, 0);
    eng::DestroyImmediate(static_cast<eng::Component*>(heli));
  }
}

struct RangeCase {
  const char* name;
  float offset;  // from the near end (x - (x - muzzle x) / 5) or the far end (x)
  bool fromFar;
  bool hit;
};

TEST_F(HelicopterTest, AShotSearchesFromAFifthOfTheWayBackToTheMuzzleUpToItsX) {
  const RangeCase cases[] = {
      {"just inside the near end", 0.05f, false, true},
      {"just short of the near end", -0.05f, false, false},
      {"just inside the far end", -0.05f, true, true},
      {"just past the far end", 0.05f, true, false},
  };
  Start(1, 100);
  ScriptRandom({mftest::Draw(0.5), mftest::Draw(0.5)});
  heli->Fire(7.5f);  // points the gun, so the muzzle stands where it will for every shot at 7.5
  const float nearX = 7.5f - (7.5f - MuzzleX()) / 5;
  ASSERT_LT(nearX, 7.5f - 1);
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(12);
    Monster* z = Target((c.fromFar ? 7.5f : nearX) + c.offset);
    ASSERT_NE(z, nullptr);
    ScriptRandom({mftest::Draw(0.5), mftest::Draw(0.5), 0, 0, mftest::Draw(0.99), mftest::Draw(0.5)});
    heli->Fire(7.5f);
    EXPECT_EQ(battle->MAccountVa->TheoryDMG > 0, c.hit);
    EXPECT_EQ(z->monsterData->HP() < 88, c.hit);
    EXPECT_EQ(Effects("T_APQ_dimian_dankong").size(), c.hit ? 0u : 1u) << "a miss of the range holes the ground";
    z->Dead(z->AS_Die1);
    lanes->allZombie[3].clear();
    battle->MAccountVa = std::make_shared<AccountVal>(false, 0);
  }
}

// ---- Manual attack --------------------------------------------------------------------------

struct PressCase {
  const char* name;
  float drift;  // pixels the pointer moves on the second frame of the press
  bool fires;
};

TEST_F(HelicopterTest, APressThatDriftsDuringItsHoldFiresNothing) {
  Camera();
  const PressCase cases[] = {{"still", 0, true}, {"15 px", 15, true}, {"25 px", 25, false}};
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(1, 100, 50);
    Arrive();
    const eng::Vec2 at{800, 200};
    eng::Input::MoveMouse(at);
    eng::Input::PressMouse(0);
    Frame(0.05);  // the press lands
    Frame(0.05);
    eng::Input::MoveMouse({at.x + c.drift, at.y});
    for (int i = 0; i < 40; ++i) Frame(0.05);  // 2 s held
    EXPECT_EQ(PlayerData::Instance()->BasicData.Bullets() < 50, c.fires);
    EXPECT_EQ(heli->HelicopterState, c.fires ? State::Attacking : State::Floating);
    eng::Input::ReleaseMouse(0);
    Frames(2, 0.05);
    EXPECT_EQ(heli->HelicopterState, State::Floating);
    eng::DestroyImmediate(static_cast<eng::Component*>(heli));
  }
}

TEST_F(HelicopterTest, ManualFireWithTheLastBulletsShowsTheNoticeAndEnds) {
  Camera();
  Start(1, 100, 1);  // bullets = AmmoConsume
  Arrive();
  eng::Input::MoveMouse({800, 200});
  eng::Input::PressMouse(0);
  for (int i = 0; i < 40 && view->bulletWarnings == 0; ++i) Frame(0.05);
  EXPECT_EQ(view->bulletWarnings, 1);
  EXPECT_EQ(PlayerData::Instance()->BasicData.Bullets(), 1) << "no shot fired";
  EXPECT_EQ(heli->HelicopterState, State::Floating);
  EXPECT_FALSE(heli->AmmoDrop.Get()->EmissionEnabled());
  EXPECT_EQ(Smokes(), 1);
  eng::Input::ReleaseMouse(0);
  Frame(0.05);
}

// ---- Aiming ---------------------------------------------------------------------------------

TEST_F(HelicopterTest, AimAtAPointerLevelWithOrAboveTheGunIsClampedNotDivided) {
  Camera();
  Start(1, 100);
  heli->gunOrigin = {-4.58f, 4.33f, 4.485f};
  struct AimCase {
    eng::Vec2 pointer;
    float lo, hi;
  };
  const AimCase cases[] = {
      {{1270, 715}, 15, 15},  // above the pivot, to its right: the far end
      {{5, 715}, 0, 0},       // above, to its left
      {{640, 100}, 0, 15},    // below: on the field
  };
  for (const AimCase& c : cases) {
    eng::Input::MoveMouse(c.pointer);
    Frame();
    const float x = heli->GetRX(Helicopter::PointerAim);
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_GE(x, c.lo);
    EXPECT_LE(x, c.hi);
  }
  EXPECT_FLOAT_EQ(heli->GetRX(7.5f), 7.5f) << "a given x is kept";
}

// ---- Automatic attack -----------------------------------------------------------------------

TEST_F(HelicopterTest, SwitchingAutomaticAttackOffStopsTheCasingsAndPuffsSmoke) {
  Start(1, 100, 50);
  Arrive();
  heli->OnClickAutoPlane();
  EXPECT_EQ(heli->HelicopterState, State::AutoAttacking);
  Frames(5);  // spin-up 2.5 a frame past 10
  ASSERT_TRUE(heli->AmmoDrop.Get()->EmissionEnabled());
  EXPECT_LT(PlayerData::Instance()->BasicData.Bullets(), 50);
  heli->OnClickAutoPlane();
  EXPECT_FALSE(heli->ATUO_ATTACK);
  EXPECT_EQ(heli->HelicopterState, State::Floating);
  EXPECT_FALSE(heli->AmmoDrop.Get()->EmissionEnabled());
  EXPECT_EQ(Smokes(), 1);
  const int32_t left = PlayerData::Instance()->BasicData.Bullets();
  Frames(4);
  EXPECT_EQ(PlayerData::Instance()->BasicData.Bullets(), left) << "the routine is stopped";
}

struct SweepCase {
  double draw;  // the aim's start, over [0, 15]
  std::array<float, 3> aims;  // the first three shots, 0.1 (half the 0.2 s between shots) apart
};

TEST_F(HelicopterTest, TheAutomaticSweepStartsAnywhereOnTheFieldAndTurnsPastItsEnds) {
  const SweepCase cases[] = {
      {0, {0.1f, 0.2f, 0.3f}},
      {0.5, {7.6f, 7.7f, 7.8f}},
      {1, {15.1f, 15.0f, 14.9f}},  // past the far end: back
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.draw);
    Start(2, 200, 500);
    Arrive();
    ScriptRandom({mftest::Draw(c.draw)});
    heli->OnClickAutoPlane();
    std::vector<float> aims;
    int32_t bullets = PlayerData::Instance()->BasicData.Bullets();
    const int frames = c.draw == 1 ? 170 : 12;
    for (int i = 0; i < frames; ++i) {
      Frame();
      if (PlayerData::Instance()->BasicData.Bullets() == bullets) continue;
      bullets = PlayerData::Instance()->BasicData.Bullets();
      aims.push_back(LastAim());
    }
    ASSERT_GE(aims.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(aims[i], c.aims[i], 2e-3) << "shot " << i;
    if (c.draw == 1) {
      // Down the field and past its near end by less than a step, then back.
      const auto low = std::min_element(aims.begin(), aims.end());
      EXPECT_GT(*low, -0.1f - 2e-3f);
      EXPECT_LT(*low, 2e-3f);
      ASSERT_LT(low + 2, aims.end());
      EXPECT_NEAR(low[1] - low[0], 0.1f, 2e-3);
      EXPECT_NEAR(low[2] - low[1], 0.1f, 2e-3);
    }
    heli->OnClickAutoPlane();
    eng::DestroyImmediate(static_cast<eng::Component*>(heli));
  }
}

TEST_F(HelicopterTest, AutomaticAttackTakesOverAManualOneAndStaysOn) {
  Camera();
  Start(1, 100, 500);
  Arrive();
  eng::Input::MoveMouse({800, 200});
  eng::Input::PressMouse(0);
  for (int i = 0; i < 60 && heli->HelicopterState != State::Attacking; ++i) Frame(0.05);
  ASSERT_EQ(heli->HelicopterState, State::Attacking);
  heli->OnClickAutoPlane();
  for (int i = 0; i < 10; ++i) Frame(0.05);
  EXPECT_TRUE(heli->ATUO_ATTACK);
  EXPECT_EQ(heli->HelicopterState, State::AutoAttacking) << "the manual end restarted the automatic attack";
  const int32_t before = PlayerData::Instance()->BasicData.Bullets();
  eng::Input::ReleaseMouse(0);
  Frames(4);
  EXPECT_EQ(heli->HelicopterState, State::AutoAttacking);
  EXPECT_LT(PlayerData::Instance()->BasicData.Bullets(), before) << "it keeps firing";
}

}  // namespace
