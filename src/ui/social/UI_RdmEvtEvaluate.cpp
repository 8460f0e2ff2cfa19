/*
 * Builds a row of quick-amount buttons from a comma-separated config text and copies a tapped
 * amount into the input field. The amount travels in the button's object name, which SetDefultBt
 * writes and OnclickPfb reads back. The view's nodes must be found before the logic connects the
 * buttons and fills the row.
 */
#include "ui/social/UI_RdmEvtEvaluate.h"

#include <charconv>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "ui/framework/ScreenRegistry.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_RdmEvtEvaluate);
MF_SCREEN(UI_RdmEvtEvaluate);

void SPUI_RdmEvtEvaluate::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LB_Title = Widget<UILabel>("Anchor_Center/LB_Title");
  EvtEvaluate = Node("Anchor_Center/EvtEvaluate");
  BT_Like = Node("CenterInfo/BT_Like", EvtEvaluate);
  BT_Give = Node("BottomInfo/BT_Give", EvtEvaluate);
  Pfb = Node("BottomInfo/GD/Item", EvtEvaluate);
  Input = EvtEvaluate ? Widget<UIInput>("BottomInfo/Input", EvtEvaluate) : nullptr;
  if (Pfb) Pfb->SetActive(false);
}

// Walks from comma to comma and also makes a button for the last piece. "10,50" gives two buttons;
// empty pieces are kept, so "10,,50" gives three and an empty text gives one without a caption.
// Earlier buttons are not removed, so a second call would add to them.
void SPUI_RdmEvtEvaluate::SetDefultBt(const std::string& str) {
  if (!Pfb) return;
  Object* grid = Pfb->Parent();
  size_t from = 0;
  for (;;) {
    const size_t comma = str.find(',', from);
    const std::string piece = str.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    Object* button = eng::Instantiate(Pfb, grid);
    button->transform().localScale = Pfb->transform().localScale;
    SetLabelText(Node("Label", button), piece);
    button->SetName(piece);
    button->SetActive(true);
    OnClick(button, &SPUI_RdmEvtEvaluate::OnclickPfb);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (auto* g = grid->GetComponent<UIGrid>()) g->Reposition();
}

// Takes the name only if all of it is a number. "050" puts "50" into the field, while " 50" or an
// empty name leaves the field as it was.
void SPUI_RdmEvtEvaluate::OnclickPfb(Object* obj) {
  if (!obj || !Input) return;
  const std::string& name = obj->Name();
  int32_t amount = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), amount);
  if (ec != std::errc() || end != name.data() + name.size()) return;
  Input->SetValue(std::to_string(amount));
}

void UI_RdmEvtEvaluate::InitializeUI() {
  spui = View<SPUI_RdmEvtEvaluate>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_RdmEvtEvaluate::BTClose);
  OnClick(spui->BT_Like, &UI_RdmEvtEvaluate::OnClickBTLike);
  OnClick(spui->BT_Give, &UI_RdmEvtEvaluate::OnClickBTGive);
  SetDefaultButtons();
}

// Needs spui to be set, which InitializeUI checks beforehand. Without the table or its entry no
// buttons appear.
void UI_RdmEvtEvaluate::SetDefaultButtons() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const std::optional<std::string> amounts = tables ? tables->GetFuncParaString(1601) : std::nullopt;
  if (amounts) spui->SetDefultBt(*amounts);
}
