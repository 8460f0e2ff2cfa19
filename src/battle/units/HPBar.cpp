#include "battle/units/HPBar.h"

#include <algorithm>

#include "battle/units/EmotionSprite.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"

MF_COMPONENT(HPBar);

namespace {

constexpr const char* kHeroBar = "HpBar/HpBar_Hero";
constexpr const char* kZombieBar = "HpBar/HpBar_Monster";
constexpr const char* kMoodBubble = "Effects/biaoqing_qingxu";
constexpr const char* kGainedMoodBubble = "Effects/biaoqing_huode";
constexpr const char* kDazeBubble = "Effects/biaoqing_xuerou";
constexpr const char* kMoodIcon = "biaoqing_di/qingxu";
constexpr const char* kGainedMoodIcon = "qingxu_huode";
constexpr eng::Vec3 kOverHead{0, 0.026f, 0};
// Bubbles are turned a little so they never lie edge-on to the camera.
constexpr eng::Vec3 kBubbleTurn{1, 1, 1};
constexpr float kStepShare = 0.02f;  // of the ceiling, per physics step
constexpr float kDazeSeconds = 2;

}  // namespace

void HPBar::Awake() {
  eng::Object* unit = GetObject();
  eng::Object* point = unit->Find("HpBarPoint");
  hpBarPoint = point;
  gen = unit->Find("z_yao");
  tou = unit->Find("z_tou");
  if (!point) {
    eng::Log::Warning("HPBar: " + unit->Name() + " has no child \"HpBarPoint\"; it shows no bar");
    return;
  }
  if (ResourceManager* pools = Globals::MResourceManager.Get()) {
    const char* path = unit->Tag() == "Mercenary" ? kHeroBar : kZombieBar;
    if (eng::Object* bar = pools->CreatObjectAtLocal(path, point, {}, {})) {
      bar->transform().localScale = {1, 1, 1};
      HpBarObj = bar;
      HpTransform = bar->Find("Hp");
      if (!HpTransform) eng::Log::Error(std::string("HPBar: \"") + path + "\" has no child \"Hp\"");
    }
  }
  FollowWaist();
  ShowHp(false);  // nothing to show before the first value
}

void HPBar::Hp(float v) {
  _hp = v;
  if (UIHpNow == kNotShown) UIHpNow = v;
  ShowHp(true);
  if (_hp <= 0) UIHpNow = kNotShown;
}

void HPBar::ShowHp(bool show) {
  eng::Object* point = hpBarPoint.Get();
  if (!show) {
    if (point) point->SetActive(false);
    pointHidden_ = true;
    return;
  }
  if (UIHpNow <= 0) return;
  Unpark();
  hideTime = eng::Time::TimeSinceLevelLoad() + kShowSeconds;
  if (!point) return;
  FollowWaist();  // a hidden bar stops following the waist; it catches up as it shows
  point->SetActive(true);
  pointHidden_ = false;
  SetColor(eng::Color::White(), point);
}

float HPBar::Shown() const {
  if (UIHpNow <= 0) return 0;
  return hpCeiling_ > 0 ? std::min(UIHpNow / hpCeiling_, 1.0f) : 1.0f;
}

float HPBar::FillNow() const {
  // A full bar is 0.98 wide; a unit without a ceiling shows a full one.
  return (hpCeiling_ > 0 ? std::min(UIHpNow / hpCeiling_, 1.0f) : 1.0f) - 0.02f;
}

void HPBar::SetFill(float f) {
  if (f == drawnFill_) return;
  drawnFill_ = f;
  if (eng::Object* fill = HpTransform.Get()) fill->transform().localScale = {f, 1, 1};
}

void HPBar::FollowWaist() {
  eng::Object* waist = gen.Get();
  if (!waist) return;
  const float x = waist->transform().localPosition.x;
  if (x == followedX_) return;
  if (eng::Object* point = hpBarPoint.Get()) {
    point->transform().localPosition.x = x;
    followedX_ = x;
  }
}

void HPBar::FixedUpdate() {
  // A hidden bar with nothing left to ease or draw waits for the write that
  // shows it: the step of a zombie never hit, or hit and left alone, does not
  // touch its bar's objects and their lifetime tokens.
  if (pointHidden_ && (UIHpNow <= 0 || (UIHpNow == _hp && drawnFill_ == FillNow()))) {
    if (emotionEffect.Get()) {
      FollowHead();
    } else {
      // Nothing to do until a write, a new ceiling or a bubble: off the
      // physics step altogether, so the engine's walk passes it by.
      parked_ = true;
      SetEnabled(false);
    }
    return;
  }
  FollowWaist();
  if (UIHpNow > 0) {
    const float f = FillNow();
    const float step = kStepShare * hpCeiling_;
    if (UIHpNow > _hp) {
      SetFill(f);
      UIHpNow = std::max(UIHpNow - step, _hp);
      if (UIHpNow <= 0) ShowHp(false);
    } else if (UIHpNow < _hp) {
      UIHpNow = std::min(UIHpNow + step, hpCeiling_);
      SetFill(f);
    } else {
      SetFill(f);
    }
    if (eng::Time::TimeSinceLevelLoad() > hideTime) ShowHp(false);
  }
  if (UIHpNow <= 0) ShowHp(false);
  FollowHead();
}

void HPBar::Unpark() {
  if (!parked_) return;
  parked_ = false;
  SetEnabled(true);
}

void HPBar::FollowHead() {
  if (eng::Object* bubble = emotionEffect.Get())
    if (eng::Object* head = tou.Get()) bubble->transform().localPosition.x = head->transform().localPosition.x;
}

// ---------------------------------------------------------------- bubbles

void HPBar::CreatEmotion(const std::string& icon) {
  ShowBubble(emotionEffect, kMoodBubble, kOverHead, kMoodIcon, icon);
}

void HPBar::CreatEmotionAc(const std::string& icon) {
  ShowBubble(emotionEffectAc, kGainedMoodBubble, {}, kGainedMoodIcon, icon);
}

void HPBar::ShowBubble(eng::Weak<eng::Object>& bubble, const char* path, eng::Vec3 at, const char* spritePath,
                       const std::string& icon) {
  if (!GetObject()->ActiveInHierarchy()) return;  // its timer could not run
  // The ordinary bubble follows the head every step.
  Unpark();
  eng::Object* obj = bubble.Get();
  const bool made = !obj;
  if (obj) {
    obj->SetActive(true);
  } else {
    ResourceManager* pools = Globals::MResourceManager.Get();
    if (!pools) return;
    obj = pools->CreatObjectAtLocal(path, GetObject(), at, kBubbleTurn);
    if (!obj) return;  // the manager has said which template is missing
    bubble = obj;
  }
  eng::Object* iconObj = obj->Find(spritePath);
  if (EmotionSprite* sprite = iconObj ? iconObj->GetComponent<EmotionSprite>() : nullptr)
    sprite->spriteName(icon);
  else if (made)
    eng::Log::Error(std::string("HPBar: \"") + path + "\" has no EmotionSprite at \"" + spritePath + "\"");
  StartRoutine(HideAfter(obj, kBubbleSeconds));
}

eng::Routine HPBar::HideAfter(eng::Weak<eng::Object> obj, float seconds) {
  co_await eng::WaitSeconds{seconds};
  if (eng::Object* o = obj.Get()) o->SetActive(false);
}

void HPBar::CreatDaze() {
  ResourceManager* pools = Globals::MResourceManager.Get();
  if (!pools) return;
  if (auto fx = pools->PoolCreateObjectLocal(kDazeBubble, GetObject(), kOverHead, kBubbleTurn))
    pools->PoolDeleteObject(fx, kDazeSeconds);
}

// ---------------------------------------------------------------- helpers

void HPBar::SetColor(eng::Color color, eng::Object* tran) {
  for (eng::Renderer* r : FindGameObjInType<eng::Renderer>(tran)) r->material().color(color);
}

std::vector<eng::Object*> HPBar::GetAllChildren(eng::Object* tran) {
  std::vector<eng::Object*> out;
  if (!tran) return out;
  // An explicit stack in reverse child order keeps the walk depth first in
  // sibling order.
  std::vector<eng::Object*> open{tran};
  while (!open.empty()) {
    eng::Object* o = open.back();
    open.pop_back();
    out.push_back(o);
    const auto& children = o->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back(*it);
  }
  return out;
}
