/*
 * Stores each row under region and level packed into one integer: region 3 at level 12 becomes
 * 3012, while level 1000 would collide with region 4.
 */
#include "config/MainAreaConfig.h"

#include "config/TableRows.h"

bool MainAreaConfig::Load(const TableRoot& root) {
  _dictMainAreaObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MainAreaObject o;
    o.ID = r.Int("ID");
    o.Level = r.Int("Level");
    o.Food = r.Int("Food");
    o.Exp = r.Int("Exp");
    o.HP = r.Int("HP");
    o.Time = r.Float("Time");
    _dictMainAreaObject.Set(Key(o.ID, o.Level), std::move(o));
  });
}
