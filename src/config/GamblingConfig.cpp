/*
 * Loads the betting questions by ID and returns their texts as copies.
 */
#include "config/GamblingConfig.h"

#include "config/TableRows.h"

std::string GamblingConfig::ValueData(int32_t id) const {
  const GamblingObject* row = _dictConfigObject.Find(id);
  // A missing row and an empty text look the same to the caller; GetElemetByID tells them apart.
  return row ? row->Content : std::string();
}

std::string GamblingConfig::ValueResultContent(int32_t id) const {
  const GamblingObject* row = _dictConfigObject.Find(id);
  return row ? row->ResultContent : std::string();
}

bool GamblingConfig::Load(const TableRoot& root) {
  _dictConfigObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    GamblingObject o;
    o.ID = r.Int("ID");
    // The ID has to be read before this, as both text lookups take it.
    o.Content = r.Word("Content", o.ID);
    o.ResultContent = r.Word("ResultContent", o.ID);
    o.Para = r.Float("Para");
    _dictConfigObject.Set(o.ID, std::move(o));
  });
}
