#include "support/ScreenFixture.h"

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "ui/framework/UIManager.h"

namespace mftest {

ScreenTest::ScreenTest() : driver(*engine) {
  eng::Screen::SetResolution(1280, 720);
  // The start screen's own update check ends at once and opens no terms, so
  // screen tests begin on a quiet client; tests of the check turn it back on.
  GameDefine::UseHotUpgrade = false;
  GameDefine::UseProvision = false;
  StartClient();
  Frames(1);
  ui = Globals::MUIManager.Get();
}

eng::Object* ScreenTest::UI(const std::string& path) const {
  eng::Object* root = Main::UIROOT.Get();
  return root ? root->Find(path) : nullptr;
}

std::string ScreenTest::LabelOf(eng::Object* obj) const {
  if (!obj) return {};
  auto* l = obj->GetComponent<eng::ui::UILabel>();
  if (!l) l = obj->GetComponentInChildren<eng::ui::UILabel>(true);
  return l ? l->text() : std::string();
}

std::string ScreenTest::Text(const std::string& path) const { return LabelOf(UI(path)); }

std::vector<std::string> ScreenTest::Toasts(const std::string& templateName) const {
  std::vector<std::string> out;
  eng::Object* top = UI("UI_Message/Anchor_Top");
  if (!top) return out;
  for (eng::Object* c : top->Children())
    if (c->Name() == templateName && c->ActiveSelf()) out.push_back(LabelOf(c->Find("Label")));
  return out;
}

std::vector<eng::Object*> ScreenTest::BoxButtons() const {
  std::vector<eng::Object*> out;
  eng::Object* row = UI("UI_MessageBox/Anchor_Center/FR_MessageBox/Buttons");
  if (!row) return out;
  for (eng::Object* c : row->Children())
    if (c->ActiveSelf()) out.push_back(c);
  return out;
}

}  // namespace mftest
