#include "ui/social/UI_Achievement.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_Achievement);
MF_SCREEN(UI_Achievement);

void SPUI_Achievement::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_Achievement::InitializeUI() {
  spui = View<SPUI_Achievement>();
  if (spui) OnClick(spui->BT_Close, &UI_Achievement::OnClickClose);
}
