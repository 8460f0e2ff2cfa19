#pragma once
// The 2D widget toolkit: interface root, cameras, panels, widgets, colliders
// and pointer events. Nothing is drawn; every widget keeps the state a screen
// and a test can read.
//
// Units. The interface root scales its tree by 2 / manualHeight, so a widget's
// local units are virtual pixels of a screen manualHeight units tall, and an
// interface camera (orthographic size 1) sees world y from -1 to 1. Screen
// positions are device pixels, origin bottom left (eng::Input).
//
// Pointer events. Every frame, after the start point and before the Update
// callbacks, each interface camera's pointers (the mouse and each touch) are
// cast against the enabled box colliders of the objects on the camera's event
// layers; the topmost hit (highest panel depth, then widget depth, then later
// in the tree) receives the events. Components that implement PointerHandler
// on that object are called, in component order:
//   press          OnPointerPress(true); the pressed object becomes selected
//   move >= drag threshold while pressed   OnPointerDragStart, then OnPointerDrag(delta) each move
//   release        if dragging: OnPointerDrop(dragged) on the object under the pointer,
//                  OnPointerDragEnd on the dragged one; then OnPointerPress(false);
//                  then OnPointerClick when nothing was dragged and the pointer is
//                  still over the pressed object
//   hover          OnPointerHover(true/false) as the mouse enters and leaves
// UIEventListener turns these into handler lists with the object as argument.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/event.h"

namespace eng::ui {

class UICamera;
class UIPanel;
class UIWidget;

// Nine anchor points of a rectangle.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// x: 0 left, 0.5 centre, 1 right; y: 0 bottom, 0.5 centre, 1 top.
Vec2 PivotOffset(Pivot p);
void ReadPivot(const nlohmann::json& j, const char* key, Pivot& out);

using eng::Bounds;

// Object at a path relative to `from`: names separated by '/', ".." for the
// parent, "." for itself. Null when a step is missing.
Object* ResolvePath(Object* from, std::string_view path);
// Full path of an object from its root, names joined by '/'.
std::string PathOf(const Object* obj);

// Bounds of every active widget under `content` (itself included), in the
// local space of `relativeTo`.
Bounds RelativeWidgetBounds(Object* relativeTo, Object* content);

// ---- Pointer events ----

// Mixed into components that react to pointer events on their object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerPress(bool /*pressed*/) {}
  virtual void OnPointerClick() {}
  virtual void OnPointerHover(bool /*over*/) {}
  virtual void OnPointerDragStart() {}
  virtual void OnPointerDrag(Vec2 /*screenDelta*/) {}
  virtual void OnPointerDragEnd() {}
  virtual void OnPointerDrop(Object* /*dragged*/) {}
  virtual void OnPointerSelect(bool /*selected*/) {}
};

// Handler lists for one object; each receives the object the event is for.
class UIEventListener final : public Component, public PointerHandler {
 public:
  // The listener of `obj`, added when missing.
  static UIEventListener* Get(Object* obj);

  Event<Object*> onClick;
  Event<Object*, bool> onPress;    // true on press, false on release
  Event<Object*, bool> onHover;
  Event<Object*> onDragStart;
  Event<Object*, Vec2> onDrag;     // movement in screen pixels since the last drag event
  Event<Object*> onDragEnd;
  Event<Object*, Object*> onDrop;  // (object dropped on, object dragged)
  Event<Object*, bool> onSelect;

  void OnPointerPress(bool pressed) override { onPress(GetObject(), pressed); }
  void OnPointerClick() override { onClick(GetObject()); }
  void OnPointerHover(bool over) override { onHover(GetObject(), over); }
  void OnPointerDragStart() override { onDragStart(GetObject()); }
  void OnPointerDrag(Vec2 delta) override { onDrag(GetObject(), delta); }
  void OnPointerDragEnd() override { onDragEnd(GetObject()); }
  void OnPointerDrop(Object* dragged) override { onDrop(GetObject(), dragged); }
  void OnPointerSelect(bool selected) override { onSelect(GetObject(), selected); }
};

// Box that takes touches for its object. Only enabled colliders on active
// objects are hit.
class BoxCollider final : public Component {
 public:
  using ConfiguredCopy = BoxCollider;
  Vec3 center{};
  Vec3 size{1, 1, 0};
  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override;
  void OnDisable() override;
  // The box contains the world point (its x and y in the box's own space).
  bool ContainsWorld(Vec3 world) const;
};

// What a pointer cast hit.
struct UIHit {
  Object* object = nullptr;
  UICamera* camera = nullptr;
  Vec3 point{};  // world position of the hit
  int depth = 0;
  explicit operator bool() const { return object != nullptr; }
};

// ---- Root, cameras, panels ----

// The interface root: scales its tree so local units are virtual pixels.
class UIRoot final : public Component {
 public:
  int manualHeight = 640;
  void Configure(const nlohmann::json& fields) override;
  void Awake() override { UpdateScale(); }
  void Update() override { UpdateScale(); }
  // World units per virtual pixel: 2 / manualHeight.
  float PixelScale() const { return 2.0f / static_cast<float>(manualHeight > 0 ? manualHeight : 1); }
  // Virtual pixels per screen pixel.
  float PixelSizeAdjustment() const;
  void UpdateScale();
};

// An interface camera: maps screen pixels to the world and delivers pointer
// events to the colliders on its event layers.
class UICamera final : public Component {
 public:
  float orthographicSize = 1;  // half the visible world height
  float depth = 0;             // cameras with a higher depth get events first
  int eventReceiverMask = -1;  // layer bits whose colliders take events
  bool useMouse = true;
  bool useTouch = true;
  float dragThreshold = 5;  // pixels a pointer moves before a press becomes a drag

  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override;
  void OnDisable() override;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Viewport (0..1 on both axes) to world.
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  // World units per screen pixel.
  float WorldPerPixel() const;
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (eventReceiverMask & (1 << layer)) != 0; }
  // The topmost collider this camera hits at a screen point.
  UIHit Raycast(Vec2 screen) const;

  // ---- Shared state of the event system ----
  // Cameras by descending depth.
  static std::vector<UICamera*> Cameras();
  // The first camera (by depth) whose event layers include `layer`.
  static UICamera* FindForLayer(int layer);
  // The topmost hit of any camera at a screen point.
  static UIHit RaycastAll(Vec2 screen);
  // True when the mouse pointer, or any touch, is over a collider.
  static bool IsPointerOverUI();
  // Object under the mouse pointer (null when none).
  static Object* HoveredObject();
  // Selected object (the last one pressed).
  static Object* SelectedObject();
  static void SetSelectedObject(Object* obj);
  // While an event is delivered: its pointer's screen position and camera.
  static Vec2 CurrentEventPosition();
  static UICamera* CurrentEventCamera();
  // The object the current pointer pressed (during its events).
  static Object* CurrentPressed();
};

enum class Clipping { None, SoftClip, ConstrainButDontClip };

// A draw panel: depth for the widgets under it, alpha, and an optional clip
// region (scroll views move the panel and shift the clip offset).
class UIPanel final : public Component {
 public:
  int depth = 0;
  float alpha = 1;
  int sortingOrder = 0;
  Clipping clipping = Clipping::None;
  // Clip rectangle in the panel's space: centre x, centre y, width, height.
  float baseClipRegion[4] = {0, 0, 300, 200};
  Vec2 clipOffset{};
  Vec2 clipSoftness{};
  // What draws beneath this panel is shown blurred while the panel is visible
  // (a screen that wants its background blurred).
  bool blurBehind = false;

  void Configure(const nlohmann::json& fields) override;
  bool HasClipping() const { return clipping != Clipping::None; }
  // Clip rectangle with the offset applied: centre x, centre y, width, height.
  void FinalClipRegion(float out[4]) const;
  float Width() const;   // clip width, or the screen width in virtual pixels
  float Height() const;  // clip height, or the screen height in virtual pixels
  // Clip centre in world space.
  Vec3 ClipCenterWorld() const;
  // A world point lies inside the clip region (always true without clipping).
  bool IsVisible(Vec3 world) const;
  // A world point lies inside the clip region of every panel at or above
  // `obj`: a row of an inner list is hidden where an outer panel clips it.
  static bool IsVisibleThroughAll(const Object* obj, Vec3 world);
  // The nearest panel at or above `obj`.
  static UIPanel* Find(const Object* obj);
};

// Base of every drawn element: colour, size, pivot, depth.
class UIWidget : public Component {
 public:
  Color color = Color::White();
  Pivot pivot = Pivot::Center;
  int depth = 0;
  bool autoResizeBoxCollider = false;
  // Visible part of the rectangle as fractions (x0, y0, x1, y1); progress
  // bars shrink it for widgets that are not filled sprites.
  float drawRegion[4] = {0, 0, 1, 1};

  void Configure(const nlohmann::json& fields) override;
  void Awake() override { ResizeCollider(); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int w) { SetDimensions(w, height_); }
  void SetHeight(int h) { SetDimensions(width_, h); }
  virtual void SetDimensions(int w, int h);
  Vec2 LocalSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // Own alpha times the alpha of every widget and panel above it.
  float FinalAlpha() const;
  // Active in the tree and not fully transparent.
  bool IsVisible() const;
  // Corners in local space: bottom left, top left, top right, bottom right.
  std::vector<Vec3> LocalCorners() const;
  std::vector<Vec3> WorldCorners() const;
  Vec3 LocalCenter() const;
  Vec3 WorldCenter() const;
  UIPanel* Panel() const { return UIPanel::Find(GetObject()); }
  // Order for hits and drawing: panel depth first, then widget depth.
  int RaycastDepth() const;
  // Sets the size to the content's natural size (sprite or texture pixels, text extent).
  virtual void MakePixelPerfect() {}
  // Kind name for tree dumps ("Sprite", "Label", ...).
  virtual const char* Kind() const { return "Widget"; }
  // Extra state for tree dumps.
  virtual std::string Describe() const { return {}; }
  // Fits the object's box collider to the widget when asked to.
  void ResizeCollider();

 protected:
  virtual void OnDimensionsChanged() {}
  int width_ = 100;
  int height_ = 100;
};

// Positions an object at a side of the screen through its interface camera.
// Every frame (unless runOnlyOnce) it places the object again when anything
// the place depends on changed since it last did: the camera for the
// object's layer, the screen size, the camera's size, the anchor's fields, or
// the local position, rotation or scale of the object, the camera or any of
// their ancestors (which also catches code that moved the object itself).
class UIAnchor final : public Component {
 public:
  Pivot side = Pivot::Center;
  Vec2 relativeOffset{};
  Vec2 pixelOffset{};
  bool runOnlyOnce = false;
  void Configure(const nlohmann::json& fields) override;
  void Start() override { Apply(); }
  void Update() override {
    if (!runOnlyOnce) Refresh();
  }
  // Places the object now.
  void Apply();

 private:
  // What the last placement was computed from.
  struct Basis {
    const UICamera* camera = nullptr;
    Pivot side = Pivot::Center;
    Vec2 relativeOffset{}, pixelOffset{};
    int screenWidth = 0, screenHeight = 0;
    float orthographicSize = 0;
  };
  Basis BasisFor(const UICamera* cam) const;
  void Refresh();
  void Place(UICamera* cam);

  bool placed_ = false;
  Basis basis_;
  std::vector<float> cameraChain_;  // local placements of the camera and its ancestors
  std::vector<float> ownChain_;     // of this object (as placed) and its ancestors
};

}  // namespace eng::ui
