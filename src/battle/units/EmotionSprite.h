#pragma once
// The mood icon over a hero: one sprite of the mood atlas drawn on the quad
// mesh (MeshFilter) of its object.
//
// The quad's four vertices take, in order, the sprite's bottom right, top
// right, top left and bottom left corners (the bubble templates list the
// quad's vertices in that order). The horizontal coordinate is
// divided by twice the atlas height, so the atlas picture must be twice as
// wide as high. The object's scale is the sprite's pixel size over
// `unitWidth`, times `spriteSize`.
#include <set>
#include <string>

#include "platform/object.h"

class EmotionSprite : public eng::Component {
 public:
  static constexpr const char* ClassName = "EmotionSprite";
  // Template fields: "atlas" (atlas path), "spriteSize", "unitWidth".
  void Configure(const nlohmann::json& fields) override;

  std::string atlas;  // the mood icons' atlas
  float spriteSize = 1;
  float unitWidth = 56;
  // The sprite shown now; empty before the first one.
  const std::string& spriteName() const { return _spriteName; }
  // Shows sprite `name` of the atlas on the quad (its texture coordinates and
  // scale). A missing atlas, sprite or quad is logged once and changes nothing.
  void spriteName(const std::string& name);

 private:
  std::string _spriteName;
  std::set<std::string> reported_;  // what this icon has already logged
  void ReportOnce(const std::string& message);
};
