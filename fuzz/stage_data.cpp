// Building a battle's wave plan from any monster-info payload. Whatever the
// zombie numbers say, each zombie's number must fall inside its own wave's
// share of the state list (the lanes write to that byte and the battle
// result sends the share back per wave), and the hero-1008 counter must
// never run past the drop lists held.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "state/NormalStageData.h"
#include "net/messages/BattleMessages.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every refused payload logs a line: hundreds of megabytes in minutes.
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::vector<uint8_t> body{static_cast<uint8_t>(GS2C_BATTLE_MONSTER_INFO & 0xFF),
                            static_cast<uint8_t>(GS2C_BATTLE_MONSTER_INFO >> 8)};
  body.insert(body.end(), data, data + size);
  CMsgBattleMonsterInfo msg;
  if (msg.ParseBytes(body, 0) < 0) return 0;
  const NormalStageData stage(msg);
  size_t offset = 0;
  for (const auto& wave : stage.allMonster.monsterWaves) {
    for (const auto& m : wave.monsters) {
      const auto n = static_cast<size_t>(m.monterNum);
      if (m.monterNum < 0 || n < offset || n >= offset + wave.monsters.size()) std::abort();
    }
    offset += wave.monsters.size();
  }
  if (offset != stage.monsterState.size() || static_cast<size_t>(stage.MonsterNum) != offset) std::abort();
  if (stage.Hero1008Skill < 0 || static_cast<size_t>(stage.Hero1008Skill) > stage.Hero1008SkillDrop.size())
    std::abort();
  if (stage._time < 0) std::abort();
  return 0;
}
