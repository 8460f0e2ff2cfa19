#pragma once
// A running client (holder, interface root, message layer) for screen tests,
// with a widget driver and small readers of what the screens show.
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "support/ClientFixture.h"

class UIManager;

namespace mftest {

class ScreenTest : public ClientTest {
 protected:
  ScreenTest();
  // The object at a path below the interface root ("UI_MessageBox/Anchor_Center/...").
  eng::Object* UI(const std::string& path) const;
  // The text of the label on the object at `path` below the root; "" when there is none.
  std::string Text(const std::string& path) const;
  // The toasts on screen: labels of the active `templateName` copies (see ToastTexts).
  std::vector<std::string> Toasts(const std::string& templateName = "FR_MessageLabel") const;
  // The active button copies of the message box, in sibling order.
  std::vector<eng::Object*> BoxButtons() const;
  std::string LabelOf(eng::Object* obj) const;
  // The active screens under the interface root ("UI_..."), in sibling
  // order; not the message layer, whose toasts and boxes are the test's own.
  std::vector<eng::Object*> OpenScreens() const;

  // The picture MF_SNAPSHOT_DIR asks for, without LeftOutOfPicture().
  void TearDown() override;
  // The screens the client began on (the start screen) once the test has
  // opened another screen over them: the picture shows what the test opened.
  std::vector<const eng::Object*> LeftOutOfPicture() const;

  UIManager* ui = nullptr;
  eng::ui::UIDriver driver;

 private:
  std::vector<eng::Weak<eng::Object>> begunOn_;  // screens open when the fixture was built
};

}  // namespace mftest
