/*
 * Fills the stage map, taking only the "Id" and "FightAbilityFix" attributes from a row and using
 * the first as key.
 */
#include "config/NormalStageConfig.h"

#include "config/TableRows.h"

bool NormalStageConfig::Load(const TableRoot& root) {
  _dictMonsterObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    NormalStageObject o;
    o.ID = r.Int("Id");
    o.FightAbilityFix = r.Float("FightAbilityFix");
    _dictMonsterObject.Set(o.ID, std::move(o));
  });
}
