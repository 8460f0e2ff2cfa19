// The hero's mood check.
#include "battle/units/Hero.h"

// (moods: scaffolding until the mood check is written)
void Hero::CheckMood(bool) {}
void Hero::CreatEmotion(int32_t) {}
void Hero::GainMood(int32_t, const char*) {}
