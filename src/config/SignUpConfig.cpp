/*
 * Fills the sign-in prize map by ID. RealPrize and Icon may be null, while Name is looked up with
 * the ID.
 */
#include "config/SignUpConfig.h"

#include "config/TableRows.h"

bool SignUpConfig::Load(const TableRoot& root) {
  _dictSignUpObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    SignUpObject o;
    o.ID = r.Int("ID");
    o.RealPrize = r.Text("RealPrize");
    o.Icon = r.Text("Icon");
    o.Name = r.Word("Name", o.ID);
    o.Num = r.Int("Num");
    _dictSignUpObject.Set(o.ID, std::move(o));
  });
}
