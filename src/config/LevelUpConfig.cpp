/*
 * Turns an experience total into a fighting level and back, using the rows that Load stores by Id.
 * GetLevelByExp climbs from level 1, so Ids must run without gaps; GetProgressByExp builds on it
 * and on GetExpByLevel.
 */
#include "config/LevelUpConfig.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "config/TableRows.h"

bool LevelUpConfig::Load(const TableRoot& root) {
  _dictLevelUpObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    LevelUpObject o;
    o.Id = r.Int("Id");
    if (o.Id > maxLevel_) maxLevel_ = o.Id;
    o.EXP = r.Int("EXP");
    maxExp_ = o.EXP;
    _dictLevelUpObject.Set(o.Id, o);
  });
}

int32_t LevelUpConfig::GetLevelByExp(int32_t exp) const {
  int32_t level = 0;
  // The bound keeps level + 1 from overflowing.
  while (level < std::numeric_limits<int32_t>::max()) {
    const LevelUpObject* next = GetConfigElementByID(level + 1);
    if (!next || exp < next->EXP) break;
    ++level;
  }
  return level;
}

int32_t LevelUpConfig::GetExpByLevel(int32_t level) const {
  const LevelUpObject* row = GetConfigElementByID(level);
  if (!row) row = GetConfigElementByID(static_cast<int32_t>(_dictLevelUpObject.size()));
  if (!row)
    throw std::out_of_range("LevelUpConfig: no level " + std::to_string(level) + " and no top level " +
                            std::to_string(_dictLevelUpObject.size()));
  return row->EXP;
}

float LevelUpConfig::GetProgressByExp(int32_t exp) const {
  const int32_t level = GetLevelByExp(exp);
  const int32_t a = level > 0 ? GetExpByLevel(level) : 0;
  const int32_t b = GetExpByLevel(level + 1);
  // Past the top level GetExpByLevel falls back to the top row, so both thresholds match and the
  // division by zero is avoided. With thresholds 100 and 300, exp 150 gives 1 + 50/200 = 1.25 and
  // exp 300 gives 3.
  if (b == a) return static_cast<float>(level) + 1;
  return static_cast<float>(level + (static_cast<double>(exp) - a) / (static_cast<double>(b) - a));
}
