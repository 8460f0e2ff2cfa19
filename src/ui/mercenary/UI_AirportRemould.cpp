#include "ui/mercenary/UI_AirportRemould.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_AirportRemould);
MF_SCREEN(UI_AirportRemould);

void SPUI_AirportRemould::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_AirportRemould::InitializeUI() {
  spui = View<SPUI_AirportRemould>();
  if (spui) OnClick(spui->BT_Close, &UI_AirportRemould::ClickClose);
}

void UI_AirportRemould::ClickClose() { RetrunMain(nullptr); }
