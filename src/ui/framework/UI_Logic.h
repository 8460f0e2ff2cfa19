#pragma once
// Base of every screen's logic class. Each derived screen names itself with
// `static constexpr const char* ClassName`, which is also its template name.
#include "platform/object.h"

class UI_Logic : public eng::Component {
 public:
  // Set in InitializeUI by screens that are hidden instead of destroyed when closed.
  bool AwaysExits = false;

  // Runs once when the screen is built: find parts, wire handlers, subscribe.
  virtual void InitializeUI() = 0;
  // Runs each time the hidden screen is shown again through Hide(false).
  virtual void OnResume() {}

  // Hides or shows the screen's object; showing runs OnResume.
  void Hide(bool hide);
  // Closes the screen through the screen manager.
  void Close();
  // Closes the screen and shows the map screen again. Bound to back buttons.
  void RetrunMain(eng::Object* sender = nullptr);
  // Destroys the own object without touching the registry.
  void CloseMessageBox();
};
