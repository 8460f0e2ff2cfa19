#pragma once
// Pointer, touch and key input, and the screen size.
//
// Nothing reads a real device: the runner and the tests inject events, which
// take effect at the start of the next frame, one transition per button,
// finger or key per frame (a press and its release land in two frames, as on
// a device). Screen positions are pixels with the origin at the bottom left.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{};
  Vec2 deltaPosition{};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

namespace Screen {
int Width();   // pixels; 1280 by default
int Height();  // pixels; 720 by default
void SetResolution(int width, int height);
}  // namespace Screen

namespace Input {
// ---- State of the current frame ----
Vec2 MousePosition();
Vec2 MouseDelta();                  // pointer movement since the previous frame, pixels
bool GetMouseButton(int button);    // held (0 primary, 1 secondary, 2 middle)
bool GetMouseButtonDown(int button);  // went down this frame
bool GetMouseButtonUp(int button);    // went up this frame
int TouchCount();
Touch GetTouch(int index);  // by index in 0..TouchCount()-1
// "Mouse X" / "Mouse Y": the pointer's movement this frame in pixels x 0.1
// (the usual axis sensitivity); any other axis reads 0.
float GetAxis(std::string_view axis);
// Keys by name ("escape", "return", "a", ...).
bool GetKey(std::string_view key);
bool GetKeyDown(std::string_view key);
bool GetKeyUp(std::string_view key);
// Text typed this frame (UTF-8), delivered to the selected text input.
const std::string& InputString();

// ---- Injection (tests, runner) ----
void MoveMouse(Vec2 position);
void PressMouse(int button = 0);
void ReleaseMouse(int button = 0);
void BeginTouch(int fingerId, Vec2 position);
void MoveTouch(int fingerId, Vec2 position);
void EndTouch(int fingerId, Vec2 position);
void PressKey(std::string key);
void ReleaseKey(std::string key);
void TypeText(std::string text);
// True while injected events wait for a later frame.
bool HasPendingEvents();
}  // namespace Input

}  // namespace eng
