/*
 * Fills the map from a point's resource id to its preferred drop type, one pair per row.
 */
#include "config/ResourceConfig.h"

#include "config/TableRows.h"

bool ResourceConfig::Load(const TableRoot& root) {
  _dictAchievementObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ResourceObject o;
    o.ID = r.Int("ID");
    o.ResPrefer = r.Int("ResPrefer");
    _dictAchievementObject.Set(o.ID, std::move(o));
  });
}
