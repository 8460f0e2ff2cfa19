/*
 * Reads atlas descriptions from JSON, keeps each result in one process-wide cache, and answers
 * size and rectangle queries from it for sprite widgets and sprite animations. Sprites store only
 * an atlas path and a sprite name and look both up again on every query, so changing either takes
 * effect at the next call. Texture widgets instead keep their loaded picture and the path it came
 * from. The animation picks names from the atlas of the sprite on its own object and writes the
 * current one back to that sprite.
 */
#include "platform/ui/sprite.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/config.h"

namespace eng::ui {
namespace {

// Keyed by the full file name rather than the atlas path, so a different assets folder gets its
// own entries. A null value means that loading was tried and failed.
std::unordered_map<std::string, std::shared_ptr<const AtlasData>>& AtlasCache() {
  static std::unordered_map<std::string, std::shared_ptr<const AtlasData>> cache;
  return cache;
}

std::string ResourceFile(const std::string& path, const char* ext) {
  return Application::AssetsPath() + "/Resources/" + path + ext;
}

}  // namespace

namespace Atlases {

std::shared_ptr<const AtlasData> Load(const std::string& path) {
  if (path.empty()) return nullptr;
  const std::string file = ResourceFile(path, ".json");
  auto& cache = AtlasCache();
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  // Stays null until the whole document has been read, so an error halfway through never hands out
  // a partly filled atlas.
  std::shared_ptr<const AtlasData> result;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Warning("Atlas not found: " + path);
  } else {
    // A missing "sprites" entry, a wrong value type and the size checks below all throw, and end
    // in the one warning at the catch.
    try {
      std::stringstream buf;
      buf << in.rdbuf();
      const auto doc = nlohmann::json::parse(buf.str());
      auto data = std::make_shared<AtlasData>();
      data->path = path;
      data->texture = doc.value("texture", path);
      for (const auto& [name, r] : doc.at("sprites").items()) {
        if (!r.is_array() || (r.size() != 2 && r.size() != 4))
          throw std::runtime_error("sprite '" + name + "' must be [width, height] or [x, y, width, height]");
        const SpriteRect rect = r.size() == 4
                                    ? SpriteRect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()}
                                    : SpriteRect{0, 0, r[0].get<int>(), r[1].get<int>()};
        // Both maps are filled together, so a name found in one is also in the other.
        data->rects[name] = rect;
        data->sprites[name] = {rect.width, rect.height};
      }
      // A stated size wins, and the texture is loaded only without one. If neither gives a size,
      // width and height stay 0 and Size() returns none.
      if (const auto it = doc.find("size"); it != doc.end()) {
        if (!it->is_array() || it->size() != 2) throw std::runtime_error("'size' must be [width, height]");
        data->width = (*it)[0].get<int>();
        data->height = (*it)[1].get<int>();
      } else if (auto tex = Resources::LoadTexture(data->texture)) {
        data->width = tex->width;
        data->height = tex->height;
      }
      result = data;
    } catch (const std::exception& e) {
      Log::Warning("Atlas '" + path + "' is malformed: " + e.what());
    }
  }
  // Failures are stored as null too, so a file added or repaired later is not seen until
  // ClearCache().
  cache[file] = result;  // a missing atlas is reported once
  return result;
}

// Atlases already handed out stay valid, because their holders share ownership; only later loads
// read the files again.
void ClearCache() { AtlasCache().clear(); }

}  // namespace Atlases

std::optional<SpriteRect> AtlasData::Rect(const std::string& sprite) const {
  auto it = rects.find(sprite);
  if (it == rects.end()) return std::nullopt;
  return it->second;
}

std::optional<std::pair<int, int>> AtlasData::Size() const {
  if (width <= 0 || height <= 0) return std::nullopt;
  return std::make_pair(width, height);
}

std::optional<UVEdges> AtlasUV(const SpriteRect& rect, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Flips y, since rectangles count from the top and v from the bottom. For {120, 0, 64, 64} in a
  // 1024 x 512 picture: left 120/1024 = 0.117, right 184/1024 = 0.180, bottom 448/512 = 0.875, top
  // 1.
  return UVEdges{rect.x / w, (rect.x + rect.width) / w, (h - rect.y - rect.height) / h, (h - rect.y) / h};
}

std::optional<std::pair<int, int>> TextureSize(const std::string& path) {
  if (path.empty()) return std::nullopt;
  auto t = Resources::LoadTexture(path);
  if (!t) return std::nullopt;
  return std::make_pair(t->width, t->height);
}

// ---- Sprite ----

void UISprite::Configure(const nlohmann::json& fields) {
  UIWidget::Configure(fields);
  cfg::Read(fields, "atlas", atlas);
  cfg::Read(fields, "spriteName", spriteName_);
  cfg::ReadEnum(fields, "type", type,
                {{"Simple", SpriteType::Simple},
                 {"Sliced", SpriteType::Sliced},
                 {"Tiled", SpriteType::Tiled},
                 {"Filled", SpriteType::Filled},
                 {"Advanced", SpriteType::Advanced}});
  cfg::ReadEnum(fields, "fillDirection", fillDirection,
                {{"Horizontal", FillDirection::Horizontal},
                 {"Vertical", FillDirection::Vertical},
                 {"Radial90", FillDirection::Radial90},
                 {"Radial180", FillDirection::Radial180},
                 {"Radial360", FillDirection::Radial360}});
  cfg::Read(fields, "invert", invert);
  // Goes through a local and the setter so that a configured amount is clamped as well.
  float f = fillAmount_;
  cfg::Read(fields, "fillAmount", f);
  SetFillAmount(f);
}

void UISprite::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

std::optional<std::pair<int, int>> UISprite::SpriteSize() const {
  auto data = Atlases::Load(atlas);
  if (!data) return std::nullopt;
  auto it = data->sprites.find(spriteName_);
  if (it == data->sprites.end()) return std::nullopt;
  return it->second;
}

bool UISprite::HasSprite() const { return SpriteSize().has_value(); }

std::optional<SpriteRect> UISprite::AtlasRect() const {
  auto data = Atlases::Load(atlas);
  return data ? data->Rect(spriteName_) : std::nullopt;
}

std::optional<std::pair<int, int>> UISprite::AtlasSize() const {
  auto data = Atlases::Load(atlas);
  return data ? data->Size() : std::nullopt;
}

// Leaves the dimensions alone when the atlas or the sprite is unknown.
void UISprite::MakePixelPerfect() {
  if (auto s = SpriteSize()) SetDimensions(s->first, s->second);
}

std::string UISprite::Describe() const {
  std::string out = "sprite=" + spriteName_;
  if (type == SpriteType::Filled) {
    std::ostringstream f;
    f << fillAmount_;
    out += " fill=" + f.str();
  }
  return out;
}

// ---- Texture ----

void UITexture::Configure(const nlohmann::json& fields) {
  UIWidget::Configure(fields);
  cfg::Read(fields, "mainTexture", mainTexture);
  cfg::ReadVec4(fields, "uvRect", uvRect);
}

std::shared_ptr<const Texture> UITexture::texture() const {
  if (loadedPath_ != mainTexture) {
    // Recorded before loading, so a path that fails is not tried again on each call, only after
    // mainTexture changes.
    loadedPath_ = mainTexture;
    loaded_ = mainTexture.empty() ? nullptr : Resources::LoadTexture(mainTexture);
  }
  return loaded_;
}

void UITexture::SetTexture(std::shared_ptr<const Texture> tex) {
  mainTexture = tex ? tex->path : std::string();
  // Matching the two paths makes texture() return this picture without loading it. The path must
  // be read before the pointer is moved from.
  loadedPath_ = mainTexture;
  loaded_ = std::move(tex);
}

void UITexture::MakePixelPerfect() {
  if (auto t = texture()) SetDimensions(t->width, t->height);
}

// ---- Sprite animation ----

void UISpriteAnimation::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "framesPerSecond", framesPerSecond);
  cfg::Read(fields, "namePrefix", namePrefix);
  cfg::Read(fields, "loop", loop);
  cfg::Read(fields, "ignoreTimeScale", ignoreTimeScale);
}

std::vector<std::string> UISpriteAnimation::Frames() const {
  std::vector<std::string> out;
  auto* sprite = GetObject()->GetComponent<UISprite>();
  if (!sprite) return out;
  auto data = Atlases::Load(sprite->atlas);
  if (!data) return out;
  // The map is sorted by character, so "run_10" comes before "run_2"; numbered frames need leading
  // zeros. An empty prefix matches every sprite.
  for (const auto& [name, size] : data->sprites)
    if (name.compare(0, namePrefix.size(), namePrefix) == 0) out.push_back(name);
  return out;
}

// Also runs from OnEnable, so enabling the component again restarts the animation.
void UISpriteAnimation::ResetToBeginning() {
  elapsed_ = 0;
  frame_ = 0;
  playing_ = true;
  auto frames = Frames();
  if (auto* sprite = GetObject()->GetComponent<UISprite>(); sprite && !frames.empty()) sprite->SetSpriteName(frames[0]);
}

void UISpriteAnimation::Update() {
  if (!playing_ || framesPerSecond <= 0) return;
  const auto frames = Frames();
  if (frames.empty()) return;
  elapsed_ += ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  const double step = 1.0 / framesPerSecond;
  bool changed = false;
  // One long tick can pass several frames: at 10 frames per second, 0.25 s advances two and
  // carries 0.05 s over. The small tolerance keeps rounding from delaying a frame that is due.
  while (elapsed_ + 1e-9 >= step) {
    elapsed_ -= step;
    ++frame_;
    changed = true;
    // Checked after every advance, which also keeps the index valid if the list has become shorter
    // since the last tick.
    if (frame_ >= static_cast<int>(frames.size())) {
      if (loop) {
        frame_ = 0;
      } else {
        frame_ = static_cast<int>(frames.size()) - 1;
        // Stops on the last frame; only ResetToBeginning() starts it again.
        playing_ = false;
        break;
      }
    }
  }
  if (changed)
    if (auto* sprite = GetObject()->GetComponent<UISprite>()) sprite->SetSpriteName(frames[static_cast<size_t>(frame_)]);
}

}  // namespace eng::ui
