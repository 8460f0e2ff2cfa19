/*
 * Appends one localised text per row, reading ID first because Word takes it.
 */
#include "config/TipsConfig.h"

#include "config/TableRows.h"

bool TipsConfig::Load(const TableRoot& root) {
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ID = r.Int("ID");
    Tips.push_back(r.Word("Tips", ID));
  });
}
