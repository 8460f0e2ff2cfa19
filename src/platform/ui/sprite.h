#pragma once
// Sprites from atlases, textures, and sprite animations.
//
// An atlas is a data file <assets>/Resources/<path>.json:
//   { "sprites": { "btn_ok": [120, 48], "icon_1001": [64, 64] } }
// listing each sprite's pixel size; a texture's pixel size is read from the
// PNG file <assets>/Resources/<path>.png. Both only serve sizes and names:
// nothing is drawn.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/core.h"

namespace eng::ui {

struct AtlasData {
  std::string path;
  std::map<std::string, std::pair<int, int>> sprites;  // name -> (width, height)
};

namespace Atlases {
// The atlas at `path`, loaded once; null (warned once) when missing or malformed.
std::shared_ptr<const AtlasData> Load(const std::string& path);
void ClearCache();
}  // namespace Atlases

// Pixel size of the PNG texture at <assets>/Resources/<path>.png; none when
// the file is missing or not a PNG.
std::optional<std::pair<int, int>> TextureSize(const std::string& path);

enum class SpriteType { Simple, Sliced, Tiled, Filled, Advanced };
enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class UISprite final : public UIWidget {
 public:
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
  void SetUVRect(float x, float y, float w, float h) {
    uvRect[0] = x;
    uvRect[1] = y;
    uvRect[2] = w;
    uvRect[3] = h;
  }
  void MakePixelPerfect() override;
  const char* Kind() const override { return "Texture"; }
  std::string Describe() const override { return mainTexture.empty() ? std::string() : "texture=" + mainTexture; }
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
