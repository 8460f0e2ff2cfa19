#include "battle/units/Gravity.h"

#include <algorithm>
#include <string>

#include "battle/FightHooks.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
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

eng::Vec3 MoveTowards(eng::Vec3 from, eng::Vec3 to, float maxStep) {
  const eng::Vec3 d = to - from;
  const float len = d.Magnitude();
  if (len <= maxStep || len == 0) return to;
  return from + d * (maxStep / len);
}

void GiveBack(const std::shared_ptr<MPoolObject>& mgo) {
  if (!mgo) return;
  if (ResourceManager* rm = Globals::MResourceManager.Get()) rm->PoolDeleteObject(mgo, 0);
}

}  // namespace

void Gravity::DropBig(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo) {
  sprite = sp;
  Throw(startPositon, id, std::move(mgo), Kind::Big);
}

void Gravity::Drop(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo) {
  sprite = sp;
  Throw(startPositon, id, std::move(mgo), Kind::Normal);
}

void Gravity::DropSmall(eng::Vec3 startPositon, int32_t id, std::shared_ptr<MPoolObject> mgo) {
  sprite = nullptr;
  Throw(startPositon, id, std::move(mgo), Kind::Small);
}

void Gravity::Throw(eng::Vec3 from, int32_t id, std::shared_ptr<MPoolObject> mgo, Kind kind) {
  StopAllRoutines();
  homing_ = false;
  kind_ = kind;
  _mgo = std::move(mgo);
  itemid = id;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  const ItemConfig::ItemObject* row = items ? items->GetConfigElementByID(id) : nullptr;
  if (!row) {
    eng::Log::Error("dropped item " + std::to_string(id) + " has no item row: not thrown");
    GiveBack(std::exchange(_mgo, nullptr));
    return;
  }
  itemType = row->FuncType;
  itemNum = 0;
  if (row->Function && !numtext::TryParseInt32(row->Function->view(), itemNum)) itemNum = 0;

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

  switch (itemType) {
    case 15: targetPosFixed = moneyPoint; break;
    case 14: targetPosFixed = bulletPoint; break;
    case 13: targetPosFixed = foodPoint; break;
    default:
      targetPosFixed = otherPoint;
      if (UIManager* ui = Globals::MUIManager.Get())
        if (IFightView* fight = ui->GetUI<IFightView>()) fight->ShowPackage();
      break;
  }

  SetColor(eng::Color::White());
  const float tilt = speed.x >= 0 ? eng::Random::Range(-50.0f, 0.0f) : eng::Random::Range(0.0f, 50.0f);
  currentPos = startPos;
  transform().SetPosition(startPos);
  transform().localEulerAngles = {};
  StartRoutine(Fall(tilt));
}

eng::Routine Gravity::Fall(float tilt) {
  double t = 0;
  while (true) {
    co_await eng::WaitPhysicsStep{};
    if (currentPos.y <= floor) break;
    t += eng::Time::FixedDeltaTime();
    const auto ft = static_cast<float>(t);
    currentPos = startPos + eng::Vec3{speed.x * ft, speed.y * ft - g * ft * ft / 2, speed.z * ft};
    // The fall ends at the height the item appeared at, not below it.
    if (currentPos.y < floor) currentPos.y = floor;
    transform().SetPosition(currentPos);
    transform().localEulerAngles.z = tilt * static_cast<float>(std::min(t, kTiltSeconds) / kTiltSeconds);
  }
  StartRoutine(Homing());
}

eng::Routine Gravity::Homing() {
  homing_ = true;
  mainCamera = eng::Camera::Main();
  if (!mainCamera) {
    static bool said = false;
    if (!said) eng::Log::Warning("dropped items home without a battle camera: target points taken as absolute");
    said = true;
  }
  while (true) {
    co_await eng::WaitPhysicsStep{};
    const float camX = mainCamera ? mainCamera->GetObject()->transform().Position().x : 0;
    const eng::Vec3 target{camX + targetPosFixed.x, targetPosFixed.y, targetPosFixed.z};
    const eng::Vec3 pos = MoveTowards(transform().Position(), target, kHomingStep);
    transform().SetPosition(pos);
    const float rest = eng::Vec3::Distance(pos, target);
    // Opaque from 2 units away, clear at the target.
    SetColor(eng::Color::Lerp(tranp, eng::Color::White(), std::clamp(rest / 2, 0.0f, 1.0f)));
    if (rest <= kArrived) break;
  }
  homing_ = false;
  AddItem(itemType);
  // Giving the object back deactivates it, which ends this routine.
  GiveBack(std::exchange(_mgo, nullptr));
}

void Gravity::AddItem(int32_t type) {
  PlayerData& player = *PlayerData::Instance();
  switch (type) {
    case 13: player.BasicData.Food(player.BasicData.Food() + itemNum); break;
    case 14: player.BasicData.Bullets(player.BasicData.Bullets() + itemNum); break;
    case 15: player.BasicData.Money(player.BasicData.Money() + static_cast<int64_t>(itemNum)); break;
    default:
      if (itemid > 0) {
        auto it = player.ItemDic.find(itemid);
        if (it == player.ItemDic.end()) {
          it = player.ItemDic.emplace(itemid, ItemData(itemid, 1, 0, 255, "")).first;
          it->second.Count = 0;
        }
        ++it->second.Count;
      }
      break;
  }
  // The player's copy only: the server learns the drops from the battle result.
  if (UIManager* ui = Globals::MUIManager.Get())
    if (IFightView* fight = ui->GetUI<IFightView>()) fight->UpdateResInfo();
}

void Gravity::SetColor(eng::Color c) {
  if (auto* r = GetObject()->GetComponent<eng::Renderer>()) r->material().color(c);
}
