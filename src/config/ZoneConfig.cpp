/*
 * Stores each zone's localised name under its ID, which is read first because Word takes it.
 */
#include "config/ZoneConfig.h"

#include "config/TableRows.h"

bool ZoneConfig::Load(const TableRoot& root) {
  _dictZoneObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ZoneObject o;
    o.ID = r.Int("ID");
    o.Name = r.Word("Name", o.ID);
    _dictZoneObject.Set(o.ID, std::move(o));
  });
}
