#include "ui/mercenary/UI_People.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_People);
MF_SCREEN(UI_People);

void SPUI_People::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_People::InitializeUI() {
  spui = View<SPUI_People>();
  if (spui) OnClick(spui->BT_Close, &UI_People::ClickClose);
}

void UI_People::ClickClose() { RetrunMain(nullptr); }
