/*
 * Loads the mastery rows under a combined type and level key and notes each type's highest level
 * in the same pass. For a type without rows, GetMaxWeaponMasterLv throws while GetMasterLvByExp
 * returns 0.
 */
#include "config/WeaponMasterConfig.h"

#include <stdexcept>
#include <string>

#include "config/TableRows.h"

bool WeaponMasterConfig::Load(const TableRoot& root) {
  _dictWeaponMasterObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    WeaponMasterObject o;
    o.Type = r.Int("Type");
    o.level = r.Int("level");
    o.Item = r.Int("Item");
    o.Exp = r.Int("Exp");
    // Rows may come in any level order: 1, 3, 2 leaves 3.
    auto [it, inserted] = maxLv.try_emplace(o.Type, o.level);
    if (!inserted && o.level > it->second) it->second = o.level;
    _dictWeaponMasterObject.Set(Key(o.Type, o.level), o);
  });
}

int32_t WeaponMasterConfig::GetMaxWeaponMasterLv(int32_t weaponType) const {
  auto it = maxLv.find(weaponType);
  if (it == maxLv.end())
    throw std::out_of_range("WeaponMasterConfig: no mastery levels for weapon type " + std::to_string(weaponType));
  return it->second;
}

int32_t WeaponMasterConfig::GetMasterLvByExp(int32_t wpType, int32_t exp) const {
  int32_t level = 0;
  // Ends at the first missing level: the table holds finitely many rows.
  for (;;) {
    const WeaponMasterObject* next = GetConfigElementByIndex(wpType, level + 1);
    // Meeting a threshold exactly counts: with thresholds 10, 30 and 60, 30 gives level 2.
    if (!next || exp < next->Exp) break;
    ++level;
  }
  return level;
}
