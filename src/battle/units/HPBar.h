#pragma once
// The hit-point bar over a unit (hero or zombie), and the mood bubbles over a
// hero's head.
//
// The bar hangs under the unit's child "HpBarPoint" ("HpBar/HpBar_Hero" for a
// unit tagged "Mercenary", else "HpBar/HpBar_Monster"); the x scale of its
// child "Hp" is the fill. The unit writes HpCeiling once and Hp on every
// change. The shown value (UIHpNow) moves towards Hp by 2% of the ceiling per
// physics step, so it stops with the battle's pause. The bar shows on every
// write and hides 5 s of scaled time after the last one, or at 0 hit points.
// Hidden with nothing left to ease or draw and no bubble, it disables itself
// until the next write, ceiling or bubble: most zombies are never hit. The
// bar owns its point's x and its fill's scale, and writes them as they change.
#include <limits>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/object.h"

class HPBar : public eng::Component {
 public:
  static constexpr const char* ClassName = "HPBar";
  // UIHpNow's value while nothing is shown yet, or the unit is dead: the
  // next write shows its value at once instead of easing to it.
  static constexpr float kNotShown = -0.01f;
  // Scaled seconds a bar stays up after a change.
  static constexpr double kShowSeconds = 5;
  // Scaled seconds a bubble stays up.
  static constexpr float kBubbleSeconds = 2;

  // The unit's maximum hit points.
  float HpCeiling() const { return hpCeiling_; }
  void HpCeiling(float v) {
    hpCeiling_ = v;
    Unpark();
  }
  // The unit's current hit points. A write shows the bar; 0 or less marks it
  // dead (it hides at the next step).
  float Hp() const { return _hp; }
  void Hp(float v);
  // Shows (only while a live value is shown) or hides the bar.
  void ShowHp(bool show);
  // The share of the ceiling the bar stands for now, 0..1 (0 while nothing
  // is shown); the drawn fill is 0.02 shorter.
  float Shown() const;

  // Mood bubbles over a hero: the ordinary one, and the one for a mood the
  // mercenary gains for the first time; `icon` is the mood's sprite name.
  // Each is made on first use and shown again later; it hides 2 s after the
  // call (an earlier call's timer still runs).
  void CreatEmotion(const std::string& icon);
  void CreatEmotionAc(const std::string& icon);
  // The daze bubble, from the pool, given back after 2 s.
  void CreatDaze();

  // Material colour of every renderer on `tran` and below.
  static void SetColor(eng::Color color, eng::Object* tran);
  // The components of type T on `obj` and its descendants, active or not,
  // in GetAllChildren order.
  template <class T>
  static std::vector<T*> FindGameObjInType(eng::Object* obj) {
    std::vector<T*> out;
    for (eng::Object* o : GetAllChildren(obj))
      for (T* c : o->GetComponents<T>()) out.push_back(c);
    return out;
  }
  // `tran` and all its descendants, depth first, `tran` first.
  static std::vector<eng::Object*> GetAllChildren(eng::Object* tran);

  void Awake() override;
  void FixedUpdate() override;

  // First what a step reads, beside the component's own fields, so a step of
  // a bar with nothing to ease costs few lines.
  eng::Weak<eng::Object> emotionEffect;
  float UIHpNow = kNotShown;  // the value the bar shows

 private:
  float _hp = -100;
  float hpCeiling_ = 0;
  // The fill written last, and the waist x the point took last.
  float drawnFill_ = std::numeric_limits<float>::quiet_NaN();
  float followedX_ = std::numeric_limits<float>::quiet_NaN();
  bool pointHidden_ = false;  // the bar hid its point and has not shown it since
  bool parked_ = false;       // disabled by itself while hidden with nothing to do

 public:
  eng::Weak<eng::Object> HpBarObj;     // the bar instance
  eng::Weak<eng::Object> HpTransform;  // the bar's "Hp": its x scale is the fill
  eng::Weak<eng::Object> hpBarPoint;   // the unit's "HpBarPoint"
  eng::Weak<eng::Object> gen;          // the waist "z_yao": the bar follows its x
  eng::Weak<eng::Object> tou;          // the head "z_tou": the bubble follows its x
  double hideTime = 0;                 // scaled time since the level loaded
  eng::Weak<eng::Object> emotionEffectAc;

 private:
  // Makes the bubble on first use (else shows it again), sets its icon and
  // starts its timer.
  void ShowBubble(eng::Weak<eng::Object>& bubble, const char* path, eng::Vec3 at, const char* spritePath,
                  const std::string& icon);
  eng::Routine HideAfter(eng::Weak<eng::Object> obj, float seconds);
  void SetFill(float f);
  // The ordinary bubble keeps over the head.
  void FollowHead();
  // The fill the shown value draws.
  float FillNow() const;
  // Enables the bar again if it disabled itself.
  void Unpark();
  // The point takes the waist's x.
  void FollowWaist();
};
