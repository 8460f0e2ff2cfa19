#pragma once
// The random events' evaluation screen, which nothing opens yet: like an
// event or give an amount (chosen from quick buttons); both buttons do
// nothing so far.
#include <cstdint>
#include <string>

#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIInput;
class UILabel;
}  // namespace eng::ui

class SPUI_RdmEvtEvaluate : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  // One quick-amount button per comma-separated piece of `str`, in order.
  void SetDefultBt(const std::string& str);
  // Puts the tapped button's amount into the field.
  void OnclickPfb(eng::Object* obj);

  eng::Object* BT_Close = nullptr;
  eng::ui::UILabel* LB_Title = nullptr;
  eng::Object* EvtEvaluate = nullptr;
  eng::Object* BT_Like = nullptr;
  eng::Object* BT_Give = nullptr;
  eng::Object* Pfb = nullptr;
  eng::ui::UIInput* Input = nullptr;
};

class UI_RdmEvtEvaluate : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_RdmEvtEvaluate";
  void InitializeUI() override;
  void SetDefaultButtons();
  void BTClose() { Close(); }
  void OnClickBTLike() {}
  void OnClickBTGive() {}
  SPUI_RdmEvtEvaluate* spui = nullptr;
};
