#pragma once
// What the tutorial engine asks of its two views, the story scene (UI_Drama)
// and the overlay (UI_Guidance), and of a drawn map path. The engine decides
// what to show and when; this only opens a view and passes calls to it. The
// shipped implementation (Shipped()) goes through the screen manager; tests
// install a recorder.
#include <cstdint>
#include <functional>
#include <string>

#include "core/EventNames.h"

namespace eng {
class Object;
}

class IGuidanceScreens {
 public:
  enum class View { Drama, Guidance };
  virtual ~IGuidanceScreens() = default;

  // Opens `view` or finds it open, then runs `ready` once it can be filled
  // (a new story scene answers 1.6 s late). Nothing runs when it cannot open.
  virtual void Open(View view, std::function<void()> ready) = 0;

  // ---- The story scene, when open ----
  virtual void ShowText(const std::string& text, const std::string& texture) = 0;
  virtual void ShowInputName() = 0;
  // The new option button, named `id`; null when the scene is not open.
  virtual eng::Object* AddOption(const std::string& text, const std::string& id, const std::string& texture) = 0;
  virtual void ShowHero(int32_t id) = 0;
  virtual void ShowDrop(const EventNames::ItemCounts& items) = 0;

  // ---- The overlay, when open ----
  virtual void ShowUITip(const std::string& text) = 0;
  virtual void ShowUITipWithHighLight(const std::string& text, const std::string& rects, const std::string& pos) = 0;
  virtual void ShowUITipWithHighLight2(const std::string& text, const std::string& size, const std::string& pos,
                                       eng::Object* target) = 0;
  // The tappable frame of the last highlight, or null.
  virtual eng::Object* HighLightArea(const std::string& rects) = 0;
  virtual void ShowBlackFG() = 0;
  virtual void CloseHighLightArea() = 0;
  virtual void CloseOther() = 0;
  // Off: touches pass through the overlay to what lies below.
  virtual void CameraCan(bool yes) = 0;

  // ---- A drawn map path ----
  // Starts the path's show with the marker that travels it; `done` runs at
  // its end. False when the object carries no path.
  virtual bool InitPath(eng::Object* path, std::function<void()> done, eng::Object* marker) = 0;

  // The implementation over the real views.
  static IGuidanceScreens& Shipped();
};
