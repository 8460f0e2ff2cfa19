#pragma once
// What the battle result reports: one record per hero that took part, and
// the stage's waves with the state byte of each of their zombies.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct FightedHero {
  FightedHero() = default;
  FightedHero(int32_t heroId, int32_t exp) : id(heroId), startExp(exp) {}

  int32_t id = 0;
  int32_t startExp = 0;  // experience on entering the battle
  int32_t addExp = 0;
  int32_t finallHp = 0;
  int32_t StartEmitonActivedCount = 0;  // moods activated before the battle
};

struct BattleStageResult {
  struct Wave {
    uint16_t id = 0;
    size_t monsterCount = 0;
  };
  std::vector<Wave> waves;
  // One byte per zombie of the waves, in wave order: 1 built, 0 killed or
  // never made.
  std::span<const uint8_t> monsterState;
};
