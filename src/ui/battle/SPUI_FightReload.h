#pragma once
// The reload ring: a small circle that fills once in a fixed number of
// physics steps (2 s at 50 steps a second), its arrow turning one clockwise
// turn with it, then fades out and hides. It counts steps, not seconds, so a
// paused battle holds it where it stands.
//
// Template fields: "BG", "Arror", "Full" (paths below the ring of the ring's
// background, arrow and filling ring; each carries a sprite and an alpha
// tween, "Full" a filled sprite).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "ui/framework/ScreenPart.h"

namespace eng::ui {
class TweenAlpha;
class UISprite;
}  // namespace eng::ui

class SPUI_FightReload : public ScreenPart {
 public:
  static constexpr float kFadeSeconds = 0.8f;  // the parts' fade once the ring is full
  static constexpr double kHideAfter = 0.5;    // scaled seconds from full to hidden
  static constexpr float kStepsPerSecond = 50;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  void FixedUpdate() override;

  // Starts one ring from empty; a ring already running starts over.
  void Reload();

  eng::Object* BG = nullptr;
  eng::Object* Arror = nullptr;
  eng::Object* Full = nullptr;
  std::vector<eng::ui::TweenAlpha*> alpList;  // of BG, Arror and Full
  eng::ui::UISprite* bg = nullptr;            // the filled sprite of Full
  float time = 2;                             // seconds per ring
  int32_t allfream = 0;                       // physics steps per ring
  int32_t i = 0;                              // steps done
  bool playing = false;

 private:
  eng::Routine HideLater();
  void Turn(float f);
  std::string bgPath_, arrorPath_, fullPath_;
  eng::RoutineHandle hide_;
};
