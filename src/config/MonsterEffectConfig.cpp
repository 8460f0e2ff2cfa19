/*
 * Fills the zombie effect map from its table, one fresh record per row. The record goes into the
 * map only after its last attribute has been read, so a row that raises an error on the way is not
 * stored.
 */
#include "config/MonsterEffectConfig.h"

#include "config/TableRows.h"

bool MonsterEffectConfig::Load(const TableRoot& root) {
  _dictMonsterEffectObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MonsterEffectObject o;
    o.Id = r.Int("Id");
    o.Name = r.Text("Name");
    o.Sound = r.Text("Sound");
    o.ResName = r.Text("ResName");
    o.NormalAttackEffect = r.Text("NormalAttackEffect");
    o.HeavyAttackEffect = r.Text("HeavyAttackEffect");
    o.AttackTargetEffect = r.Text("AttackTargetEffect");
    o.HeavyAttackTargetEffect = r.Text("HeavyAttackTargetEffect");
    o.Gender = r.Int("Gender");
    o.HP = r.Int("HP");
    o.Attack = r.Int("Attack");
    o.Speed = r.Int("Speed");
    o.Armor = r.Int("Armor");
    o.Dodge = r.Int("Dodge");
    o.Recover = r.Int("Recover");
    // The Desc lookup takes the row's Id, so Id has to be read before this line.
    o.Desc = r.Word("Desc", o.Id);
    o.Rank = r.Int("Rank");
    _dictMonsterEffectObject.Set(o.Id, std::move(o));
  });
}
