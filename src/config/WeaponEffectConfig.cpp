/*
 * Copies each row's id and its texts into a WeaponEffectObject and stores it under Id. Only Id is
 * read as a number; the other columns go through Text, whose result is kept as an optional.
 */
#include "config/WeaponEffectConfig.h"

#include "config/TableRows.h"

bool WeaponEffectConfig::Load(const TableRoot& root) {
  _dictWeaponEffectObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    // A fresh object for each row, so no text carries over from the row before.
    WeaponEffectObject o;
    o.Id = r.Int("Id");
    o.ResName = r.Text("ResName");
    o.CriticalEffect = r.Text("CriticalEffect");
    o.HeadShotEffect = r.Text("HeadShotEffect");
    o.NormalAttackEffect = r.Text("NormalAttackEffect");
    o.MeleeCriticalEffect = r.Text("MeleeCriticalEffect");
    o.MeleeHeadShotEffect = r.Text("MeleeHeadShotEffect");
    o.MeleeNormalAttackEffect = r.Text("MeleeNormalAttackEffect");
    o.FireEffect = r.Text("FireEffect");
    o.FireEffectPoint = r.Text("FireEffectPoint");
    o.MeleeFireEffect = r.Text("MeleeFireEffect");
    o.MeleeFireEffectPoint = r.Text("MeleeFireEffectPoint");
    o.TraceEffect = r.Text("TraceEffect");
    o.ExplotionEffect = r.Text("ExplotionEffect");
    _dictWeaponEffectObject.Set(o.Id, std::move(o));
  });
}
