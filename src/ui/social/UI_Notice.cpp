#include "ui/social/UI_Notice.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_Notice);
MF_SCREEN(UI_Notice);

void SPUI_Notice::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_Notice::InitializeUI() {
  spui = View<SPUI_Notice>();
  if (spui) OnClick(spui->BT_Close, &UI_Notice::OnClickClose);
}
