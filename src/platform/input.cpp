/*
 * Turns a queue of injected events into per-frame input state. The injection functions only append
 * to `pending`; `OnFrameBegin` replays that queue in order and updates positions, held sets and
 * edge flags. The query functions read the result, so answers stay the same for the whole frame.
 * Everything lives in one `InputState` service, fetched from the current engine by each free
 * function. An event that can't be applied yet blocks the ones behind it, which keeps their order
 * across frames.
 */
#include "platform/input.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "platform/engine.h"

namespace eng {
namespace {

// One record serves every kind of event; fields a kind does not use keep their empty defaults.
struct InputEvent {
  enum class Kind { MouseMove, MouseDown, MouseUp, TouchBegin, TouchMove, TouchEnd, KeyDown, KeyUp, Text };
  Kind kind;
  int id = 0;  // button or finger
  Vec2 position{};
  std::string text;  // key name or typed text
};

// Engine-owned input state; latched at the start of each frame.
class InputState final : public EngineService {
 public:
  // Clears last frame's edges, ages the touches, then applies queued events until one has to wait.
  // Press and release of button 0 queued together take two calls: the first applies the press and
  // sets `down[0]`, the second applies the release and sets `up[0]`.
  void OnFrameBegin() override {
    const Vec2 before = mouse;
    for (int b = 0; b < 3; ++b) down[b] = up[b] = false;
    keysDown.clear();
    keysUp.clear();
    typed.clear();
    // An ended touch stays readable for the frame it ended in and goes here, before the replay.
    // Otherwise a new touch with the same finger id would be taken for a duplicate and dropped.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches) {
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {};
    }
    // One transition per button, finger or key per frame; the first event
    // that would be a second one waits, with everything after it.
    std::set<int> buttons, fingers;
    std::set<std::string> keys;
    // Counts the events consumed. The sets above start empty on each call, so the first queued
    // event is applied or discarded and a non-empty queue shrinks every frame.
    size_t used = 0;
    for (; used < pending.size(); ++used) {
      const InputEvent& e = pending[used];
      bool defer = false;
      switch (e.kind) {
        case InputEvent::Kind::MouseMove: mouse = e.position; break;
        case InputEvent::Kind::MouseDown:
        case InputEvent::Kind::MouseUp: {
          // This `break` leaves only the switch, so an event for an unknown button is consumed
          // without effect.
          if (e.id < 0 || e.id > 2) break;
          // The button is marked before its held state is checked, so even a redundant press uses
          // up this frame's transition and a release behind it waits.
          if (!buttons.insert(e.id).second) {
            defer = true;
            break;
          }
          const bool press = e.kind == InputEvent::Kind::MouseDown;
          if (held[e.id] == press) break;
          held[e.id] = press;
          (press ? down : up)[e.id] = true;
          break;
        }
        case InputEvent::Kind::TouchBegin:
        case InputEvent::Kind::TouchMove:
        case InputEvent::Kind::TouchEnd: {
          auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
          const bool transition = e.kind != InputEvent::Kind::TouchMove;
          if (transition && !fingers.insert(e.id).second) {
            defer = true;
            break;
          }
          if (e.kind == InputEvent::Kind::TouchBegin) {
            // A second begin for a finger already down is dropped; the touch keeps its position
            // and phase.
            if (it != touches.end()) break;
            touches.push_back({e.id, e.position, {}, TouchPhase::Began});
          } else if (it != touches.end()) {
            if (e.kind == InputEvent::Kind::TouchEnd && fingers.count(e.id) && it->phase == TouchPhase::Began) {
              defer = true;  // began this frame: ends next frame
              break;
            }
            // Adds up, because several moves can land in one frame: x going 10, 14, 20 gives a
            // delta of 4 + 6 = 10.
            it->deltaPosition = it->deltaPosition + (e.position - it->position);
            it->position = e.position;
            if (e.kind == InputEvent::Kind::TouchEnd) it->phase = TouchPhase::Ended;
            else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
          }
          break;
        }
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
          if (!keys.insert(e.text).second) {
            defer = true;
            break;
          }
          const bool press = e.kind == InputEvent::Kind::KeyDown;
          const bool was = heldKeys.count(e.text) > 0;
          // Pressing a held key, or releasing one that is up, raises no edge.
          if (was == press) break;
          if (press) {
            heldKeys.insert(e.text);
            keysDown.insert(e.text);
          } else {
            heldKeys.erase(e.text);
            keysUp.insert(e.text);
          }
          break;
        }
        case InputEvent::Kind::Text: typed += e.text; break;
      }
      // The deferred event is not counted in `used`, so it stays at the front and is tried first
      // next frame.
      if (defer) break;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    // Net movement over all moves applied this frame, not the last step alone.
    mouseDelta = mouse - before;
  }

  Vec2 mouse{};
  Vec2 mouseDelta{};
  bool held[3] = {false, false, false};
  bool down[3] = {false, false, false};
  bool up[3] = {false, false, false};
  // In the order the touches began; removal shifts later indices, so follow a finger by
  // `fingerId`, not by index.
  std::vector<Touch> touches;
  std::unordered_set<std::string> heldKeys, keysDown, keysUp;
  std::string typed;
  std::vector<InputEvent> pending;
  int width = 1280;
  int height = 720;
};

InputState& State() { return Engine::Current().Service<InputState>(); }

bool ValidButton(int b) { return b >= 0 && b <= 2; }

}  // namespace

namespace Screen {
int Width() { return State().width; }
int Height() { return State().height; }
// Takes effect at once, unlike the queued events. Sizes below 1 become 1, so dividing by them
// can't divide by zero.
void SetResolution(int width, int height) {
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}
}  // namespace Screen

namespace Input {
Vec2 MousePosition() { return State().mouse; }
Vec2 MouseDelta() { return State().mouseDelta; }
bool GetMouseButton(int button) { return ValidButton(button) && State().held[button]; }
bool GetMouseButtonDown(int button) { return ValidButton(button) && State().down[button]; }
bool GetMouseButtonUp(int button) { return ValidButton(button) && State().up[button]; }
int TouchCount() { return static_cast<int>(State().touches.size()); }
Touch GetTouch(int index) {
  const auto& t = State().touches;
  // A bad index yields a default `Touch`, whose finger 0 and phase `Began` look like real data;
  // check `TouchCount` first.
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}
float GetAxis(std::string_view axis) {
  if (axis == "Mouse X") return State().mouseDelta.x * 0.1f;
  if (axis == "Mouse Y") return State().mouseDelta.y * 0.1f;
  return 0;
}
// Names match exactly, case included. The set is keyed by `std::string`, hence the temporary copy.
bool GetKey(std::string_view key) { return State().heldKeys.count(std::string(key)) > 0; }
bool GetKeyDown(std::string_view key) { return State().keysDown.count(std::string(key)) > 0; }
bool GetKeyUp(std::string_view key) { return State().keysUp.count(std::string(key)) > 0; }
// The reference is to live state that the next `OnFrameBegin` clears; copy the text to keep it
// longer.
const std::string& InputString() { return State().typed; }

void MoveMouse(Vec2 position) { State().pending.push_back({InputEvent::Kind::MouseMove, 0, position, {}}); }
void PressMouse(int button) { State().pending.push_back({InputEvent::Kind::MouseDown, button, {}, {}}); }
void ReleaseMouse(int button) { State().pending.push_back({InputEvent::Kind::MouseUp, button, {}, {}}); }
void BeginTouch(int fingerId, Vec2 position) {
  State().pending.push_back({InputEvent::Kind::TouchBegin, fingerId, position, {}});
}
void MoveTouch(int fingerId, Vec2 position) {
  State().pending.push_back({InputEvent::Kind::TouchMove, fingerId, position, {}});
}
void EndTouch(int fingerId, Vec2 position) {
  State().pending.push_back({InputEvent::Kind::TouchEnd, fingerId, position, {}});
}
void PressKey(std::string key) { State().pending.push_back({InputEvent::Kind::KeyDown, 0, {}, std::move(key)}); }
void ReleaseKey(std::string key) { State().pending.push_back({InputEvent::Kind::KeyUp, 0, {}, std::move(key)}); }
void TypeText(std::string text) { State().pending.push_back({InputEvent::Kind::Text, 0, {}, std::move(text)}); }
// Still true after a frame that deferred an event, so a caller can run frames until this turns
// false.
bool HasPendingEvents() { return !State().pending.empty(); }
}  // namespace Input

}  // namespace eng
