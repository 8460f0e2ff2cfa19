#include "support/ScreenFixture.h"

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "support/MessageLayer.h"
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

std::string ScreenTest::LabelOf(eng::Object* obj) const { return LabelText(obj); }

std::string ScreenTest::Text(const std::string& path) const { return LabelOf(UI(path)); }

std::vector<std::string> ScreenTest::Toasts(const std::string& templateName) const { return ToastTexts(templateName); }

std::vector<eng::Object*> ScreenTest::BoxButtons() const {
  std::vector<eng::Object*> out;
  eng::Object* row = UI("UI_MessageBox/Anchor_Center/FR_MessageBox/Buttons");
  if (!row) return out;
  for (eng::Object* c : row->Children())
    if (c->ActiveSelf()) out.push_back(c);
  return out;
}

}  // namespace mftest
