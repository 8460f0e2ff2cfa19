#include "ui/social/UI_Collection.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"

MF_COMPONENT(SPUI_Collection);
MF_SCREEN(UI_Collection);

void SPUI_Collection::InitializeSPUI() { BT_Close = Node("FR/BT_Close"); }

void UI_Collection::InitializeUI() {
  spui = View<SPUI_Collection>();
  if (spui) OnClick(spui->BT_Close, &UI_Collection::ClickClose);
}
