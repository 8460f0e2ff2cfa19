#pragma once
// The terms-of-use screen: two tabs of documents, agree or quit.
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIToggle;
class UILabel;
}  // namespace eng::ui

class UI_Provision : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Provision";
  // Set-up happens when the screen starts.
  void InitializeUI() override {}
  void Start() override;

  void OnChange();
  // Agree: stores the agreement in the settings file and closes.
  void OnClickClose(eng::Object* go);
  // Decline: quits the application.
  void OnClickCancel(eng::Object* go);

  eng::Object* tansform = nullptr;
  eng::ui::UIToggle* TG1 = nullptr;
  eng::ui::UIToggle* TG2 = nullptr;
  eng::ui::UILabel* LB = nullptr;
};
