#include "ui/social/UI_Radio.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_Radio);
MF_SCREEN(UI_Radio);

void SPUI_Radio::InitializeSPUI() { BT_Close = Node("Anchor/BT_Close"); }

void UI_Radio::InitializeUI() {
  spui = View<SPUI_Radio>();
  if (spui) OnClick(spui->BT_Close, &UI_Radio::OnClickClose);
}
