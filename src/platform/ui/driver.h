#pragma once
// Driving the interface from tests and scripted runs: taps, presses, drags
// and typing by object or path, through the real input and event path, and a
// text dump of a widget tree.
//
// Each gesture injects pointer events and steps frames itself: a tap is a
// press frame and a release frame. Paths are full paths from a root
// ("UI Root/UI_Start/Anchor_Center/BT_Enter") as Engine::FindObject reads them.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/ui/core.h"

namespace eng::ui {

class UIDriver {
 public:
  explicit UIDriver(Engine& engine, double frameDelta = 1.0 / 30.0) : engine_(engine), delta_(frameDelta) {}

  // Screen point over the middle of the object's collider (or widget), seen
  // through the camera that takes events for its layer; none when no camera does.
  std::optional<Vec2> ScreenPointOf(const Object* obj) const;
  // What a press at a screen point would hit now.
  Object* HitAt(Vec2 screen) const;

  // Press and release over the object. True when the press landed on it
  // (false when it is hidden, has no enabled collider, or something covers it).
  bool Tap(Object* obj);
  bool Tap(std::string_view path);
  bool TapAt(Vec2 screen);
  // Press and hold over the object (release with Release).
  bool Press(Object* obj);
  bool PressAt(Vec2 screen);
  void Release();
  // Moves the (pressed or free) pointer to a screen point over `steps` frames.
  void MoveTo(Vec2 screen, int steps = 1);
  // Press on `from`, move by `delta` pixels over `steps` frames, release.
  bool Drag(Object* from, Vec2 delta, int steps = 5);
  // Press on `from`, move over `to`, release there.
  bool DragTo(Object* from, Object* to, int steps = 5);
  // Taps the input field, types the text and, with `submit`, presses return.
  bool Type(Object* input, std::string_view text, bool submit = false);
  void Frames(int n);
  Vec2 Pointer() const { return pointer_; }

 private:
  Engine& engine_;
  double delta_;
  Vec2 pointer_{};
  bool down_ = false;
};

// One line per object under `root` (itself included), depth first:
//   "<path relative to root>  <kinds>  <on|off>  <state>"
// e.g. "Anchor_Center/BT_OK  Sprite,BoxCollider  on  sprite=btn_ok".
std::string DumpTree(const Object* root, bool includeInactive = true);

}  // namespace eng::ui
