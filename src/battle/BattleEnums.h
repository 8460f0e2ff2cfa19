#pragma once
// Small vocabulary shared by the battle's actors, its score and its screens.
#include <cstdint>
#include <string>

// The outcome of one hit roll; also the style of a floating number.
enum class EAttackType : int32_t { Miss = 0, Normal = 1, Critical = 2, HeadShot = 3 };

// The name of a hero's EHero member ("Hero1001" for hero 1001): the key of
// its line in the battle score.
inline std::string EHeroName(int32_t heroId) { return "Hero" + std::to_string(heroId); }
