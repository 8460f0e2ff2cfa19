/*
 * Turns each table row into a WeaponObject stored under its Id. Most columns are copied as they
 * are, but StrRatio is also split into the five integers of StrengthenRatio, so users of a loaded
 * row need not parse it.
 */
#include "config/WeaponConfig.h"

#include "config/TableRows.h"

#include <string_view>

#include "core/NumberText.h"

bool WeaponConfig::Load(const TableRoot& root) {
  _dictWeaponObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    WeaponObject o;
    o.Id = r.Int("Id");
    o.Name = r.Word("Name", o.Id);
    o.Type = r.Int("Type");
    o.WeaponRes = r.Int("WeaponRes");
    o.Attack = r.Int("Attack");
    o.AttackInc = r.Int("AttackInc");
    o.AtkFix = r.Float("AtkFix");
    o.AttackSpeed = r.Int("AttackSpeed");
    o.AttackSpdInc = r.Int("AttackSpdInc");
    o.Critical = r.Int("Critical");
    o.CriticalInc = r.Int("CriticalInc");
    o.AttackRange = r.Float("AttackRange");
    o.Cartridge = r.Int("Cartridge");
    o.ReloadTime = r.Int("ReloadTime");
    o.AmmoCost = r.Int("AmmoCost");
    o.AmmoFix = r.Float("AmmoFix");
    o.ProityType = r.Int("ProityType");
    o.ExplotionRadius = r.Float("ExplotionRadius");
    o.AverageAmount = r.Float("AverageAmount");
    o.Penetration = r.Int("Penetration");
    o.NextWeapon = r.Text("NextWeapon");
    o.StrItem = r.Int("StrItem");
    o.ReformItem = r.Int("ReformItem");
    // The chances are split while loading: five integers are required.
    o.StrRatio = r.Text("StrRatio");
    // The next line dereferences the optional, so this relies on Fail not returning.
    if (!o.StrRatio) r.Fail("StrRatio", "is missing");
    std::string_view rest = *o.StrRatio;
    for (int i = 0; i < 5; ++i) {
      // A null data pointer marks that the last piece was taken. With "50,40" the third pass stops
      // here, while a trailing comma leaves an empty but non-null view that goes on to ReadInt.
      // Pieces after the fifth are not looked at.
      if (rest.data() == nullptr) r.Fail("StrRatio", "has fewer than five chances");
      const size_t comma = rest.find(',');
      const std::string_view piece = rest.substr(0, comma);
      if (!RowReader::ReadInt(piece, o.StrengthenRatio[i]))
        r.Fail("StrRatio", "piece '" + std::string(piece) + "' is not an integer");
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    _dictWeaponObject.Set(o.Id, std::move(o));
  });
}
