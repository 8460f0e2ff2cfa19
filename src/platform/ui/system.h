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
  // Active cameras by descending depth, equal depths in the order they were
  // enabled. Sorted again only when a camera is enabled, disabled or
  // destroyed, or when one's depth or active state changed since the last
  // sort. Valid until the next call; copy it before delivering events.
  const std::vector<UICamera*>& CamerasByDepth();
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

  struct SortedCamera {
    Weak<UICamera> camera;
    float depth = 0;  // at the last sort
    bool active = false;
  };
  bool CameraOrderHolds() const;
  void SortCameras();

  std::vector<Weak<UICamera>> cameras_;      // in the order they were enabled
  std::vector<SortedCamera> sortedCameras_;  // every camera of cameras_, by depth
  std::vector<UICamera*> activeCameras_;     // the active ones of sortedCameras_
  bool camerasChanged_ = true;
  std::vector<Weak<UIToggle>> toggles_;
  std::vector<Weak<BoxCollider>> colliders_;
  std::vector<Pointer> pointers_;
};

}  // namespace eng::ui
