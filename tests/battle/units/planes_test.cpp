// The support planes and what they drop: the plane chain with its flare
// offer, the crates' sinking, opening and report, the item throws that home
// on the fight display's counters and credit the player, and the icons on
// the flying items. Frames are stepped one physics step at a time and every
// random draw is scripted.
#include <gmock/gmock.h>

#include <algorithm>
#include <tuple>

#include "state/AirplaneData.h"
#include "battle/FightHooks.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/DropItemSprite.h"
#include "battle/units/Gravity.h"
#include "battle/units/Parachute.h"
#include "battle/units/PhysicTailExplosion.h"
#include "battle/units/SignalPlane.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "net/GSNetMgr.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "ui/framework/UIManager.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using mftest::Draw;

// Stands in for the battle world and notes which tutorial branches are asked for; the other calls
// do nothing, and the guidance step reads 0. It installs itself when built and puts the earlier
// world back when destroyed. The earlier one is fetched in the initialiser list, because the body
// already replaces it.
class RecordingWorld final : public IBattleWorld {
 public:
  RecordingWorld() : previous_(IBattleWorld::Get()) { IBattleWorld::Install(this); }
  ~RecordingWorld() override { IBattleWorld::Install(previous_); }
  int32_t GuidanceStep() const override { return 0; }
  void GuidanceStep(int32_t) override {}
  void NextGuidance() override {}
  void BranchGuidance(int32_t branch, int32_t child, eng::Object*) override { branches.emplace_back(branch, child); }
  void AddBettor(int32_t) override {}
  void AddDropTallies(int32_t, int32_t, int32_t) override {}
  void AccountGamble(int32_t) override {}
  std::vector<std::pair<int32_t, int32_t>> branches;

 private:
  IBattleWorld* previous_;
};

// Each inner list holds the item ids of one crate, with an id repeated for each further unit. The
// crates start out unopened.
AirplaneData::Airplane Plane(EPlaneType type, std::vector<std::vector<int32_t>> crates = {}) {
  AirplaneData::Airplane plane;
  plane.planeType = type;
  for (auto& ids : crates) plane.parachuteList.push_back({std::move(ids), false});
  return plane;
}

class PlanesTest : public mftest::BattleTest {
 protected:
  PlanesTest() {
    PlayerData::RestData();
    battle->isOver = false;
    battle->MStageData = std::make_shared<NormalStageData>();
    battle->MStageData->MonsterNum = 10;
    // The battle camera: orthographic, looking along +z at the crates' depth.
    eng::Object* cam = engine->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<eng::Camera>();
    // The plane's sound source, as the sound manager finds it.
    eng::Object* source = engine->CreateObject("Plane", holder);
    planeAudio = source->AddComponent<eng::AudioSource>();
    sound->InitiData();
    eng::Object* screen = engine->CreateObject("UI_Fight");
    view = screen->AddComponent<mftest::RecordingFightView>();
    // Registers the recording view under the name of the fight screen, so that code asking the UI
    // manager for "UI_Fight" gets this view and its calls can be counted.
    ui->existingUI["UI_Fight"] = view;
    gs = holder->AddComponent<GSNetMgr>();
    Globals::MNetManager = gs;
  }
  // The battle's links to the plane data and component are cleared here, before the fixture's own
  // members go, so that the battle is not left holding objects of a finished test.
  ~PlanesTest() override {
    battle->SignalPlaneData.reset();
    battle->MSignalPlane = nullptr;
    battle->isOver = true;
    PlayerData::RestData();
  }

  // Plane data for the battle, then the component on "FIGHTLOGIC", started.
  SignalPlane* StartPlanes(std::vector<AirplaneData::Airplane> list, uint8_t flares) {
    // The plane data has to be in the battle before the component is added, and one frame then
    // lets it start. The test keeps the same shared data and can watch the crates' opened flags
    // and the zombie marks change. A second call replaces that data.
    data = std::make_shared<AirplaneData>();
    data->PlaneList = std::move(list);
    data->SingleBombCount = flares;
    battle->SignalPlaneData = data;
    auto* planes = fightLogic->AddComponent<SignalPlane>();
    battle->MSignalPlane = planes;
    Frames(1);
    return planes;
  }

  // Includes inactive crates too. The tests take the last entry as the newest crate, so they
  // depend on root objects being listed in the order of their creation.
  std::vector<Parachute*> Crates() const {
    std::vector<Parachute*> out;
    for (eng::Object* o : engine->RootObjects())
      if (auto* p = o->GetComponent<Parachute>()) out.push_back(p);
    return out;
  }
  // Items come from a pool and are switched off on arrival, so the active check separates those in
  // the air from those waiting to be reused.
  std::vector<Gravity*> Flying() const {
    std::vector<Gravity*> out;
    for (eng::Object* o : engine->RootObjects())
      if (auto* g = o->GetComponent<Gravity>(); g && o->ActiveSelf()) out.push_back(g);
    return out;
  }
  // A press and its release on the screen point over world (x, y).
  void Tap(float x, float y) {
    // Reverses the orthographic projection: half the view height is orthographicSize, and half the
    // width is that times w / h. World (0, 0) lands on the screen's centre (w / 2, h / 2). The
    // camera's own position is not taken into account, so this works for tests that leave it at x
    // = y = 0.
    const float w = static_cast<float>(eng::Screen::Width()), h = static_cast<float>(eng::Screen::Height());
    const float half = camera->orthographicSize;
    eng::Input::MoveMouse({(x / (half * w / h) + 1) * w / 2, (y / half + 1) * h / 2});
    // Press and release each get a physics step of their own, so that the game sees both states of
    // the button one after the other.
    eng::Input::PressMouse(0);
    Step();
    eng::Input::ReleaseMouse(0);
    Step();
  }
  // The payload of the plane report held for the game server.
  std::vector<uint8_t> PlaneReport() const {
    // The message is serialised as it would be for sending, and the frame header is cut off, which
    // leaves the bytes the message itself wrote. If no such message is held, the test is marked as
    // failed and the empty result fails the comparison as well.
    for (const auto& msg : gs->sendListTemp)
      if (msg && msg->m_wMsgId == 34) {
        std::vector<uint8_t> frame(256);
        const FrameWrite w = msg->WriteFrame(frame);
        EXPECT_TRUE(w.Ok());
        return {frame.begin() + CGameMessage::kFrameHeader, frame.begin() + w.length};
      }
    ADD_FAILURE() << "no plane report sent";
    return {};
  }

  eng::Camera* camera = nullptr;
  eng::AudioSource* planeAudio = nullptr;
  mftest::RecordingFightView* view = nullptr;
  GSNetMgr* gs = nullptr;
  std::shared_ptr<AirplaneData> data;
  // Declared last, so it is installed after the base fixture is complete and is the first member
  // to be destroyed, which restores the earlier world while the base still exists.
  RecordingWorld world;
};

// ---- The plane chain -------------------------------------------------------------------

TEST_F(PlanesTest, TransporterCratesComeAtZeroOneThreeSixSecondsAfterTheFlareIsAnswered) {
  SignalPlane* planes = StartPlanes({Plane(EPlaneType::Transporter, {{101}, {101}, {101}, {101}})}, 3);
  // The started component has subscribed to the view's flare signal. The calls of ESignalBomb()
  // below go to it and return its answer: the flares left, or -1 when no plane can be called.
  EXPECT_EQ(view->ESignalBomb.Count(), 1u);
  planes->ShowPlane();
  // The approach lasts 2 s. The checks at 1.9 s and 2.1 s show that the flare button stays away
  // until the approach is over.
  Seconds(1.9);
  EXPECT_TRUE(view->signalBombs.empty()) << "the plane is still being heard approaching";
  EXPECT_GT(planeAudio->GetObject()->transform().localPosition.y, 7.5f);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(planeAudio->GetObject()->transform().localPosition.y, 7.5f) << "the approach ends 7.5 up";
  ASSERT_TRUE(planeAudio->Clip());
  EXPECT_EQ(planeAudio->Clip()->name, "Sounds/SoundTransportPlane");
  ASSERT_THAT(view->signalBombs, ElementsAre(Pair(true, 3)));
  EXPECT_THAT(world.branches, ElementsAre(Pair(12, 0))) << "the transporter's tutorial branch";

  // Every crate's x draw at its middle: crate i at MinX + i x 16 / 5.
  ScriptRandom({Draw(0.5), Draw(0.5), Draw(0.5), Draw(0.5)});
  EXPECT_EQ(view->ESignalBomb(), std::optional<int32_t>(2));
  EXPECT_FALSE(planes->showing);
  // The fly-over begins 2 s after the flare, and the crates follow it by 0, 1, 3 and 6 s.
  const double at[] = {2, 3, 5, 8};  // after the flare
  double now = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Waits until 0.1 s before the crate is due, then 0.2 s more, so each crate is looked for on
    // both sides of its moment. For the second crate that is 3 - 0.1 - 2.1 = 0.8 s.
    Seconds(at[i] - 0.1 - now);
    EXPECT_EQ(Crates().size(), static_cast<size_t>(i));
    Seconds(0.2);
    now = at[i] + 0.1;
    ASSERT_EQ(Crates().size(), static_cast<size_t>(i + 1));
    const eng::Vec3 p = Crates().back()->transform().Position();
    // With every draw in the middle the crates stand 3.2 apart, at x = -8, -4.8, -1.6 and 1.6.
    EXPECT_NEAR(p.x, -8 + i * 16.0f / 5, 1e-4);
    EXPECT_NEAR(p.y, 7 - 2 * 0.1f, 0.05f) << "sinking at 2 units a second";
    EXPECT_FLOAT_EQ(p.z, 5.87f);
  }
  EXPECT_EQ(view->signalBombs.back(), std::make_pair(false, 2)) << "the button hides when the plane comes over";
  // The offer's timeout of 3.5 s passes during these waits. As the flare was answered in time, it
  // must not hide the button a second time.
  EXPECT_EQ(std::count(view->signalBombs.begin(), view->signalBombs.end(), std::make_pair(false, 2)), 1)
      << "the lapsed offer hides nothing again";
  // Each crate goes 7 s after the next one's turn: the first at 2 + 1 + 7 s.
  Seconds(9.9 - now);
  EXPECT_EQ(Crates().size(), 4u) << "the first crate lasts until 10 s";
  Seconds(0.2);
  EXPECT_EQ(Crates().size(), 3u);
}

TEST_F(PlanesTest, AnUnansweredPlaneFliesAwayAndTheNextOneComes) {
  // Two calls of ShowPlane follow at once. The second is queued until the first plane has left, so
  // its approach does not overlap the fighter's.
  SignalPlane* planes = StartPlanes({Plane(EPlaneType::Fighter), Plane(EPlaneType::Transporter, {{101}})}, 2);
  planes->ShowPlane();
  planes->ShowPlane();
  Seconds(2.1);
  ASSERT_THAT(view->signalBombs, ElementsAre(Pair(true, 2)));
  EXPECT_THAT(world.branches, ElementsAre(Pair(13, 0))) << "the fighter's tutorial branch";
  // The offer starts at 2 s and ends at 5.5 s; the test looks at 5.4 s and at 5.6 s.
  Seconds(3.3);
  EXPECT_TRUE(planes->showing) << "offered for 3.5 s (plane setting 5)";
  Seconds(0.2);
  EXPECT_FALSE(planes->showing);
  EXPECT_THAT(view->signalBombs, ElementsAre(Pair(true, 2), Pair(false, 2)));
  EXPECT_EQ(view->ESignalBomb(), std::optional<int32_t>(-1)) << "a flare after the offer fires nothing";
  EXPECT_EQ(planes->singleBombCount, 2);

  // Leaving takes 3 s, then the queued transporter is heard for 2 s.
  Seconds(4.8);
  // The fighter leaves from 5.5 s to 8.5 s and the transporter approaches until 10.5 s. At 10.4 s
  // the button is still hidden, and at 10.7 s it has been offered again.
  EXPECT_EQ(view->signalBombs.size(), 2u);
  Seconds(0.3);
  EXPECT_THAT(view->signalBombs, ElementsAre(Pair(true, 2), Pair(false, 2), Pair(true, 2)));
  EXPECT_TRUE(Crates().empty()) << "the fighter dropped nothing";

  // Past the list's end the chain stops.
  planes->ShowPlane();
  Seconds(12);
  EXPECT_EQ(view->signalBombs.size(), 4u) << "the transporter's offer lapsed, and no third plane came";
}

TEST_F(PlanesTest, FlaresRunOutAndThenTheTutorialIsNotAskedAndNoPlaneAnswers) {
  SignalPlane* planes = StartPlanes({Plane(EPlaneType::Fighter), Plane(EPlaneType::Fighter)}, 1);
  planes->ShowPlane();
  Seconds(2.1);
  EXPECT_EQ(view->ESignalBomb(), std::optional<int32_t>(0));
  EXPECT_EQ(view->ESignalBomb(), std::optional<int32_t>(-1)) << "one flare per offer: the plane is already coming";
  // Fly-over 2 + 3 + 3 s, leaving 3 s, the next approach 2 s.
  planes->ShowPlane();
  // Counted from the flare at 2.1 s: 8 s of fly-over, 3 s of leaving and 2 s of approach end at
  // 15.1 s, just before this point at 15.2 s.
  Seconds(13.1);
  // The second plane is still offered with a count of 0, so the view does hear of it. The flare
  // signal is refused with -1, and the tutorial list keeps its single entry from the first plane.
  EXPECT_THAT(view->signalBombs, ElementsAre(Pair(true, 1), Pair(false, 0), Pair(true, 0)));
  EXPECT_THAT(world.branches, ElementsAre(Pair(13, 0))) << "no flare left: the tutorial is not asked";
  EXPECT_EQ(view->ESignalBomb(), std::optional<int32_t>(-1));
  EXPECT_EQ(planes->singleBombCount, 0) << "the count never goes below none";
  Seconds(3.6);
  EXPECT_EQ(view->signalBombs.back(), std::make_pair(false, 0)) << "the plane left on the offer's timeout";
}

TEST_F(PlanesTest, APausedBattleHoldsTheChainAndDoesNotAskTheTutorial) {
  SignalPlane* planes = StartPlanes({Plane(EPlaneType::Bomber)}, 1);
  planes->ShowPlane();
  Seconds(1);
  // Stopped time and the pause flag are two separate things here. The time scale is what holds the
  // approach, while the flag keeps the tutorial from being asked once the offer is made.
  engine->clock().timeScale = 0;
  battle->isPause = true;
  Frames(30);
  EXPECT_TRUE(view->signalBombs.empty()) << "the approach waits on scaled time";
  // The offer comes while the pause flag is still up (time running again).
  engine->clock().timeScale = 1;
  // One second of the approach had passed before the pause and the 30 frames added nothing, so the
  // offer is due 1 s from here.
  Seconds(1.1);
  EXPECT_THAT(view->signalBombs, ElementsAre(Pair(true, 1)));
  EXPECT_TRUE(world.branches.empty()) << "no tutorial over a paused battle";
  battle->isPause = false;
}

TEST_F(PlanesTest, TheBomberAnsweredMakesTheLanesBombRun) {
  auto* lanes = fightLogic->AddComponent<MonsterManager>();
  battle->MMonsterManager = lanes;
  SignalPlane* planes = StartPlanes({Plane(EPlaneType::Bomber, {{101}})}, 1);
  planes->ShowPlane();
  Seconds(2.1);
  EXPECT_THAT(world.branches, ElementsAre(Pair(11, 0)));
  // Counts the active bombs in the scene by their explosion component.
  const auto bombs = [&] {
    size_t n = 0;
    for (eng::Object* o : engine->RootObjects())
      if (o->ActiveSelf() && o->GetComponent<PhysicTailExplosion>()) ++n;
    return n;
  };
  ASSERT_EQ(view->ESignalBomb(), std::optional<int32_t>(0));
  Seconds(1.9);
  EXPECT_EQ(bombs(), 0u);
  // Bomb i comes 0.1 x i s after the one before it: at 2.0, 2.1, 2.3, 2.6, 3.0 and 3.5 s after the
  // flare. At 2.15 s there are two, and at 3.55 s all six.
  Seconds(0.25);
  EXPECT_EQ(bombs(), 2u) << "bombs 0.1 x i s apart";
  Seconds(1.4);
  EXPECT_EQ(bombs(), 6u) << "plane setting 10: six bombs";
  EXPECT_TRUE(Crates().empty()) << "a bomber's crates never drop";
  planes->AccountPlane();
  OrderedMap<int32_t, int32_t> drops;
  planes->AccountDrops(drops);
  EXPECT_TRUE(drops.empty());
}

TEST_F(PlanesTest, MarksQueueTheirSpawnsOnlyOnceTheTutorialBranchIsDone) {
  auto list = [] {
    return std::vector<AirplaneData::Airplane>{Plane(EPlaneType::Fighter), Plane(EPlaneType::Fighter),
                                               Plane(EPlaneType::Fighter)};
  };
  // With three zombies and three planes every spawn gets a mark, so the expected marks do not
  // depend on a random choice.
  battle->MStageData->MonsterNum = 3;
  SignalPlane* before = StartPlanes(list(), 1);
  for (int i = 1; i <= 3; ++i) before->CheckShow(i);
  EXPECT_EQ(before->shownPlanes(), 0) << "no marks before branch 11";
  // The first component is destroyed and a frame passes before the next one starts, so that there
  // is one plane component at work when the marks are made.
  eng::Destroy(before);
  Frames(1);

  PlayerData::Instance()->Guidance.BranchRecord[AirplaneData::kPlaneBranch] = true;
  SignalPlane* after = StartPlanes(list(), 1);
  EXPECT_THAT(data->zombieMarks, ElementsAre(1, 2, 3)) << "as many planes as zombies: every spawn";
  // The queue holds plane indices in the order they were called up, not spawn numbers: spawn 1
  // calls plane 0 and spawn 3 calls plane 1, since spawn 2 was not reported.
  after->CheckShow(1);
  after->CheckShow(3);
  EXPECT_THAT(after->planeQueue, ElementsAre(0, 1));
}

// ---- Crates -----------------------------------------------------------------------------

TEST_F(PlanesTest, OnlyTappedCratesOfTransportersAreReportedOpenAndJoinTheDrops) {
  SignalPlane* planes =
      StartPlanes({Plane(EPlaneType::Transporter, {{1201, 1201, 101}, {1203}}), Plane(EPlaneType::Fighter)}, 2);
  planes->ShowPlane();
  Seconds(2.1);
  ScriptRandom({Draw(0.5), Draw(0.5)});
  ASSERT_EQ(view->ESignalBomb(), std::optional<int32_t>(1));
  Seconds(2.1);
  ASSERT_EQ(Crates().size(), 1u);
  Parachute* first = Crates()[0];
  // The crate is about 0.1 s old here. The tap aims 0.3 below its position, and the later tap at
  // -2.3 uses the same offset from the landed crate at -2.
  const eng::Vec3 p = first->transform().Position();
  Tap(p.x, p.y - 0.3f);
  EXPECT_TRUE(first->click);
  EXPECT_TRUE(data->PlaneList[0].parachuteList[0].clicked);
  EXPECT_EQ(Flying().size(), 3u) << "one throw per unit in the crate";
  Tap(p.x, p.y - 0.3f);
  EXPECT_EQ(Flying().size(), 3u) << "an opened crate throws nothing more";

  // The second crate lands unopened: invisible, and a tap finds nothing.
  Seconds(6);
  // The second crate appears 3 s after the flare and sinks 9 units, from 7 to -2, at 2 units a
  // second. It lands at 7.5 s, shortly before this check, and the first crate stays until 10 s, so
  // both are still there.
  ASSERT_EQ(Crates().size(), 2u);
  Parachute* second = Crates()[1];
  EXPECT_TRUE(second->landed());
  EXPECT_FLOAT_EQ(second->transform().Position().y, -2);
  EXPECT_EQ(second->box->material().color(), eng::Color::FromBytes(0, 0, 0, 0));
  Tap(second->transform().Position().x, -2.3f);
  EXPECT_FALSE(second->click);

  battle->isOver = true;
  planes->AccountPlane();
  EXPECT_EQ(PlaneReport(), (std::vector<uint8_t>{2, 0, 0, 2, 1, 0, 2, 0, 0}))
      << "two planes; the transporter's first crate opened, its second not; the fighter without crates";
  // Added after the report was read, so it concerns the drops alone. It is marked as opened, which
  // leaves the plane's type as the reason why it is left out.
  data->PlaneList[1].parachuteList.push_back({{101}, true});  // a fighter's crate never counts
  OrderedMap<int32_t, int32_t> drops;
  // The map starts with 10 food under key 3. The opened crate adds 2 x 50 from its two packs,
  // giving 110, and one unit of item 101. The 1203 of the unopened crate must not appear.
  drops[3] = 10;
  planes->AccountDrops(drops);
  const std::vector<std::pair<int32_t, int32_t>> merged(drops.begin(), drops.end());
  EXPECT_THAT(merged, ElementsAre(Pair(3, 110), Pair(101, 1)))
      << "two food packs of 50 fold into food";
}

TEST_F(PlanesTest, ACrateTappedWhileSinkingStopsThrowsEachUnitAndFadesItsCanopyInASecond) {
  eng::Object* obj = resources->CreatObjectAtWorld("Effects/parachute", {0, 3, 5.87f}, {});
  ASSERT_NE(obj, nullptr);
  auto* crate = obj->AddComponent<Parachute>();
  std::vector<int32_t> opened;
  crate->ClickParachte.Add([&](int32_t i) { opened.push_back(i); });
  // The last argument is the crate's index. It comes back through ClickParachte when the crate is
  // opened, which tells the listener which crate it was.
  crate->Show({0, 3, 5.87f}, 13, {1203, 1203, 1203, 101}, 4);
  EXPECT_EQ(crate->box->material().mainTexture, "Parachute/T_wuzi_shiwu") << "the first item is food";
  Seconds(1);
  const float y = obj->transform().Position().y;
  // One second of sinking at 2 units a second takes the crate from 3 to 1.
  EXPECT_NEAR(y, 1, 0.05f);
  crate->OnClick();
  // Opening reports the index, starts the break animation and switches the collider off, so later
  // taps cannot reach the crate. The second OnClick below skips the collider and shows that the
  // crate itself refuses to open again.
  EXPECT_THAT(opened, ElementsAre(4));
  EXPECT_TRUE(obj->GetComponent<eng::Animation>()->IsPlaying("Break"));
  EXPECT_FALSE(obj->GetComponent<eng::BoxCollider>()->Enabled());
  EXPECT_EQ(Flying().size(), 4u) << "an item listed three times flies three times";
  EXPECT_EQ(view->packages, 1) << "only the plain item shows the backpack";
  Seconds(0.5);
  EXPECT_EQ(obj->transform().Position().y, y) << "an opened crate stops sinking";
  // Halfway through the one-second fade the alpha is about 0.5. The tolerance covers the size of a
  // step.
  EXPECT_NEAR(crate->parachute->material().color().a, 0.5f, 0.03f);
  Seconds(0.6);
  EXPECT_EQ(crate->parachute->material().color(), eng::Color::FromBytes(0, 0, 0, 0));
  crate->OnClick();
  EXPECT_THAT(opened, ElementsAre(4)) << "opened once";
}

TEST_F(PlanesTest, ACrateBlinksInItsLastUnitAboveTheFloor) {
  eng::Object* obj = resources->CreatObjectAtWorld("Effects/parachute", {0, 0, 5.87f}, {});
  auto* crate = obj->AddComponent<Parachute>();
  crate->Show({0, 0, 5.87f}, 14, {1202}, 0);
  EXPECT_EQ(crate->box->material().mainTexture, "Parachute/T_wuzi_danyao");
  // After 0.45 s the crate has sunk 0.9 of the 2 units to the floor at -2. It is thus 1.1 above
  // it, just short of the last unit in which it blinks.
  Seconds(0.45);
  EXPECT_EQ(crate->box->material().color(), eng::Color::White()) << "1.1 units up: no blinking yet";
  std::vector<float> greens;
  // The colour is sampled after each single step, because a longer wait could miss the dark part
  // of the blink. Green has to swing between about 180 / 255, or 0.71, and nearly 1.
  for (int i = 0; i < 20; ++i) {
    Step();
    greens.push_back(crate->box->material().color().g);
  }
  const auto [lo, hi] = std::minmax_element(greens.begin(), greens.end());
  EXPECT_LT(*lo, 0.8f);
  EXPECT_GT(*hi, 0.9f);
  EXPECT_GE(*lo, 180 / 255.0f - 1e-3f);
}

// ---- Item throws ------------------------------------------------------------------------

struct CreditCase {
  // One throw and what it must leave on a freshly reset player: money, bullets, food or one unit
  // in the bag. The last column is how often the backpack is shown, which happens for the plain
  // item alone.
  int32_t item;
  eng::Vec3 target;  // x beside the camera's
  int64_t money;
  int32_t bullets, food, bag, flashes;
};

TEST_F(PlanesTest, ThrownItemsHomeOnTheirCounterAndCreditThePlayer) {
  const CreditCase cases[] = {
      {1203, {4.5f, 5, 5.5f}, 200, 0, 0, 0, 0},
      {1202, {-2.2f, 5, 5.5f}, 0, 80, 0, 0, 0},
      {1201, {1.2f, 5, 5.5f}, 0, 0, 50, 0, 0},
      {101, {0, -2, 10.3f}, 0, 0, 0, 1, 1},
  };
  // The camera is moved sideways to show that the x of a counter follows it while y and z are
  // fixed. The money counter, for example, is expected at x = 3 + 4.5 = 7.5.
  camera->transform().SetPosition({3, 0, -10});
  for (const CreditCase& c : cases) {
    SCOPED_TRACE(c.item);
    PlayerData::RestData();
    view->resInfo = view->packages = 0;
    auto mgo = resources->PoolCreateObject("DropItem");
    eng::Object* obj = mgo->obj.Get();
    auto* item = obj->GetComponent<Gravity>();
    // Draws in the middle of the ranges give a throw straight up: x between -1.8 and 1.8 gives 0,
    // y between 3 and 5 gives 4, and z between 0.2 and 1.2 gives 0.7.
    ScriptRandom({Draw(0.5), Draw(0.5), Draw(0.5), Draw(0.5)});
    item->Drop({1, 0.5f, 0}, nullptr, c.item, mgo);
    EXPECT_EQ(view->packages, c.flashes);
    EXPECT_EQ(item->speed.x, 0);
    EXPECT_EQ(item->speed.y, 4);
    EXPECT_FLOAT_EQ(item->speed.z, 0.7f);

    // A paused battle holds the item in the air.
    Seconds(0.3);
    // The position is taken before time stops and compared exactly afterwards, so even a tiny
    // movement during the 20 stopped frames would fail.
    const eng::Vec3 mid = obj->transform().Position();
    engine->clock().timeScale = 0;
    Frames(20);
    engine->clock().timeScale = 1;
    EXPECT_EQ(obj->transform().Position(), mid);

    // One counter limits both loops, so an item that did not fall or did not arrive would fail the
    // checks after 400 steps and not hang the test.
    int steps = 0;
    while (!item->homing() && steps++ < 200) Step();
    ASSERT_TRUE(item->homing());
    EXPECT_FLOAT_EQ(obj->transform().Position().y, 0.5f) << "the fall ends where the item appeared";
    const eng::Vec3 target{3 + c.target.x, c.target.y, c.target.z};
    while (obj->ActiveSelf() && steps++ < 400) Step();
    EXPECT_FALSE(obj->ActiveSelf()) << "given back on arrival";
    EXPECT_LE(eng::Vec3::Distance(obj->transform().Position(), target), 0.04f);
    EXPECT_LT(obj->GetComponent<eng::Renderer>()->material().color().a, 0.03f) << "faded out at the counter";
    PlayerData& player = *PlayerData::Instance();
    EXPECT_EQ(player.BasicData.Money(), c.money);
    EXPECT_EQ(player.BasicData.Bullets(), c.bullets);
    EXPECT_EQ(player.BasicData.Food(), c.food);
    // Money, bullets and food leave no entry in the bag, so a missing entry counts as 0 units.
    auto bag = player.ItemDic.find(c.item);
    EXPECT_EQ(bag == player.ItemDic.end() ? 0 : bag->second.Count, c.bag);
    EXPECT_EQ(view->resInfo, 1);
    // The pool still holds one object after every case, so each arrived item was given back and
    // handed out again by the next PoolCreateObject.
    EXPECT_EQ(resources->_allObj["DropItem"].size(), 1u) << "one pooled object, reused";
  }
}

TEST_F(PlanesTest, ABagItemAddsOneUnitToAnEntryOrMakesAPlainOne) {
  PlayerData& player = *PlayerData::Instance();
  // Throws one item 101 and steps until it is switched off, which happens on arrival and so after
  // the player was credited. The limit of 400 steps ends the loop if it does not arrive.
  const auto throwOne = [&] {
    auto mgo = resources->PoolCreateObject("DropItem");
    mgo->obj->GetComponent<Gravity>()->DropSmall({0, 0, 0}, 101, mgo);
    for (int i = 0; i < 400 && mgo->obj->ActiveSelf(); ++i) Step();
  };
  throwOne();
  ASSERT_EQ(player.ItemDic.count(101), 1u);
  const ItemData& made = player.ItemDic.at(101);
  EXPECT_EQ(made.TypeID, 101);
  EXPECT_EQ(made.Count, 1);
  // The entry exists by now, so this throw raises its count from 1 to 2 and does not replace it.
  throwOne();
  EXPECT_EQ(player.ItemDic.at(101).Count, 2);
}

struct ThrowCase {
  const char* name;
  int kind;  // 0 DropBig, 1 Drop, 2 DropSmall
  eng::Vec3 low, high;  // throw speeds at the draws 0 and 1
};

TEST_F(PlanesTest, EachThrowDrawsItsSpeedsInItsRangesAndFallsBackToItsStartHeight) {
  const ThrowCase cases[] = {
      {"big", 0, {-1.8f, 6, 0.2f}, {1.8f, 9, 1.2f}},
      {"normal", 1, {-1.8f, 3, 0.2f}, {1.8f, 5, 1.2f}},
      {"small", 2, {-1.2f, 1, 0.2f}, {1.2f, 2, 1.2f}},
  };
  for (const ThrowCase& c : cases) {
    for (double draw : {0.0, 1.0}) {
      SCOPED_TRACE(std::string(c.name) + (draw ? " high" : " low"));
      auto mgo = resources->PoolCreateObject("DropItem");
      eng::Object* obj = mgo->obj.Get();
      auto* item = obj->GetComponent<Gravity>();
      // All draws have the same value, so one case covers the lower or the upper end of each range
      // at once.
      ScriptRandom({Draw(draw), Draw(draw), Draw(draw), Draw(draw)});
      const eng::Vec3 from{-3, 1.25f, 2};
      if (c.kind == 0) item->DropBig(from, nullptr, 1203, mgo);
      if (c.kind == 1) item->Drop(from, nullptr, 1203, mgo);
      if (c.kind == 2) item->DropSmall(from, 1203, mgo);
      const eng::Vec3 want = draw ? c.high : c.low;
      EXPECT_FLOAT_EQ(item->speed.x, want.x);
      EXPECT_FLOAT_EQ(item->speed.y, want.y);
      EXPECT_FLOAT_EQ(item->speed.z, want.z);
      EXPECT_EQ(obj->transform().Position(), (eng::Vec3{-3, 3.25f, 2})) << "thrown from 2 units up";
      // The extremes start outside the reachable heights, so the first step replaces both.
      float top = -100, bottom = 100;
      int steps = 0;
      while (!item->homing() && steps++ < 300) {
        Step();
        top = std::max(top, obj->transform().Position().y);
        bottom = std::min(bottom, obj->transform().Position().y);
      }
      // The peak lies v x v / (2 x 11) above the start. The big throw at its upper end rises 81 /
      // 22 = 3.68 from 3.25 to about 6.93. The tolerance covers the movement in single steps.
      EXPECT_NEAR(top, 3.25f + want.y * want.y / 22, 0.1f) << "gravity 11";
      // The item is thrown from 2 units above the given point but falls back to that point itself,
      // and the homing flight starts there without dipping lower.
      EXPECT_FLOAT_EQ(bottom, 1.25f);
      // Tilted away from the sideways throw, for good after 3 s.
      const float tilt = obj->transform().localEulerAngles.z;
      // A throw to the right, with the high draws, may tilt just to negative angles, and one to
      // the left to positive ones.
      if (draw) EXPECT_LE(tilt, 0); else EXPECT_GE(tilt, 0);
      // Lets the item reach its counter, so that it is back in the pool before the next case takes
      // one.
      for (int i = 0; i < 400 && obj->ActiveSelf(); ++i) Step();
      EXPECT_FALSE(obj->ActiveSelf());
    }
  }
}

TEST_F(PlanesTest, AnItemWithoutARowIsNotThrownAndGoesBackToThePool) {
  auto mgo = resources->PoolCreateObject("DropItem");
  ExpectError("dropped item 999999 has no item row", 1);
  mgo->obj->GetComponent<Gravity>()->Drop({0, 0, 0}, nullptr, 999999, mgo);
  // The item is returned at once, without a flight. The three seconds that follow show that
  // nothing is credited later either.
  EXPECT_FALSE(mgo->obj->ActiveSelf());
  Seconds(3);
  EXPECT_TRUE(PlayerData::Instance()->ItemDic.empty());
}

// ---- Icons ------------------------------------------------------------------------------

TEST_F(PlanesTest, TheIconMapsTheQuadToItsAtlasRectangleAndSizesTheItem) {
  auto mgo = resources->PoolCreateObject("DropItem");
  eng::Object* obj = mgo->obj.Get();
  auto* icon = obj->GetComponent<DropItemSprite>();
  icon->spriteName("moneypack");  // x 448, y 64, 64 by 48 in a 512 by 256 atlas
  // A reference to the live coordinates, so the check after the unknown name reads what the quad
  // holds then and not an old copy.
  const auto& uv = obj->GetComponent<eng::MeshFilter>()->mesh().uv();
  ASSERT_EQ(uv.size(), 4u);
  // The rectangle's y counts from the top and the coordinates from the bottom, so the lower edge
  // is (256 - 64 - 48) / 256 = 0.5625 and the upper one 0.75. The left edge is 0.875, and the
  // right edge is the atlas's own border.
  const float l = 448 / 512.0f, r = 1, b = (256 - 64 - 48) / 256.0f, t = (256 - 64) / 256.0f;
  // The corners come in the order of this quad's vertices: bottom right, top left, bottom left,
  // top right. That differs from the mood icon's quad, so the two lists cannot be swapped.
  EXPECT_EQ(uv[0], (eng::Vec2{r, b}));
  EXPECT_EQ(uv[1], (eng::Vec2{l, t}));
  EXPECT_EQ(uv[2], (eng::Vec2{l, b}));
  EXPECT_EQ(uv[3], (eng::Vec2{r, t}));
  // The icon's pixels are scaled by 0.8 / 78, which gives about 0.656 in width and 0.492 in height
  // and keeps the proportions of the 64 by 48 picture.
  EXPECT_FLOAT_EQ(obj->transform().localScale.x, 64 / 78.0f * 0.8f);
  EXPECT_FLOAT_EQ(obj->transform().localScale.y, 48 / 78.0f * 0.8f);
  EXPECT_FLOAT_EQ(obj->transform().localScale.z, 0.8f);

  auto other = resources->PoolCreateObject("DropItem");
  const auto& untouched = other->obj->GetComponent<eng::MeshFilter>()->mesh().uv();
  // The full quad's corner (1, 0) shows that the change went to the first item's own mesh. With a
  // shared mesh every flying item would take the icon set last.
  EXPECT_EQ(untouched[0], (eng::Vec2{1, 0})) << "another item's quad keeps its own corners";

  icon->spriteName("nosuch");  // warned: the quad stays as it was
  EXPECT_EQ(uv[0], (eng::Vec2{r, b}));
}

}  // namespace
