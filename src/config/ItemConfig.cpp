/*
 * Loads the items by Id, which is read first because the Name and Desc lookups take it; Function
 * stays text, to be interpreted by the code that uses the item.
 */
#include "config/ItemConfig.h"

#include "config/TableRows.h"

bool ItemConfig::Load(const TableRoot& root) {
  _dictItemObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ItemObject o;
    o.Id = r.Int("Id");
    o.Name = r.Word("Name", o.Id);
    o.Icon = r.Text("Icon");
    o.Desc = r.Word("Desc", o.Id);
    o.Type = r.Int("Type");
    o.FuncType = r.Int("FuncType");
    o.Function = r.Text("Function");
    o.Price = r.Int("Price");
    o.StoreLimit = r.Int("StoreLimit");
    o.Rank = r.Int("Rank");
    _dictItemObject.Set(o.Id, std::move(o));
  });
}
