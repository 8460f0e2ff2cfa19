#include "ui/map/UI_Provision.h"

#include "config/Language.h"
#include "core/GameDefine.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"

using namespace eng::ui;
using eng::Object;

namespace {
UILabel* FirstLabel(Object* o) { return o ? o->GetComponentInChildren<UILabel>(true) : nullptr; }
void SetWord(UILabel* l, int32_t id) {
  if (l) l->SetText(Language::Instance.GetWord(id));
}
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
  Object* tg1 = tansform->Find("Anchor_Center/TG_1");
  Object* tg2 = tansform->Find("Anchor_Center/TG_2");
  TG1 = tg1 ? tg1->GetComponent<UIToggle>() : nullptr;
  TG2 = tg2 ? tg2->GetComponent<UIToggle>() : nullptr;
  if (Object* lb = tansform->Find("Anchor_Center/Panel/LB")) LB = lb->GetComponent<UILabel>();
  Object* ok = tansform->Find("Anchor_Center/BT_OK");
  Object* cancel = tansform->Find("Anchor_Center/BT_Cancel");
  eng::Weak<UI_Provision> self(this);
  if (ok)
    UIEventListener::Get(ok)->onClick.Add([self](Object* go) {
      if (self) self->OnClickClose(go);
    });
  if (cancel)
    UIEventListener::Get(cancel)->onClick.Add([self](Object* go) {
      if (self) self->OnClickCancel(go);
    });
  if (TG1) TG1->SetValue(true);
  SetWord(FirstLabel(ok), 1004703);
  SetWord(FirstLabel(cancel), 1004704);
  if (tg1)
    if (Object* l = tg1->Find("Label")) SetWord(l->GetComponent<UILabel>(), 1004701);
  if (tg2)
    if (Object* l = tg2->Find("Label")) SetWord(l->GetComponent<UILabel>(), 1004702);
  auto change = [self] {
    if (self) self->OnChange();
  };
  if (TG1) TG1->onChange.Add(change);
  if (TG2) TG2->onChange.Add(change);
  // The toggle reports nothing for the state it was given before the handler
  // was added, so the first tab's document is put up here.
  OnChange();
}

void UI_Provision::OnChange() {
  if (!TG1 || !TG2 || !LB) return;
  Object* l1 = TG1->GetObject()->Find("Label");
  Object* l2 = TG2->GetObject()->Find("Label");
  const bool first = TG1->value();
  if (l1) l1->transform().localPosition = first ? eng::Vec3{0, 0, 0} : eng::Vec3{0, -6, 0};
  if (l2) l2->transform().localPosition = first ? eng::Vec3{0, -6, 0} : eng::Vec3{0, 0, 0};
  LB->SetText(Document(first ? "Provision/TW/1" : "Provision/TW/2"));
  if (Object* panel = LB->GetObject()->Parent())
    if (auto* sv = panel->GetComponent<UIScrollView>()) sv->ResetPosition();
}

void UI_Provision::OnClickClose(Object*) {
  GameDefine::PushSetting_Agreement(true);
  GameDefine::WriteConfigFile();
  Close();
}

void UI_Provision::OnClickCancel(Object*) { eng::Application::Quit(); }
