#pragma once
// The icon of a flying item: an interface-atlas sprite drawn on the item's
// quad mesh. Setting the sprite's name maps the quad's texture coordinates
// to the sprite's rectangle and sizes the object to the sprite.
#include <string>

#include "platform/object.h"

class DropItemSprite : public eng::Component {
 public:
  static constexpr const char* ClassName = "DropItemSprite";
  // Template fields: "atlas" (path), "spriteSize", "unitWidth".
  void Configure(const nlohmann::json& fields) override;

  const std::string& spriteName() const { return spriteName_; }
  // Shows that atlas sprite; a name the atlas does not list is logged and
  // leaves the quad as it was.
  void spriteName(const std::string& name);

  std::string atlas;
  float spriteSize = 0.8f;
  float unitWidth = 78;  // atlas pixels per world unit

 private:
  std::string spriteName_;
  bool ownMesh_ = false;  // the quad is this object's own, not the template's
};
