/*
 * Loads morale thresholds and finds the bonus for a morale by walking them in order.
 */
#include "config/AchievementConfigConfig.h"

#include "config/TableRows.h"

float AchievementConfigConfig::GetCriticalByMorale(int32_t morale, float below) const {
  float critical = below;
  for (const auto& [id, row] : _dictAchievementConfigObject) {
    // Relies on ascending thresholds. With 0, 100 and 300, morale 150 takes the second row's bonus
    // and stops at 300.
    if (row.Morale > morale) break;
    critical = row.Critical;
  }
  return critical;
}

bool AchievementConfigConfig::Load(const TableRoot& root) {
  _dictAchievementConfigObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    AchievementConfigObject o;
    o.ID = r.Int("ID");
    o.Critical = r.Float("Critical");
    o.Morale = r.Int("Morale");
    _dictAchievementConfigObject.Set(o.ID, std::move(o));
  });
}
