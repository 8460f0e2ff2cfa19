/*
 * Resolves a weapon id to its two config rows once, in the constructor, and answers every later
 * question from those rows and the stored level. Numbers come from the weapon row, resource and
 * effect names from the effect row that the weapon row points to. Either row can be null, so each
 * getter checks the one it reads and falls back to zero, null or a text without a name. The object
 * borrows the rows and does not free them.
 */
#include "state/WeaponData.h"

#include <charconv>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "platform/log.h"

namespace {

// A missing name gives the bare "Effects/", not an empty string, so a caller cannot detect a
// missing effect by testing for empty.
std::string EffectPath(const std::optional<std::string>& name) { return "Effects/" + name.value_or(""); }

}  // namespace

// Caps the level before any stat uses it: a level of 7 is stored as 5, and Attack and Critical
// then grow by five increments.
WeaponData::WeaponData(int32_t id, int32_t level) : ID(id), Level(level > kMaxLevel ? kMaxLevel : level) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (!tables) return;
  const WeaponConfig* weapons = tables->GetConfig<WeaponConfig>();
  weapon = weapons ? weapons->GetConfigElementByID(id) : nullptr;
  if (!weapon) {
    // 0 is the empty weapon a fight falls back on, not a missing row.
    if (id > 0) eng::Log::Error("no weapon row " + std::to_string(id));
    // The effect lookup below reads the weapon row, so it cannot go on without one.
    return;
  }
  const WeaponEffectConfig* effects = tables->GetConfig<WeaponEffectConfig>();
  // The effect row is keyed by the weapon row's WeaponRes, not by the weapon id. If it is missing,
  // the stats still work and just the resource and effect texts fall back.
  weaponEffcet = effects ? effects->GetConfigElementByID(weapon->WeaponRes) : nullptr;
}

std::string WeaponData::Name() const { return weapon ? weapon->Name : std::string(); }
std::string WeaponData::Icon() const { return ResName(); }
// A missing effect row and a row without a ResName both give an empty text. Icon returns this same
// string.
std::string WeaponData::ResName() const { return weaponEffcet ? weaponEffcet->ResName.value_or("") : std::string(); }
// With an Attack of 100, an AttackInc of 8 and level 3 this gives 124. Level 0 gives the row's
// plain value.
int32_t WeaponData::Attack() const { return weapon ? weapon->Attack + weapon->AttackInc * Level : 0; }
int32_t WeaponData::AttackSpeed() const { return weapon ? weapon->AttackSpeed : 0; }
float WeaponData::Range() const { return weapon ? weapon->AttackRange : 0.0f; }
float WeaponData::AverageAmount() const { return weapon ? weapon->AverageAmount : 0.0f; }
int32_t WeaponData::BasicCartridge() const { return weapon ? weapon->Cartridge : 0; }
int32_t WeaponData::Cartridge() const { return weapon ? weapon->Cartridge : 0; }
int32_t WeaponData::ReloadTime() const { return weapon ? weapon->ReloadTime : 0; }
// The row's value before the level's share, which Critical adds.
int32_t WeaponData::BasicCritical() const { return weapon ? weapon->Critical : 0; }
int32_t WeaponData::Critical() const { return weapon ? weapon->Critical + weapon->CriticalInc * Level : 0; }
int32_t WeaponData::AmmoCost() const { return weapon ? weapon->AmmoCost : 0; }
float WeaponData::AmmoFix() const { return weapon ? weapon->AmmoFix : 0.0f; }
float WeaponData::AtkFix() const { return weapon ? weapon->AtkFix : 0.0f; }
float WeaponData::ExplotionRadius() const { return weapon ? weapon->ExplotionRadius : 0.0f; }
int32_t WeaponData::Penetration() const { return weapon ? weapon->Penetration : 0; }
int32_t WeaponData::StrengthenItem() const { return weapon ? weapon->StrItem : 0; }
int32_t WeaponData::ReformItem() const { return weapon ? weapon->ReformItem : 0; }
// Borrowed from the weapon row; test for null before indexing.
const int32_t* WeaponData::StrengthenRatio() const { return weapon ? weapon->StrengthenRatio : nullptr; }
// Without a row the result is 0, which matches no enumerator, so a switch over the type needs a
// path for it. The row's number is cast unchecked; WeaponType works the same way.
WeaponData::EWeaponAttackType WeaponData::WeaponAttackType() const {
  return static_cast<EWeaponAttackType>(weapon ? weapon->ProityType : 0);
}
WeaponData::EWeaponType WeaponData::WeaponType() const { return static_cast<EWeaponType>(weapon ? weapon->Type : 0); }
std::string WeaponData::FireEffectPoint() const {
  return weaponEffcet ? weaponEffcet->FireEffectPoint.value_or("") : std::string();
}

// A missing effect row is passed on as an absent name, so it ends in the same bare prefix as a row
// that leaves the field out. The getters down to ExplotionEffect follow this pattern.
std::string WeaponData::CriticalEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->CriticalEffect : std::nullopt);
}
std::string WeaponData::HeadShotEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->HeadShotEffect : std::nullopt);
}
std::string WeaponData::NormalAttackEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->NormalAttackEffect : std::nullopt);
}
std::string WeaponData::MeleeCriticalEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->MeleeCriticalEffect : std::nullopt);
}
std::string WeaponData::MeleeHeadShotEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->MeleeHeadShotEffect : std::nullopt);
}
std::string WeaponData::MeleeNormalAttackEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->MeleeNormalAttackEffect : std::nullopt);
}
std::string WeaponData::TraceEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->TraceEffect : std::nullopt);
}
std::string WeaponData::ExplotionEffect() const {
  return EffectPath(weaponEffcet ? weaponEffcet->ExplotionEffect : std::nullopt);
}
// Unlike the effect getters above, this one returns a truly empty text when the row, the field or
// its content is missing, so callers can test for it.
std::string WeaponData::FireEffect() const {
  if (!weaponEffcet || !weaponEffcet->FireEffect || weaponEffcet->FireEffect->empty()) return {};
  return "Effects/" + *weaponEffcet->FireEffect;
}

// Splits the row's list at '|' and keeps order and duplicates: "12||x|15" gives 12 and 15. A
// weapon without a row or without a list gives an empty vector.
std::vector<int32_t> WeaponData::NextWeapon() const {
  std::vector<int32_t> out;
  if (!weapon || !weapon->NextWeapon) return out;
  for (std::string_view part : numtext::Split(*weapon->NextWeapon, '|')) {
    int32_t id = 0;
    // The whole entry must be digits with an optional minus sign; blanks are not trimmed, so " 15"
    // is dropped as well.
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // An empty or malformed entry names no weapon; skip it rather than offer id 0.
    if (ec == std::errc{} && end == part.data() + part.size()) out.push_back(id);
  }
  return out;
}
