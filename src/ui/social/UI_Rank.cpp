#include "ui/social/UI_Rank.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_Rank);
MF_SCREEN(UI_Rank);

void SPUI_Rank::InitializeSPUI() { BT_Close = Node("Anchor/FR_All/BT_Close"); }

void UI_Rank::InitializeUI() {
  spui = View<SPUI_Rank>();
  if (spui) OnClick(spui->BT_Close, &UI_Rank::OnClickClose);
}
