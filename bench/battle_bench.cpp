// One battle frame: five heroes on their stations and N zombies over the
// seven lanes, walking, dazing behind each other and striking the heroes;
// every few frames the front-most zombie is killed by a hit and a new one
// comes in at the far end of a lane through the lanes' spawn, so pooled
// bodies are reused. Measured per engine frame of a fixed 1/30 s.
//   BM_BattleFrame/100: 100 zombies
//   BM_BattleFrame/500: 500 zombies
//   BM_BattleFrame/4680: the most a hostile stage was seen to stand at once
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/SignalPlane.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"

namespace {

constexpr double kDt = 1.0 / 30.0;
constexpr int kKillEvery = 3;  // frames between two kills
const int32_t kHeroes[] = {1001, 1002, 1020, 1003, 1001};
const int32_t kZombies[] = {101, 102, 103};

struct BattleWorld {
  explicit BattleWorld(int zombies) : tables(MF_ASSETS_DIR_BENCH) {
    RegisterGameComponents();
    eng::Engine& engine = tables.engine;
    eng::Object* holder = eng::FindObject("GlobalScripts");
    Globals::MSoundManager = holder->AddComponent<SoundManager>();
    Globals::MUIManager = holder->AddComponent<UIManager>();
    Globals::MTimeManager = holder->AddComponent<TimeManager>();
    tables.tables->InitDataTable();
    eng::Random::InitState(7);

    PlayerData::RestData();
    PlayerData* player = PlayerData::Instance();
    player->BattleTeam.clear();
    for (int slot = 0; slot < 5; ++slot) {
      // The shipped table has four mercenaries: the first stands in two slots.
      const int32_t id = kHeroes[slot];
      MercenaryData& m = player->MercenaryDic[id];
      m.SetMercenaryData(id, 101, 0, 1, 1000000000, 0, 0, 0, {});
      m.MercenaryStates = EMercenaryStates::ACTIVE;
      player->BattleTeam[slot] = id;
    }
    player->BasicData.Bullets(100);

    // One wave that never comes: the benchmark does the spawning.
    stage = std::make_shared<NormalStageData>();
    NormalStageData::MonsterWave never;
    never.id = 1;
    never.preTime = 1e9f;
    stage->allMonster.monsterWaves.push_back(never);
    stage->monsterState.assign(static_cast<size_t>(zombies) * 4, 1);

    BattleManager* bm = BattleManager::Instance();
    bm->RestBattleParams();
    bm->MStageData = stage;
    bm->MAccountVa = std::make_shared<AccountVal>(false, 0);
    bm->FightType = EFightType::RESOURCE_POINT;
    bm->FCfactor = 1;
    eng::Object* logic = engine.CreateObject("FIGHTLOGIC");
    lanes = logic->AddComponent<MonsterManager>();
    battle = logic->AddComponent<Battle>();
    bm->MMonsterManager = lanes;
    bm->MBattle = battle;
    bm->MHelicopter = logic->AddComponent<Helicopter>();
    bm->MSignalPlane = logic->AddComponent<SignalPlane>();
    battle->InitBattle();
    for (int i = 0; i < zombies; ++i) Spawn(i);
    // Let the field settle: the front rows reach the heroes and strike.
    for (int i = 0; i < 600; ++i) Frame();
  }
  ~BattleWorld() {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->MAccountVa.reset();
    PlayerData::RestData();
  }

  // A zombie at the far end of lane 1 + i % 7, spread along it.
  void Spawn(int i) {
    NormalStageData::MonsterItem item;
    item.monterID = kZombies[i % 3];
    item.path = 1 + i % 7;
    item.monterNum = next++ % static_cast<int32_t>(stage->monsterState.size());
    item.postion = NormalStageData::LinePos(item.path);
    item.postion.x += static_cast<float>(i / 7) * 1.5f;
    lanes->CreatOneZombie(item, 1, false);
  }

  void Frame() {
    tables.engine.Step(kDt);
    if (++frames % kKillEvery) return;
    if (Monster* front = lanes->FindFirstZombie()) {
      front->MonsterBeHit(nullptr, EAttackType::Normal, front->HP, "", front->transform().Position(), nullptr,
                          Monster::EBeHitType::Default, 1);
      Spawn(next);
    }
  }

  benchsupport::TableWorld tables;
  std::shared_ptr<NormalStageData> stage;
  MonsterManager* lanes = nullptr;
  Battle* battle = nullptr;
  int next = 0;
  int frames = 0;
};

void BM_BattleFrame(benchmark::State& state) {
  BattleWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) world.Frame();
  if (world.battle->gameOver) state.SkipWithError("the battle ended during the run");
  size_t alive = 0;
  for (const auto& [lane, list] : world.lanes->allZombie) alive += list.size();
  state.counters["zombies"] = static_cast<double>(alive);
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(500)->Arg(4680)->Unit(benchmark::kMicrosecond);

}  // namespace
