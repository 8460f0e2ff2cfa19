#include "battle/units/Gravity.h"

#include <algorithm>

#include "battle/FightHooks.h"
#include "core/Globals.h"
#include "core/HelpUtil.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(Gravity);

namespace {

constexpr double kFlightSeconds = 1.0;
constexpr float kLowArc = 2.0f;
constexpr float kHighArc = 4.0f;

// The player's copy only: the server learns the drops from the battle result.
void Credit(int32_t id) {
  OrderedMap<int32_t, int32_t> one;
  one[id] = 1;
  OrderedMap<int32_t, int32_t> credited;
  HelpUtil::ConvertItem(credited, one);
  HelpUtil::AddItem(credited);
  if (UIManager* ui = Globals::MUIManager.Get())
    if (IFightView* fight = ui->GetUI<IFightView>()) fight->UpdateResInfo();
}

}  // namespace

void Gravity::Drop(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo) {
  Start(startPositon, sp, id, std::move(mgo), false);
}

void Gravity::DropBig(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo) {
  Start(startPositon, sp, id, std::move(mgo), true);
}

void Gravity::Start(eng::Vec3 from, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo, bool big) {
  StopAllRoutines();
  id_ = id;
  big_ = big;
  arrived_ = false;
  transform().SetPosition(from);
  StartRoutine(Fly(from, sp, std::move(mgo), big));
}

eng::Routine Gravity::Fly(eng::Vec3 from, eng::Weak<eng::Object> sp, std::shared_ptr<MPoolObject> mgo, bool big) {
  const float arc = big ? kHighArc : kLowArc;
  double t = 0;
  while (true) {
    co_await eng::WaitPhysicsStep{};
    t += eng::Time::FixedDeltaTime();
    const float s = static_cast<float>(std::min(1.0, t / kFlightSeconds));
    // The marker may move with the camera, so it is read each step.
    const eng::Vec3 to = sp ? sp->transform().Position() : from;
    eng::Vec3 pos = from + (to - from) * s;
    pos.y += arc * 4.0f * s * (1.0f - s);
    transform().SetPosition(pos);
    if (s >= 1.0f) break;
  }
  arrived_ = true;
  Credit(id_);
  // Giving the object back deactivates it, which ends this routine.
  if (ResourceManager* rm = Globals::MResourceManager.Get()) rm->PoolDeleteObject(mgo, 0);
}
