/*
 * Runs a supply crate from its drop until it lands or is opened. Show resets the state and starts
 * Sink, which moves the crate each frame and starts Blink once near the floor. OnClick ends both
 * through the flags click and beClick, throws the items and starts FadeCanopy. Show has to come
 * first, since it finds the two renderers that the colour changes work on.
 */
#include "battle/units/Parachute.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/units/DropItemSprite.h"
#include "battle/units/Gravity.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/renderer.h"

MF_COMPONENT(Parachute);

namespace {

constexpr int32_t kFoodPack = 13;

// A missing child or renderer is logged and gives null. The callers test for that, so such a crate
// still sinks and opens.
eng::Renderer* RendererAt(eng::Object* root, const char* path) {
  eng::Object* child = root->Find(path);
  eng::Renderer* r = child ? child->GetComponent<eng::Renderer>() : nullptr;
  if (!r) eng::Log::Error(std::string("supply crate \"") + root->Name() + "\" has no renderer at \"" + path + "\"");
  return r;
}

// 0 -> 1 -> 0 over 0.2 s: five flashes a second.
float Flash(double now) { return static_cast<float>(0.1 - std::abs(std::fmod(now, 0.2) - 0.1)) * 10; }

}  // namespace

void Parachute::Show(eng::Vec3 fromPos, int32_t type, std::vector<int32_t> items, int32_t index) {
  // Routines left from an earlier run would move and recolour the crate alongside the new ones.
  StopAllRoutines();
  startPos = fromPos;
  currentPos = fromPos;
  transform().SetPosition(fromPos);
  dropItems = std::move(items);
  _index = index;
  // Cleared before Sink starts, because Sink stops on beClick and Blink on click.
  click = beClick = blinking_ = landed_ = false;
  parachute = RendererAt(GetObject(), "parachute");
  box = RendererAt(GetObject(), "Root/wuzi/Quad");
  // Undoes the transparent colour that an earlier landing or opening left on the materials.
  SetColors(eng::Color::White());
  if (eng::Renderer* b = box.Get())
    b->material().mainTexture = type == kFoodPack ? "Parachute/T_wuzi_shiwu" : "Parachute/T_wuzi_danyao";
  SetColliders(true);
  StartRoutine(Sink());
}

eng::Routine Parachute::Sink() {
  while (true) {
    co_await eng::NextFrame{};
    // Tested after the wait, so a tap made between two frames stops the crate before it moves
    // again.
    if (currentPos.y <= floor || beClick) co_return;
    // Lands on the floor, not a step below it.
    currentPos = {startPos.x, std::max(floor, currentPos.y - speed * static_cast<float>(eng::Time::DeltaTime())),
                  startPos.z};
    transform().SetPosition(currentPos);
    // With floor at -2 the blinking starts below y = -1; at speed 2 that leaves about half a
    // second of it. The flag keeps later frames from starting a second Blink.
    if (!blinking_ && currentPos.y - floor < 1) {
      blinking_ = true;
      StartRoutine(Blink());
    }
  }
}

eng::Routine Parachute::Blink() {
  while (currentPos.y > floor && !click) {
    // At time 0.05 Flash gives (0.1 - 0.05) * 10 = 0.5, halfway between the two colours; at 0.1 it
    // peaks at 1.
    SetColors(eng::Color::Lerp(fromColor, toColor, Flash(eng::Time::Now())));
    co_await eng::NextFrame{};
  }
  // An opened crate must not be hidden here: OnClick has dealt with the box and FadeCanopy needs
  // the canopy still visible.
  if (click) co_return;
  // Landed unopened: gone from sight, and so out of reach of a tap.
  landed_ = true;
  SetColors(noColor);
  SetColliders(false);
}

void Parachute::OnClick() {
  // Guards the event and the items against a second tap until Show clears the flag.
  if (click) return;
  SetColliders(false);
  click = beClick = true;
  if (eng::Renderer* b = box.Get()) b->material().color(noColor);
  ClickParachte(_index);
  auto* anim = GetObject()->GetComponentInChildren<eng::Animation>();
  if (!anim || !anim->Play("Break"))
    eng::Log::Error("supply crate \"" + GetObject()->Name() + "\" has no clip \"Break\"");

  ResourceManager* pools = Globals::MResourceManager.Get();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* rows = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  const eng::Vec3 from = transform().Position();
  // An id that cannot be thrown is logged and skipped, so the remaining items still come out.
  for (int32_t id : dropItems) {
    const ItemConfig::ItemObject* row = rows ? rows->GetConfigElementByID(id) : nullptr;
    if (!row) {
      eng::Log::Error("supply crate item " + std::to_string(id) + " has no item row: not thrown");
      continue;
    }
    std::shared_ptr<MPoolObject> drop = pools ? pools->PoolCreateObject("DropItem") : nullptr;
    eng::Object* obj = drop ? drop->obj.Get() : nullptr;
    Gravity* gravity = obj ? obj->GetComponent<Gravity>() : nullptr;
    DropItemSprite* icon = obj ? obj->GetComponent<DropItemSprite>() : nullptr;
    if (!gravity || !icon) {
      eng::Log::Error("supply crate item " + std::to_string(id) + " has no \"DropItem\" to fly in");
      // The object was taken from the pool but cannot fly, so it goes back without delay.
      if (drop && obj) pools->PoolDeleteObject(drop, 0);
      continue;
    }
    gravity->DropSmall(from, id, drop);
    icon->spriteName(row->Icon ? row->Icon->str() : std::string());
  }
  StartRoutine(FadeCanopy());
}

eng::Routine Parachute::FadeCanopy() {
  if (eng::Renderer* c = parachute.Get()) c->material().color(fromColor);
  double t = 0;
  // The last pass may overshoot, for example from 0.99 to 1.02; the clamp to 1 makes the canopy
  // end exactly on noColor.
  while (t <= 1) {
    co_await eng::NextFrame{};
    t += eng::Time::DeltaTime();
    if (eng::Renderer* c = parachute.Get())
      c->material().color(eng::Color::Lerp(fromColor, noColor, static_cast<float>(std::min(t, 1.0))));
  }
}

void Parachute::SetColors(eng::Color c) {
  if (eng::Renderer* p = parachute.Get()) p->material().color(c);
  if (eng::Renderer* b = box.Get()) b->material().color(c);
}

void Parachute::SetColliders(bool on) {
  if (auto* collider = GetObject()->GetComponentInChildren<eng::BoxCollider>(true)) collider->SetEnabled(on);
}
