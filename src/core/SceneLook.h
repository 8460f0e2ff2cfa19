#pragma once
// The battle look of one resource point and time of day (the battle look
// table's row): the scene template, its fog and its material colours. The
// table loads above the core, so the composition root wires the reader.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct SceneLook {
  int32_t Id = 0;  // resource point id x 100 + time of day (1..4)
  std::optional<std::string> SceneName;
  uint64_t FogColor = 0;  // low 32 bits: RRGGBBAA
  float FogStartDis = 0;
  float FogEndDis = 0;
  std::optional<std::string> MatColor;  // "child,RRGGBBAA;child,RRGGBBAA", as written

  using Reader = std::function<std::optional<SceneLook>(int32_t id)>;
  static void Wire(Reader reader);
  // The row of `id`; none when the table has none, or when no reader is
  // wired (said once).
  static std::optional<SceneLook> Find(int32_t id);
};
