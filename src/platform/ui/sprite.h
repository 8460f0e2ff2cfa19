#pragma once
// Sprites from atlases, textures, and sprite animations.
//
// An atlas is a data file <assets>/Resources/<path>.json:
//   { "size": [1024, 512], "texture": "UI/UIAtlas/Common",
//     "sprites": { "btn_ok": [0, 0, 120, 48], "icon_1001": [120, 0, 64, 64] } }
// listing each sprite's rectangle in the atlas picture: x, y (counted from
// the top), width, height in pixels. A sprite written [width, height] sits at
// the atlas's origin. "size" is the atlas picture's pixel size; without it the
// size is read from the texture "texture" (default: the atlas's own path),
// and stays unknown when there is none. Textures are PNG files
// (Resources::LoadTexture). Nothing is drawn: atlases and textures serve
// names, sizes and rectangles.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/ui/core.h"

namespace eng::ui {

// A sprite's place in its atlas picture, in pixels; y is counted from the top.
struct SpriteRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const SpriteRect&, const SpriteRect&) = default;
};

struct AtlasData {
  std::string path;
  std::string texture;                                 // resource path of the atlas picture
  int width = 0, height = 0;                           // the picture's pixel size; 0 when unknown
  std::map<std::string, std::pair<int, int>> sprites;  // name -> (width, height)
  std::map<std::string, SpriteRect> rects;             // name -> rectangle, the same names
  std::optional<SpriteRect> Rect(const std::string& sprite) const;
  // The picture's pixel size; none when unknown.
  std::optional<std::pair<int, int>> Size() const;
};

// A rectangle's edges as texture coordinates of its picture: u from the left,
// v from the bottom, both 0..1.
struct UVEdges {
  float left = 0, right = 1, bottom = 0, top = 1;
  friend bool operator==(const UVEdges&, const UVEdges&) = default;
};
// The edges of `rect` (y counted from the top) in a picture of `width` x
// `height` pixels; none when the picture size is not positive. Quads list
// their corners in their own orders, so they pick the corners from these.
std::optional<UVEdges> AtlasUV(const SpriteRect& rect, int width, int height);

namespace Atlases {
// The atlas at `path`, loaded once; null (warned once) when missing or malformed.
std::shared_ptr<const AtlasData> Load(const std::string& path);
void ClearCache();
}  // namespace Atlases

// Pixel size of the texture at `path`; none when it is missing or not a PNG.
std::optional<std::pair<int, int>> TextureSize(const std::string& path);

enum class SpriteType { Simple, Sliced, Tiled, Filled, Advanced };
enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class UISprite final : public UIWidget {
 public:
  using ConfiguredCopy = UISprite;
  std::string atlas;  // atlas path, e.g. "UI/UIAtlas/Common"
  SpriteType type = SpriteType::Simple;
  FillDirection fillDirection = FillDirection::Horizontal;
  bool invert = false;

  void Configure(const nlohmann::json& fields) override;
  const std::string& spriteName() const { return spriteName_; }
  void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // clamped to 0..1
  // The atlas lists the sprite.
  bool HasSprite() const;
  // Pixel size from the atlas; none when unknown.
  std::optional<std::pair<int, int>> SpriteSize() const;
  // The sprite's rectangle in the atlas picture; none when unknown.
  std::optional<SpriteRect> AtlasRect() const;
  // The atlas picture's pixel size; none when the atlas or its size is unknown.
  std::optional<std::pair<int, int>> AtlasSize() const;
  void MakePixelPerfect() override;
  const char* Kind() const override { return "Sprite"; }
  std::string Describe() const override;

 private:
  std::string spriteName_;
  float fillAmount_ = 1;
};

class UITexture final : public UIWidget {
 public:
  std::string mainTexture;       // resource path; empty: none
  float uvRect[4] = {0, 0, 1, 1};  // x, y, width, height
  void Configure(const nlohmann::json& fields) override;
  // The picture at mainTexture, loaded when the path changes; null when there
  // is none (the widget shows no picture).
  std::shared_ptr<const Texture> texture() const;
  // Shows a loaded texture (null: no picture); mainTexture becomes its path.
  void SetTexture(std::shared_ptr<const Texture> tex);
  void SetUVRect(float x, float y, float w, float h) {
    uvRect[0] = x;
    uvRect[1] = y;
    uvRect[2] = w;
    uvRect[3] = h;
  }
  void MakePixelPerfect() override;
  const char* Kind() const override { return "Texture"; }
  std::string Describe() const override { return mainTexture.empty() ? std::string() : "texture=" + mainTexture; }

 private:
  mutable std::shared_ptr<const Texture> loaded_;
  mutable std::string loadedPath_;
};

// Cycles the sprite of its object through the atlas sprites whose names start
// with namePrefix, in name order.
class UISpriteAnimation final : public Component {
 public:
  int framesPerSecond = 30;
  std::string namePrefix;
  bool loop = true;
  bool ignoreTimeScale = true;
  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override { ResetToBeginning(); }
  void Update() override;
  void ResetToBeginning();
  bool IsPlaying() const { return playing_; }
  int Frame() const { return frame_; }

 private:
  std::vector<std::string> Frames() const;
  double elapsed_ = 0;
  int frame_ = 0;
  bool playing_ = true;
};

}  // namespace eng::ui
