/*
 * Reads each training step and stores it under its ID; the row holds four integers, so moving it
 * would save nothing.
 */
#include "config/HeadShotTrainingConfig.h"

#include "config/TableRows.h"

bool HeadShotTrainingConfig::Load(const TableRoot& root) {
  _dictHeadShotTrainingObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    HeadShotTrainingObject o;
    o.ID = r.Int("ID");
    o.ItemID = r.Int("ItemID");
    o.Amount = r.Int("Amount");
    o.Time = r.Int("Time");
    _dictHeadShotTrainingObject.Set(o.ID, o);
  });
}
