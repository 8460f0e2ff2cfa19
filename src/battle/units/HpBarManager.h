#pragma once
// Bars and buff icons made on request, for screens that draw them apart from
// the units (the battle's units carry their own HPBar). One instance at a
// time is the manager (`_instance`, set when it wakes).
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/template.h"

class HpBarManager : public eng::Component {
 public:
  static constexpr const char* ClassName = "HpBarManager";
  static constexpr float kReloadBarScale = 0.2f;
  static inline eng::Weak<HpBarManager> _instance;

  void Awake() override { _instance = this; }

  // A bar ("HpBar/HpBar", "HpBar/HpBar_Mercenary", or the reload bar
  // "HpBar/FightReload" at scale 0.2) under the manager's object that follows
  // `target`'s position; it goes when the target goes. Null (logged) when the
  // template is missing.
  eng::Object* GetHpBar(eng::Object* target);
  eng::Object* GetMercenaryHpBar(eng::Object* target);
  eng::Object* GetMercenaryReloadBar(eng::Object* target);
  // An "Effects/BuffItem" showing sprite `name` in the grid that is `obj`'s
  // child "Buff", for `time` scaled seconds; the grid is laid out again when
  // it comes and when it goes. Null (logged) without a "Buff" child.
  eng::Object* ShowBuff(eng::Object* obj, const std::string& name, float time);

  // The templates loaded last: a health bar, and the reload bar.
  std::shared_ptr<const eng::Template> hpBarPrefab;
  std::shared_ptr<const eng::Template> reloadBarPrefab;

 private:
  eng::Object* MakeBar(const std::string& path, std::shared_ptr<const eng::Template>& keep, eng::Object* target);
};

// Keeps its object at the world position of `target`, after everything has
// moved in the frame; destroys its object once the target is gone.
class HpBarFollow : public eng::Component {
 public:
  eng::Weak<eng::Object> target;
  void LateUpdate() override;
};
