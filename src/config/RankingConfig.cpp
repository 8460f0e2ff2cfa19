/*
 * Fills the map of ranking kinds. ID comes first in each row because the three localised texts are
 * looked up with it.
 */
#include "config/RankingConfig.h"

#include "config/TableRows.h"

bool RankingConfig::Load(const TableRoot& root) {
  _dictRankingObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    RankingObject o;
    o.ID = r.Int("ID");
    o.Name = r.Word("Name", o.ID);
    o.Desc = r.Word("Desc", o.ID);
    o.Unit = r.Word("Unit", o.ID);
    o.Rank = r.Int("Rank");
    _dictRankingObject.Set(o.ID, std::move(o));
  });
}
