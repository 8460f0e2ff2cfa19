#pragma once
// A battle's surroundings without the battle screen: the managers holder with
// the real tables, the resource pools, the sounds and the interface manager;
// a "FIGHTLOGIC" object; the engine randomness seeded; frames stepped one
// physics step at a time; zombies spawned from their real templates.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/BattleManager.h"
#include "battle/Monster.h"
#include "core/SoundManager.h"
#include "support/HolderFixture.h"

class Battle;
class MonsterManager;
class NormalStageData;
class UIManager;

namespace mftest {

// The raw draw that makes eng::Random::Value() return `v` (for ScriptRandom).
inline uint32_t Draw(double v) { return static_cast<uint32_t>(v * 4294967295.0); }

// What the pre-battle screen does for a resource-point fight at `point` on
// `stage`, up to the start: the battle's fields, the "FIGHTLOGIC" object with
// its lanes, controller, helicopter and planes in that order, and the fight's
// pools loaded on frames of `dt`. The battle is then started with InitBattle.
struct FightLogic {
  eng::Object* logic = nullptr;
  MonsterManager* lanes = nullptr;
  Battle* battle = nullptr;
  bool poolsLoaded = false;
};
FightLogic PrepareResourcePointFight(eng::Engine& engine, std::shared_ptr<NormalStageData> stage, int32_t point,
                                     double dt);
// The managers a battle needs beside those of the login, added to `holder`
// where the globals have none.
void AddBattleManagers(eng::Object* holder);

class BattleTest : public HolderTest {
 protected:
  BattleTest();
  ~BattleTest() override;

  // One frame exactly one physics step long (the engine's fixed step).
  void Step() { engine->Step(engine->clock().fixedDeltaTime); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Frames of one physics step covering `seconds` of scaled time.
  void Seconds(double seconds);
  double StepLength() const { return engine->clock().fixedDeltaTime; }

  // A zombie of monster row `id` (its look row names its template) taken
  // from the pool at world `pos`, spawned by InitZombie with `fcP`. The
  // forward-x query answers `forwardX` (-1000: nobody ahead) and the death
  // callback counts into `deaths`; both may be replaced on the zombie.
  Monster* SpawnZombie(int32_t id, eng::Vec3 pos, bool upSide = false, float fcP = 1);
  float forwardX = -1000;
  int deaths = 0;

  // Sound names asked of the sound manager so far, oldest first.
  std::vector<std::string> Played() const { return {sound->played.begin(), sound->played.end()}; }

  SoundManager* sound = nullptr;
  UIManager* ui = nullptr;
  eng::Object* fightLogic = nullptr;
  BattleManager* battle = BattleManager::Instance();
};

}  // namespace mftest
