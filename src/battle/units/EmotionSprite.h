#pragma once
// The mood icon over a hero: one sprite of the mood atlas drawn on the quad
// mesh of its object.
#include <string>

#include "platform/object.h"

class EmotionSprite : public eng::Component {
 public:
  static constexpr const char* ClassName = "EmotionSprite";
  // Template fields: "atlas" (atlas path), "spriteSize", "unitWidth".
  void Configure(const nlohmann::json& fields) override;

  std::string atlas;       // the mood icons' atlas
  float spriteSize = 1;
  float unitWidth = 56;
  const std::string& spriteName() const { return _spriteName; }
  // Shows sprite `name` of the atlas on the quad (its texture coordinates and scale).
  void spriteName(const std::string& name);
  // (mood sprite: further members here)

 private:
  std::string _spriteName;
};
