#pragma once
// What the hero skills share: their parameter fields, their effects and
// sounds, the heroes on the field, and the brackets that lift a hero's
// attack for some hits.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/HeroFightData.h"
#include "platform/math.h"
#include "platform/engine.h"
#include "platform/object.h"

class Hero;
class Monster;

namespace skill {

// The "|" fields of a hero's SkillParm (f0 is the trigger chance the hero
// itself reads). A missing or unreadable field is logged and reads 0, which
// every skill treats as "no effect": the skill row is wrong.
class SkillParms {
 public:
  explicit SkillParms(const HeroFightData& data);
  float F(size_t i) const;
  int32_t I(size_t i) const;
  // A duration written in ms, in seconds.
  float Ms(size_t i) const { return F(i) / 1000.0f; }

 private:
  int32_t hero_;
  std::vector<std::string> fields_;
};

// Extra effect i of the skill; empty when the row has none.
std::string Extra(const HeroFightData& data, size_t i);
void Play(const std::string& name);
void Play(const std::string& name, float time);
// A pooled effect at `at` for one second.
void Muzzle(const std::string& path, eng::Vec3 at);
// The hero's weapon tracer path; empty without a weapon.
std::string WeaponTrace(const Hero* hero);
// A pooled tracer from `from` toward `to`, for two seconds; none for an empty path.
void Tracer(const Hero* hero, const std::string& path, eng::Vec3 from, eng::Vec3 to);
// The heroes of the battle, as the scene tags them.
std::vector<Hero*> AllHeroes();
// A factor that spans time is divided back later: it must be a usable
// divisor, else it is logged and 1 is used.
float SpanFactor(int32_t hero, float k);
std::vector<eng::Weak<Monster>> Hold(const std::vector<Monster*>& zombies);
// A zombie held since launch that can still be hit: not gone, not fallen (a
// fallen body keeps its record while it fades).
Monster* Standing(const eng::Weak<Monster>& w);
// The zombie's shield as its row gives it; 0 without a record.
int32_t ShieldOf(const Monster& m);

// Multiplies the hero's attack by k for the hits inside the bracket. The hits
// are synchronous, so the value before is put back as it was, exactly. A
// factor of 0 or not a number is logged and its hits keep their attack.
class AttackBracket {
 public:
  AttackBracket(HeroFightData& data, float k);
  ~AttackBracket() { data_.AttackBuff(before_); }
  AttackBracket(const AttackBracket&) = delete;
  AttackBracket& operator=(const AttackBracket&) = delete;

 private:
  HeroFightData& data_;
  float before_;
};

// A fresh projectile component on a pooled object: a reused projectile must
// not fire the handlers of its previous flight.
template <class T>
T* FreshProjectile(eng::Object* obj) {
  for (T* old : obj->GetComponents<T>()) eng::DestroyImmediate(old);
  return obj->AddComponent<T>();
}

}  // namespace skill
