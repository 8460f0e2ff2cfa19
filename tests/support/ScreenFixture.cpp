/*
 * Starts the client at a fixed 1280 by 720 and gives tests access by path to what its screens
 * show. The constructor runs one frame and notes which screens are open; at teardown that note is
 * compared with the screens open then, to decide which ones the snapshot omits. Lookups by path
 * start at Main::UIROOT and come back null when there is no root.
 */
#include "support/ScreenFixture.h"

#include <algorithm>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "support/MessageLayer.h"
#include "support/Snapshot.h"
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
  // Held weakly, so a first screen that the test destroys resolves to null later instead of
  // leaving a dangling pointer.
  for (eng::Object* o : OpenScreens()) begunOn_.emplace_back(o);
}

std::vector<eng::Object*> ScreenTest::OpenScreens() const {
  std::vector<eng::Object*> out;
  if (eng::Object* root = Main::UIROOT.Get())
    for (eng::Object* child : root->Children())
      if (child->ActiveSelf() && child->Name().rfind("UI_", 0) == 0 && child->Name() != "UI_Message")
        out.push_back(child);
  return out;
}

void ScreenTest::TearDown() {
  // In place of the engine fixture's picture, which would show everything.
  if (engine && eng::ui::ScreenHasView()) SnapshotIfAsked("", LeftOutOfPicture());
}

std::vector<const eng::Object*> ScreenTest::LeftOutOfPicture() const {
  std::vector<const eng::Object*> begun;
  for (const auto& w : begunOn_)
    if (eng::Object* o = w.Get()) begun.push_back(o);
  bool openedAnother = false;
  for (eng::Object* o : OpenScreens())
    openedAnother = openedAnother || std::find(begun.begin(), begun.end(), o) == begun.end();
  // With only the first screens open nothing is left out, so a test of the start screen still gets
  // its picture. If A was there at the start and A and B are open now, A is left out; had B been
  // closed again, A would stay in.
  return openedAnother ? begun : std::vector<const eng::Object*>{};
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
