/*
 * Puts bars over battle objects and timed buff icons on those bars. A bar is created under the
 * manager's own object, not under its target, so an HpBarFollow on it copies the target's position
 * each LateUpdate and destroys the bar once the target is gone. Buff icons go under a bar's "Buff"
 * child and are removed by a delayed call.
 */
#include "battle/units/HpBarManager.h"

#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/layout.h"
#include "platform/ui/sprite.h"

MF_COMPONENT(HpBarManager);

namespace {

constexpr const char* kBuffItem = "Effects/BuffItem";

}  // namespace

eng::Object* HpBarManager::GetHpBar(eng::Object* target) { return MakeBar("HpBar/HpBar", hpBarPrefab, target); }

eng::Object* HpBarManager::GetMercenaryHpBar(eng::Object* target) {
  return MakeBar("HpBar/HpBar_Mercenary", hpBarPrefab, target);
}

eng::Object* HpBarManager::GetMercenaryReloadBar(eng::Object* target) {
  eng::Object* bar = MakeBar("HpBar/FightReload", reloadBarPrefab, target);
  // Replaces the template's own scale on all three axes.
  if (bar) bar->transform().localScale = {kReloadBarScale, kReloadBarScale, kReloadBarScale};
  return bar;
}

eng::Object* HpBarManager::MakeBar(const std::string& path, std::shared_ptr<const eng::Template>& keep,
                                   eng::Object* target) {
  if (!target) {
    eng::Log::Error("HpBarManager: a bar \"" + path + "\" was asked for no target");
    return nullptr;
  }
  ResourceManager* resources = Globals::MResourceManager.Get();
  if (!resources) return nullptr;
  std::shared_ptr<eng::Asset> asset = resources->Load(path);
  if (!asset || !asset->IsTemplate()) {
    eng::Log::Error("HpBarManager: no template \"" + path + "\"");
    return nullptr;
  }
  // Overwritten on each successful load; both hit point bars share one slot, so it holds whichever
  // template came last.
  keep = asset->GetTemplate();
  eng::Object* bar = eng::Instantiate(*keep, GetObject());
  if (!bar) return nullptr;
  auto* follow = bar->AddComponent<HpBarFollow>();
  follow->target = target;
  // Placed now, so the bar is not at the template's position until the first LateUpdate.
  bar->transform().SetPosition(target->transform().Position());
  return bar;
}

// The returned icon is destroyed when the time runs out, so a caller must not hold it as a plain
// pointer beyond that.
eng::Object* HpBarManager::ShowBuff(eng::Object* obj, const std::string& name, float time) {
  eng::Object* buff = obj ? obj->Find("Buff") : nullptr;
  if (!buff) {
    eng::Log::Error("HpBarManager: " + (obj ? obj->Name() : std::string("(none)")) +
                    " has no child \"Buff\" for buff " + name);
    return nullptr;
  }
  ResourceManager* resources = Globals::MResourceManager.Get();
  if (!resources) return nullptr;
  eng::Object* item = resources->CreatObjectAtLocal(kBuffItem, buff, {}, {});
  if (!item) return nullptr;
  // An item without a sprite is logged but still takes its place in the grid until its time ends.
  if (auto* sprite = item->GetComponentInChildren<eng::ui::UISprite>(true))
    sprite->SetSpriteName(name);
  else
    eng::Log::Error(std::string("HpBarManager: \"") + kBuffItem + "\" has no sprite");
  // Weak, because the bar can be destroyed with its target before the delayed call runs.
  eng::Weak<eng::ui::UIGrid> grid = buff->GetComponent<eng::ui::UIGrid>();
  if (eng::ui::UIGrid* g = grid.Get()) g->Reposition();
  eng::Weak<eng::Object> itemRef = item;
  eng::Tweens::DelayedCall(time, [itemRef, grid] {
    // Destroyed immediately, so that the grid no longer counts the icon when it lays out the rest.
    if (eng::Object* o = itemRef.Get()) eng::DestroyImmediate(o);
    if (eng::ui::UIGrid* g = grid.Get()) g->Reposition();  // close the gap
  })->SetTarget(item);
  return item;
}

// Only the position is copied; the bar keeps its own rotation and scale.
void HpBarFollow::LateUpdate() {
  eng::Object* t = target.Get();
  if (!t) {
    eng::Destroy(GetObject());
    return;
  }
  transform().SetPosition(t->transform().Position());
}
