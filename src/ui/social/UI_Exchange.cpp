/*
 * Sends a typed code to the server and shows the outcome. The sure button checks the text and
 * sends it; the answer comes back through the subscription to OnGetGift, which opens UI_Event as a
 * reward window or shows a message. Closing that window leads to BackToMain, which closes this
 * screen and then the settings screen.
 */
#include "ui/social/UI_Exchange.h"

#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Event.h"
#include "ui/social/UI_Setting.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_Exchange);
MF_SCREEN(UI_Exchange);

void SPUI_Exchange::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Sure = Node("Anchor_Center/BT_Sure");
  Input = Widget<UIInput>("Anchor_Center/Input");
}

void UI_Exchange::InitializeUI() {
  spui = View<SPUI_Exchange>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Exchange::OnClickBTClose);
  OnClick(spui->BT_Sure, &UI_Exchange::OnClickBTSure);
  sb_FreshSign = EventManager::Subscribe(EventNames::Other::Exchange, this, &UI_Exchange::OnGetGift);
  if (spui->Input) spui->Input->SetValue("");
}

void UI_Exchange::OnClickBTSure() {
  const std::string code = spui && spui->Input ? spui->Input->value() : std::string();
  UIManager* ui = Globals::MUIManager.Get();
  if (code.empty()) {
    if (ui) ui->CreatMessageLabel(1004804);
    return;
  }
  if (Utf8Length(code) <= 4) {
    if (ui) ui->CreatMessageLabel(1004805);
    return;
  }
  if (NetSender* net = NetSender::Instance()) net->GetExchage(code);
}

void UI_Exchange::OnGetGift(uint8_t result, const EventNames::ItemCounts& items) {
  UIManager* ui = Globals::MUIManager.Get();
  switch (result) {
    case 0:
      if (!items.empty() && ui) {
        // The items are captured by value because the parameter is only a reference, while the
        // pop-up's callback may run after this handler has returned.
        ui->AddUI<UI_Event>([this, items](UI_Event* pop) {
          pop->ShowItemsElsewhere(items, eng::WeakBind(this, &UI_Exchange::BackToMain));
        });
      }
      // The field is emptied only on success; a refused code stays there to be corrected.
      if (spui && spui->Input) spui->Input->SetValue("");
      break;
    case 1:
      if (ui) ui->CreatMessageLabel(1004806);
      break;
    case 2:
      if (ui) ui->CreatMessageLabel(1004805);
      break;
    default:
      break;
  }
}

void UI_Exchange::BackToMain(eng::Object*) {
  UIManager* ui = Globals::MUIManager.Get();
  OnClickBTClose();
  if (UI_Setting* setting = ui ? ui->GetUI<UI_Setting>() : nullptr) setting->ClickClose();
}

void UI_Exchange::OnClickBTClose() {
  // The subscription is dropped before closing, so an answer that arrives later opens no reward
  // window from here.
  sb_FreshSign.Reset();
  Close();
}
