/*
 * Loads achievement groups and unpacks each comma-separated BonusMorale text into one number per
 * level. A row that breaks a rule is reported through Fail, with the column and the reason.
 */
#include "config/AchievementGroupConfig.h"

#include <string_view>

#include "config/TableRows.h"
#include "core/NumberText.h"

bool AchievementGroupConfig::Load(const TableRoot& root) {
  _dictAchievementGroupObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    AchievementGroupObject o;
    o.ID = r.Int("ID");
    o.Name = r.Word("Name", o.ID);
    o.Icon = r.Text("Icon");
    o.MaxLevel = r.Int("MaxLevel");
    // Both limits are tested before the array is sized, because a negative value cast to size_t
    // would ask for an enormous allocation.
    if (o.MaxLevel < 0) r.Fail("MaxLevel", "is negative");
    if (o.MaxLevel > kLevelLimit) r.Fail("MaxLevel", "is beyond " + std::to_string(kLevelLimit));
    o.BonusMorale.assign(static_cast<size_t>(o.MaxLevel), 0);
    const std::optional<std::string_view> bonus = r.Raw("BonusMorale");
    if (!bonus) r.Fail("BonusMorale", "is missing");
    // One integer per level; fewer leave the last levels at 0. An empty text
    // is one empty piece.
    std::string_view rest = *bonus;
    // With MaxLevel 3, "5,10" gives 5, 10, 0; with MaxLevel 2, "5,10,20" fails at the third piece.
    for (size_t i = 0;; ++i) {
      const size_t comma = rest.find(',');
      const std::string_view piece = rest.substr(0, comma);
      if (i >= o.BonusMorale.size()) r.Fail("BonusMorale", "has more entries than MaxLevel");
      if (!RowReader::ReadInt(piece, o.BonusMorale[i]))
        r.Fail("BonusMorale", "= '" + std::string(*bonus) + "': entry " + std::to_string(i + 1) + " is not an integer");
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    _dictAchievementGroupObject.Set(o.ID, std::move(o));
  });
}
