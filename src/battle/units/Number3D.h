#pragma once
// Damage numbers popping out of a unit: the miss mark, plain, critical and
// head-shot numbers.
//
// Each number is a fresh "Effects/UGUI" instance under the unit's child
// "DamageNumber" (found at start): its child "Number/Text" carries the text,
// its animation plays "normalAttack" or "headShut". Critical and head-shot
// numbers are drawn with the font's second and third digit sets, which sit
// 100 and 200 code points above '0'..'9' and '-'. A number waits, fades out
// on scaled time and destroys itself: normal 7/24 s + 11/24 s, strong (types
// 2 and 3) 1/3 s + 0.5 s.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/tween.h"

namespace eng::ui {
class UILabel;
}

class Number3D : public eng::Component {
 public:
  static constexpr const char* ClassName = "Number3D";
  static constexpr float kNormalWait = 0.29166666f;  // 7/24
  static constexpr float kNormalFade = 0.45833334f;  // 11/24
  static constexpr float kStrongWait = 0.33333334f;  // 1/3
  static constexpr float kStrongFade = 0.5f;

  struct Label {
    int32_t num = 0;
    int32_t type = 0;  // an EAttackType; num 0 or type 0 shows the miss mark
    bool mirror = false;
  };
  // Pops a number: `num` is the signed amount (callers pass the damage
  // negated), `type` the hit outcome, `mirror` flips it horizontally. Nothing
  // shows while "DamageNumber" is missing or inactive; the call is recorded.
  void Creat3DLabel(int32_t num, int32_t type, bool mirror);
  // Calls so far, oldest first (the last 32).
  const std::vector<Label>& labels() const { return labels_; }
  // The text a number shows: "#" for a miss, else the decimal digits, raised
  // into the critical or head-shot set for types 2 and 3 (UTF-8).
  static std::string LabelText(int32_t num, int32_t type);

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  eng::Weak<eng::Object> rootParent;  // the unit's "DamageNumber"
  bool _mirror = false;               // the latest number's mirror flag
  // Fades started, and the numbers they fade; dead entries are dropped as
  // new ones come.
  std::vector<eng::TweenPtr> allTweener;
  std::vector<eng::Weak<eng::Object>> allObj;

 private:
  eng::Routine Fade(eng::Weak<eng::Object> number, eng::Weak<eng::ui::UILabel> text, bool strong);
  // Kills the fades and destroys every number still there.
  void Clear();

  std::vector<Label> labels_;
  // Numbers still waiting for their fade: a routine stopped by a
  // deactivation would leave them hanging over the unit.
  std::vector<eng::Weak<eng::Object>> waiting_;
  bool reportedNoLabel_ = false;
};
