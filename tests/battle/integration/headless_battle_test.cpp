// A whole battle without its screens: a real login delivers the wave plan,
// the pre-battle set-up builds the fight's logic object, frames of a fixed
// length run it to its end, and the scripted game server decrypts the
// result request the client sends.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdio>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "state/AirplaneData.h"
#include "battle/BattleManager.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/SignalPlane.h"
#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/BattleFixture.h"
#include "support/HolderFixture.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"
#include "support/StagePlans.h"
#include "ui/battle/SPUI_Fight.h"
#include "ui/battle/UI_Fight.h"
#include "world/RadioManager.h"

namespace {

using mftest::ByteVec;
using mftest::Bytes;
using mftest::Frame;

constexpr double kDt = 1.0 / 30.0;
constexpr int32_t kPoint = 3000016;
constexpr uint64_t kSeed = 20261228;
constexpr int kFrameLimit = 3000;  // 100 s of battle

// The wave plan (support/StagePlans.h); the second wave's runner is still
// walking when the battle is lost.
ByteVec Plan() { return mftest::TwoRunnerWavesPlan(); }

// Two runners out of reach on lanes 2 and 6, and half a second later a third
// from the far end of lane 4: nobody near the heroes at the start.
ByteVec FightPlan() {
  Bytes plan;
  plan.u16(2).u16(0);
  plan.u16(1).u16(0).u16(2);
  plan.u16(0).u16(0).i32(102).f32(8.0f).u8(2).u8(0);
  plan.u16(1).u16(0).i32(102).f32(8.0f).u8(6).u8(0);
  plan.u16(2).u16(500).u16(1);
  plan.u16(0).u16(250).i32(102).f32(0.0f).u8(4).u8(0);
  return Frame(16437, plan);
}

// A runner near the heroes, and half a second later three more close behind
// one another from the far end of lane 4: each waits on the gap it drew to
// the one ahead.
ByteVec QueuePlan() {
  Bytes plan;
  plan.u16(2).u16(0);
  plan.u16(1).u16(0).u16(1);
  plan.u16(0).u16(0).i32(102).f32(0.0f).u8(4).u8(0);
  plan.u16(2).u16(500).u16(3);
  plan.u16(0).u16(250).i32(102).f32(0.0f).u8(4).u8(0);
  plan.u16(1).u16(550).i32(102).f32(0.0f).u8(4).u8(0);
  plan.u16(2).u16(850).i32(102).f32(0.0f).u8(4).u8(0);
  return Frame(16437, plan);
}

class HeadlessBattle : public mftest::LoginFlowTest {
 protected:
  HeadlessBattle() {
    game.OnRequest([this](mftest::ServerConnection&, const mftest::ClientFrame& f) {
      if (f.id != 24) return;
      std::lock_guard lock(mu_);
      results_.push_back(f.plain);
    });
  }
  ~HeadlessBattle() override {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->MAccountVa.reset();
    bm->isPause = false;
  }

  // Logs in on the current client; the wave plan arrives with "Battle.Start".
  void LogInForBattle(const ByteVec& plan = Plan()) {
    Managers();
    stage_.reset();
    Subscription start = EventManager::Subscribe(
        EventNames::Battle::Start,
        [this](const std::shared_ptr<NormalStageData>& stage, const std::shared_ptr<AirplaneData>&) { stage_ = stage; });
    LogInWith({plan});
    ASSERT_NE(stage_, nullptr) << "no battle start in the login";
  }

  // The managers the battle needs beside those of the login.
  void Managers() {
    mftest::AddBattleManagers(holder);
  }

  // The player's side: two heroes, 1001 in slot 0 (10 HP) and 1002 in slot 1 (5 HP).
  void Team() {
    PlayerData* player = PlayerData::Instance();
    Mercenary(1001, 101, 150, 10);
    Mercenary(1002, 102, 900, 5);
    player->BattleTeam = {{0, 1001}, {1, 1002}, {2, 0}, {3, 0}, {4, 0}};
    player->BasicData.Bullets(100);
    player->ResourcePointDic[kPoint].id = kPoint;
  }
  static void Mercenary(int32_t id, int32_t weapon, int32_t exp, int32_t hp) {
    MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
    m.SetMercenaryData(id, weapon, exp, 1, hp, 0, 0, 0, {});
    m.MercenaryStates = EMercenaryStates::ACTIVE;
  }

  // What the pre-battle screen does, up to the start of the fight;
  // `beforeStart` runs just before the battle creates its heroes.
  void SetUpAndStart(const std::function<void()>& beforeStart = {}) {
    const mftest::FightLogic fight = mftest::PrepareResourcePointFight(*engine, stage_, kPoint, kDt);
    logic = fight.logic;
    lanes = fight.lanes;
    battle = fight.battle;
    ASSERT_TRUE(fight.poolsLoaded) << "the fight's pools did not load";
    // Frames from here on start on a physics step, whatever the login's
    // real-time frames left over, and draw from a known seed.
    const auto& clock = engine->clock();
    engine->Step(clock.fixedTime + clock.fixedDeltaTime - clock.time);
    eng::Random::InitState(kSeed);
    if (beforeStart) beforeStart();
    battle->InitBattle();
  }

  // The heroes hold their fire: their target search finds nobody, so the
  // zombies have the field to themselves. Nor do the blows change their mood,
  // so the records carry the blows alone.
  void HoldFire() {
    for (const auto& [slot, hero] : battle->mercenarys) {
      Hero* h = hero.Get();
      if (!h) continue;
      h->findMonster = [](Hero*) { return Hero::EState::Idle; };
      h->positiveMoodRate = 0;
      h->negaitiveMoodRate = 0;
    }
  }

  // Fixed frames until the result request reached the server; its plain bytes.
  ByteVec RunToResult(const std::function<void(int)>& eachFrame = {}) {
    const size_t before = Results();
    for (int frame = 0; frame < kFrameLimit; ++frame) {
      if (eachFrame) eachFrame(frame);
      engine->Step(kDt);
      if (BattleManager::Instance()->BattleState == EBattleState::ACCOUNT) break;
    }
    EXPECT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT) << "the battle did not end";
    // The request is on its way; the loopback needs real time to carry it.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mu_);
        if (results_.size() > before) return results_.back();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      engine->Step(0);
    }
    ADD_FAILURE() << "the server got no result request";
    return {};
  }

  size_t Results() {
    std::lock_guard lock(mu_);
    return results_.size();
  }

  eng::Object* logic = nullptr;
  MonsterManager* lanes = nullptr;
  Battle* battle = nullptr;
  std::shared_ptr<NormalStageData> stage_;

 private:
  std::mutex mu_;
  std::vector<ByteVec> results_;
};

std::string Hex(const ByteVec& b) {
  std::string out;
  char buf[4];
  for (uint8_t c : b) {
    std::snprintf(buf, sizeof buf, "%02x ", c);
    out += buf;
  }
  return out;
}

// One hero record as the server reads it: id, experience, hit points, mood,
// then the six statistics (kills first), then no new moods.
Bytes& HeroRecord(Bytes& b, int32_t id, int32_t exp, int32_t hp, int32_t kills) {
  b.i32(id).i32(exp).i32(hp).i32(0);
  b.i32(kills).i32(0).i32(0).i32(0).i32(0).i32(0);
  return b.u8(0);
}

// Result, bullets 0, score 0, no hero-1008 lists, no helicopter call, two
// groups (1: two zombies, 2: one), then the heroes in the order they were placed.
ByteVec Expected(int16_t result, std::initializer_list<uint8_t> wave1, uint8_t wave2, int32_t exp1001,
                 int32_t hp1001, int32_t exp1002, int32_t hp1002, int32_t kills1001 = 0) {
  Bytes b;
  b.u16(24).i32(kPoint).i16(result).i32(0).i32(0).u16(0).i32(0).u16(2).u16(2);
  b.u16(1).u16(2).raw(wave1);
  b.u16(2).u16(1).u8(wave2);
  HeroRecord(b, 1001, exp1001, hp1001, kills1001);
  HeroRecord(b, 1002, exp1002, hp1002, 0);
  return b;
}

TEST_F(HeadlessBattle, ZombiesKillTheHeroesWalkPastTheBackLineAndTheLossIsReported) {
  LogInForBattle();
  Team();
  SetUpAndStart();
  HoldFire();
  ASSERT_EQ(battle->mercenarys.size(), 2u);
  const ByteVec sent = RunToResult();
  EXPECT_EQ(Hex(sent), Hex(Expected(0, {1, 1}, 1, 150, 0, 900, 0)))
      << "lost: no zombie killed, both heroes at 0 hit points";
  EXPECT_EQ(PlayerData::Instance()->MercenaryDic[1001].HP(), 0) << "killed by the blows, not by the end";
  EXPECT_EQ(PlayerData::Instance()->MercenaryDic[1002].HP(), 0);
  EXPECT_FALSE(PlayerData::Instance()->BattleWin);
}

TEST_F(HeadlessBattle, ZombieKilledByAHitClearsItsStateByteAndCountsItsDrop) {
  LogInForBattle();
  Team();
  SetUpAndStart();
  HoldFire();
  Monster* front = lanes->FindFirstZombie();
  ASSERT_NE(front, nullptr);
  ASSERT_EQ(front->Path(), 7);
  Hero* shooter = battle->mercenarys[0].Get();
  ASSERT_NE(shooter, nullptr);
  front->MonsterBeHit(shooter, EAttackType::Normal, front->HP, "", front->transform().Position(), nullptr,
                      Monster::EBeHitType::Default, 0);
  EXPECT_NE(lanes->FindFirstZombie(), front) << "a dead zombie leaves its lane at once";
  EXPECT_EQ(stage_->monsterState[0], 0);
  EXPECT_EQ(lanes->allDropItem.Find(4) ? *lanes->allDropItem.Find(4) : 0, 2);
  const ByteVec sent = RunToResult();
  // The runner's 12 experience went to both heroes of the team, the kill to the shooter.
  EXPECT_EQ(Hex(sent), Hex(Expected(0, {0, 1}, 1, 150 + 12, 0, 900 + 12, 0, 1)));
}

TEST_F(HeadlessBattle, EscapeThroughTheFightDisplayIsReportedWithTheHeroesAlive) {
  LogInForBattle();
  Team();
  ui->AddUI<UI_Fight>();
  UI_Fight* fight = ui->GetUI<UI_Fight>();
  ASSERT_NE(fight, nullptr);
  ASSERT_NE(fight->spui, nullptr);
  SetUpAndStart();
  HoldFire();
  ASSERT_EQ(battle->uiFight(), static_cast<IFightView*>(fight));
  int32_t blow = 0;
  bool escaped = false;
  const ByteVec sent = RunToResult([&](int) {
    // The player runs at the first blow: the escape button, then the box's OK.
    if (escaped || PlayerData::Instance()->MercenaryDic[1001].HP() == 10) return;
    escaped = true;
    Monster* front = lanes->FindFirstZombie();
    ASSERT_NE(front, nullptr);
    blow = front->monsterData->Attack();
    fight->ClickEcspe(fight->spui->BT_Escape);
    EXPECT_TRUE(BattleManager::Instance()->isPause) << "the box pauses the battle";
    eng::Object* ok = fight->spui->FR_MessageBoxTwo->Find("BT_OK");
    eng::ui::UIEventListener::Get(ok)->onClick(ok);
  });
  auto* exit = fight->spui->BT_Escape->GetComponent<eng::ui::BoxCollider>();
  EXPECT_FALSE(exit->Enabled()) << "the way out shuts with the end of the battle, and stays shut after the resume";
  EXPECT_FALSE(BattleManager::Instance()->isPause);
  ASSERT_GT(blow, 0);
  const int32_t left = PlayerData::Instance()->MercenaryDic[1001].HP();
  EXPECT_EQ(left, 10 - blow) << "one blow before the escape, none after it";
  EXPECT_EQ(Hex(sent), Hex(Expected(-1, {1, 1}, 1, 150, left, 900, 5)));
}

TEST_F(HeadlessBattle, TheHeroesOwnLoopsShootTheWavesDownFrameByFrame) {
  LogInForBattle(FightPlan());
  Team();
  PlayerData* player = PlayerData::Instance();
  // Even tempers: no mood can come, so no mood changes a rate mid-fight.
  for (int32_t id : {1001, 1002})
    for (auto& [type, trend] : player->MercenaryDic[id].moodTrend) trend = 0;
  SetUpAndStart([&] {
    // Every draw 0: every hit lands, as a head shot.
    engine->SetRandomSource(std::make_unique<mftest::ScriptedRandom>(std::deque<uint32_t>{}));
  });
  ASSERT_EQ(battle->mercenarys.size(), 2u);
  const auto killed = [&] {
    return static_cast<int>(std::count(stage_->monsterState.begin(), stage_->monsterState.end(), 0));
  };
  // The lanes' handler was wired first, so here the shot has been resolved.
  int frameNow = 0;
  std::vector<int> shotFrames, killedAtShot, shooters;
  for (const auto& [slot, weak] : battle->mercenarys) {
    Hero* hero = weak.Get();
    ASSERT_NE(hero, nullptr);
    hero->heroFire.Add([&, hero](Hero*, bool normal) {
      EXPECT_TRUE(normal);
      shotFrames.push_back(frameNow);
      killedAtShot.push_back(killed());
      shooters.push_back(hero->heroFightData()->Hero);
    });
  }
  std::vector<int> deathFrames;  // the frame whose step saw the death
  const ByteVec sent = RunToResult([&](int frame) {
    for (int k = killed(); static_cast<int>(deathFrames.size()) < k;) deathFrames.push_back(frame - 1);
    frameNow = frame;
  });
  // Three shots, each of them a kill in the frame it was fired.
  EXPECT_THAT(killedAtShot, ::testing::ElementsAre(1, 2, 3));
  EXPECT_THAT(shooters, ::testing::ElementsAre(1001, 1002, 1001));
  EXPECT_EQ(deathFrames, shotFrames);
  ASSERT_EQ(shotFrames.size(), 3u);
  EXPECT_LT(shotFrames[0], shotFrames[1]) << "the zombies fall one after the other";
  EXPECT_TRUE(player->BattleWin);

  // Won, three bullets, score 0, no hero-1008 lists, no helicopter call, both
  // groups cleared; the heroes untouched, each runner's 12 experience to both,
  // kills and head shots to the shooters.
  Bytes b;
  b.u16(24).i32(kPoint).i16(1).i32(3).i32(0).u16(0).i32(0).u16(2).u16(2);
  b.u16(1).u16(2).u8(0).u8(0);
  b.u16(2).u16(1).u8(0);
  b.i32(1001).i32(150 + 36).i32(10).i32(0).i32(2).i32(0).i32(2).i32(0).i32(0).i32(0).u8(0);
  b.i32(1002).i32(900 + 36).i32(5).i32(0).i32(1).i32(0).i32(1).i32(0).i32(0).i32(0).u8(0);
  EXPECT_EQ(Hex(sent), Hex(b));
}

TEST_F(HeadlessBattle, SameSeedStageAndInputsSendTheSameResult) {
  // The heroes fight: their shots and the hit rolls draw from the seed, and
  // the runners queue on the gaps they drew, so every draw shows in the walk.
  std::vector<std::pair<int, bool>> shots[2];
  std::vector<float> walked[2];  // every standing zombie's x, frame by frame
  ByteVec sent[2];
  for (int run = 0; run < 2; ++run) {
    if (run == 1) RebuildClient();
    LogInForBattle(QueuePlan());
    Team();
    SetUpAndStart();
    int frameNow = 0;
    for (const auto& [slot, weak] : battle->mercenarys)
      if (Hero* hero = weak.Get()) hero->heroFire.Add([&, run](Hero*, bool normal) { shots[run].push_back({frameNow, normal}); });
    sent[run] = RunToResult([&](int frame) {
      frameNow = frame;
      for (const auto& [lane, zombies] : lanes->allZombie)
        for (Monster* m : zombies) walked[run].push_back(m->transform().Position().x);
    });
    ASSERT_EQ(Results(), static_cast<size_t>(run + 1));
  }
  EXPECT_FALSE(shots[0].empty());
  EXPECT_EQ(shots[0], shots[1]) << "the same shots in the same frames";
  EXPECT_EQ(walked[0], walked[1]) << "the zombies walked and queued alike";
  EXPECT_EQ(sent[0], sent[1]);
}

}  // namespace
