#pragma once
// Base of every screen's logic class. Each derived screen names itself with
// `static constexpr const char* ClassName`, which is also its template name,
// and registers itself with MF_SCREEN (ui/framework/ScreenRegistry.h). The
// lookup and handler helpers are the screen kit's (ui/framework/ScreenPart.h).
#include <typeinfo>

#include "platform/object.h"
#include "ui/framework/ScreenPart.h"

class UI_Logic : public ScreenPart {
 public:
  // Set in InitializeUI by screens that are hidden instead of destroyed when closed.
  bool AwaysExits = false;
  // Set (in the constructor or InitializeUI) by screens that want what lies
  // beneath them blurred while they are shown: the screen manager marks the
  // screen's base panel (UIPanel::blurBehind) and names it in BlurringScreen().
  bool NeedBlurEffect = false;

  // Runs once when the screen is built: bind the widgets, wire handlers, subscribe.
  virtual void InitializeUI() = 0;
  // Runs each time the hidden screen is shown again through Hide(false).
  virtual void OnResume() {}

  // The screen's view, the component T on the screen's root; logged and null when missing.
  template <class T>
  T* View() const {
    T* view = GetObject()->GetComponent<T>();
    if (!view) LogMissingView(typeid(T));
    return view;
  }

  // Hides or shows the screen's object; showing runs OnResume.
  void Hide(bool hide);
  // Closes the screen through the screen manager.
  void Close();
  // Closes the screen and shows the map screen again. Bound to back buttons.
  void RetrunMain(eng::Object* sender = nullptr);
  // Destroys the own object without touching the registry.
  void CloseMessageBox();

 private:
  void LogMissingView(const std::type_info& type) const;
};
