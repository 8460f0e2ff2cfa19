/*
 * Loads the hunger levels and finds the one that applies to a hunger value. The search relies on
 * the rows' ascending order.
 */
#include "config/PopulationConfig.h"

#include "config/TableRows.h"

const PopulationConfig::PopulationObject* PopulationConfig::GetLevelByHunger(float hunger) const {
  // The comparison is strict: with bounds 10, 20 and 30, a hunger of 10 gives the second row and
  // 30 gives null.
  for (const auto& [id, row] : _dictPopulationObject)
    if (row.Hunger > hunger) return &row;
  return nullptr;
}

bool PopulationConfig::Load(const TableRoot& root) {
  _dictPopulationObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    PopulationObject o;
    o.ID = r.Int("ID");
    o.Desc = r.Word("Desc", o.ID);
    o.Effect1 = r.Word("Effect1", o.ID);
    o.Effect2 = r.Word("Effect2", o.ID);
    o.Effect3 = r.Word("Effect3", o.ID);
    o.Icon = r.Text("Icon");
    o.Hunger = r.Float("Hunger");
    // Each row overwrites both values, so they end up as the top level's.
    MaxHunger = o.Hunger;
    MaxLevel = o.ID;
    _dictPopulationObject.Set(o.ID, std::move(o));
  });
}
