#include "ui/framework/SPUI_Panel.h"

#include "config/Language.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

using eng::Object;
using eng::ui::UILabel;

void SPUI_Panel::Awake() {
  thisTransform = GetObject();
  InitializeSPUI();
  FIndLabel(thisTransform);
}

void SPUI_Panel::FIndLabel(Object* t) {
  for (Object* child : t->Children()) {
    tempTrans = child;
    temp = child->GetComponent<UILabel>();
    if (temp && temp->TextID > 0) temp->SetText(Language::Instance.GetWord(temp->TextID));
    FIndLabel(child);
  }
}

Object* SPUI_Panel::GetbyPath(const std::string& path) {
  Object* o = thisTransform ? thisTransform->Find(path) : nullptr;
  if (!o) eng::Log::Error("can't find gameObject in :" + path);
  return o;
}

Object* SPUI_Panel::GetbyPath(const std::string& path, Object* GO) {
  Object* o = GO ? GO->Find(path) : nullptr;
  if (!o) {
    std::string full;
    std::vector<const Object*> chain;
    for (const Object* p = GO; p; p = p->Parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) full += (*it)->Name() + "/";
    eng::Log::Error("can't find gameObject in :" + full + "____" + path);
  }
  return o;
}

void SPUI_Panel::SetText(int32_t id, const std::string& path) { SetText(id, GetbyPath(path)); }

void SPUI_Panel::SetText(int32_t id, Object* obj) { SetLabelText(obj, Language::Instance.GetWord(id)); }

void SPUI_Panel::SetLabelText(Object* obj, const std::string& text) {
  if (UILabel* l = obj ? obj->GetComponent<UILabel>() : nullptr) l->SetText(text);
}
void SPUI_Panel::SetLabelText(Object* obj, int32_t number) { SetLabelText(obj, std::to_string(number)); }
void SPUI_Panel::SetLabelText(Object* obj, int64_t number) { SetLabelText(obj, std::to_string(number)); }

void SPUI_Panel::SetSprite(Object* obj, const std::string& name) {
  if (auto* s = obj ? obj->GetComponent<eng::ui::UISprite>() : nullptr) s->SetSpriteName(name);
}

void SPUI_Panel::SetLocalPosition(Object* obj, eng::Vec3 pos) {
  if (obj) obj->transform().localPosition = pos;
}

void SPUI_Panel::NormalizeLocalScale(Object* obj) {
  if (obj) obj->transform().localScale = {1, 1, 1};
}

void SPUI_Panel::NormalizeTransform(Object* obj) {
  if (!obj) return;
  obj->transform().localScale = {1, 1, 1};
  obj->transform().localPosition = {0, 0, 0};
  obj->transform().localEulerAngles = {0, 0, 0};
}

void SPUI_Panel::ButtonEnable(Object* button, bool can) {
  if (!button) return;
  if (auto* c = button->GetComponent<eng::ui::BoxCollider>()) c->SetEnabled(can);
  if (auto* s = button->GetComponent<eng::ui::UISprite>()) s->color = can ? eng::Color::White() : eng::Color::Black();
}

void SPUI_Panel::RegisterUIButtonClick(Object* sender, std::function<void(Object*)> delgate) {
  if (sender) eng::ui::UIEventListener::Get(sender)->onClick.Add(std::move(delgate));
}

void SPUI_Panel::DeleteBrothers(Object* obj) {
  rubbish.clear();
  if (!obj || !obj->Parent()) return;
  const auto& siblings = obj->Parent()->Children();
  for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
    if (*it != obj) rubbish.push_back(*it);
  for (Object* o : rubbish) eng::DestroyImmediate(o);
  rubbish.clear();
}

void SPUI_Panel::Bubble(std::vector<UIHeroHead>& list) {
  const size_t n = list.size();
  if (n < 2) return;
  for (size_t end = n - 1; end > 0; --end)
    for (size_t i = 0; i < end; ++i)
      if (list[i].fc < list[i + 1].fc) std::swap(list[i], list[i + 1]);
  for (size_t p = 0; p < 5; ++p)
    for (size_t i = n - 1; i-- > p;)
      if (list[i + 1].inFormation && !list[i].inFormation) std::swap(list[i], list[i + 1]);
}
