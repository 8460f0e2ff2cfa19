#pragma once
// The wave plan of one battle as the server sent it, and the fixed
// battlefield geometry: the seven lane start points, the five formation
// stations and the three defence lines.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/messages/CommonRecords.h"
#include "platform/math.h"
#include "state/FightedHero.h"

class CMsgBattleMonsterInfo;

class NormalStageData {
 public:
  struct MonsterDropItem {
    int32_t id = 0;
    int32_t count = 0;
    int32_t functionType = 0;  // decides where the drop flies on the fight display
    std::string icon;
  };
  struct MonsterItem {
    float timef = 0;  // seconds to wait before this zombie
    int32_t time = 0;
    int32_t monterID = 0;   // monster table row
    int32_t monterNum = 0;  // running number in the plan: its byte in monsterState
    int32_t path = 0;       // lane 1..7
    eng::Vec3 postion{};
    std::vector<MonsterDropItem> DropItem;
  };
  struct MonsterWave {
    uint16_t id = 0;    // the server's group number
    float preTime = 0;  // seconds before the wave's first zombie
    std::vector<MonsterItem> monsters;
  };
  struct AllMonster {
    std::vector<MonsterWave> monsterWaves;
  };

  static constexpr eng::Vec3 ZombieLine1{18.48365f, -2.147742f, 5.581408f};
  static constexpr eng::Vec3 ZombieLine2{18.48365f, -1.98683f, 5.175233f};
  static constexpr eng::Vec3 ZombieLine3{18.48365f, -1.870089f, 4.883602f};
  static constexpr eng::Vec3 ZombieLine4{18.48365f, -1.665496f, 4.361754f};
  static constexpr eng::Vec3 ZombieLine5{18.48365f, -1.558816f, 4.093541f};
  static constexpr eng::Vec3 ZombieLine6{18.48365f, -1.371823f, 3.622f};
  static constexpr eng::Vec3 ZombieLine7{18.48365f, -1.288095f, 3.412661f};
  static constexpr eng::Vec3 McyStation0{-3.175489f, -1.455964f, 3.830112f};
  static constexpr eng::Vec3 McyStation1{-3.85909f, -2.073498f, 5.394242f};
  static constexpr eng::Vec3 McyStation2{-5.765881f, -1.761264f, 4.629816f};
  static constexpr eng::Vec3 McyStation3{-8.024383f, -2.073498f, 5.394242f};
  static constexpr eng::Vec3 McyStation4{-7.669413f, -1.455964f, 3.830113f};
  static constexpr float FLine = McyStation0.x;
  static constexpr float MLine = McyStation2.x;
  static constexpr float BLine = McyStation3.x;

  // An empty plan.
  NormalStageData() = default;
  // The plan of a monster-info message. A zombie whose number falls outside
  // its wave and a drop whose item has no row are logged and left out. An
  // opening-wave x that is not a number or lies outside the front line ..
  // the lanes' start is clamped into it (nan: to the lanes' start), said
  // once per stage.
  explicit NormalStageData(const CMsgBattleMonsterInfo& monsterInfo);

  // Spawn point: the first wave keeps the server's x on the lane's line,
  // later waves start at the lane's start point.
  eng::Vec3 GetPos(int32_t line, float x, bool isFirstWeave) const;
  // Start point of lane 1..7; the origin for any other number.
  static eng::Vec3 LinePos(int32_t pos);
  // Station of formation slot 0..4; the origin for any other number.
  static eng::Vec3 McyPos(int32_t pos);

  // The waves and state bytes the battle result reports; points into this
  // plan's monsterState, so the plan must outlive it.
  BattleStageResult Result() const;

  // Total planned time in seconds.
  float allTime() const { return static_cast<float>(_time) / 1000.0f; }

  int32_t MonsterNum = 0;
  AllMonster allMonster;
  // Drop lists offered to hero 1008's skill; never more than the lists held.
  int32_t Hero1008Skill = 0;
  std::vector<std::vector<MonsterDropItem>> Hero1008SkillDrop;
  std::vector<uint8_t> monsterState;  // one byte per zombie, 1 when built
  int32_t _time = 0;                  // ms

 private:
  static std::vector<MonsterDropItem> BuildDrops(std::span<const DropItem> items);
};
