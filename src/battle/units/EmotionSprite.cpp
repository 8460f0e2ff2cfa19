/*
 * Shows an atlas sprite on a quad by rewriting its texture coordinates and scale. Every lookup and
 * check comes before the first write, so a failed call leaves the previous icon in place.
 */
#include "battle/units/EmotionSprite.h"

#include <nlohmann/json.hpp>

#include "core/Registration.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/ui/sprite.h"

MF_COMPONENT(EmotionSprite);

// A field missing from the template keeps its current value.
void EmotionSprite::Configure(const nlohmann::json& fields) {
  atlas = fields.value("atlas", atlas);
  spriteSize = fields.value("spriteSize", spriteSize);
  unitWidth = fields.value("unitWidth", unitWidth);
}

void EmotionSprite::ReportOnce(const std::string& message) {
  if (reported_.insert(message).second) eng::Log::Error("EmotionSprite on " + GetObject()->Name() + ": " + message);
}

void EmotionSprite::spriteName(const std::string& name) {
  const auto data = eng::ui::Atlases::Load(atlas);
  if (!data) return ReportOnce("no atlas \"" + atlas + "\"");
  const auto rect = data->Rect(name);
  if (!rect) return ReportOnce("atlas \"" + atlas + "\" has no sprite \"" + name + "\"");
  const auto size = data->Size();
  if (!size) return ReportOnce("atlas \"" + atlas + "\" has no picture size");
  auto* filter = GetObject()->GetComponent<eng::MeshFilter>();
  if (!filter || filter->mesh().vertices().size() != 4) return ReportOnce("no quad mesh to draw on");
  // Written as a negation so that NaN is refused too; the scale divides by it.
  if (!(unitWidth > 0)) return ReportOnce("unitWidth must be above 0");

  _spriteName = name;
  const float H = static_cast<float>(size->second);
  const float x = static_cast<float>(rect->x), y = static_cast<float>(rect->y);
  const float w = static_cast<float>(rect->width), h = static_cast<float>(rect->height);
  // With H = 256, x = 128 and w = 64, left is 128 / 512 = 0.25 and right is 0.375.
  const float left = x / (2 * H), right = (x + w) / (2 * H);
  // Flips y, which the atlas counts from the top: y = 0 and h = 64 give top 1 and bottom 0.75.
  const float bottom = (H - y - h) / H, top = (H - y) / H;
  filter->mesh().SetUV({{right, bottom}, {right, top}, {left, top}, {left, bottom}});
  transform().localScale = eng::Vec3{w / unitWidth, h / unitWidth, 1} * spriteSize;
}
