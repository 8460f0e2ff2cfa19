/*
 * Turns a hero's skill text into numbers and gives skills their shared effects, target checks and
 * attack scaling. Parameter fields are split once on construction and parsed on each read, so a
 * bad field is logged each time it is asked for. Sounds and effects are optional: without their
 * manager they are skipped and the skill still runs. Monsters kept across time go through weak
 * handles, which are checked again before a hit.
 */
#include "battle/SkillSupport.h"

#include <cmath>

#include "battle/Monster.h"
#include "battle/units/Hero.h"
#include "battle/units/Tail.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/log.h"
#include "state/MercenaryData.h"

namespace skill {

SkillParms::SkillParms(const HeroFightData& data) : hero_(data.Hero) {
  for (std::string_view piece : numtext::Split(data.SkillParm, '|')) fields_.emplace_back(piece);
}

float SkillParms::F(size_t i) const {
  float v = 0;
  // The finite check matters because text such as "inf" or "nan" could otherwise parse and spread
  // through damage or timing.
  if (i < fields_.size() && numtext::TryParseFloat(numtext::Trim(fields_[i]), v) && std::isfinite(v)) return v;
  eng::Log::Error("hero " + std::to_string(hero_) + " skill parameter " + std::to_string(i) +
                  " is missing or not a number; it counts as 0");
  return 0;
}

int32_t SkillParms::I(size_t i) const { return numtext::SaturateToInt32(F(i)); }

std::string Extra(const HeroFightData& data, size_t i) {
  return i < data.SkillEffectExtra.size() ? data.SkillEffectExtra[i] : std::string();
}

void Play(const std::string& name) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(name);
}

void Play(const std::string& name, float time) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(name, time);
}

void Muzzle(const std::string& path, eng::Vec3 at) {
  ResourceManager* pools = Globals::MResourceManager.Get();
  if (!pools || path.empty()) return;
  // The return to the pool is booked right after creation, so callers have nothing to release.
  if (auto res = pools->PoolCreateObject(path, at)) pools->PoolDeleteObject(res, 1);
}

std::string WeaponTrace(const Hero* hero) {
  const MercenaryData* merc = hero->mercenaryData();
  return merc && merc->weapon ? merc->weapon->TraceEffect() : std::string();
}

void Tracer(const Hero* hero, const std::string& path, eng::Vec3 from, eng::Vec3 to) {
  ResourceManager* pools = Globals::MResourceManager.Get();
  if (!pools || path.empty()) return;
  auto res = pools->PoolCreateObject(path, from);
  if (!res) return;
  if (eng::Object* obj = res->obj.Get()) {
    if (ITail* tail = obj->GetComponent<ITail>()) tail->SetPos(from, to, hero->heroFightData()->AttackRange);
  }
  pools->PoolDeleteObject(res, 2);
}

std::vector<Hero*> AllHeroes() {
  std::vector<Hero*> out;
  // The tag alone is not enough: an object without a Hero component or without fight data is left
  // out, so callers may use FightData() unchecked.
  for (eng::Object* o : eng::FindObjectsWithTag("Mercenary"))
    if (Hero* h = o->GetComponent<Hero>(); h && h->FightData()) out.push_back(h);
  return out;
}

float SpanFactor(int32_t hero, float k) {
  if (std::isfinite(k) && k > 0) return k;
  eng::Log::Error("hero " + std::to_string(hero) + " skill factor " + std::to_string(k) +
                  " cannot be undone; the skill runs without it");
  return 1;
}

std::vector<eng::Weak<Monster>> Hold(const std::vector<Monster*>& zombies) { return {zombies.begin(), zombies.end()}; }

Monster* Standing(const eng::Weak<Monster>& w) {
  Monster* m = w.Get();
  // The order matters: the handle must resolve before the record and HP are read.
  return m && m->monsterData && m->HP > 0 ? m : nullptr;
}

int32_t ShieldOf(const Monster& m) { return m.monsterData ? m.monsterData->monster.Shield : 0; }

// The old buff is stored rather than divided back later, which avoids rounding drift. With a buff
// of 2 and k 1.5, hits see 3 and the destructor writes 2 again. Any other change to the buff
// inside the bracket is lost at its end.
AttackBracket::AttackBracket(HeroFightData& data, float k) : data_(data), before_(data.AttackBuff()) {
  if (k == 0 || !std::isfinite(k)) {
    eng::Log::Error("hero " + std::to_string(data.Hero) + " skill attack factor " + std::to_string(k) +
                    " is not usable; its hits keep their attack");
    k = 1;
  }
  data_.AttackBuff(before_ * k);
}

}  // namespace skill
