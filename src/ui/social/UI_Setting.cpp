#include "ui/social/UI_Setting.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_Setting);
MF_SCREEN(UI_Setting);

void SPUI_Setting::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_Setting::InitializeUI() {
  spui = View<SPUI_Setting>();
  if (spui) OnClick(spui->BT_Close, &UI_Setting::OnClickClose);
}
