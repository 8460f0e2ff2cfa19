/*
 * Fills the achievement dictionary: ReadRows hands every row to the lambda, which stores it under
 * its ID.
 */
#include "config/AchievementConfig.h"

#include "config/TableRows.h"
#include "platform/log.h"

bool AchievementConfig::Load(const TableRoot& root) {
  _dictAchievementObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    AchievementObject o;
    o.ID = r.Int("ID");
    o.Desc = r.Word("Desc", o.ID);
    o.Name = r.Word("Name", o.ID);
    o.Type = r.Byte("Type");
    o.Level = r.Byte("Level");
    o.RequireType = r.Byte("RequireType");
    const std::optional<std::string_view> para = r.Raw("RequirePara");
    // A missing or empty condition is only logged; the row is kept with an empty RequirePara, so
    // later readers must accept that.
    if (!para || para->empty()) eng::Log::Info("_achievementObj.RequirePara=null");
    o.RequirePara = para ? std::string(*para) : std::string();
    o.Front = r.Int("Front");
    o.Morale = r.Int("Morale");
    _dictAchievementObject.Set(o.ID, std::move(o));
  });
}
