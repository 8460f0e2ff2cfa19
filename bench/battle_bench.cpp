// One battle frame: five heroes on their stations and N zombies over the
// seven lanes with the fight display open. The zombies walk up, wait behind
// each other and strike the heroes in front; the heroes fire, reload and
// roll their hits, and the numbers and bars over the zombies follow. Heroes
// hold enough hit points and bullets for the run, and the two at the back,
// out of the zombies' reach, reload half a magazine apart, so one of them
// always fires while the others reload or take their blows. The dead are
// replaced at the back of their lane, so the lanes stay full and pooled
// bodies are reused.
// Only a lane's front zombie reaches a hero; the next one waits a gap of 1.2
// to 1.9 behind and needs up to some seven seconds to finish its idle clip,
// walk up and swing. At their full damage the heroes felled a zombie about
// every two seconds, and every few hundred battle seconds the fronts of most
// lanes fell within one such walk, leaving a second with no blow. Their
// damage is cut to a fraction, so one zombie falls in some fifteen seconds
// and the lanes nearly always hold several strikers.
// Measured per engine frame of a fixed 1/30 s. A run fails, rather than give
// a time, unless every second of it (and of the last ten seconds before it)
// saw a shot, a hit on a zombie and a zombie's strike; the counters give
// each per second of battle time.
//   BM_BattleFrame/100, /500, /1000: that many zombies
//   BM_BattleFrame/4680: the most a hostile stage was seen to stand at once
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/GameComponents.h"
#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/SignalPlane.h"
#include "config/DataTableManager.h"
#include "config/MercenaryConfig.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "state/WeaponData.h"
#include "ui/battle/UI_Fight.h"
#include "ui/framework/UIManager.h"

namespace {

constexpr double kDt = 1.0 / 30.0;
constexpr int kFramesPerSecond = 30;
constexpr int kSettleFrames = 600;       // the front rows reach the heroes
constexpr int kCheckedSettle = 300;      // the last seconds of it are checked too
constexpr float kGap = 1.5f;             // between two zombies of a lane at their spawn
constexpr int32_t kLevel = 5;            // the top body level
constexpr int32_t kHitValue = 100;       // a hit chance near 1 against these zombies' dodge
constexpr float kToughness = 10;         // the zombies' hit points and blows, so the front rows hold out and strike
constexpr float kFrontX = 1.0f;          // the first row starts a few steps from the heroes
constexpr int32_t kHeroHp = 1000000000;  // the heroes' rows: no run of blows fells them
constexpr float kHeroDamage = 0.15f;     // of the heroes' tuned damage: the fronts fall one at a time
const int32_t kHeroes[] = {1001, 1002, 1020, 1003, 1004};
const int32_t kZombies[] = {101, 102, 103};

// The shipped table has four mercenaries: a fifth, 1004, is a copy of 1001
// (its look and weapon) with a buff for a skill.
void AddFifthMercenary(DataTableManager* tables) {
  pugi::xml_document doc;
  doc.load_file((std::string(MF_ASSETS_DIR_BENCH) + "/Config/MercenaryConfig.xml").c_str());
  pugi::xml_node root = doc.document_element();
  pugi::xml_node copy = root.append_copy(root.find_child_by_attribute("Item", "ID", "1001"));
  copy.attribute("ID").set_value("1004");
  // Heroes of the shipped rows fall to a few dozen blows; these last the run.
  for (pugi::xml_node row : root.children("Item")) row.attribute("HP").set_value(kHeroHp);
  auto table = std::make_shared<MercenaryConfig>();
  table->Load(root);
  tables->_mSystemConfig._configs.insert_or_assign(std::string(MercenaryConfig::ClassName), table);
}

struct BattleWorld {
  explicit BattleWorld(int zombies) : tables(MF_ASSETS_DIR_BENCH) {
    RegisterGameComponents();
    eng::Engine& engine = tables.engine;
    eng::Object* holder = eng::FindObject("GlobalScripts");
    Globals::MSoundManager = holder->AddComponent<SoundManager>();
    Globals::MUIManager = holder->AddComponent<UIManager>();
    Globals::MTimeManager = holder->AddComponent<TimeManager>();
    tables.tables->InitDataTable();
    AddFifthMercenary(tables.tables);
    eng::Random::InitState(7);

    PlayerData::RestData();
    PlayerData* player = PlayerData::Instance();
    player->BattleTeam.clear();
    for (int slot = 0; slot < 5; ++slot) {
      const int32_t id = kHeroes[slot];
      MercenaryData& m = player->MercenaryDic[id];
      m.SetMercenaryData(id, 101, 0, kLevel, kHeroHp, 0, 0, 0, {});
      m.MercenaryStates = EMercenaryStates::ACTIVE;
      player->BattleTeam[slot] = id;
    }
    player->BasicData.Bullets(1000000000);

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
    Globals::MUIManager->AddUI<UI_Fight>();
    fight = Globals::MUIManager->GetUI<UI_Fight>();
    eng::Object* logic = engine.CreateObject("FIGHTLOGIC");
    lanes = logic->AddComponent<MonsterManager>();
    battle = logic->AddComponent<Battle>();
    bm->MMonsterManager = lanes;
    bm->MBattle = battle;
    bm->MHelicopter = logic->AddComponent<Helicopter>();
    bm->MSignalPlane = logic->AddComponent<SignalPlane>();
    battle->InitBattle();
    // Zombies at the heroes would end the fight as lost: the run is of the
    // fighting, so the line they must not pass is moved out of their reach.
    lanes->BLine = -1e9f;
    for (auto& [slot, weak] : battle->mercenarys)
      if (Hero* hero = weak.Get()) {
        ++heroes;
        // Sure of aim, so every second has hits among its few shots.
        // Their damage is a share of the tuning (a factor the buffs multiply
        // on), and as it sets the head shot chance too, few fronts fall together.
        if (HeroFightData* data = hero->heroFightData()) {
          data->hitValue = kHitValue;
          data->AttackBuff(data->AttackBuff() * kHeroDamage);
        }
        // Every other station starts with half a magazine, so the two back
        // heroes, whom no zombie reaches, reload half a magazine apart and
        // one of them always fires.
        if (const MercenaryData* m = hero->mercenaryData(); m && m->weapon && slot % 2 == 1)
          hero->clip = m->weapon->Cartridge() / 2;
        // After the lanes' own handler: the roll of this shot is the latest.
        hero->heroFire.Add([this](Hero*, bool ranged) {
          if (ranged) ++now.shots;
          if (lanes->attackTpye != EAttackType::Miss) ++now.hits;
          lanes->attackTpye = EAttackType::Miss;
        });
      }
    target = zombies;
    for (int i = 0; i < zombies; ++i) Spawn(1 + i % 7, kFrontX + static_cast<float>(i / 7) * kGap);
    for (int i = 0; i < kSettleFrames; ++i) {
      if (i == kSettleFrames - kCheckedSettle) seconds.clear();
      Frame();
    }
  }
  ~BattleWorld() {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->MAccountVa.reset();
    PlayerData::RestData();
  }

  // A zombie at `x` on `lane` (the first rows), or at the back of it: at its
  // far end, or behind the last one.
  void Spawn(int lane, std::optional<float> x = std::nullopt) {
    NormalStageData::MonsterItem item;
    item.monterID = kZombies[next % 3];
    item.path = lane;
    item.monterNum = next++ % static_cast<int32_t>(stage->monsterState.size());
    item.postion = NormalStageData::LinePos(item.path);
    const auto& list = lanes->allZombie[lane];
    if (x)
      item.postion.x = *x;
    else if (!list.empty())
      item.postion.x = std::max(item.postion.x, list.back()->transform().Position().x + kGap);
    Monster* mo = lanes->CreatOneZombie(item, kToughness, false);
    if (!mo) return;
    auto blow = std::move(mo->monsterAttack);
    mo->monsterAttack = [this, blow](Monster* m) {
      ++now.strikes;
      if (blow) blow(m);
    };
  }

  // Fills the shortest lanes up to the target.
  void Refill() {
    size_t alive = 0;
    for (const auto& [lane, list] : lanes->allZombie) alive += list.size();
    for (; alive < static_cast<size_t>(target); ++alive) {
      int shortest = 1;
      for (int lane = 2; lane <= 7; ++lane)
        if (lanes->allZombie[lane].size() < lanes->allZombie[shortest].size()) shortest = lane;
      Spawn(shortest);
    }
  }

  void Frame() {
    tables.engine.Step(kDt);
    Refill();
    if (++frames % kFramesPerSecond) return;
    seconds.push_back(now);
    total.shots += now.shots;
    total.hits += now.hits;
    total.strikes += now.strikes;
    now = {};
  }

  struct Tally {
    int64_t shots = 0, hits = 0, strikes = 0;
  };
  benchsupport::TableWorld tables;
  std::shared_ptr<NormalStageData> stage;
  MonsterManager* lanes = nullptr;
  Battle* battle = nullptr;
  UI_Fight* fight = nullptr;
  int heroes = 0;
  int target = 0;
  int next = 0;
  int frames = 0;
  Tally now, total;
  std::vector<Tally> seconds;  // one a battle second, checked from the end of the settling on
};

void BM_BattleFrame(benchmark::State& state) {
  BattleWorld world(static_cast<int>(state.range(0)));
  const BattleWorld::Tally before = world.total;
  const int framesBefore = world.frames;
  for (auto _ : state) world.Frame();
  if (world.battle->gameOver) state.SkipWithError("the battle ended during the run");
  if (!world.fight || world.heroes != 5) state.SkipWithError("no fight display or not five heroes");
  for (size_t s = 0; s < world.seconds.size(); ++s) {
    const BattleWorld::Tally& t = world.seconds[s];
    if (t.shots == 0 || t.hits == 0 || t.strikes == 0) {
      state.SkipWithError(("a second without a shot, a hit or a strike (second " + std::to_string(s) + ": " +
                           std::to_string(t.shots) + " shots, " + std::to_string(t.hits) + " hits, " +
                           std::to_string(t.strikes) + " strikes)")
                              .c_str());
      break;
    }
  }
  size_t alive = 0;
  for (const auto& [lane, list] : world.lanes->allZombie) alive += list.size();
  const double battleSeconds = (world.frames - framesBefore) * kDt;
  auto perSecond = [&](int64_t after, int64_t was) {
    return battleSeconds > 0 ? static_cast<double>(after - was) / battleSeconds : 0.0;
  };
  state.counters["zombies"] = static_cast<double>(alive);
  state.counters["shots_per_s"] = perSecond(world.total.shots, before.shots);
  state.counters["hits_per_s"] = perSecond(world.total.hits, before.hits);
  state.counters["strikes_per_s"] = perSecond(world.total.strikes, before.strikes);
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(4680)->Unit(benchmark::kMicrosecond);

}  // namespace
