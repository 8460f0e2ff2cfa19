/*
 * Turns mouse, touch and keyboard input into calls on the components of UI objects, driven once
 * per OnBeforeUpdate. A pointer's position is cast through the active cameras, highest depth
 * first, to find the topmost collider; ProcessPointer compares that hit with the pointer's stored
 * state and sends hover, press, drag, drop and click events. A press also moves the selection,
 * which decides where DeliverText puts typed characters, so pointers are handled before text.
 */
#include "platform/ui/system.h"

#include <algorithm>

#include "platform/guarded.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/controls.h"

namespace eng::ui {
namespace {

// Sibling indices from the root: later in this order draws on top.
std::vector<uint64_t> TreeOrder(const Object* obj) {
  // Collected leaf to root, then reversed, so vectors compare from the root down. The child at
  // index 0 under the child at index 2 of root 7 gives {7, 2, 0}; a parent's order is a prefix of
  // its child's and so sorts below it.
  std::vector<uint64_t> out;
  const Object* o = obj;
  for (; o->Parent(); o = o->Parent()) out.push_back(o->SiblingIndex());
  out.push_back(o->Id());
  std::reverse(out.begin(), out.end());
  return out;
}

// The object's own widget decides, failing that the highest child widget, then the panel. The any
// flag lets negative depths count: a lone child at -5 yields -5, not the initial 0.
int HitDepth(Object* obj) {
  if (auto* w = obj->GetComponent<UIWidget>()) return w->RaycastDepth();
  bool any = false;
  int best = 0;
  for (UIWidget* w : obj->GetComponentsInChildren<UIWidget>(false)) {
    const int d = w->RaycastDepth();
    if (!any || d > best) best = d;
    any = true;
  }
  if (any) return best;
  const UIPanel* p = UIPanel::Find(obj);
  return p ? p->depth * 1000 : 0;
}

template <class T>
void Prune(std::vector<Weak<T>>& list) {
  std::erase_if(list, [](const Weak<T>& w) { return !w; });
}

}  // namespace

// The components are copied as weak references first because a handler may add or destroy
// components while the event goes out. Each is checked again just before its call, so one disabled
// or destroyed by an earlier handler is passed over.
template <class Fn>
void EventSystem::Send(Object* target, Fn&& fn) {
  if (!target || !target->Alive() || !target->ActiveInHierarchy()) return;
  std::vector<Weak<Component>> comps;
  for (const auto& c : target->Components()) comps.emplace_back(c.get());
  for (auto& wc : comps) {
    Component* c = wc.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h) continue;
    Guarded("pointer event on '" + target->Name() + "'", [&] { fn(*h); });
  }
}

void EventSystem::AddCamera(UICamera* c) {
  Prune(cameras_);
  camerasChanged_ = true;
  for (auto& w : cameras_)
    if (w.Get() == c) return;
  cameras_.emplace_back(c);
}

void EventSystem::RemoveCamera(UICamera* c) {
  std::erase_if(cameras_, [c](const Weak<UICamera>& w) { return !w || w.Get() == c; });
  // activeCameras_ holds raw pointers, so it must be rebuilt before its next use.
  camerasChanged_ = true;
}

// Depth is a plain field, so a change is found by looking rather than told.
bool EventSystem::CameraOrderHolds() const {
  if (camerasChanged_) return false;
  for (const SortedCamera& s : sortedCameras_) {
    const UICamera* c = s.camera.Get();
    if (!c || c->depth != s.depth || c->IsActiveAndEnabled() != s.active) return false;
  }
  return true;
}

void EventSystem::SortCameras() {
  Prune(cameras_);
  sortedCameras_.clear();
  // These copies are the baseline CameraOrderHolds compares against. Prune has run, so w can be
  // dereferenced.
  for (auto& w : cameras_) sortedCameras_.push_back({w, w->depth, w->IsActiveAndEnabled()});
  // Sorting all and keeping the active ones gives the order of sorting the active ones alone.
  std::stable_sort(sortedCameras_.begin(), sortedCameras_.end(),
                   [](const SortedCamera& a, const SortedCamera& b) { return a.depth > b.depth; });
  activeCameras_.clear();
  for (const SortedCamera& s : sortedCameras_)
    if (s.active) activeCameras_.push_back(s.camera.Get());
  camerasChanged_ = false;
}

const std::vector<UICamera*>& EventSystem::CamerasByDepth() {
  if (!CameraOrderHolds()) SortCameras();
  return activeCameras_;
}

void EventSystem::AddCollider(BoxCollider* c) {
  for (auto& w : colliders_)
    if (w.Get() == c) return;
  colliders_.emplace_back(c);
}

void EventSystem::RemoveCollider(BoxCollider* c) {
  std::erase_if(colliders_, [c](const Weak<BoxCollider>& w) { return !w || w.Get() == c; });
}

void EventSystem::AddToggle(UIToggle* t) {
  Prune(toggles_);
  toggles_.emplace_back(t);
}

std::vector<UIToggle*> EventSystem::Toggles() {
  Prune(toggles_);
  std::vector<UIToggle*> out;
  for (auto& w : toggles_) out.push_back(w.Get());
  return out;
}

UIHit EventSystem::Raycast(const UICamera* cam, Vec2 screen) {
  UIHit best;
  if (!cam) return best;
  // The loop relies on this: box is used without a null check.
  Prune(colliders_);
  const Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  std::vector<uint64_t> bestOrder;
  for (auto& w : colliders_) {
    BoxCollider* box = w.Get();
    if (!box->IsActiveAndEnabled()) continue;
    Object* obj = box->GetObject();
    if (!cam->SeesLayer(obj->Layer()) || !box->ContainsWorld(world)) continue;
    if (!UIPanel::IsVisibleThroughAll(obj, world)) continue;
    const int depth = HitDepth(obj);
    if (best.object) {
      if (depth < best.depth) continue;
      // At equal depth the later tree order wins: {7, 1} beats {7, 0, 4} because 1 > 0 in second
      // place. An order is built only for a tie or a new best, as it walks the whole parent chain.
      if (depth == best.depth) {
        auto order = TreeOrder(obj);
        if (order < bestOrder) continue;
        bestOrder = std::move(order);
      } else {
        bestOrder = TreeOrder(obj);
      }
    } else {
      bestOrder = TreeOrder(obj);
    }
    best.object = obj;
    best.depth = depth;
    best.point = world;
    best.camera = const_cast<UICamera*>(cam);
  }
  return best;
}

UIHit EventSystem::RaycastAll(Vec2 screen) {
  // A camera of higher depth wins outright; widget depths are compared within one camera, not
  // between cameras.
  for (UICamera* cam : CamerasByDepth())
    if (UIHit hit = Raycast(cam, screen)) return hit;
  return {};
}

void EventSystem::Select(Object* obj) {
  Object* old = selected.Get();
  if (old == obj) return;
  // Stored before the events go out, so both objects' handlers read the new selection. Null, as
  // from a press on empty space, clears it.
  selected = Weak<Object>(obj);
  if (old) Send(old, [](PointerHandler& h) { h.OnPointerSelect(false); });
  if (obj) Send(obj, [](PointerHandler& h) { h.OnPointerSelect(true); });
}

EventSystem::Pointer* EventSystem::PointerFor(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  // The returned pointer refers into the vector and lasts until another record is added.
  pointers_.push_back({});
  pointers_.back().id = id;
  return &pointers_.back();
}

void EventSystem::ProcessPointer(Pointer& p, Vec2 pos, bool pressNow, bool releaseNow) {
  const UIHit hit = RaycastAll(pos);
  currentPosition = pos;
  if (p.id == -1 && hit.object != hovered.Get()) {
    Object* old = hovered.Get();
    hovered = Weak<Object>(hit.object);
    if (old) Send(old, [](PointerHandler& h) { h.OnPointerHover(false); });
    if (hit.object) Send(hit.object, [](PointerHandler& h) { h.OnPointerHover(true); });
  }
  // Press and release are tested separately, so a mouse click that begins and ends within one
  // frame still gets both.
  if (pressNow && !p.down) {
    p.down = true;
    p.pressed = Weak<Object>(hit.object);
    p.camera = Weak<UICamera>(hit.camera);
    p.pressPos = p.lastPos = pos;
    p.dragStarted = false;
    currentCamera = p.camera;
    currentPressed = p.pressed;
    Select(hit.object);
    if (hit.object) Send(hit.object, [](PointerHandler& h) { h.OnPointerPress(true); });
  } else if (p.down && !releaseNow) {
    Object* pressed = p.pressed.Get();
    const Vec2 delta = pos - p.lastPos;
    if (pressed && (delta.x != 0 || delta.y != 0)) {
      currentCamera = p.camera;
      currentPressed = p.pressed;
      const UICamera* cam = p.camera.Get();
      const float threshold = cam ? cam->dragThreshold : 5.0f;
      // With a threshold of 5 and a press at x = 0, a move to 3 sends nothing, a move to 6 sends
      // the start and a drag of 6, and a move to 8 sends a drag of 2.
      if (!p.dragStarted && Vec2::Distance(pos, p.pressPos) >= threshold) {
        p.dragStarted = true;
        Send(pressed, [](PointerHandler& h) { h.OnPointerDragStart(); });
        // The first drag carries the movement since the press.
        const Vec2 total = pos - p.pressPos;
        Send(pressed, [total](PointerHandler& h) { h.OnPointerDrag(total); });
      } else if (p.dragStarted) {
        Send(pressed, [delta](PointerHandler& h) { h.OnPointerDrag(delta); });
      }
    }
    p.lastPos = pos;
  }
  if (releaseNow && p.down) {
    Object* pressed = p.pressed.Get();
    currentCamera = p.camera;
    currentPressed = p.pressed;
    // The drag branch above is skipped on the release frame, so the last movement is sent here.
    if (pressed && (pos.x != p.lastPos.x || pos.y != p.lastPos.y) && p.dragStarted) {
      const Vec2 delta = pos - p.lastPos;
      Send(pressed, [delta](PointerHandler& h) { h.OnPointerDrag(delta); });
    }
    // Handlers see drop, drag end, release, in that order. A click follows only if no drag started
    // and the pointer is still over the pressed object.
    if (p.dragStarted && pressed) {
      if (hit.object) Send(hit.object, [pressed](PointerHandler& h) { h.OnPointerDrop(pressed); });
      Send(pressed, [](PointerHandler& h) { h.OnPointerDragEnd(); });
    }
    if (pressed) Send(pressed, [](PointerHandler& h) { h.OnPointerPress(false); });
    if (pressed && !p.dragStarted && hit.object == pressed)
      Send(pressed, [](PointerHandler& h) { h.OnPointerClick(); });
    p.down = false;
    p.pressed = {};
    p.dragStarted = false;
  }
  currentCamera = {};
  currentPressed = {};
}

void EventSystem::DeliverText() {
  Object* sel = selected.Get();
  if (!sel || !sel->ActiveInHierarchy()) return;
  auto* input = sel->GetComponent<UIInput>();
  if (!input || !input->IsActiveAndEnabled()) return;
  const std::string& typed = Input::InputString();
  // Inserted before Submit, so characters typed in the same frame as the return key are not left
  // behind.
  if (!typed.empty()) input->Insert(typed);
  if (Input::GetKeyDown("return") || Input::GetKeyDown("enter")) input->Submit();
}

void EventSystem::OnBeforeUpdate() {
  // Read before any event: a handler may enable or disable a camera.
  const auto& cams = CamerasByDepth();
  if (cams.empty()) return;
  const bool mouse = std::any_of(cams.begin(), cams.end(), [](UICamera* c) { return c->useMouse; });
  const bool touch = std::any_of(cams.begin(), cams.end(), [](UICamera* c) { return c->useTouch; });
  if (mouse) {
    Pointer& p = *PointerFor(-1);
    ProcessPointer(p, Input::MousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
  }
  if (touch) {
    for (int i = 0; i < Input::TouchCount(); ++i) {
      const Touch t = Input::GetTouch(i);
      Pointer& p = *PointerFor(t.fingerId);
      const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      ProcessPointer(p, t.position, t.phase == TouchPhase::Began, ended);
    }
    std::erase_if(pointers_, [](const Pointer& p) { return p.id != -1 && !p.down; });
  }
  DeliverText();
}

}  // namespace eng::ui
