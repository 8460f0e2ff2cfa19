/*
 * Fills the hero effect map from its table. Load reserves room by the root's row count, then
 * ReadRows runs the callback, which builds a fresh record for a row, so no value carries over from
 * the row before.
 */
#include "config/MercenaryEffectConfig.h"

#include "config/TableRows.h"

bool MercenaryEffectConfig::Load(const TableRoot& root) {
  _dictMercenaryEffectObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MercenaryEffectObject o;
    o.Id = r.Int("Id");
    o.ResName = r.Text("ResName");
    o.Shape = r.Int("Shape");
    o.Attack2Fire = r.Float("Attack2Fire");
    o.Melee2Fire = r.Float("Melee2Fire");
    o.SkillDelay = r.Float("SkillDelay");
    o.SkillEffectDelay = r.Float("SkillEffectDelay");
    o.UniqueSkillEffect = r.Text("UniqueSkillEffect");
    o.UniqueSkillEffectExtra = r.Text("UniqueSkillEffectExtra");
    o.UniqueSkillIcon = r.Text("UniqueSkillIcon");
    o.DeadPos = r.Int("DeadPos");
    o.MultiAtkPara = r.Text("MultiAtkPara");
    // Moving the record leaves its integer Id unchanged, so the key holds whichever argument is
    // evaluated first.
    _dictMercenaryEffectObject.Set(o.Id, std::move(o));
  });
}
