/*
 * Fills the map of zombie fighting values, one record per table row. Load sizes the map first, and
 * the ReadRows callback then reads the attributes by name and stores the finished record.
 */
#include "config/MonsterConfig.h"

#include "config/TableRows.h"

bool MonsterConfig::Load(const TableRoot& root) {
  _dictMonsterObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MonsterObject o;
    o.ID = r.Int("ID");
    o.Name = r.Text("Name");
    o.MonsterRes = r.Int("MonsterRes");
    o.MonsterType = r.Int("MonsterType");
    o.Attack = r.Int("Attack");
    o.AttackSpeed = r.Float("AttackSpeed");
    o.AttackRange = r.Float("AttackRange");
    o.HP = r.Int("HP");
    o.Shield = r.Int("Shield");
    o.Dodge = r.Int("Dodge");
    o.Recover = r.Float("Recover");
    o.HeavyHit = r.Float("HeavyHit");
    o.Speed = r.Float("Speed");
    o.EXP = r.Int("EXP");
    o.Rage = r.Int("Rage");
    // The key is copied out first, so it does not depend on the record that is moved in the same
    // call.
    const int32_t id = o.ID;
    _dictMonsterObject.Set(id, std::move(o));
  });
}
