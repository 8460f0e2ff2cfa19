#pragma once
// What hit resolution and the skills need of a hero on the field.
#include <cstdint>

#include "platform/math.h"

class HeroFightData;

class IHeroPosInfo {
 public:
  virtual ~IHeroPosInfo() = default;
  virtual int32_t pos() const = 0;  // formation slot 0..4
  virtual HeroFightData* heroFightData() const = 0;
  // World position of the weapon's muzzle; `second` is the second gun (hero 1023).
  virtual eng::Vec3 GetFirePos(bool second) const = 0;
  // Hero 1014 fires its skill from its child "youtong"; the others from the muzzle.
  virtual eng::Vec3 GetSkillFirePos() const = 0;
  virtual void ShowSkillEffect() {}
};
