// Battles a hostile server starts: after a real login the client asks for a
// fight (29) as the pre-battle screen does, the loopback game server answers
// with a stage built to break it, and fixed frames run the fight to its end,
// its result (24) and the server's reply (16416) that settles it. Each stage
// must leave the client running: every frame within its bound of work, the
// line the fault calls for, and a battle that ends.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "battle/AccountVal.h"
#include "state/AirplaneData.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Gravity.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/SignalPlane.h"
#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/HolderFixture.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedBattle.h"
#include "support/StagePlans.h"
#include "world/RadioManager.h"

namespace {

using mftest::ByteVec;

constexpr double kDt = 1.0 / 30.0;
constexpr int32_t kPoint = 3000016;
constexpr uint8_t kResourcePointFight = 2;
constexpr int kFrameLimit = 3000;  // 100 s of battle

class HostileStage : public mftest::LoginFlowTest {
 protected:
  HostileStage() {
    game.OnRequest([this](mftest::ServerConnection& c, const mftest::ClientFrame& f) { server.Answer(game, c, f); });
  }
  ~HostileStage() override {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->MAccountVa.reset();
    bm->isPause = false;
  }

  // Logs in, then asks for the fight at kPoint; the server answers with `plan`.
  void AskForBattle(ByteVec plan) {
    Managers();
    LogInWith(std::vector<ByteVec>{});
    server.stage = std::move(plan);
    Subscription start = EventManager::Subscribe(
        EventNames::Battle::Start,
        [this](const std::shared_ptr<NormalStageData>& stage, const std::shared_ptr<AirplaneData>&) { stage_ = stage; });
    NetSender::Instance()->OnBattleStart(kResourcePointFight, kPoint);
    // The loopback needs real time to carry the request and the stage.
    for (int i = 0; i < 2500 && !stage_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      engine->Step(0);
    }
    ASSERT_NE(stage_, nullptr) << "no stage came for the battle start";
    EXPECT_EQ(server.starts, 1);
  }

  void Managers() {
    mftest::AddBattleManagers(holder);
  }

  // Heroes 1001 (slot 0) and 1002 (slot 1), 100 bullets, the point.
  static void Team() {
    PlayerData* player = PlayerData::Instance();
    for (auto [id, weapon, exp, hp] : {std::tuple{1001, 101, 150, 10}, std::tuple{1002, 102, 900, 5}}) {
      MercenaryData& m = player->MercenaryDic[id];
      m.SetMercenaryData(id, weapon, exp, 1, hp, 0, 0, 0, {});
      m.MercenaryStates = EMercenaryStates::ACTIVE;
    }
    player->BattleTeam = {{0, 1001}, {1, 1002}, {2, 0}, {3, 0}, {4, 0}};
    player->BasicData.Bullets(100);
    player->ResourcePointDic[kPoint].id = kPoint;
  }

  // The pre-battle set-up. With `everyShotLands` every draw is 0, so every
  // shot lands as a head shot; otherwise the draws come from a fixed seed.
  void SetUpAndStart(bool everyShotLands) {
    const mftest::FightLogic fight = mftest::PrepareResourcePointFight(*engine, stage_, kPoint, kDt);
    lanes = fight.lanes;
    battle = fight.battle;
    ASSERT_TRUE(fight.poolsLoaded) << "the fight's pools did not load";
    if (everyShotLands)
      engine->SetRandomSource(std::make_unique<mftest::ScriptedRandom>(std::deque<uint32_t>{}));
    else
      eng::Random::InitState(20261228);
    battle->InitBattle();
  }

  // Fixed frames until the battle is settled; `eachFrame` runs after each
  // frame. The frames the fight took, kFrameLimit when it did not end.
  int RunToSettlement(const std::function<void()>& eachFrame) {
    int settled = 0;
    Subscription account = EventManager::Subscribe(EventNames::Battle::Account, [&] { ++settled; });
    int frames = 0;
    for (; frames < kFrameLimit; ++frames) {
      engine->Step(kDt);
      eachFrame();
      if (BattleManager::Instance()->BattleState == EBattleState::ACCOUNT) break;
    }
    EXPECT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT) << "the battle did not end";
    for (int i = 0; i < 2500 && settled == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      engine->Step(0);
    }
    EXPECT_EQ(server.results, 1) << "the server got the result";
    EXPECT_EQ(settled, 1) << "the server's reply settled the battle";
    return frames;
  }

  // Zombies standing in the lanes now.
  size_t Standing() const {
    size_t n = 0;
    for (const auto& [lane, zombies] : lanes->allZombie) n += zombies.size();
    return n;
  }
  // Drop objects in flight now.
  size_t Flying() const {
    size_t n = 0;
    for (eng::Object* o : engine->RootObjects())
      if (Gravity* g = o->GetComponent<Gravity>(); g && g->flying()) ++n;
    return n;
  }

  mftest::ScriptedBattle server;
  std::shared_ptr<NormalStageData> stage_;
  MonsterManager* lanes = nullptr;
  Battle* battle = nullptr;
};

TEST_F(HostileStage, HugeDropsFlyAsAFewObjectsAndAreCreditedWhole) {
  AskForBattle(mftest::HugeDropPlan());
  Team();
  SetUpAndStart(true);
  size_t mostFlying = 0;
  const int frames = RunToSettlement([&] { mostFlying = std::max(mostFlying, Flying()); });
  EXPECT_LT(frames, kFrameLimit);
  EXPECT_GT(mostFlying, 0u) << "the drops flew";
  EXPECT_LE(mostFlying, 2u * MonsterManager::kMaxFlightsPerLine) << "two lines, each a bounded number of objects";
  EXPECT_LE(Globals::MResourceManager->_allObj["DropItem"].size(), 2u * MonsterManager::kMaxFlightsPerLine);
  EXPECT_TRUE(PlayerData::Instance()->BattleWin);

  PlayerData* player = PlayerData::Instance();
  const int32_t spent = BattleManager::Instance()->AmmoCostAll;
  EXPECT_GT(spent, 0);
  EXPECT_EQ(player->BasicData.Money(), 999999) << "the whole line, up to the store limit";
  EXPECT_EQ(player->BasicData.Bullets(), 99999 - spent) << "what the store limit let drop, less the shots";
  EXPECT_EQ(battle->ammoChange, 99899 - spent);
  EXPECT_EQ(player->ItemDic.count(1) + player->ItemDic.count(4), 0u);
}

TEST_F(HostileStage, ZombiesOffTheFieldAreClampedOntoItAndTheBattleEnds) {
  const float inf = std::numeric_limits<float>::infinity();
  AskForBattle(mftest::OffFieldPlan({std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3e38f, -3e38f}));
  EXPECT_EQ(log->Count("stands off the field"), 1);
  EXPECT_TRUE(log->Contains("zombie 0 of wave 1 at x nan on lane 1 stands off the field; 5 zombie positions"));
  Team();
  SetUpAndStart(false);
  bool offField = false;
  size_t most = 0;
  const int frames = RunToSettlement([&] {
    most = std::max(most, Standing());
    for (const auto& [lane, zombies] : lanes->allZombie)
      for (const Monster* z : zombies) {
        const float x = z->transform().Position().x;
        if (!std::isfinite(x) || x > NormalStageData::ZombieLine1.x || x < NormalStageData::BLine) offField = true;
      }
  });
  EXPECT_LT(frames, kFrameLimit);
  EXPECT_GT(frames, 30) << "not lost before a shot";
  EXPECT_EQ(most, 5u) << "all five came onto the field";
  EXPECT_FALSE(offField) << "every zombie stood between the lanes' start and the back line";
}

// No bound on the zombies standing at once: the release build holds the frame
// with the most a stage can carry (bench/battle_bench). A crowd of 700 due at
// once all stand, and the fight still runs to its end.
TEST_F(HostileStage, ACrowdDueAtOnceAllStandsAndTheBattleEnds) {
  constexpr size_t kCrowd = 700;
  AskForBattle(mftest::CrowdPlan(static_cast<int>(kCrowd)));
  Team();
  SetUpAndStart(false);
  size_t most = 0;
  const int frames = RunToSettlement([&] { most = std::max(most, Standing()); });
  EXPECT_LT(frames, kFrameLimit);
  EXPECT_EQ(most, kCrowd) << "every zombie of the wave stood at once";
  EXPECT_FALSE(PlayerData::Instance()->BattleWin);
  EXPECT_EQ(server.lastOutcome, 0) << "lost: the crowd walked past the back line";
}

}  // namespace
