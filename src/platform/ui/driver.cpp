/*
 * Plays a user against the running engine: it feeds mouse and key input and steps frames so that
 * the event system delivers the resulting events. Targets are turned into screen points through
 * the camera for their layer, and the gestures are built from PressAt, MoveTo and Release, which
 * share the pointer position and the button state. Methods that take an object report whether it
 * was the topmost hit at the press point, but send the input even when it was not. DumpTree
 * separately writes an object tree as text.
 */
#include "platform/ui/driver.h"

#include <sstream>

#include "platform/input.h"
#include "platform/ui/ui.h"

namespace eng::ui {

std::optional<Vec2> UIDriver::ScreenPointOf(const Object* obj) const {
  if (!obj) return std::nullopt;
  UICamera* cam = UICamera::FindForLayer(obj->Layer());
  if (!cam) return std::nullopt;
  Vec3 world = obj->transform().Position();
  // The collider's centre comes first because hits are tested against colliders, which may lie
  // away from the widget or the object's origin.
  if (auto* box = obj->GetComponent<BoxCollider>()) world = obj->transform().TransformPoint(box->center);
  else if (auto* w = obj->GetComponent<UIWidget>()) world = w->WorldCenter();
  const Vec3 s = cam->WorldToScreenPoint(world);
  return Vec2{s.x, s.y};
}

Object* UIDriver::HitAt(Vec2 screen) const { return UICamera::RaycastAll(screen).object; }

void UIDriver::Frames(int n) { engine_.StepFrames(n, delta_); }

bool UIDriver::PressAt(Vec2 screen) {
  pointer_ = screen;
  Input::MoveMouse(screen);
  // The pointer is moved before the button goes down so the press belongs to the new position; the
  // frame that follows lets the event system process it.
  Input::PressMouse(0);
  down_ = true;
  Frames(1);
  return true;
}

bool UIDriver::Press(Object* obj) {
  const auto pt = ScreenPointOf(obj);
  if (!pt) return false;
  // Checked before the press, since the frame run by PressAt may move, hide or cover the object.
  const bool lands = HitAt(*pt) == obj;
  PressAt(*pt);
  return lands;
}

void UIDriver::Release() {
  // Puts the mouse back at the driver's last position, so the release happens there even if other
  // code moved it.
  Input::MoveMouse(pointer_);
  Input::ReleaseMouse(0);
  down_ = false;
  Frames(1);
}

bool UIDriver::TapAt(Vec2 screen) {
  PressAt(screen);
  Release();
  return true;
}

bool UIDriver::Tap(Object* obj) {
  const bool lands = Press(obj);
  // Press leaves the button up when the object has no screen point, and then there is nothing to
  // release.
  if (down_) Release();
  return lands;
}

bool UIDriver::Tap(std::string_view path) { return Tap(engine_.FindObject(path)); }

// Moves in equal parts with one frame each: from x 0 to 100 in 4 steps the pointer stops at 25,
// 50, 75 and 100. A step count below 1 becomes 1.
void UIDriver::MoveTo(Vec2 screen, int steps) {
  const Vec2 from = pointer_;
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    Input::MoveMouse(from + (screen - from) * f);
    Frames(1);
  }
  pointer_ = screen;
}

bool UIDriver::Drag(Object* from, Vec2 delta, int steps) {
  const bool lands = Press(from);
  if (!down_) return false;
  MoveTo(pointer_ + delta, steps);
  Release();
  return lands;
}

bool UIDriver::DragTo(Object* from, Object* to, int steps) {
  // The target point is fixed before the press, so the drag ends there even if `to` moves
  // meanwhile.
  const auto target = ScreenPointOf(to);
  if (!target) return false;
  const bool lands = Press(from);
  if (!down_) return false;
  MoveTo(*target, steps);
  Release();
  return lands;
}

// The tap selects the field before the text is sent. Text and return key go out even when the tap
// missed, so check the result. Return is pressed and released in separate frames so both states
// are seen.
bool UIDriver::Type(Object* input, std::string_view text, bool submit) {
  const bool lands = Tap(input);
  Input::TypeText(std::string(text));
  Frames(1);
  if (submit) {
    Input::PressKey("return");
    Frames(1);
    Input::ReleaseKey("return");
    Frames(1);
  }
  return lands;
}

// ---- Dump ----

namespace {

// Stream formatting keeps values short: 0.5 prints as "0.5", where std::to_string would give
// "0.500000".
std::string Number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Writes one line per object, parents before children: path, component kinds, on or off, then
// state. An object Menu/List with a panel of depth 3 and a disabled collider gives "Menu/List
// Panel,BoxCollider  on  depth=3 collider-off". Without includeInactive an inactive object is
// skipped with everything below it.
void DumpNode(const Object* obj, const std::string& path, bool includeInactive, std::string& out) {
  if (!includeInactive && !obj->ActiveInHierarchy()) return;
  std::string kinds, state;
  auto add = [&](const char* kind, const std::string& extra) {
    if (!kinds.empty()) kinds += ',';
    kinds += kind;
    if (!extra.empty()) {
      if (!state.empty()) state += ' ';
      state += extra;
    }
  };
  for (const auto& up : obj->Components()) {
    const Component* c = up.get();
    if (!c->Alive()) continue;
    // The first matching type names the component, so a derived class must be tested before its
    // base. Types not listed leave no trace, and an object with none of them shows "-".
    if (auto* w = dynamic_cast<const UIWidget*>(c)) add(w->Kind(), w->Describe());
    else if (auto* s = dynamic_cast<const UISlider*>(c)) add("Slider", "value=" + Number(s->value()));
    else if (auto* p = dynamic_cast<const UIProgressBar*>(c)) add("ProgressBar", "value=" + Number(p->value()));
    else if (auto* t = dynamic_cast<const UIToggle*>(c)) add("Toggle", t->value() ? "checked" : "unchecked");
    else if (auto* i = dynamic_cast<const UIInput*>(c)) add("Input", "value=\"" + i->value() + "\"");
    else if (auto* tw = dynamic_cast<const UITweener*>(c)) add(tw->Kind(), tw->Enabled() ? "playing" : "");
    else if (dynamic_cast<const BoxCollider*>(c)) add("BoxCollider", c->Enabled() ? "" : "collider-off");
    else if (dynamic_cast<const UIButton*>(c)) add("Button", "");
    else if (dynamic_cast<const UIEventListener*>(c)) add("Listener", "");
    else if (auto* pn = dynamic_cast<const UIPanel*>(c)) add("Panel", "depth=" + std::to_string(pn->depth));
    else if (dynamic_cast<const UICamera*>(c)) add("Camera", "");
    else if (dynamic_cast<const UIRoot*>(c)) add("Root", "");
    else if (dynamic_cast<const UIGrid*>(c)) add("Grid", "");
    else if (dynamic_cast<const UITable*>(c)) add("Table", "");
    else if (dynamic_cast<const UIScrollView*>(c)) add("ScrollView", c->Enabled() ? "" : "scroll-off");
    else if (dynamic_cast<const UICenterOnChild*>(c)) add("CenterOnChild", "");
    else if (dynamic_cast<const TypewriterEffect*>(c)) add("Typewriter", "");
  }
  out += path.empty() ? obj->Name() : path;
  out += "  " + (kinds.empty() ? std::string("-") : kinds);
  out += obj->ActiveInHierarchy() ? "  on" : "  off";
  if (!state.empty()) out += "  " + state;
  out += '\n';
  for (const Object* child : obj->Children())
    if (child->Alive())
      DumpNode(child, (path.empty() ? std::string() : path + "/") + child->Name(), includeInactive, out);
}

}  // namespace

std::string DumpTree(const Object* root, bool includeInactive) {
  std::string out;
  if (!root) return out;
  // The root is listed by its name; its descendants by their path below it.
  std::string kinds;
  // The empty path marks the root: it prints its own name, and its children start their paths
  // without it.
  DumpNode(root, std::string(), includeInactive, out);
  return out;
}

}  // namespace eng::ui
