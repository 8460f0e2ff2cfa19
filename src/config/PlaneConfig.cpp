/*
 * Stores the aircraft settings as raw texts and parses one of them, row 9, into the MinX and MaxX
 * range while loading. Other settings are left for the caller to interpret through
 * GetConfigElementByID.
 */
#include "config/PlaneConfig.h"

#include <stdexcept>
#include <string_view>

#include "config/TableRows.h"
#include "core/NumberText.h"

bool PlaneConfig::Load(const TableRoot& root) {
  _dictPlaneObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    PlaneObject o;
    o.ID = r.Int("ID");
    o.Config = r.Text("Config");
    const int32_t id = o.ID;
    const PlaneObject& row = _dictPlaneObject.Set(id, std::move(o));
    // This leaves only the callback for the current row.
    if (row.ID != 9) return;
    // "left,right" in whole numbers; the row stays in the table when it is bad.
    const std::string_view text = row.Config ? std::string_view(*row.Config) : std::string_view();
    const size_t comma = text.find(',');
    int32_t left = 0, right = 0;
    if (!row.Config || comma == std::string_view::npos)
      r.Fail("Config", "of setting 9 needs two integers 'left,right'");
    // The second number ends at a further comma, if there is one: "3,12,7" gives 3 and 12.
    if (!RowReader::ReadInt(text.substr(0, comma), left) ||
        !RowReader::ReadInt(text.substr(comma + 1, text.find(',', comma + 1) - comma - 1), right))
      r.Fail("Config", "= '" + std::string(text) + "' of setting 9 is not two integers");
    // Both ends are set only after both numbers have parsed, so a bad text never changes just one
    // of them.
    MinX = static_cast<float>(left);
    MaxX = static_cast<float>(right);
  });
}

// Returns a reference to the stored text, so it stays tied to the table's row.
const std::optional<TableText>& PlaneConfig::GetConfigElementByID(int32_t id) const {
  const PlaneObject* row = _dictPlaneObject.Find(id);
  if (!row) throw std::out_of_range("PlaneConfig: no setting " + std::to_string(id));
  return row->Config;
}
