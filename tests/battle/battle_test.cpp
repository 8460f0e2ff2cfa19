// The battle controller on a running client, frames stepped one by one: the
// wave spawner's counters, pause, the three endings and their result request,
// the settlement rows and tallies, the preload queue and hero spawning.
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/HeroFightData.h"
#include "battle/MonsterData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/SignalPlane.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "net/messages/BattleMessages.h"
#include "net/messages/ProgressMessages.h"
#include "platform/application.h"
#include "state/PlayerData.h"
#include "support/FightViewFake.h"
#include "support/MapFixture.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::FloatNear;

// Sixteen frames add up to exactly 2 s, so a wait that must exceed 2 s ends on the seventeenth, at
// 2.125 s. With an inexact step the frame numbers expected below could be off by one.
constexpr double kDt = 0.125;  // exact in binary, so the wait counters land on their bounds

using FakeFight = mftest::RecordingFightView;

// The arguments of the latest settlement. The -1 defaults and the call count tell a screen that
// was never filled from one filled with zeros or a loss.
struct Settled {
  std::vector<AccountHeroRow> heroes;
  std::vector<AccountItemRow> items;
  bool win = false;
  int32_t lastRec = -1, nowRec = -1, fightType = -1;
  int calls = 0;
};
// Held in a function static because the tests have no pointer to the account screen; the fixture's
// constructor clears it, so no result leaks from one test to the next.
Settled& LastSettlement() {
  static Settled s;
  return s;
}

// Takes the place of the settlement screen. Its class name matches the UI_Account prefab the
// fixture writes, and it copies what it is given, so the rows can be read after the call has
// returned.
class ProbeAccount : public UI_Logic, public IAccountView {
 public:
  static constexpr const char* ClassName = "UI_Account";
  void InitializeUI() override {}
  void SetInformation(const std::vector<AccountHeroRow>& heroes, const std::vector<AccountItemRow>& items, bool win,
                      int32_t lastRec, int32_t nowRec, int32_t fightType) override {
    Settled& s = LastSettlement();
    s.heroes = heroes;
    s.items = items;
    s.win = win;
    s.lastRec = lastRec;
    s.nowRec = nowRec;
    s.fightType = fightType;
    ++s.calls;
  }
};

// Records what the battle reports to the rest of the game. The guidance step is a plain value the
// battle can read and write back; branch guidance and bettors are ignored.
class FakeWorld : public IBattleWorld {
 public:
  int32_t GuidanceStep() const override { return step; }
  void GuidanceStep(int32_t s) override { step = s; }
  void NextGuidance() override { ++nexts; }
  void BranchGuidance(int32_t, int32_t, eng::Object*) override {}
  void AddBettor(int32_t) override {}
  void AddDropTallies(int32_t money, int32_t food, int32_t ammo) override {
    // The order is money, food, ammunition: a tally of {5, 2, 20} means 5 of item 1, 2 of item 3
    // and a bullet change of 20.
    tallies.push_back({money, food, ammo});
  }
  void AccountGamble(int32_t result) override { bets.push_back(result); }
  int32_t step = 0;
  int nexts = 0;
  std::vector<std::vector<int32_t>> tallies;
  std::vector<int32_t> bets;
};

// Builds a battle by hand: display, team, fight object and singleton fields are ready after the
// constructor, but nothing runs until Start. The preload tests skip Start and set the stage data
// on the battle directly.
class BattleTest : public mftest::ScreenTest {
 protected:
  BattleTest() {
    // The assets are copied to a temporary directory, so the account prefab can be added without
    // changing the shared ones.
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    assets.Write("Resources/UI/UIPerfab/UI_Account.json", R"({"name": "UI_Account"})");
    eng::Application::SetAssetsPath(assets.Str());
    LastSettlement() = {};
    IBattleWorld::Install(&world);
    engine->clock().timeScale = 1;

    eng::Object* fightObj = eng::CreateObject("UI_Fight", eng::FindObject("UI_Root"));
    fight = fightObj->AddComponent<FakeFight>();
    ui->existingUI["UI_Fight"] = fight;

    PlayerData* player = PlayerData::Instance();
    // The experience figures are the base of the settlement test, where 150 and 900 grow by 200
    // each; 10 is the hit points.
    Mercenary(1001, 101, 150, 10);
    Mercenary(1002, 102, 900, 10);
    // Slot to mercenary id, with 0 for an empty slot. Tests that need a third hero fill one of the
    // empty slots before Start.
    player->BattleTeam = {{0, 1001}, {1, 1002}, {2, 0}, {3, 0}, {4, 0}};
    player->BasicData.Bullets(100);
    player->ResourcePointDic[3000016].id = 3000016;

    logic = eng::CreateObject("FIGHTLOGIC");
    lanes = logic->AddComponent<MonsterManager>();
    battle = logic->AddComponent<Battle>();
    BattleManager* bm = BattleManager::Instance();
    // The destructor of the previous test leaves the singleton marked as over, so the reset has to
    // come before a battle can run. It is done first, and the parts and choices of this battle are
    // set on top of it.
    bm->RestBattleParams();
    bm->MBattle = battle;
    bm->MMonsterManager = lanes;
    bm->MHelicopter = logic->AddComponent<Helicopter>();
    bm->MSignalPlane = logic->AddComponent<SignalPlane>();
    bm->MAccountVa = std::make_shared<AccountVal>(false, 0);
    bm->ResPointID = 3000016;
    bm->FightType = EFightType::RESOURCE_POINT;
    bm->MStageData = Plan({});
  }
  ~BattleTest() override {
    // The world is a member and dies after this body, so it is withdrawn here, before the
    // singleton could be left pointing at a dead object.
    IBattleWorld::Install(nullptr);
    // The speed is global and some tests change it; left at 2, it would double the time scale of
    // later battles.
    GameDefine::GameSpeed = 1.0f;
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData = nullptr;
    bm->MAccountVa = nullptr;
    bm->BattleState = EBattleState::NONE;
    bm->isOver = true;
    bm->isPause = false;
    bm->FightType = EFightType::RESOURCE_POINT;
  }

  // Writes into the player's dictionary, replacing an entry with the same id, and returns that
  // entry. ACTIVE is set because the battle fields nobody in another state, such as RECOVER.
  MercenaryData& Mercenary(int32_t id, int32_t weapon, int32_t exp, int32_t hp) {
    MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
    m.SetMercenaryData(id, weapon, exp, 1, hp, 0, 0, 0, {});
    m.MercenaryStates = EMercenaryStates::ACTIVE;
    return m;
  }

  // One wave per entry: its lead time and its zombies' delays, all walkers on lane 1.
  struct WavePlan {
    float preTime;
    std::vector<float> delays;
  };
  // Zombies are numbered through the whole plan, not per wave, and monsterState gets one entry for
  // each. Two waves of one zombie give the numbers 0 and 1 and a MonsterNum of 2. A wave without
  // delays still counts as a wave but adds no zombie.
  static std::shared_ptr<NormalStageData> Plan(const std::vector<WavePlan>& waves) {
    auto plan = std::make_shared<NormalStageData>();
    int32_t number = 0;
    for (size_t w = 0; w < waves.size(); ++w) {
      NormalStageData::MonsterWave wave;
      wave.id = static_cast<uint16_t>(w + 1);
      wave.preTime = waves[w].preTime;
      for (float delay : waves[w].delays) {
        NormalStageData::MonsterItem item;
        item.timef = delay;
        item.monterID = 101;
        item.monterNum = number++;
        item.path = 1;
        item.postion = NormalStageData::LinePos(1);
        wave.monsters.push_back(item);
        plan->monsterState.push_back(1);
      }
      plan->allMonster.monsterWaves.push_back(wave);
    }
    plan->MonsterNum = number;
    // In milliseconds: the progress test divides its counted seconds by 60.
    plan->_time = 60000;
    return plan;
  }

  // The order matters. The plan must be in the singleton before the battle reads it, and the
  // listener must be in place before InitBattle, since zero waits spawn zombies inside that call.
  // Such spawns are recorded with frame 0, because the frame run here is not counted.
  void Start(std::shared_ptr<NormalStageData> plan) {
    BattleManager::Instance()->MStageData = std::move(plan);
    battle->OnZombieBron.Add([this](int32_t n) { spawnFrames.push_back({n, frame}); });
    Frames(1, kDt);  // the first step of the waves counts the frame before the start
    battle->InitBattle();
  }
  // Steps frames of kDt, counting them from the battle's start.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the frame runs, so a spawn inside it is recorded under the number of that
      // frame and not of the one before.
      ++frame;
      Frames(1, kDt);
    }
  }
  // Steps until `done` or `limit` frames; the frames stepped.
  int StepUntil(const std::function<bool()>& done, int limit) {
    // The condition is tested before each step, so 0 means it already held. A return equal to the
    // limit may be a timeout or a success on the last frame; callers check the condition again.
    int n = 0;
    while (!done() && n < limit) {
      Step(1);
      ++n;
    }
    return n;
  }
  // Searches from the newest message back, so the latest request is found. Null means that there
  // is no network manager or that no result was queued.
  std::shared_ptr<CMsgBattleResultReq> ResultRequest() const {
    GSNetMgr* gs = Globals::MNetManager.Get();
    if (!gs) return nullptr;
    for (auto it = gs->sendListTemp.rbegin(); it != gs->sendListTemp.rend(); ++it)
      if (auto req = std::dynamic_pointer_cast<CMsgBattleResultReq>(*it)) return req;
    return nullptr;
  }
  // Type and value of each achievement message, in the order they were queued.
  std::vector<std::pair<uint16_t, int32_t>> Achievements() const {
    std::vector<std::pair<uint16_t, int32_t>> out;
    GSNetMgr* gs = Globals::MNetManager.Get();
    if (!gs) return out;
    for (const auto& m : gs->sendListTemp)
      if (auto a = std::dynamic_pointer_cast<CMsgAchievementUpdate>(m)) out.emplace_back(a->wAchievementType, a->nValue);
    return out;
  }
  // Ends the battle and settles it as the server's acceptance does.
  void EndAndSettle(bool win) {
    // Runs the whole way to the settlement: end the battle, wait for the state ACCOUNT, send the
    // event that stands for the server's acceptance, wait for the screen to be filled. Each limit
    // of 40 frames is 5 s, more than the 3 s a win takes.
    battle->GameOver(win, false);
    StepUntil([] { return BattleManager::Instance()->BattleState == EBattleState::ACCOUNT; }, 40);
    ASSERT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT);
    EventManager::Notify(EventNames::Battle::Account);
    StepUntil([] { return LastSettlement().calls > 0; }, 40);
    // Exactly one call, so a settlement shown twice fails in each test that comes through here.
    ASSERT_EQ(LastSettlement().calls, 1);
  }
  // The frame on which the given spawn count was first announced, or -1 if it was not. Counts
  // start at 1.
  int FrameOf(int32_t spawn) const {
    for (auto [n, f] : spawnFrames)
      if (n == spawn) return f;
    return -1;
  }

  mftest::TempDir assets;
  mftest::ScopedScreen<ProbeAccount> accountScreen;
  FakeWorld world;
  FakeFight* fight = nullptr;
  eng::Object* logic = nullptr;
  MonsterManager* lanes = nullptr;
  Battle* battle = nullptr;
  int frame = 0;
  std::vector<std::pair<int32_t, int>> spawnFrames;  // spawn count, frame of the spawn
};

// ---- Start -----------------------------------------------------------------

TEST_F(BattleTest, StartHandsTheLanesTheStageAndPlacesTheActiveHeroes) {
  PlayerData::Instance()->MercenaryDic[1002].MercenaryStates = EMercenaryStates::RECOVER;
  PlayerData::Instance()->SelectedTeam(2);
  int entered = 0;
  Subscription sub = EventManager::Subscribe(EventNames::Guidance::EnterBattle, [&] { ++entered; });
  // A lead wait of 100 s is 800 frames, more than most tests step. Many tests below use it to keep
  // the field empty, so that just what they do themselves can end the battle.
  auto plan = Plan({{100, {0}}});
  Start(plan);
  BattleManager* bm = BattleManager::Instance();
  EXPECT_EQ(bm->BattleState, EBattleState::FIGHTING);
  // Addresses are compared: the lanes work on the plan's own vector and not on a copy, so the plan
  // has to live as long as they use it.
  EXPECT_EQ(lanes->monsterState, &plan->monsterState);
  EXPECT_EQ(lanes->Hero1008Drops, &plan->Hero1008SkillDrop);
  EXPECT_EQ(lanes->buffManager.Get(), logic->GetComponent<EmotionBuff>());
  EXPECT_EQ(battle->uiFight(), static_cast<IFightView*>(fight));
  EXPECT_THAT(fight->chosen, ElementsAre(2));
  ASSERT_TRUE(battle->mercenarys.count(0));
  Hero* hero = battle->mercenarys[0].Get();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->GetObject()->Name(), "1001");
  EXPECT_EQ(hero->pos(), 0);
  EXPECT_EQ(battle->mercenarys.count(1), 0u) << "a recovering mercenary stays out";
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(Globals::UIState, Globals::EUIState::Fight);
  // The guidance step is 0 here, outside the helicopter lesson, so guidance is not moved on.
  EXPECT_EQ(world.nexts, 0);
}

TEST_F(BattleTest, HelicopterLessonStepsAreWoundBackToItsFirstStep) {
  // A step in the middle of the lesson. The battle must set it back to 100411 and advance guidance
  // once, or a player who left half-way would resume a lesson whose beginning this battle has not
  // shown.
  world.step = 100415;
  Start(Plan({{100, {0}}}));
  EXPECT_EQ(world.step, 100411);
  EXPECT_EQ(world.nexts, 1);
  EXPECT_THAT(fight->helicopterButton, ElementsAre(false));
}

TEST_F(BattleTest, ClosedDisplayIsNotTouched) {
  // Destroyed before the start, so the start, a spawn, the pause and the end all have to find the
  // display gone and carry on.
  eng::DestroyImmediate(fight->GetObject());
  Start(Plan({{0.5f, {0.5f}}}));
  // The spawn falls on frame 5, at 0.625 s, so twelve frames take in both the wait and the
  // zombie's arrival.
  Step(12);
  EXPECT_EQ(battle->uiFight(), nullptr);
  battle->PauseBattle(true);
  battle->GameOver(false, true);
  battle->PauseBattle(false);
  Step(10);
  EXPECT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT);
}

// A result the send queue refuses (10,000 waves make a frame of over 40,000
// bytes) is never taken for one sent: the battle knows and says so. A
// result that goes out is marked sent.
TEST_F(BattleTest, AResultTheSendQueueRefusesIsNotTakenForSent) {
  ExpectError("message 24 refused: the frame of", 1);
  ExpectError("Battle: the result of the fight was not sent; no settlement will follow", 1);
  std::vector<WavePlan> waves(10000, WavePlan{100, {}});
  // A plan without zombies is won at once, which would end the battle before the loss asked for
  // here. One zombie behind a 100 s wait prevents that.
  waves[0].delays = {0};
  Start(Plan(waves));
  battle->GameOver(false, false);
  StepUntil([] { return BattleManager::Instance()->BattleState == EBattleState::ACCOUNT; }, 40);
  ASSERT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT);
  // Both sides are checked: the battle's own mark and the queue. The state still reaches ACCOUNT,
  // so the state alone does not prove that a result went out.
  EXPECT_FALSE(battle->resultSent);
  EXPECT_EQ(ResultRequest(), nullptr);
}

TEST_F(BattleTest, AResultQueuedIsMarkedSent) {
  Start(Plan({{100, {0}}}));
  battle->GameOver(false, false);
  StepUntil([] { return BattleManager::Instance()->BattleState == EBattleState::ACCOUNT; }, 40);
  ASSERT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT);
  EXPECT_TRUE(battle->resultSent);
  EXPECT_NE(ResultRequest(), nullptr);
}

// ---- Waves -----------------------------------------------------------------

TEST_F(BattleTest, DelayIsCountedFromTheStartOfTheLeadWait) {
  // timef 0 marks the frame the lead wait of 2 s ends on.
  Start(Plan({{2, {0}}, {2, {1.5f}}, {2, {3}}}));
  // The spawns come on frames 17, 34 and 59, so 80 frames leave room to notice an extra one.
  Step(80);
  ASSERT_EQ(spawnFrames.size(), 3u);
  EXPECT_EQ(FrameOf(1), 17) << "2.125 s: the first check above 2 s";
  EXPECT_EQ(FrameOf(2) - FrameOf(1), 17) << "1.5 s was passed in the lead wait";
  // The count goes on from the 2.125 s of the lead wait: seven more frames make exactly 3 s, which
  // is not yet above the delay, and the eighth makes 3.125 s.
  EXPECT_EQ(FrameOf(3) - FrameOf(2), 17 + 8) << "3 s: 1 s after the lead wait";
  EXPECT_EQ(battle->zombieIndex(), 3);
  ASSERT_FALSE(fight->progress.empty());
  // Three lead waits of 2.125 s and one further second are 7.375 s, or about 0.123 of the 60 s
  // bar.
  EXPECT_THAT(fight->progress.back(), FloatNear((3 * 2.125f + 1.0f) / 60.0f, 1e-4f))
      << "the lead waits count, but only delays move the bar";
}

TEST_F(BattleTest, RageSpeedShortensDelaysButNotLeadWaits) {
  // Set before Start, because the first count of the waves is made inside it.
  lanes->RageSpeedMtp = 2;
  Start(Plan({{0, {4}}, {2, {0}}}));
  Step(60);
  ASSERT_EQ(spawnFrames.size(), 2u);
  // Sixteen frames of 0.25 s reach exactly 4 s, and the wait has to be exceeded.
  EXPECT_EQ(FrameOf(1), 17) << "4 s at double speed: 17 frames of 0.25";
  EXPECT_EQ(FrameOf(2) - FrameOf(1), 17) << "the lead wait runs at plain speed";
}

TEST_F(BattleTest, ZeroDelaysSpawnInTheSameStep) {
  Start(Plan({{0, {0, 0, 0}}}));
  // Checked without a single counted step: the three spawns happened inside InitBattle, one after
  // the other, with no frame between them.
  EXPECT_EQ(battle->zombieIndex(), 3) << "no wait at all: spawned before the heroes were placed";
  EXPECT_EQ(FrameOf(3), 0);
}

TEST_F(BattleTest, PauseFreezesBothWaitsAndStopsTimeOneFrameLater) {
  Start(Plan({{2, {0}}, {0, {1}}}));
  Step(8);
  // Paused through the display's event, the way a player does it, which also shows that the battle
  // listens to it.
  fight->ClickPause(true);
  EXPECT_EQ(eng::Time::TimeScale(), 1.0) << "the scale drops a frame later";
  EXPECT_TRUE(battle->battlePause);
  EXPECT_TRUE(BattleManager::Instance()->isPause);
  EXPECT_TRUE(battle->mercenarys[0]->pause);
  EXPECT_THAT(fight->topButtons, ElementsAre(false));
  Step(1);
  EXPECT_EQ(eng::Time::TimeScale(), 0.0);
  // Five real seconds' worth of frames at scale 0, more than the rest of the lead wait, so a
  // counter that ignored the pause would spawn here.
  Step(40);
  EXPECT_TRUE(spawnFrames.empty());
  // The resume takes the time scale from this value, so it is set here for the check of 1.0 below.
  GameDefine::GameSpeed = 1.0f;
  fight->ClickPause(false);
  Step(1);
  EXPECT_EQ(eng::Time::TimeScale(), 1.0);
  StepUntil([&] { return !spawnFrames.empty(); }, 40);
  ASSERT_EQ(spawnFrames.size(), 1u);
  // 8 frames counted before the pause, one added as it began, 8 more to pass 2 s.
  EXPECT_EQ(FrameOf(1), 8 + 1 + 40 + 1 + 8);

  // Paused in the delay wait: nothing is counted, even at a running clock.
  Step(4);
  // The flag is set directly and not through PauseBattle, so the time scale stays at 1 and just
  // the flag can hold the count back.
  battle->battlePause = true;
  Step(30);
  EXPECT_EQ(spawnFrames.size(), 1u);
  battle->battlePause = false;
  StepUntil([&] { return spawnFrames.size() == 2; }, 20);
  // Four frames are counted before the flag and five after it: eight make exactly 1 s, the ninth
  // exceeds it.
  EXPECT_EQ(FrameOf(2) - FrameOf(1), 9 + 30) << "1 s is 9 counted frames";
}

TEST_F(BattleTest, GameSpeedIsRestoredOnResume) {
  GameDefine::GameSpeed = 2.0f;
  Start(Plan({{100, {0}}}));
  battle->PauseBattle(true);
  // Two frames, because the scale drops one frame after the pause; resuming sooner would not show
  // it coming back from 0.
  Step(2);
  battle->PauseBattle(false);
  Step(1);
  EXPECT_EQ(eng::Time::TimeScale(), 2.0);
  EXPECT_FALSE(BattleManager::Instance()->isPause);
}

TEST_F(BattleTest, PlaneMarksAreAskedOnlyOnceTheirTutorialBranchIsDone) {
  PlayerData::Instance()->Guidance.BranchRecord[11] = true;
  Start(Plan({{0, {0, 0}}, {100, {0}}}));
  EXPECT_EQ(battle->zombieIndex(), 2);
  std::vector<int32_t> counts;
  // Both zombies of the first wave were spawned inside Start, before this listener existed, so an
  // entry could come just from the end of the battle.
  battle->OnZombieBron.Add([&](int32_t n) { counts.push_back(n); });
  battle->GameOver(false, false);
  EXPECT_TRUE(counts.empty());
  EXPECT_EQ(logic->GetComponent<SignalPlane>()->shownPlanes(), 0) << "the battle has no plane data";
}

TEST_F(BattleTest, MoodsAreUndoneOnceTheirTimeOnServerTimeIsUp) {
  Start(Plan({{100, {0}}}));
  TimeManager* time = Globals::MTimeManager.Get();
  ASSERT_NE(time, nullptr);
  const auto now = static_cast<int64_t>(time->ServerLongTimeNow());
  MercenaryData& m = PlayerData::Instance()->MercenaryDic[1001];
  // Moods carried in from before the battle: shipped rows 4 ("5,0.1") and 3 ("1,-0.2").
  auto over = std::make_shared<HeroFightData>(m);
  over->EmotionID = 4;
  // Started 10 s ago and lasting 10 s, this mood is due exactly now, the edge case. The other one
  // has 50 s left and must stay.
  over->EmotionStartTime = now - 10;
  over->EmotionKeepTime = 10;
  EmotionBuff::SetBuff(over, 4, false);
  auto running = std::make_shared<HeroFightData>(m);
  running->EmotionID = 3;
  running->EmotionStartTime = now - 10;
  running->EmotionKeepTime = 60;
  EmotionBuff::SetBuff(running, 3, false);
  EXPECT_FLOAT_EQ(over->HeadShotBuff(), 1.1f);
  Step(1);
  // The expired mood leaves the shared list and the running one keeps its place and its effect, 1
  // - 0.2 = 0.8.
  ASSERT_EQ(EmotionBuff::allBuffRecored.size(), 1u);
  EXPECT_EQ(EmotionBuff::allBuffRecored[0], running);
  EXPECT_FLOAT_EQ(over->HeadShotBuff(), 1) << "back to its value before the mood";
  EXPECT_FLOAT_EQ(running->HitRateBuff(), 0.8f);
  // Further frames find the expired mood gone from the list; undoing it again would push the value
  // below 1.
  Step(4);
  EXPECT_FLOAT_EQ(over->HeadShotBuff(), 1) << "undone once";
  EXPECT_EQ(EmotionBuff::emoCount, 0);
}

TEST_F(BattleTest, AMoodTheBattleExpiredIsNotUndoneAgainWhenTheNextOneComes) {
  Start(Plan({{100, {0}}}));
  Hero* hero = battle->mercenarys[0].Get();
  ASSERT_NE(hero, nullptr);
  MercenaryData& m = *hero->mercenaryData();
  m.moodTrend[3] = m.moodTrend[5] = 0;  // no negative mood can follow
  const std::shared_ptr<HeroFightData>& data = hero->FightData();
  // Makes the hero gain a chosen mood through the normal check, without waiting for a lucky draw.
  auto gain = [&](int32_t mood) {
    hero->positiveMood = mood;
    hero->positiveMoodRate = 2;  // whatever the draw
    hero->CheckMood(false);
  };

  gain(4);  // "5,0.1"
  EXPECT_FLOAT_EQ(data->HeadShotBuff(), 1.1f);
  // Moving the start back by the full duration makes the mood due now, without running the clock.
  data->EmotionStartTime -= data->EmotionKeepTime;  // its time is up
  Step(1);
  EXPECT_FLOAT_EQ(data->HeadShotBuff(), 1);
  EXPECT_TRUE(EmotionBuff::allBuffRecored.empty());
  // The record still names the old mood after its effect is gone, so the next gain cannot tell
  // from the record alone whether there is something left to undo.
  EXPECT_EQ(m.CurrentEmotion, 4) << "the record keeps the mood it had";

  gain(1);  // "1,0.1"
  EXPECT_FLOAT_EQ(data->HitRateBuff(), 1.1f);
  // A second undo would give 1 / 1.1, about 0.91.
  EXPECT_FLOAT_EQ(data->HeadShotBuff(), 1) << "not divided a second time";
  EXPECT_EQ(EmotionBuff::allBuffRecored.size(), 1u);
  // Both moods were gained in this battle, so both count, though one has already ended.
  EXPECT_EQ(EmotionBuff::emoCount, 2);
}

TEST_F(BattleTest, AMoodFromBeforeTheBattleComesBackWithoutCounting) {
  TimeManager* time = Globals::MTimeManager.Get();
  ASSERT_NE(time, nullptr);
  MercenaryData& m = PlayerData::Instance()->MercenaryDic[1002];
  m.CurrentEmotion = 4;  // "5,0.1"
  // Begun 30 s ago out of 60, so it is still running when the battle starts and has to be applied
  // to the hero.
  m.CurrentEmotionStartTime = static_cast<int64_t>(time->ServerLongTimeNow()) - 30;
  m.CurrentEmotionContinueTime = 60;
  Start(Plan({{100, {0}}}));
  Hero* hero = battle->mercenarys[1].Get();
  ASSERT_NE(hero, nullptr);
  EXPECT_FLOAT_EQ(hero->heroFightData()->HeadShotBuff(), 1.1f);
  // The list holds the hero's own fight data, so ending the mood there changes the values the hero
  // fights with.
  EXPECT_THAT(EmotionBuff::allBuffRecored, ElementsAre(hero->FightData()));
  // Carried in, not gained here: it must not add to the number reported as an achievement.
  EXPECT_EQ(EmotionBuff::emoCount, 0);

  // It ends when its own time runs out.
  hero->FightData()->EmotionStartTime -= 30;
  Step(1);
  EXPECT_FLOAT_EQ(hero->heroFightData()->HeadShotBuff(), 1);
  EXPECT_TRUE(EmotionBuff::allBuffRecored.empty());
}

// ---- Endings -----------------------------------------------------------------

struct Ending {
  const char* name;
  // Expected both as the battle's result and in the request: 1 for a win, 0 for a loss, -1 for an
  // escape.
  int16_t code;
  // Whether the heroes' objects are gone one frame after the end; a win leaves them standing.
  bool heroesDestroyed;
  // Seconds between the end and the result request, in scaled time.
  double wait;
};

class BattleEndings : public BattleTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(BattleEndings, ResultWaitAndHeroes) {
  const Ending& e = GetParam();
  Start(Plan({{100, {0}}}));
  Hero* hero = battle->mercenarys[0].Get();
  ASSERT_NE(hero, nullptr);
  // A weak reference, so it can still be asked after the hero may have been destroyed.
  eng::Weak<eng::Object> heroObj(hero->GetObject());
  if (e.code == -1)
    fight->EClickEscape();
  else
    battle->GameOver(e.code == 1, false);
  EXPECT_EQ(battle->reslutINT, e.code);
  EXPECT_EQ(battle->Result, e.code == 1);
  EXPECT_TRUE(battle->gameOver);
  EXPECT_TRUE(BattleManager::Instance()->isOver);
  EXPECT_EQ(fight->escapeOff, 1);
  // For the loss and the escape this asks for the opposite result, so a second end that got
  // through would change the code.
  battle->GameOver(true, false);  // a second end, such as an escape after it, changes nothing
  EXPECT_EQ(battle->reslutINT, e.code);
  Step(1);
  EXPECT_EQ(heroObj.Get() == nullptr, e.heroesDestroyed);
  const double start = eng::Time::Now();
  int frames = StepUntil([] { return BattleManager::Instance()->BattleState == EBattleState::ACCOUNT; }, 60);
  // The added 1 is the frame stepped above. With one frame of tolerance the escape may take 0.5 to
  // 0.75 s, that is four to six frames.
  EXPECT_NEAR((frames + 1) * kDt, e.wait + kDt, kDt) << "scaled seconds from the end to the result";
  (void)start;
  auto req = ResultRequest();
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->m_byWin, e.code);
  EXPECT_EQ(req->nResPointID, 3000016);
  EXPECT_TRUE(logic->GetComponent<Helicopter>()->accounted());
  EXPECT_TRUE(logic->GetComponent<SignalPlane>()->accounted());
  // The battle has to be listening for the server's acceptance by now, since that event starts the
  // settlement.
  EXPECT_TRUE(EventManager::HasSubscribers(EventNames::Battle::Account.name));
}

INSTANTIATE_TEST_SUITE_P(Codes, BattleEndings,
                         ::testing::Values(Ending{"Escape", -1, true, 0.5}, Ending{"Win", 1, false, 3.0},
                                           Ending{"Loss", 0, true, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleTest, ZombiePastTheBackLineLosesTheBattle) {
  lanes->BLine = 100;  // every zombie on the field is past it
  // The second wave keeps the plan unfinished, so the end cannot come from an emptied field. The
  // first zombie spawns inside Start, and the battle is lost before a frame is stepped.
  Start(Plan({{0, {0}}, {100, {0}}}));
  EXPECT_TRUE(battle->gameOver);
  EXPECT_EQ(battle->reslutINT, 0);
  // Twelve frames are 1.5 s, past the 1 s a loss waits before its request.
  Step(12);
  auto req = ResultRequest();
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->m_byWin, 0);
}

TEST_F(BattleTest, LastZombieGoneAfterTheLastSpawnWinsTheBattle) {
  Start(Plan({{0, {0}}}));
  // All zombies of the plan have been spawned by now; what still holds the win back is the one on
  // the field.
  Step(3);
  EXPECT_FALSE(battle->gameOver) << "a zombie is still on the field";
  Monster* last = lanes->FindFirstZombie();
  ASSERT_NE(last, nullptr);
  lanes->DeleteZombie(last);
  // The empty field is noticed by the battle's next frame, not by the removal itself.
  Step(1);
  EXPECT_TRUE(battle->gameOver);
  EXPECT_EQ(battle->reslutINT, 1);
}

TEST_F(BattleTest, EmptyPlanIsWonAtOnce) {
  Start(Plan({}));
  EXPECT_TRUE(battle->gameOver);
  EXPECT_EQ(battle->reslutINT, 1);
}

TEST_F(BattleTest, EndClearsSlotsAndReportsASwappedOutHero) {
  Mercenary(1003, 101, 0, 10);
  PlayerData* player = PlayerData::Instance();
  player->BattleTeam[2] = 1003;
  // A slot that holds neither a mercenary nor 0; it too must come out as 0.
  player->BattleTeam[3] = -1;
  Start(Plan({{100, {0}}}));
  ASSERT_TRUE(battle->fightedDic.Contains(1003));
  // The slot no longer names 1003, so the report can find it just through the record of those who
  // fought.
  player->BattleTeam[2] = 0;  // taken out during the battle
  player->MercenaryDic[1003].HP(7);
  // A fallen hero loses the slot at the end but is still reported.
  player->MercenaryDic[1002].HP(0);
  battle->GameOver(true, false);
  StepUntil([] { return BattleManager::Instance()->BattleState == EBattleState::ACCOUNT; }, 40);
  EXPECT_THAT(player->BattleTeam, ElementsAre(std::pair{0, 1001}, std::pair{1, 0}, std::pair{2, 0},
                                              std::pair{3, 0}, std::pair{4, 0}));
  EXPECT_EQ(battle->fightedDic.Find(1003)->finallHp, 7);
  auto req = ResultRequest();
  ASSERT_NE(req, nullptr);
  std::vector<int32_t> reported;
  for (const auto& m : req->m_listMercenary) reported.push_back(m.m_nId);
  // All who fought are reported, including the fallen one and the one taken out, neither of whom
  // is in the team any more.
  EXPECT_THAT(reported, ElementsAre(1001, 1002, 1003));
}

// ---- Settlement ------------------------------------------------------------

TEST_F(BattleTest, SettlementRowsFollowTheExperienceBarRules) {
  Mercenary(1020, 103, 1000, 10);  // already at the top experience
  PlayerData* player = PlayerData::Instance();
  player->BattleTeam[4] = 1020;
  Start(Plan({{100, {0}}}));
  // The gain is given to each hero in full, not shared out. The rows show three cases: a level
  // gained below the cap, a gain past the cap, and a hero already at the top.
  battle->AddExp(200);  // 1001: 150 -> 350; 1002: 900 -> 1100, past the cap
  player->MercenaryDic[1002].HP(0);  // fell in battle
  TimeManager* time = Globals::MTimeManager.Get();
  ASSERT_NE(time, nullptr);
  EndAndSettle(true);
  const Settled& s = LastSettlement();
  ASSERT_EQ(s.heroes.size(), 3u);
  const AccountHeroRow& a = s.heroes[0];
  EXPECT_EQ(a.level, 3);
  EXPECT_EQ(a.exp, 200);
  // Level 2 runs from 100 to 300, so 150 is a quarter of the way.
  EXPECT_THAT(a.expBefore, FloatNear(0.25f, 1e-5f));
  // Level 3 runs from 300 to 600 and 350 is 50 into it. The whole number in front marks the level
  // gained, so the bar can fill once and start again.
  EXPECT_THAT(a.expNow, FloatNear(1.0f + 50.0f / 300.0f, 1e-5f)) << "above 1: a level gained";
  EXPECT_EQ(a.hp, 10);

  const AccountHeroRow& b = s.heroes[1];
  EXPECT_EQ(b.level, 5) << "the level reached before the cap";
  // The last stretch runs from 600 to 1000, so 900 is three quarters of the way.
  EXPECT_THAT(b.expBefore, FloatNear(0.75f, 1e-5f));
  // At the cap the bar stops at full; there is no next level to show a share of, so the value does
  // not rise above 1 although a level was gained.
  EXPECT_EQ(b.expNow, 1.0f);
  EXPECT_EQ(b.hp, 0);
  const MercenaryData& fallen = player->MercenaryDic[1002];
  EXPECT_EQ(fallen.Exp(), 1000) << "stored at the cap";
  EXPECT_EQ(fallen.HP(), 0);
  // The time of death is taken from server time at the settlement, and the death is counted beside
  // the battle itself.
  EXPECT_EQ(fallen.DeadTime, static_cast<int64_t>(time->ServerLongTimeNow()));
  EXPECT_EQ(fallen.StatisitcsData->deadCount, 1);
  EXPECT_EQ(fallen.StatisitcsData->battleCount, 1);
  EXPECT_EQ(player->MercenaryDic[1001].StatisitcsData->deadCount, 0);
  EXPECT_EQ(player->MercenaryDic[1001].StatisitcsData->battleCount, 1);

  const AccountHeroRow& c = s.heroes[2];
  EXPECT_EQ(c.expBefore, 1.0f);
  EXPECT_EQ(c.expNow, 1.0f);
  EXPECT_TRUE(s.win);
  EXPECT_EQ(s.fightType, static_cast<int32_t>(EFightType::RESOURCE_POINT));
  EXPECT_EQ(fight->resInfo, 1);
  EXPECT_THAT(world.bets, ElementsAre(1));
  // The listener is gone after the settlement, so a repeated acceptance cannot settle the battle
  // twice.
  EXPECT_FALSE(EventManager::HasSubscribers(EventNames::Battle::Account.name));
}

TEST_F(BattleTest, BulletsGiveOneNetRowAndTheTallies) {
  Start(Plan({{100, {0}}}));
  lanes->StartBullets = 100;
  PlayerData::Instance()->BasicData.Bullets(80);  // 30 spent, 10 picked up
  lanes->allDropItem.Set(4, 10);
  lanes->allDropItem.Set(1, 5);
  lanes->allDropItem.Set(3, 2);
  EndAndSettle(false);
  const Settled& s = LastSettlement();
  ASSERT_EQ(s.items.size(), 3u);
  EXPECT_EQ(s.items[0].id, 4);
  // The row is the net change, 80 - 100 = -20, given as 20 with isUp false. The ten picked up are
  // already inside it and get no row of their own.
  EXPECT_EQ(s.items[0].num, 20);
  EXPECT_FALSE(s.items[0].isUp);
  EXPECT_EQ(s.items[1].id, 1);
  EXPECT_EQ(s.items[1].num, 5);
  EXPECT_TRUE(s.items[1].isUp);
  EXPECT_EQ(s.items[2].id, 3);
  // The bullet figure goes in without its sign; the direction is in the row above.
  EXPECT_THAT(world.tallies, ElementsAre(std::vector<int32_t>{5, 2, 20}));
  EXPECT_THAT(world.bets, ElementsAre(0));
  EXPECT_FALSE(s.win);
}

// A walker on lane 1 carrying ten bullets (item 4), killed by a hit while
// the heroes hold their fire; the player has spent 9 of 100 bullets.
class BulletDropTest : public BattleTest {
 protected:
  // Starts the battle, waits for the zombie and kills it with one hit worth all its hit points.
  // Returns null if no zombie came, which callers must check before going on.
  Monster* KillTheCarrier() {
    auto plan = Plan({{0, {0}}});
    // Changed before Start, while no zombie has been made from the plan yet.
    plan->allMonster.monsterWaves[0].monsters[0].DropItem = {{4, 10, 0, "bullet"}};
    Start(plan);
    // The heroes' search for a target is replaced by one that keeps them idle; otherwise they
    // could spend bullets or kill the carrier first and spoil the exact counts.
    for (const auto& [slot, hero] : battle->mercenarys)
      if (Hero* h = hero.Get()) h->findMonster = [](Hero*) { return Hero::EState::Idle; };
    StepUntil([&] { return lanes->FindFirstZombie() != nullptr; }, 8);
    Monster* z = lanes->FindFirstZombie();
    if (!z) return nullptr;
    // Set after the start, so the battle began with 100 and the net change after the pickup is 91
    // + 10 - 100 = 1.
    PlayerData::Instance()->BasicData.Bullets(91);
    z->MonsterBeHit(nullptr, EAttackType::Normal, z->HP, "", z->transform().Position(), nullptr,
                    Monster::EBeHitType::Default, 0);
    return z;
  }
  static int32_t Bullets() { return PlayerData::Instance()->BasicData.Bullets(); }
  // The settlement's bullet row: ammunition +1, the change of 91 + 10 - 100.
  void ExpectOneUp() {
    const Settled& s = LastSettlement();
    ASSERT_FALSE(s.items.empty());
    EXPECT_EQ(s.items[0].id, 4);
    EXPECT_EQ(s.items[0].num, 1);
    EXPECT_TRUE(s.items[0].isUp);
    EXPECT_EQ(s.items.size(), 1u) << "the drop itself is in the net change, not a row of its own";
    EXPECT_EQ(battle->ammoChange, 1);
    EXPECT_THAT(world.tallies, ElementsAre(std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(PlayerData::Instance()->ItemDic.count(4), 0u) << "bullets are no bag item";
  }
};

TEST_F(BulletDropTest, TenDroppedBulletsFlyToTheCounterAndTheSettlementCountsThem) {
  ASSERT_NE(KillTheCarrier(), nullptr);
  // The drop is noted for the settlement at the kill, while the bullets themselves are credited
  // later; the two must not both be added to the player's total.
  EXPECT_EQ(*lanes->allDropItem.Find(4), 10);
  EXPECT_EQ(Bullets(), 91) << "credited on arrival, not at the kill";
  const int frames = StepUntil([&] { return Bullets() == 101; }, 40);
  EXPECT_EQ(Bullets(), 101) << "all ten arrived within 5 s";
  // More than half a second of flight. The next test relies on it: an escape settles in about that
  // time.
  EXPECT_GT(frames, 4) << "they flew first";
  EXPECT_GE(fight->resInfo, 10) << "each arrival refreshes the figures";
  EXPECT_EQ(fight->packages, 0) << "bullets fly to their counter, not to the backpack";
  EndAndSettle(true);
  // The settlement reports the bullets but must not credit them again.
  EXPECT_EQ(Bullets(), 101);
  ExpectOneUp();
}

TEST_F(BulletDropTest, BulletsStillFlyingWhenTheBattleEndsAreCountedAtTheEnd) {
  ASSERT_NE(KillTheCarrier(), nullptr);
  battle->GameOver(false, true);  // the escape: half a second, the drop is still in the air
  // The battle reaches ACCOUNT before the flight would be over, so the bullets have to be credited
  // by the end itself.
  StepUntil([] { return BattleManager::Instance()->BattleState == EBattleState::ACCOUNT; }, 40);
  ASSERT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT);
  EXPECT_EQ(Bullets(), 101) << "landed at the end";
  EventManager::Notify(EventNames::Battle::Account);
  StepUntil([] { return LastSettlement().calls > 0; }, 40);
  ExpectOneUp();
  // Five more seconds, long enough for the flights to have finished had they gone on.
  Step(40);
  EXPECT_EQ(Bullets(), 101) << "and not a second time";
}

TEST_F(BattleTest, EndlessModeSkipsTalliesAndBetButSendsAchievements) {
  BattleManager::Instance()->FightType = EFightType::UNLIMITED_MODE;
  // Kills carried in from earlier in the endless run; the display has to show them from the start
  // and not begin at zero.
  PlayerData::Instance()->UnlimitedModeData.currentKilling = 42;
  Start(Plan({{100, {0}}}));
  EXPECT_THAT(fight->kills, ElementsAre(42));
  // In the normal mode this drop would produce a tally, so the empty list below comes from the
  // mode and not from a lack of drops.
  lanes->allDropItem.Set(1, 5);
  lanes->skillCount = 7;
  EmotionBuff::emoCount = 3;
  EndAndSettle(true);
  EXPECT_TRUE(world.tallies.empty());
  EXPECT_TRUE(world.bets.empty());
  EXPECT_EQ(LastSettlement().fightType, static_cast<int32_t>(EFightType::UNLIMITED_MODE));
  // The two counts differ so that a mix-up would show: type 16 carries the moods gained, type 32
  // the skills used.
  EXPECT_THAT(Achievements(), ElementsAre(std::pair<uint16_t, int32_t>{16, 3}, std::pair<uint16_t, int32_t>{32, 7}));
}

// ---- Preload and spawning ------------------------------------------------------

TEST_F(BattleTest, PreloadQueuesEachPathOnceAndLooksAtAllFiveSlots) {
  ExpectError("did not found monster 999", 1);
  Mercenary(1020, 103, 0, 10);
  PlayerData* player = PlayerData::Instance();
  // Three entries with gaps: going by the size of the map would stop before slot 4, and its hero's
  // weapon effects would be missing from the queue.
  player->BattleTeam = {{0, 0}, {1, 0}, {4, 1020}};
  // Ten zombies, so that a path queued once per zombie would show up as repeats.
  auto plan = Plan({{0, std::vector<float>(10, 0.0f)}});
  plan->allMonster.monsterWaves[0].monsters[3].monterID = 999;  // no such row
  // Given to the battle directly, because the preload runs before InitBattle, which is not called
  // here.
  battle->stageData = plan;
  battle->AddResouse();
  ResourceManager* rm = Globals::MResourceManager.Get();
  // The order is part of the check: the zombie's paths, then those of the hero's weapon and skill,
  // then the ones queued for each battle.
  EXPECT_THAT(rm->fightPreLoad,
              ElementsAre("ZombiePrefab/z_walker", "Effects/target_z_walker", "Effects/heavytarget_z_walker",
                          "Effects/fireeffect_shotgun", "Effects/traceeffect_shotgun",
                          "Effects/normalattackeffect_shotgun", "Effects/headshoteffect_shotgun",
                          "Effects/criticaleffect_shotgun", "airstrike_mark", "Effects/zhadan_dantou",
                          "Effects/T_baozha_zongdu"));
  SoundManager* sound = Globals::MSoundManager.Get();
  EXPECT_EQ(sound->soundfight["FT_ChongFeng"], 5);
  EXPECT_EQ(sound->soundfight["FT_BaoZha"], 3);
  EXPECT_EQ(sound->soundfight["FT_ShouQiang"], 2);
  EXPECT_EQ(sound->soundfight["behit"], 4);
  StepUntil([&] { return !rm->loadingFightRes(); }, 40);
  EXPECT_FALSE(rm->loadingFightRes());
  // Each queued path must have ended up among the loaded objects, so the queue did not just drain.
  for (const std::string& path : rm->fightPreLoad) EXPECT_EQ(rm->_allObj.count(path), 1u) << path;
}

TEST_F(BattleTest, PreloadSplitsSkillEffectsAndSkipsEmptyFields) {
  PlayerData::Instance()->BattleTeam = {{0, 1001}};
  battle->stageData = Plan({});
  battle->AddResouse();
  const auto& queued = Globals::MResourceManager.Get()->fightPreLoad;
  // The first five entries are the weapon's effects. After them one skill field has become two
  // paths, and nothing stands where a field was empty.
  EXPECT_THAT(std::vector<std::string>(queued.begin() + 5, queued.end()),
              ElementsAre("flare_a", "flare_b", "Effects/zhadan_dantou", "Effects/T_baozha_zongdu"));
  StepUntil([] { return !Globals::MResourceManager.Get()->loadingFightRes(); }, 40);
}

TEST_F(BattleTest, RespawnedMercenaryGetsAFreshRecord) {
  Start(Plan({{100, {0}}}));
  battle->AddExp(50);
  ASSERT_EQ(battle->fightedDic.Find(1001)->addExp, 50);
  MercenaryData& m = PlayerData::Instance()->MercenaryDic[1001];
  m.ActivedEmontion = {1, 2};
  m.Exp(180);
  // Fielded a second time, in another slot. The record has to start over from the present values,
  // or the 50 already earned would be counted again at the settlement.
  Hero* again = battle->BronMercenary(m, NormalStageData::McyPos(3), 3);
  ASSERT_NE(again, nullptr);
  const FightedHero* record = battle->fightedDic.Find(1001);
  EXPECT_EQ(record->addExp, 0);
  EXPECT_EQ(record->startExp, 180);
  EXPECT_EQ(record->StartEmitonActivedCount, 2);
  EXPECT_EQ(again->pos(), 3);
  EXPECT_EQ(again->GetObject()->transform().Position().x, NormalStageData::McyPos(3).x);
}

TEST_F(BattleTest, Hero1008TriggersAreCountedAndHandedToLaterHeroes) {
  auto plan = Plan({{100, {0}}});
  plan->Hero1008Skill = 2;
  Start(plan);
  Hero* hero = battle->mercenarys[0].Get();
  EXPECT_EQ(hero->Hero1008SkillNum, 2);
  hero->Hero1008Show();
  hero->Hero1008Show();
  // The count is kept by the battle and not by the hero, which is why a hero who joins later can
  // be given it.
  EXPECT_EQ(battle->Hero1008ShowTimes, 2);
  Hero* later = battle->BronMercenary(PlayerData::Instance()->MercenaryDic[1002], NormalStageData::McyPos(2), 2);
  EXPECT_EQ(later->_hero1008SkillNum, 2);
}

TEST_F(BattleTest, Hero1020DeathLeavesTheSlotMapAtOnce) {
  Mercenary(1020, 103, 0, 10);
  PlayerData* player = PlayerData::Instance();
  player->BattleTeam[2] = 1020;
  Start(Plan({{100, {0}}}));
  ASSERT_TRUE(battle->mercenarys.count(2));
  Hero* h1020 = battle->mercenarys[2].Get();
  EXPECT_EQ(lanes->hero1020.Get(), h1020);
  h1020->heroDead();
  // Checked without a frame in between. The hero's object may still exist, but the slot map and
  // the lanes must let go of it at once, along with the share.
  EXPECT_EQ(battle->mercenarys.count(2), 0u);
  EXPECT_EQ(lanes->hero1020.Get(), nullptr);
  EXPECT_EQ(lanes->hero1020Share, 0.0f);
  EXPECT_EQ(player->MercenaryDic[1020].MercenaryStates, EMercenaryStates::DYING);
  battle->mercenarys[0]->heroDead();
  // The contrast: an ordinary hero's slot stays filled after death, so code going through the map
  // can meet heroes who are already dead.
  EXPECT_EQ(battle->mercenarys.count(0), 1u) << "other heroes stay until their objects go";
  EXPECT_EQ(player->MercenaryDic[1001].MercenaryStates, EMercenaryStates::DYING);
}

// A mercenary the server reports active with no hit points never dies on the
// field, and the zombies held at the last slot strike it for ever.
TEST_F(BattleTest, AnActiveMercenaryWithoutHitPointsStaysOffTheFieldAndTheBattleEnds) {
  PlayerData* player = PlayerData::Instance();
  player->MercenaryDic[1001].HP(0);
  player->MercenaryDic[1002].HP(0);
  player->BattleTeam = {{0, 1001}, {3, 1002}};  // slot 3 is the last of a lane-1 zombie's order
  BattleManager::Instance()->FCfactor = 1e6f;   // a zombie no hero could bring down
  Start(Plan({{0, {0}}}));
  EXPECT_TRUE(battle->mercenarys.empty());
  EXPECT_TRUE(log->Contains("mercenary 1002 is active with no hit points; it stays out of slot 3"));
  // The limit is 375 s of battle; it just keeps a battle that would not end from hanging the test.
  const int frames = StepUntil([&] { return battle->gameOver; }, 3000);
  EXPECT_TRUE(battle->gameOver) << "still fighting after " << frames << " frames";
  EXPECT_EQ(battle->reslutINT, 0) << "the zombie walked past the back line";
}

// A formation naming one mercenary twice fielded it twice, and every kill
// paid it once per slot.
TEST_F(BattleTest, AMercenaryNamedInTwoSlotsFightsInTheFirstAndEarnsOnce) {
  PlayerData* player = PlayerData::Instance();
  player->BattleTeam = {{0, 1002}, {1, 1001}, {3, 1001}};
  Start(Plan({{100, {0}}}));
  EXPECT_EQ(battle->mercenarys.size(), 2u);
  EXPECT_EQ(battle->mercenarys.count(3), 0u);
  // The second naming is cleared in the player's own formation too, so it does not come back in
  // the next battle.
  EXPECT_EQ(player->BattleTeam[3], 0);
  EXPECT_EQ(player->BattleTeam[1], 1001);
  EXPECT_TRUE(log->Contains("mercenary 1001 is named in slots 1 and 3; it fights in slot 1 only"));
  battle->AddExp(36);
  EXPECT_EQ(battle->fightedDic.Find(1001)->addExp, 36);
  EndAndSettle(true);
  ASSERT_EQ(LastSettlement().heroes.size(), 2u);
  // The row and the stored experience both show 36, where being paid per slot would give 72.
  EXPECT_EQ(LastSettlement().heroes[1].exp, 36);
  EXPECT_EQ(player->MercenaryDic[1001].Exp(), 150 + 36);
}

TEST_F(BattleTest, DestroyingTheBattleTakesItsHeroesAlong) {
  Start(Plan({{100, {0}}}));
  // Taken before the fight object goes, since the slot map dies with the battle.
  eng::Weak<eng::Object> heroObj(battle->mercenarys[0]->GetObject());
  eng::DestroyImmediate(logic);
  EXPECT_EQ(heroObj.Get(), nullptr);
  // The display still has its event, and calling it must not reach the destroyed battle; the pause
  // flag staying false shows that its listener is gone.
  fight->ClickPause(true);  // the display outlives the battle: nothing reaches the gone controller
  EXPECT_FALSE(BattleManager::Instance()->isPause);
}

}  // namespace
