/*
 * Reads label texts out of the live object tree, so tests can check what the player is shown.
 */
#include "support/MessageLayer.h"

#include "core/Main.h"
#include "platform/ui/ui.h"

namespace mftest {

std::string LabelText(eng::Object* obj) {
  if (!obj) return {};
  auto* l = obj->GetComponentInChildren<eng::ui::UILabel>(true);
  return l ? l->text() : std::string();
}

std::vector<std::string> ToastTexts(const std::string& templateName) {
  std::vector<std::string> out;
  eng::Object* root = Main::UIROOT.Get();
  eng::Object* top = root ? root->Find("UI_Message/Anchor_Top") : nullptr;
  // No UI root or message layer yet counts as no toasts.
  if (!top) return out;
  // Only direct children of the anchor count, and inactive copies are passed over.
  for (eng::Object* c : top->Children())
    if (c->Name() == templateName && c->ActiveSelf()) out.push_back(LabelText(c->Find("Label")));
  return out;
}

}  // namespace mftest
