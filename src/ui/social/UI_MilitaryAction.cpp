#include "ui/social/UI_MilitaryAction.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_MilitaryAction);
MF_SCREEN(UI_MilitaryAction);

void SPUI_MilitaryAction::InitializeSPUI() { BT_Close1 = Node("Anchor_Center/FR_ApplyInfo/BT_Close1"); }

void UI_MilitaryAction::InitializeUI() {
  spui = View<SPUI_MilitaryAction>();
  if (spui) OnClick(spui->BT_Close1, &UI_MilitaryAction::OnClickClose);
}
