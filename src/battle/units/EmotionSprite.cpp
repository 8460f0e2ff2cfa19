#include "battle/units/EmotionSprite.h"

#include <nlohmann/json.hpp>

#include "core/Registration.h"

MF_COMPONENT(EmotionSprite);

// (mood sprite: scaffolding until the quad is drawn)
void EmotionSprite::Configure(const nlohmann::json& fields) {
  atlas = fields.value("atlas", atlas);
  spriteSize = fields.value("spriteSize", spriteSize);
  unitWidth = fields.value("unitWidth", unitWidth);
}

void EmotionSprite::spriteName(const std::string& name) { _spriteName = name; }
