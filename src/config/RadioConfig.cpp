/*
 * Fills the map of radio message kinds, keyed by the one-byte Type, which is read first because
 * both text lookups take it.
 */
#include "config/RadioConfig.h"

#include "config/TableRows.h"

bool RadioConfig::Load(const TableRoot& root) {
  _dictRadioObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    RadioObject o;
    o.Type = r.Byte("Type");
    o.Title = r.Word("Title", o.Type);
    o.Content = r.Word("Content", o.Type);
    o.CanIngnore = r.Int("CanIngnore");
    o.ShowFrame = r.Byte("ShowFrame");
    _dictRadioObject.Set(o.Type, std::move(o));
  });
}
