// The zombie-group spawn grammar on any text: it either parses or raises
// ConfigError, and every lane it keeps is one decimal digit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/MonsterGroupConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MonsterGroupConfig::MonsterGroupObject row;
  try {
    MonsterGroupConfig::FormatMonsterList(row, std::string(reinterpret_cast<const char*>(data), size));
  } catch (const ConfigError&) {
    return 0;
  }
  for (const auto& spawn : row.SpawnList) {
    if (spawn.Path < 0 || spawn.Path > 9 || spawn.MonsterList.empty()) std::abort();
  }
  return 0;
}
