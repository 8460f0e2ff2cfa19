#pragma once
// The terms-of-use screen: two tabs of documents, agree or quit.
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UIScrollView;
class UIToggle;
}  // namespace eng::ui

class UI_Provision : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Provision";
  // Set-up happens when the screen starts.
  void InitializeUI() override {}
  void Start() override;

  void OnChange();
  // Agree: stores the agreement in the settings file and closes.
  void OnClickClose();
  // Decline: quits the application.
  void OnClickCancel();

  eng::Object* tansform = nullptr;
  // The two tabs and their titles.
  eng::ui::UIToggle* TG1 = nullptr;
  eng::ui::UIToggle* TG2 = nullptr;
  eng::ui::UILabel* LB_TG1 = nullptr;
  eng::ui::UILabel* LB_TG2 = nullptr;
  // The document and the view it scrolls in.
  eng::ui::UILabel* LB = nullptr;
  eng::ui::UIScrollView* Panel = nullptr;
  eng::Object* BT_OK = nullptr;
  eng::Object* BT_Cancel = nullptr;
};
