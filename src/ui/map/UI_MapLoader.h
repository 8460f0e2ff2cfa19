#pragma once
// The drawing animation played after a map piece is used: a bar filling over
// about 3.3 s of game time with its music, then the map re-checks its fog.
#include <cstdint>
#include <string>

#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIProgressBar;
class UILabel;
}  // namespace eng::ui

class UI_MapLoader : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_MapLoader";
  static constexpr float kSpeed = 0.3f;  // of the bar per second
  void InitializeUI() override;

  void PlayLoadAni(bool needDownLoad);
  eng::Routine Draw(bool needDownLoad);
  uint8_t location() const { return location_; }
  void location(uint8_t area) { location_ = area; }

  eng::ui::UIProgressBar* SL = nullptr;
  eng::ui::UILabel* LB = nullptr;
  float percent = 0;
  float speed = kSpeed;
  std::string sb;

 private:
  uint8_t location_ = 0;
  eng::RoutineHandle draw_;
};

// The loader's view: it binds nothing.
class SPUI_MapLoader : public SPUI_Panel {
 public:
  void InitializeSPUI() override {}
};
