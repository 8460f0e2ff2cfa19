/*
 * Reads world map areas into a map keyed by Id.
 */
#include "config/MapAreaConfig.h"

#include "config/TableRows.h"

bool MapAreaConfig::Load(const TableRoot& root) {
  _dictMapAreaObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MapAreaObject o;
    o.Id = r.Int("Id");
    o.Name = r.Word("Name", o.Id);
    o.Type = r.Int("Type");
    o.Location = r.Int("Location");
    o.Number = r.Int("Number");
    o.Desc = r.Text("Desc");
    o.Pic1 = r.Text("Pic1");
    o.Pic2 = r.Text("Pic2");
    o.Wild = r.Int("Wild") > 0;
    // Moving o leaves its integer Id unchanged, so the key is right whichever argument is
    // evaluated first.
    _dictMapAreaObject.Set(o.Id, std::move(o));
  });
}
