/*
 * Reads each collectible's row into an object and stores it under its ID, which is read first
 * because the Name and Desc lookups take it.
 */
#include "config/CollectionConfig.h"

#include "config/TableRows.h"

bool CollectionConfig::Load(const TableRoot& root) {
  _dictCollectionObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    CollectionObject o;
    o.ID = r.Int("ID");
    o.Name = r.Word("Name", o.ID);
    o.Icon = r.Text("Icon");
    o.Type = r.Int("Type");
    o.Desc = r.Word("Desc", o.ID);
    o.Rare = r.Int("Rare");
    o.RareInt = r.Int("RareInt");
    o.value = r.Int("Value");
    _dictCollectionObject.Set(o.ID, std::move(o));
  });
}
