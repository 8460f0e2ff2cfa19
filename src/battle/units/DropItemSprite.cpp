/*
 * Shows a named atlas sprite on the object's quad by rewriting its texture coordinates and scale.
 * The atlas path and sizes must be set before a name is given, since they are read at that moment
 * and later changes do not refresh the picture. Atlas and mesh are both checked before anything
 * visible changes.
 */
#include "battle/units/DropItemSprite.h"

#include <memory>
#include <set>

#include "core/Registration.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/ui/config.h"
#include "platform/ui/sprite.h"

MF_COMPONENT(DropItemSprite);

void DropItemSprite::Configure(const nlohmann::json& fields) {
  // A missing field or one of the wrong type keeps the default.
  if (const auto* a = eng::ui::cfg::Find(fields, "atlas"); a && a->is_string()) atlas = a->get<std::string>();
  if (const auto* s = eng::ui::cfg::Find(fields, "spriteSize"); s && s->is_number()) spriteSize = s->get<float>();
  if (const auto* u = eng::ui::cfg::Find(fields, "unitWidth"); u && u->is_number()) unitWidth = u->get<float>();
}

void DropItemSprite::spriteName(const std::string& name) {
  // Stored even when the sprite cannot be shown, so the getter returns the last name requested.
  spriteName_ = name;
  const std::shared_ptr<const eng::ui::AtlasData> data = atlas.empty() ? nullptr : eng::ui::Atlases::Load(atlas);
  const auto rect = data ? data->Rect(name) : std::nullopt;
  const auto size = data ? data->Size() : std::nullopt;
  // The size and unitWidth checks also protect the divisions below from zero.
  if (!rect || !size || size->first <= 0 || size->second <= 0 || unitWidth <= 0) {
    // The item still flies and is credited; only its picture is missing.
    static std::set<std::string> warned;  // once per name, not once per thrown unit
    if (warned.insert(atlas + "|" + name).second)
      eng::Log::Warning("drop icon \"" + name + "\" is not in the atlas \"" + atlas + "\"");
    return;
  }
  auto* filter = GetObject()->GetComponent<eng::MeshFilter>();
  if (!filter || !filter->sharedMesh() || filter->sharedMesh()->vertices().size() != 4) {
    eng::Log::Error("drop icon \"" + name + "\": the item has no four-corner quad to show it on");
    return;
  }
  // Pooled items each change their own quad, never the template's.
  if (!ownMesh_) {
    filter->SetMesh(std::make_shared<eng::Mesh>(*filter->sharedMesh()));
    ownMesh_ = true;
  }
  const float W = static_cast<float>(size->first), H = static_cast<float>(size->second);
  const float left = static_cast<float>(rect->x) / W;
  const float right = static_cast<float>(rect->x + rect->width) / W;
  // The rectangle's y counts down from the atlas top while texture coordinates count up from the
  // bottom, hence the flip. In an atlas 512 high, y 128 and height 64 give bottom 320/512 = 0.625
  // and top 384/512 = 0.75.
  const float bottom = static_cast<float>(size->second - rect->y - rect->height) / H;
  const float top = static_cast<float>(size->second - rect->y) / H;
  // One pair per vertex, in the quad's own corner order; another order would twist or mirror the
  // icon.
  filter->mesh().SetUV({{right, bottom}, {left, top}, {left, bottom}, {right, top}});
  // With the defaults, a 78 by 39 sprite is scaled to 0.8 by 0.4.
  transform().localScale = eng::Vec3{static_cast<float>(rect->width) / unitWidth,
                                     static_cast<float>(rect->height) / unitWidth, 1} *
                           spriteSize;
}
