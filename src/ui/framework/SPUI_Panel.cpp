/*
 * Gives views their shared start-up and small widget helpers. Awake stores the object, lets the
 * derived view bind its widgets and then localises the labels below it. The text setters funnel
 * into one function that writes the label, and the helpers skip a null object, so a view can pass
 * on a failed lookup unchecked.
 */
#include "ui/framework/SPUI_Panel.h"

#include "config/Language.h"
#include "platform/engine.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

using eng::Object;
using eng::ui::UILabel;

void SPUI_Panel::Awake() {
  thisTransform = GetObject();
  InitializeSPUI();
  // This runs after the view's binding, so labels that InitializeSPUI adds to the tree are
  // localised too.
  FIndLabel(thisTransform);
}

void SPUI_Panel::FIndLabel(Object* t) {
  for (Object* child : t->Children()) {
    UILabel* label = child->GetComponent<UILabel>();
    if (label && label->TextID > 0) label->SetText(Language::Instance.GetWord(label->TextID));
    // The descent goes on whether or not the child has a label, since a plain container may hold
    // labels deeper down.
    FIndLabel(child);
  }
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
  // The tint overwrites whatever colour the sprite had; enabling again gives white, not the
  // earlier colour.
  if (auto* s = button->GetComponent<eng::ui::UISprite>()) s->color = can ? eng::Color::White() : eng::Color::Black();
}

void SPUI_Panel::RegisterUIButtonClick(Object* sender, std::function<void(Object*)> delgate) {
  if (sender) eng::ui::UIEventListener::Get(sender)->onClick.Add(std::move(delgate));
}

void SPUI_Panel::DeleteBrothers(Object* obj) {
  if (!obj || !obj->Parent()) return;
  // A copy: each destroy takes its object out of the parent's list at once.
  std::vector<Object*> siblings;
  const auto& children = obj->Parent()->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (*it != obj) siblings.push_back(*it);
  for (Object* o : siblings) eng::DestroyImmediate(o);
}

void SPUI_Panel::Bubble(std::vector<UIHeroHead>& list) {
  const size_t n = list.size();
  // Besides saving work, this keeps n - 1 from wrapping around on an empty list.
  if (n < 2) return;
  // The strict comparison leaves heads of equal fc in their existing order.
  for (size_t end = n - 1; end > 0; --end)
    for (size_t i = 0; i < end; ++i)
      if (list[i].fc < list[i + 1].fc) std::swap(list[i], list[i + 1]);
  // Each pass runs from the back to slot p and swaps only a formation head with a non-formation
  // head before it, so both groups keep their order by strength. With A, B, C, D where C and D are
  // in the formation, pass 0 gives C, A, B, D and pass 1 gives C, D, A, B.
  for (size_t p = 0; p < 5; ++p)
    for (size_t i = n - 1; i-- > p;)
      if (list[i + 1].inFormation && !list[i].inFormation) std::swap(list[i], list[i + 1]);
}
