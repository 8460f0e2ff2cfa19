/*
 * Fills the helicopter level table: ReadRows calls the lambda per row, which reads five columns
 * and stores the object under its ID.
 */
#include "config/ArmedHelicopterConfig.h"

#include "config/TableRows.h"

bool ArmedHelicopterConfig::Load(const TableRoot& root) {
  _dictArmedHelicopterObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ArmedHelicopterObject o;
    o.ID = r.Int("ID");
    o.Atk = r.Int("Atk");
    o.MaxOil = r.Int("MaxOil");
    o.ReadyTime = r.Int("ReadyTime");
    o.MonsterPara = r.Float("MonsterPara");
    _dictArmedHelicopterObject.Set(o.ID, o);
  });
}
