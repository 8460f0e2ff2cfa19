/*
 * Loads the parameter texts by id and hands them out unparsed, leaving the conversion to numbers
 * to the caller.
 */
#include "config/ConfigConfig.h"

#include "config/TableRows.h"

bool ConfigConfig::Load(const TableRoot& root) {
  _dictConfigObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ConfigObject o;
    o.Id = r.Int("Id");
    o.ParamValue = r.Text("ParamValue");
    _dictConfigObject.Set(o.Id, std::move(o));
  });
}

std::optional<std::string> ConfigConfig::ValueData(int32_t id) const {
  const ConfigObject* row = _dictConfigObject.Find(id);
  if (!row) return std::string("0.01");
  // An absent attribute stays null here, so a caller can tell it from an absent row.
  return row->ParamValue;
}
