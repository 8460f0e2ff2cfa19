/*
 * Throws a dropped item in an arc, flies it to a counter of the fight display and credits it to
 * the player. The drop methods differ in sprite and launch speed and share Throw, which starts
 * Fall; Fall starts Homing, and Homing credits the item and returns the object to its pool. Land
 * takes the short way from any point of that path. The flying flag is up from the throw until the
 * credit, and this is what keeps one throw from being credited twice.
 */
#include "battle/units/Gravity.h"

#include <algorithm>
#include <string>

#include "battle/FightHooks.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/OrderedMap.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(Gravity);

namespace {

constexpr float kHomingStep = 0.25f;  // units per physics step
constexpr float kArrived = 0.04f;
constexpr double kTiltSeconds = 3;

// The last step returns `to` itself, so it cannot overshoot, and equal points never reach the
// division. With 1 unit to go and a step of 0.25 it covers a quarter of the way.
eng::Vec3 MoveTowards(eng::Vec3 from, eng::Vec3 to, float maxStep) {
  const eng::Vec3 d = to - from;
  const float len = d.Magnitude();
  if (len <= maxStep || len == 0) return to;
  return from + d * (maxStep / len);
}

// Null when the table manager, the item table or the row is missing; callers treat all three
// alike.
const ItemConfig::ItemObject* ItemRow(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  return items ? items->GetConfigElementByID(id) : nullptr;
}

// The fight display's counter an item flies to (13 food, 14 bullets, 15
// money, any other the backpack): a pack by its kind, and money, food and
// bullets themselves to their own counters, since they are credited there.
int32_t Counter(const ItemConfig::ItemObject& row) {
  switch (row.Id) {
    case 1: return 15;
    case 3: return 13;
    case 4: return 14;
    default: return row.FuncType;
  }
}

void GiveBack(const std::shared_ptr<MPoolObject>& mgo) {
  if (!mgo) return;
  if (ResourceManager* rm = Globals::MResourceManager.Get()) rm->PoolDeleteObject(mgo, 0);
}

}  // namespace

void Gravity::DropBig(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo,
                      int32_t count) {
  sprite = sp;
  Throw(startPositon, id, std::move(mgo), Kind::Big, count);
}

void Gravity::Drop(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo,
                   int32_t count) {
  sprite = sp;
  Throw(startPositon, id, std::move(mgo), Kind::Normal, count);
}

void Gravity::DropSmall(eng::Vec3 startPositon, int32_t id, std::shared_ptr<MPoolObject> mgo, int32_t count) {
  // The component can be thrown again, so a sprite from an earlier drop must not linger.
  sprite = nullptr;
  Throw(startPositon, id, std::move(mgo), Kind::Small, count);
}

void Gravity::Throw(eng::Vec3 from, int32_t id, std::shared_ptr<MPoolObject> mgo, Kind kind, int32_t count) {
  // Stops an earlier fall or flight first, or it would go on moving the object alongside the new
  // one.
  StopAllRoutines();
  homing_ = false;
  flying_ = false;
  kind_ = kind;
  _mgo = std::move(mgo);
  itemid = id;
  units = count;
  const ItemConfig::ItemObject* row = ItemRow(id);
  if (!row) {
    eng::Log::Error("dropped item " + std::to_string(id) + " has no item row: not thrown");
    // Emptying the member while handing the object over means it cannot be given back a second
    // time. The flying flag is still down here, so a later Land does nothing.
    GiveBack(std::exchange(_mgo, nullptr));
    return;
  }
  itemType = row->FuncType;
  itemNum = 0;
  if (row->Function && !numtext::TryParseInt32(row->Function->view(), itemNum)) itemNum = 0;

  // The item starts 2 units above the given point and comes down to that point's own height.
  startPos = from + eng::Vec3{0, 2, 0};
  floor = from.y;
  switch (kind) {
    case Kind::Big:
      speed.x = eng::Random::Range(-1.8f, 1.8f);
      speed.y = eng::Random::Range(6.0f, 9.0f);
      break;
    case Kind::Normal:
      speed.x = eng::Random::Range(-1.8f, 1.8f);
      speed.y = eng::Random::Range(3.0f, 5.0f);
      break;
    case Kind::Small:
      speed.x = eng::Random::Range(-1.2f, 1.2f);
      speed.y = eng::Random::Range(1.0f, 2.0f);
      break;
  }
  speed.z = eng::Random::Range(0.2f, 1.2f);
  speedx = speed.x;

  switch (Counter(*row)) {
    case 15: targetPosFixed = moneyPoint; break;
    case 14: targetPosFixed = bulletPoint; break;
    case 13: targetPosFixed = foodPoint; break;
    default:
      // Only x is relative to the camera, and Homing adds that part at each step; y and z are used
      // as they are.
      targetPosFixed = otherPoint;
      if (UIManager* ui = Globals::MUIManager.Get())
        if (IFightView* fight = ui->GetUI<IFightView>()) fight->ShowPackage();
      break;
  }

  flying_ = true;
  SetColor(eng::Color::White());
  // The tilt has the opposite sign to the sideways speed: a throw to the right turns by -50 to 0
  // degrees, one to the left by 0 to 50.
  const float tilt = speed.x >= 0 ? eng::Random::Range(-50.0f, 0.0f) : eng::Random::Range(0.0f, 50.0f);
  currentPos = startPos;
  transform().SetPosition(startPos);
  transform().localEulerAngles = {};
  // Started last, when position, speeds, target and flag are all in place for the routine.
  StartRoutine(Fall(tilt));
}

eng::Routine Gravity::Fall(float tilt) {
  double t = 0;
  while (true) {
    co_await eng::WaitPhysicsStep{};
    // Tested after the wait, so the item rests on the floor for one physics step before it flies
    // off.
    if (currentPos.y <= floor) break;
    t += eng::Time::FixedDeltaTime();
    const auto ft = static_cast<float>(t);
    // Computed from the start point and the total time, so rounding does not build up over the
    // steps.
    currentPos = startPos + eng::Vec3{speed.x * ft, speed.y * ft - g * ft * ft / 2, speed.z * ft};
    // The fall ends at the height the item appeared at, not below it.
    if (currentPos.y < floor) currentPos.y = floor;
    transform().SetPosition(currentPos);
    // The tilt grows evenly and is full after 3 seconds: at 1.5 seconds a tilt of -40 stands at
    // -20.
    transform().localEulerAngles.z = tilt * static_cast<float>(std::min(t, kTiltSeconds) / kTiltSeconds);
  }
  StartRoutine(Homing());
}

eng::Routine Gravity::Homing() {
  homing_ = true;
  mainCamera = eng::Camera::Main();
  if (!mainCamera) {
    // Static, so the warning comes once for all items together, not once for each.
    static bool said = false;
    if (!said) eng::Log::Warning("dropped items home without a battle camera: target points taken as absolute");
    said = true;
  }
  while (true) {
    co_await eng::WaitPhysicsStep{};
    // Read again at each step, because the camera may move while the item is in flight.
    const float camX = mainCamera ? mainCamera->GetObject()->transform().Position().x : 0;
    const eng::Vec3 target{camX + targetPosFixed.x, targetPosFixed.y, targetPosFixed.z};
    const eng::Vec3 pos = MoveTowards(transform().Position(), target, kHomingStep);
    transform().SetPosition(pos);
    const float rest = eng::Vec3::Distance(pos, target);
    // Opaque from 2 units away, clear at the target.
    SetColor(eng::Color::Lerp(tranp, eng::Color::White(), std::clamp(rest / 2, 0.0f, 1.0f)));
    // MoveTowards puts the item exactly on the target once it is within one step, so the distance
    // does reach 0.
    if (rest <= kArrived) break;
  }
  // Both flags drop before the credit, so a Land call from here on finds nothing left to do.
  homing_ = false;
  flying_ = false;
  Credit(itemid, units);
  // Giving the object back deactivates it, which ends this routine.
  GiveBack(std::exchange(_mgo, nullptr));
}

// Finishes a throw at once, whether it is falling or homing. The routines are stopped before the
// credit so that Homing cannot add the same item again.
void Gravity::Land() {
  if (!flying_) return;
  StopAllRoutines();
  homing_ = false;
  flying_ = false;
  Credit(itemid, units);
  GiveBack(std::exchange(_mgo, nullptr));
}

void Gravity::Credit(int32_t id, int64_t count) {
  const ItemConfig::ItemObject* row = ItemRow(id);
  if (!row || id <= 0 || count <= 0) return;
  PlayerData& player = *PlayerData::Instance();
  PlayerBasicData& basic = player.BasicData;
  int32_t size = 0;
  // An unreadable size counts as 0, so such a pack of food, bullets or money adds nothing.
  if (row->Function && !numtext::TryParseInt32(row->Function->view(), size)) size = 0;
  // A pack counts its size per unit; 64-bit, for a count near 2^31 of packs of thousands.
  const int64_t amount = count * static_cast<int64_t>(size);
  // Three packs of type 14 with size 50 add 150 bullets.
  switch (row->FuncType) {
    case 13: basic.Food(numtext::SaturatingAdd(basic.Food(), amount)); break;
    case 14: basic.Bullets(numtext::SaturatingAdd(basic.Bullets(), amount)); break;
    case 15: basic.Money(numtext::SaturatingAdd64(basic.Money(), amount)); break;
    default: {
      // Money, food and bullets are items too; they go to the counters, not to the bag.
      OrderedMap<int32_t, int32_t> one;
      // The bag counts units, so the pack size plays no part here; the count is narrowed to the 32
      // bits the map holds.
      one.Set(id, numtext::ClampToInt32(count));
      HelpUtil::AddItem(one);
      break;
    }
  }
  // The player's copy only: the server learns the drops from the battle result.
  if (UIManager* ui = Globals::MUIManager.Get())
    if (IFightView* fight = ui->GetUI<IFightView>()) fight->UpdateResInfo();
}

void Gravity::SetColor(eng::Color c) {
  // An object without a renderer is simply not tinted; its flight and credit do not depend on it.
  if (auto* r = GetObject()->GetComponent<eng::Renderer>()) r->material().color(c);
}
