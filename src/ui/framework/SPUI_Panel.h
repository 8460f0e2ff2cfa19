#pragma once
// Base of every screen's view: binds its widgets when it wakes (lookup and
// handlers: the screen kit, ui/framework/ScreenPart.h), then localises the
// labels of its tree.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/core.h"
#include "ui/framework/ScreenPart.h"
#include "ui/framework/UIHeroHead.h"

class SPUI_Panel : public ScreenPart {
 public:
  using UIVoidDelegate = std::function<void()>;

  // Stores the own transform, binds the widgets, then localises the labels.
  void Awake() override;
  // Each view binds its widgets here, once (Node, Widget).
  virtual void InitializeSPUI() = 0;

  // Older names of Node(path) and Node(path, GO).
  eng::Object* GetbyPath(const std::string& path) { return Node(path); }
  eng::Object* GetbyPath(const std::string& path, eng::Object* GO) { return Node(path, GO); }
  void SetText(int32_t id, const std::string& path);
  void SetText(int32_t id, eng::Object* obj);
  void SetLabelText(eng::Object* obj, const std::string& text);
  void SetLabelText(eng::Object* obj, int32_t number);
  void SetLabelText(eng::Object* obj, int64_t number);
  void SetSprite(eng::Object* obj, const std::string& name);
  void SetLocalPosition(eng::Object* obj, eng::Vec3 pos);
  void NormalizeLocalScale(eng::Object* obj);
  // Scale 1, position 0, rotation 0: for a cloned and re-parented list item.
  void NormalizeTransform(eng::Object* obj);
  // Enables or disables the button's collider and tints its sprite white or black.
  void ButtonEnable(eng::Object* button, bool can);
  // Adds the handler after any present on the object's click listener. For a
  // method of the view itself, OnClick(button, &Class::Method) holds the view weakly.
  void RegisterUIButtonClick(eng::Object* sender, std::function<void(eng::Object*)> delgate);
  // Destroys every sibling of `obj` at once; `obj` stays.
  void DeleteBrothers(eng::Object* obj);
  // Highest fighting strength first, then up to five formation heads moved to the front.
  static void Bubble(std::vector<UIHeroHead>& list);

  eng::Object* thisTransform = nullptr;

 protected:
  // Localises every label below `t` whose TextID is above 0 (`t` itself excluded).
  void FIndLabel(eng::Object* t);
};
