/*
 * Fills a one-button box with the caller's text, label and handler and runs that handler on a tap;
 * the button is wired once, and a tap uses whatever Set stored last.
 */
#include "ui/framework/UI_MessageBox.h"

#include "platform/ui/controls.h"
#include "platform/ui/text.h"

void UI_MessageBox::InitializeUI() {
  if (eng::Object* bt = GetObject()->Find("Anchor_Center/BT_Ok"))
    if (auto* button = bt->GetComponent<eng::ui::UIButton>()) button->onClick.Add([this] { OnButton(); });
}

void UI_MessageBox::Set(ButtonEvent fbtEvt, const std::string& fbtLb, const std::string& messge, int32_t skin,
                        bool closeOnClick) {
  event_ = std::move(fbtEvt);
  message_ = messge;
  label_ = fbtLb;
  skin_ = skin;
  closeOnClick_ = closeOnClick;
  if (eng::Object* lb = GetObject()->Find("Anchor_Center/LB_Message"))
    if (auto* label = lb->GetComponent<eng::ui::UILabel>()) label->SetText(messge);
  if (eng::Object* lb = GetObject()->Find("Anchor_Center/BT_Ok/LB_Label"))
    if (auto* label = lb->GetComponent<eng::ui::UILabel>()) label->SetText(fbtLb);
  // One background shows at a time: skin 0 takes SP_Skin0, and any other value, negative ones
  // included, takes SP_Skin1.
  if (eng::Object* bg0 = GetObject()->Find("Anchor_Center/SP_Skin0")) bg0->SetActive(skin == 0);
  if (eng::Object* bg1 = GetObject()->Find("Anchor_Center/SP_Skin1")) bg1->SetActive(skin != 0);
}

void UI_MessageBox::OnButton() {
  // The handler may restart the game, which destroys this box: take it first.
  ButtonEvent event = event_;
  eng::Object* go = GetObject()->Find("Anchor_Center/BT_Ok");
  // Closing comes before the handler, so a handler that fills and shows this box again is not
  // undone by the close.
  if (closeOnClick_) Close();
  if (event) event(go);
}
