#include "config/EventLocationConfig.h"

#include "config/TableRows.h"

bool EventLocationConfig::Load(const TableRoot& root) {
  // "Des", the designer's label of the spot, is not read.
  _dictEventLocationObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    EventLocationObject o;
    o.ID = r.Int("ID");
    o.X = r.Float("X");
    o.Y = r.Float("Y");
    o.Radius = r.Float("Radius");
    _dictEventLocationObject.Set(o.ID, std::move(o));
  });
}
