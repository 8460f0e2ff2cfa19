#pragma once
// The view of the game-over screen: the cause's picture alone for five
// seconds of game time, then the first frame with the cause's text typed
// out; a tap on that frame shows the second (OK, Cancel), and Cancel goes
// back to the first with the whole text at once.
#include <cstdint>
#include <string>

#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class TypewriterEffect;
class UILabel;
class UITexture;
}  // namespace eng::ui

class SPUI_GameOver : public SPUI_Panel {
 public:
  // Game time the picture shows alone.
  static constexpr double kPictureSeconds = 5;

  void InitializeSPUI() override;
  // The cause's picture (none for a cause outside 0..2 or a missing picture)
  // and, after the picture's time, its text.
  void ShowTexture(int32_t result);
  // A tap on the first frame.
  void GO(eng::Object* go);
  // Cancel: the whole text on the first frame.
  void Back(eng::Object* go);

  eng::ui::UITexture* TextureOut = nullptr;
  eng::ui::UILabel* LB_Des = nullptr;
  eng::Object* BT_OK = nullptr;
  eng::Object* BT_Cancel = nullptr;
  eng::Object* FR1 = nullptr;
  eng::Object* FR2 = nullptr;
  std::string DESC;

 private:
  eng::Routine ShowMSG(std::string text);
  eng::ui::TypewriterEffect* typing_ = nullptr;
  eng::RoutineHandle showing_;
};
