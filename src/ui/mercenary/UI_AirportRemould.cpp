/*
 * Wires a single close button whose effect depends on the flag the opener set: 1 closes this
 * screen and shows the hidden backpack again, anything else goes through RetrunMain.
 */
#include "ui/mercenary/UI_AirportRemould.h"

#include "core/Globals.h"
#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_Backpack.h"

MF_COMPONENT(SPUI_AirportRemould);
MF_SCREEN(UI_AirportRemould);

void SPUI_AirportRemould::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_AirportRemould::InitializeUI() {
  spui = View<SPUI_AirportRemould>();
  if (spui) OnClick(spui->BT_Close, &UI_AirportRemould::ClickClose);
}

void UI_AirportRemould::ClickClose() {
  if (_flag != 1) {
    RetrunMain(nullptr);
    return;
  }
  UIManager* ui = Globals::MUIManager.Get();
  UI_Backpack* pack = ui ? ui->GetUI<UI_Backpack>() : nullptr;
  // After this call the code uses local pointers, not members.
  Close();
  if (pack) pack->Hide(false);
}
