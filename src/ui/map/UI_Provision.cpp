/*
 * Shows one of two text documents, chosen by two toggles, and lets the user agree or quit the
 * application. Start finds the widgets, hooks up the handlers and calls OnChange once for the
 * first document. After that OnChange runs whenever a toggle reports a change.
 */
#include "ui/map/UI_Provision.h"

#include "config/Language.h"
#include "core/GameDefine.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "ui/framework/ScreenRegistry.h"

using namespace eng::ui;
using eng::Object;

MF_SCREEN(UI_Provision);

namespace {
void SetWord(UILabel* l, int32_t id) {
  if (l) l->SetText(Language::Instance.GetWord(id));
}
// A missing or non-text resource is logged and gives an empty string, so the label is cleared and
// doesn't keep the other tab's text.
std::string Document(const std::string& path) {
  auto asset = eng::Resources::Load(path);
  if (!asset || !asset->IsText()) {
    eng::Log::Error("missing text resource " + path);
    return {};
  }
  return std::string(asset->Text());
}
}  // namespace

void UI_Provision::Start() {
  tansform = GetObject();
  Object* tab1 = Node("Anchor_Center/TG_1");
  Object* tab2 = Node("Anchor_Center/TG_2");
  TG1 = Widget<UIToggle>(".", tab1);
  TG2 = Widget<UIToggle>(".", tab2);
  LB_TG1 = Widget<UILabel>("Label", tab1);
  LB_TG2 = Widget<UILabel>("Label", tab2);
  Object* panel = Node("Anchor_Center/Panel");
  Panel = Widget<UIScrollView>(".", panel);
  LB = Widget<UILabel>("LB", panel);
  BT_OK = Node("Anchor_Center/BT_OK");
  BT_Cancel = Node("Anchor_Center/BT_Cancel");
  OnClick(BT_OK, &UI_Provision::OnClickClose);
  OnClick(BT_Cancel, &UI_Provision::OnClickCancel);
  SetWord(Widget<UILabel>("Label", BT_OK), 1004703);
  SetWord(Widget<UILabel>("Label", BT_Cancel), 1004704);
  SetWord(LB_TG1, 1004701);
  SetWord(LB_TG2, 1004702);
  // Set before the handlers are added: the first tab is on without a change to report.
  if (TG1) TG1->SetValue(true);
  for (UIToggle* tab : {TG1, TG2})
    if (tab) tab->onChange.Add(eng::WeakBind(this, &UI_Provision::OnChange));
  // The toggle reports nothing for the state it was given before the handler
  // was added, so the first tab's document is put up here.
  OnChange();
}

// The tab is worked out from TG1 alone, so it doesn't matter which toggle reported, or whether
// both did.
void UI_Provision::OnChange() {
  if (!TG1 || !TG2 || !LB) return;
  const bool first = TG1->value();
  // The title of the tab that is off sits 6 units lower.
  if (LB_TG1) LB_TG1->GetObject()->transform().localPosition = first ? eng::Vec3{0, 0, 0} : eng::Vec3{0, -6, 0};
  if (LB_TG2) LB_TG2->GetObject()->transform().localPosition = first ? eng::Vec3{0, -6, 0} : eng::Vec3{0, 0, 0};
  LB->SetText(Document(first ? "Provision/TW/1" : "Provision/TW/2"));
  // Otherwise the new document would open at the old one's scroll position.
  if (Panel) Panel->ResetPosition();
}

void UI_Provision::OnClickClose() {
  // The setting must be changed before the file is written, or the agreement would not be in it.
  GameDefine::PushSetting_Agreement(true);
  GameDefine::WriteConfigFile();
  Close();
}

void UI_Provision::OnClickCancel() { eng::Application::Quit(); }
