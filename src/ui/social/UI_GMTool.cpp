#include "ui/social/UI_GMTool.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_GMTool);
MF_SCREEN(UI_GMTool);

void SPUI_GMTool::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_GMTool::InitializeUI() {
  spui = View<SPUI_GMTool>();
  if (spui) OnClick(spui->BT_Close, &UI_GMTool::CloseUI);
}
