// The hero's combat loop: clip queue, decision, firing and skill rolls.
#include "battle/units/Hero.h"

// (combat loop: scaffolding until the loop is written)
void Hero::GetTargetEnemy() {}
void Hero::FindMonster() {}
void Hero::PlayAttack() {}
void Hero::PlayMelee() {}
void Hero::PlayRelaod() {}
void Hero::PlayIdle() {}
void Hero::PlaySkill() {}
void Hero::Fire(bool) {}
bool Hero::RandUniqueSkill() const { return false; }
void Hero::Hero1009Skill() {}
void Hero::StartLoops() {}
eng::Routine Hero::AnimationLoop() { co_return; }
eng::Routine Hero::SkillLoop() { co_return; }
eng::Routine Hero::StartFire(bool) { co_return; }
eng::Routine Hero::Skill(float, float) { co_return; }
eng::Routine Hero::SkillEffect(float) { co_return; }
