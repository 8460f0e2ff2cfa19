/*
 * Reads each diary row and stores it under its ID, which the MainWord and Sign lookups need and
 * which therefore comes first.
 */
#include "config/DiaryConfig.h"

#include "config/TableRows.h"

bool DiaryConfig::Load(const TableRoot& root) {
  _dictDiaryObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    DiaryObject o;
    o.ID = r.Int("ID");
    o.MainWord = r.Word("MainWord", o.ID);
    o.Date = r.Text("Date");
    o.Image = r.Text("Image");
    o.Sign = r.Word("Sign", o.ID);
    _dictDiaryObject.Set(o.ID, std::move(o));
  });
}
