#include "state/NormalStageData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
#include "net/messages/BattleMessages.h"
#include "platform/log.h"

namespace {

const ItemConfig* Items() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<ItemConfig>() : nullptr;
}

// The zombies of one group whose numbers stay inside the wave they build.
// A number indexes the wave's share of the state list, so it must be below
// the count of zombies the wave keeps; leaving one out shrinks that count,
// hence the repeat until every kept number fits.
std::vector<const BattleMonsterInfo*> KeptZombies(const BattleGroupMonsterInfo& group) {
  std::vector<const BattleMonsterInfo*> kept;
  kept.reserve(group.listMonster.size());
  for (const BattleMonsterInfo& m : group.listMonster) kept.push_back(&m);
  for (;;) {
    const size_t n = kept.size();
    auto out = std::stable_partition(kept.begin(), kept.end(), [n](const BattleMonsterInfo* m) { return m->wNo < n; });
    if (out == kept.end()) return kept;
    for (auto it = out; it != kept.end(); ++it)
      eng::Log::Warning("NormalStageData: zombie number " + std::to_string((*it)->wNo) + " of wave " +
                        std::to_string(group.wGroup) + " is outside the wave; left out");
    kept.erase(out, kept.end());
  }
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// The field an opening-wave zombie is put on: x from the front line to the
// lanes' start (the same x for every lane). Off it a zombie never arrives (nan, inf, 3e38 do not move by
// a step) or loses the battle before a shot (-inf, -3e38), and nan breaks
// the sort by x. True when x had to move.
bool OntoTheField(float& x) {
  constexpr float start = NormalStageData::ZombieLine1.x;
  const float onField = std::isnan(x) ? start : std::clamp(x, NormalStageData::FLine, start);
  if (onField == x) return false;
  x = onField;
  return true;
}

}  // namespace

NormalStageData::NormalStageData(const CMsgBattleMonsterInfo& monsterInfo) {
  Hero1008Skill = monsterInfo.wDropCount;
  int64_t time = 0;
  int32_t before = 0;  // zombies in the earlier waves
  int32_t waveNumber = 0;
  int32_t offField = 0;
  std::string firstOff;
  for (const BattleGroupMonsterInfo& group : monsterInfo.m_listBattleGroupMonsterInfo) {
    ++waveNumber;
    MonsterWave wave;
    wave.id = group.wGroup;
    wave.preTime = static_cast<float>(group.wPreTime) / 1000.0f;
    time += group.wPreTime;
    const bool first = waveNumber == 1;
    for (const BattleMonsterInfo* m : KeptZombies(group)) {
      ++MonsterNum;
      MonsterItem item;
      item.monterID = m->nMonsterId;
      item.monterNum = before + m->wNo;
      float x = m->fXPos;
      if (first && OntoTheField(x) && offField++ == 0)
        firstOff = "zombie " + std::to_string(m->wNo) + " of wave " + std::to_string(group.wGroup) + " at x " +
                   Number(m->fXPos) + " on lane " + std::to_string(m->byLine);
      item.postion = GetPos(m->byLine, x, first);
      item.path = m->byLine;
      item.timef = static_cast<float>(m->wTime) / 1000.0f;
      time += m->wTime;
      item.DropItem = BuildDrops(m->listItem);
      monsterState.push_back(1);
      wave.monsters.push_back(std::move(item));
    }
    // Only the opening wave stands on the field at once, so only its
    // spawn order follows the positions.
    if (first)
      std::stable_sort(wave.monsters.begin(), wave.monsters.end(),
                       [](const MonsterItem& a, const MonsterItem& b) { return a.postion.x < b.postion.x; });
    before += static_cast<int32_t>(wave.monsters.size());
    allMonster.monsterWaves.push_back(std::move(wave));
  }
  _time = static_cast<int32_t>(std::min<int64_t>(time, std::numeric_limits<int32_t>::max()));
  if (offField > 0)
    eng::Log::Warning("NormalStageData: " + firstOff + " stands off the field; " + std::to_string(offField) +
                      " zombie positions clamped to the field");
  for (const std::vector<DropItem>& list : monsterInfo.Hero1008Drops) Hero1008SkillDrop.push_back(BuildDrops(list));
  // The skill picks its lists by a counter that runs up to this number.
  const auto lists = static_cast<int32_t>(Hero1008SkillDrop.size());
  if (Hero1008Skill > lists) {
    eng::Log::Warning("NormalStageData: " + std::to_string(Hero1008Skill) + " hero-1008 drop lists announced, " +
                      std::to_string(lists) + " sent");
    Hero1008Skill = lists;
  }
}

std::vector<NormalStageData::MonsterDropItem> NormalStageData::BuildDrops(std::span<const DropItem> items) {
  std::vector<MonsterDropItem> drops;
  const ItemConfig* table = Items();
  for (const DropItem& d : items) {
    const ItemConfig::ItemObject* row = table ? table->GetConfigElementByID(d.nItemType) : nullptr;
    if (!row) {
      eng::Log::Error("did not found item " + std::to_string(d.nItemType));
      continue;
    }
    MonsterDropItem drop;
    drop.id = d.nItemType;
    drop.count = d.nItemNum;
    drop.icon = row->Icon.value_or("");
    drop.functionType = row->FuncType;
    drops.push_back(std::move(drop));
  }
  return drops;
}

eng::Vec3 NormalStageData::GetPos(int32_t line, float x, bool isFirstWeave) const {
  const eng::Vec3 start = LinePos(line);
  if (isFirstWeave) return {x, start.y, start.z};
  return start;
}

eng::Vec3 NormalStageData::LinePos(int32_t pos) {
  static constexpr std::array kLanes{ZombieLine1, ZombieLine2, ZombieLine3, ZombieLine4,
                                     ZombieLine5, ZombieLine6, ZombieLine7};
  if (pos < 1 || pos > static_cast<int32_t>(kLanes.size())) return {};
  return kLanes[static_cast<size_t>(pos - 1)];
}

eng::Vec3 NormalStageData::McyPos(int32_t pos) {
  static constexpr std::array kStations{McyStation0, McyStation1, McyStation2, McyStation3, McyStation4};
  if (pos < 0 || pos >= static_cast<int32_t>(kStations.size())) return {};
  return kStations[static_cast<size_t>(pos)];
}

BattleStageResult NormalStageData::Result() const {
  BattleStageResult r;
  r.waves.reserve(allMonster.monsterWaves.size());
  for (const MonsterWave& w : allMonster.monsterWaves) r.waves.push_back({w.id, w.monsters.size()});
  r.monsterState = monsterState;
  return r;
}
