/*
 * Loads the rank rewards into a map keyed by the "ID" attribute, which is read first because the
 * Desc lookup takes it.
 */
#include "config/MilitaryRewardConfig.h"

#include "config/TableRows.h"

bool MilitaryRewardConfig::Load(const TableRoot& root) {
  _dictMilitaryObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MilitaryRewardObject o;
    o.Id = r.Int("ID");
    o.MaxRank = r.Int("MaxRank");
    o.Desc = r.Word("Desc", o.Id);
    o.Reward = r.Text("Reward");
    _dictMilitaryObject.Set(o.Id, std::move(o));
  });
}
