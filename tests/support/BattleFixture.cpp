/*
 * Sets up what a battle needs to run in a test without its screen. AddBattleManagers fills the
 * manager globals that are still empty, and PrepareResourcePointFight then resets the shared
 * BattleManager, builds the fight object and steps the engine until the pools are loaded. It reads
 * Globals::MResourceManager, so that manager must exist first. BattleTest is the fixture for tests
 * that spawn zombies themselves; since BattleManager outlives each test, its destructor clears the
 * fields that refer to the test's objects.
 */
#include "support/BattleFixture.h"

#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/MonsterManager.h"
#include "battle/units/Helicopter.h"
#include "battle/units/SignalPlane.h"
#include "config/DataTableManager.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/ScreenManager.h"
#include "core/SoundManager.h"
#include "ui/framework/UIManager.h"
#include "world/RadioManager.h"

namespace mftest {

void AddBattleManagers(eng::Object* holder) {
  if (!Globals::MResourceManager) Globals::MResourceManager = holder->AddComponent<ResourceManager>();
  if (!Globals::MDataTableManager) {
    Globals::MDataTableManager = holder->AddComponent<DataTableManager>();
    // Only a table manager created here is initialised; one already in the globals is used as it
    // stands.
    Globals::MDataTableManager->InitDataTable();
  }
  if (!Globals::MRadioManager) Globals::MRadioManager = holder->AddComponent<RadioManager>();
  if (!Globals::MSoundManager) Globals::MSoundManager = holder->AddComponent<SoundManager>();
}

FightLogic PrepareResourcePointFight(eng::Engine& engine, std::shared_ptr<NormalStageData> stage, int32_t point,
                                     double dt) {
  BattleManager* bm = BattleManager::Instance();
  // The reset has to precede the assignments below, or it could wipe the values they set.
  bm->RestBattleParams();
  bm->MStageData = std::move(stage);
  bm->SignalPlaneData = nullptr;
  bm->MAccountVa = std::make_shared<AccountVal>(false, 0);
  bm->ResPointID = point;
  bm->FightType = EFightType::RESOURCE_POINT;
  bm->FightMapType = EFightMapType::RedSecondary;
  bm->IsWild = false;
  bm->FCfactor = 1;
  FightLogic fight;
  fight.logic = engine.CreateObject("FIGHTLOGIC");
  fight.lanes = fight.logic->AddComponent<MonsterManager>();
  fight.battle = fight.logic->AddComponent<Battle>();
  bm->MMonsterManager = fight.lanes;
  bm->MBattle = fight.battle;
  bm->MHelicopter = fight.logic->AddComponent<Helicopter>();
  bm->MSignalPlane = fight.logic->AddComponent<SignalPlane>();
  fight.battle->AddResouse();
  ResourceManager* rm = Globals::MResourceManager.Get();
  // The limit of 200 frames keeps a load that never finishes from hanging the test. `poolsLoaded`
  // is then false, and the caller has to check it before starting the battle.
  for (int i = 0; i < 200 && rm->loadingFightRes(); ++i) engine.Step(dt);
  fight.poolsLoaded = !rm->loadingFightRes();
  return fight;
}

BattleTest::BattleTest() {
  tables->InitDataTable();  // the tuning parameters are read from the shipped table
  // A fixed seed makes the random draws repeat from run to run.
  eng::Random::InitState(20260522);
  sound = holder->AddComponent<SoundManager>();
  ui = holder->AddComponent<UIManager>();
  Globals::MSoundManager = sound;
  Globals::MUIManager = ui;
  IScreenManager::Install(ui);  // as the holder's root does
  fightLogic = engine->CreateObject("FIGHTLOGIC");
  Frames(1);
}

// Runs before the base fixtures take the engine down, so the shared manager lets go of this test's
// objects while they still exist.
BattleTest::~BattleTest() {
  battle->MBattle = nullptr;
  battle->MMonsterManager = nullptr;
  battle->MAccountVa.reset();
  battle->MStageData.reset();
  battle->isPause = false;
}

void BattleTest::Seconds(double seconds) {
  // Adding 0.5 rounds to the nearest step. With steps of 0.02, a quotient that comes out as
  // 49.9999 for one second still gives 50 steps, where plain truncation would give 49.
  const int n = static_cast<int>(seconds / StepLength() + 0.5);
  Steps(n);
}

// Goes from the monster row to its look row, from there to the template name and the pooled
// object. A broken link records a non-fatal failure and returns null, so the test body goes on and
// must check the pointer.
Monster* BattleTest::SpawnZombie(int32_t id, eng::Vec3 pos, bool upSide, float fcP) {
  const MonsterConfig::MonsterObject* row = tables->GetConfig<MonsterConfig>()->GetConfigElementByID(id);
  if (!row) {
    ADD_FAILURE() << "no monster row " << id;
    return nullptr;
  }
  const MonsterEffectConfig::MonsterEffectObject* look =
      tables->GetConfig<MonsterEffectConfig>()->GetConfigElementByID(row->MonsterRes);
  if (!look || !look->ResName) {
    ADD_FAILURE() << "no look row for monster " << id;
    return nullptr;
  }
  auto res = resources->PoolCreateObject("ZombiePrefab/" + look->ResName->str(), pos);
  eng::Object* obj = res ? res->obj.Get() : nullptr;
  Monster* zombie = obj ? obj->GetComponent<Monster>() : nullptr;
  if (!zombie) {
    ADD_FAILURE() << "no zombie template for monster " << id;
    return nullptr;
  }
  // The callbacks capture the fixture and read `forwardX` at each call, so a test may change it
  // while the zombie is alive.
  zombie->InitZombie(
      id, upSide, [this](Monster*) { ++deaths; }, [this](Monster*) { return forwardX; }, fcP, res);
  return zombie;
}

}  // namespace mftest
