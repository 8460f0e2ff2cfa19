#pragma once
// The widget event system: engine-owned state shared by the cameras, the
// colliders and the toggle groups, and the per-frame pointer dispatch.
// Internal to the toolkit; screens use UICamera's static functions.
#include <vector>

#include "platform/engine.h"
#include "platform/ui/core.h"

namespace eng::ui {

class BoxCollider;
class UIToggle;

class EventSystem final : public EngineService {
 public:
  static EventSystem& Get() { return Engine::Current().Service<EventSystem>(); }
  static EventSystem* Find() {
    return Engine::HasCurrent() ? Engine::Current().FindService<EventSystem>() : nullptr;
  }

  void OnBeforeUpdate() override;

  void AddCamera(UICamera* c);
  void RemoveCamera(UICamera* c);
  std::vector<UICamera*> CamerasByDepth();
  void AddCollider(BoxCollider* c);
  void RemoveCollider(BoxCollider* c);
  void AddToggle(UIToggle* t);
  std::vector<UIToggle*> Toggles();

  UIHit Raycast(const UICamera* cam, Vec2 screen);
  UIHit RaycastAll(Vec2 screen);
  void Select(Object* obj);
  // Delivers a pointer event to every enabled handler on the object.
  template <class Fn>
  void Send(Object* target, Fn&& fn);

  Weak<Object> hovered;
  Weak<Object> selected;
  Vec2 currentPosition{};
  Weak<UICamera> currentCamera;
  Weak<Object> currentPressed;

 private:
  struct Pointer {
    int id = 0;  // -1 mouse, else finger id
    bool down = false;
    Weak<Object> pressed;
    Weak<UICamera> camera;
    Vec2 pressPos{};
    Vec2 lastPos{};
    bool dragStarted = false;
  };
  void ProcessPointer(Pointer& p, Vec2 pos, bool pressNow, bool releaseNow);
  void DeliverText();
  Pointer* PointerFor(int id);

  std::vector<Weak<UICamera>> cameras_;
  std::vector<Weak<UIToggle>> toggles_;
  std::vector<Weak<BoxCollider>> colliders_;
  std::vector<Pointer> pointers_;
};

}  // namespace eng::ui
