/*
 * Stores each row twice, in a map keyed by AreaID for lookups and in a list that keeps file order.
 */
#include "config/LocationAreaConfig.h"

#include "config/TableRows.h"

bool LocationAreaConfig::Load(const TableRoot& root) {
  _dictLocationAreaObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    LocationAreaObject o;
    o.AreaID = r.Int("AreaID");
    o.LocationID = r.Int("LocationID");
    o.Belong = r.Int("Belong");
    _dictLocationAreaObject.Set(o.AreaID, o);
    _listLocationAreaObject.push_back(o);
  });
}
