#pragma once
// Grids, tables, scroll views, springs and the centre-on-child pager.
//
// A scroll view sits on a clipping panel: scrolling moves the panel's object
// and shifts its clip offset the other way, so the content keeps its place
// inside the panel while the visible window slides over it. Springs move on
// unscaled time, so lists still slide while the game is paused.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/core.h"

namespace eng::ui {

class UIProgressBar;
class UIScrollView;

enum class GridArrangement { Horizontal, Vertical };
enum class GridSorting { None, Alphabetic, Horizontal, Vertical, Custom };

// Lays its children out in cells. Starts laid out; set repositionNow (or call
// Reposition) after adding or removing children.
class UIGrid final : public Component {
 public:
  using ConfiguredCopy = UIGrid;
  GridArrangement arrangement = GridArrangement::Horizontal;
  GridSorting sorting = GridSorting::None;
  Pivot pivot = Pivot::TopLeft;
  int maxPerLine = 0;  // cells per line; 0: one line
  float cellWidth = 200;
  float cellHeight = 200;
  bool animateSmoothly = false;
  bool hideInactive = true;
  bool keepWithinPanel = false;
  bool repositionNow = false;
  std::function<bool(Object*, Object*)> onCustomSort;  // "less than" for Custom sorting
  Event<> onReposition;

  void Configure(const nlohmann::json& fields) override;
  void Start() override { Reposition(); }
  void Update() override;
  // Places the children now.
  void Reposition();
  // The children that take cells, in layout order.
  std::vector<Object*> GetChildList() const;
  Object* GetChild(int index) const;
  int GetIndex(const Object* child) const;
};

enum class TableDirection { Down, Up };

// Lays its children out in rows and columns sized by their widgets.
class UITable final : public Component {
 public:
  int columns = 0;  // 0: one row
  TableDirection direction = TableDirection::Down;
  GridSorting sorting = GridSorting::None;
  Vec2 padding{};
  bool hideInactive = true;
  bool keepWithinPanel = false;
  bool repositionNow = false;
  std::function<bool(Object*, Object*)> onCustomSort;
  Event<> onReposition;

  void Configure(const nlohmann::json& fields) override;
  void Start() override { Reposition(); }
  void Update() override;
  void Reposition();
  std::vector<Object*> GetChildList() const;
};

// Moves a scroll panel's object towards a target local position.
class SpringPanel final : public Component {
 public:
  Vec3 target{};
  float strength = 10;
  Event<> onFinished;

  void Configure(const nlohmann::json& fields) override;
  void Update() override;
  // Starts (or re-aims) the spring of `panelObject`; clears onFinished.
  static SpringPanel* Begin(Object* panelObject, Vec3 position, float strength);
};

// Moves an object towards a target position (local or world).
class SpringPosition final : public Component {
 public:
  Vec3 target{};
  float strength = 10;
  bool worldSpace = false;
  bool ignoreTimeScale = true;
  Event<> onFinished;

  void Configure(const nlohmann::json& fields) override;
  void Update() override;
  static SpringPosition* Begin(Object* obj, Vec3 position, float strength);
};

enum class ScrollMovement { Horizontal, Vertical, Unrestricted };
enum class DragEffect { None, Momentum, MomentumAndSpring };

// Scrolls the content of its clipping panel by drags, springs and code.
class UIScrollView final : public Component, public PointerHandler {
 public:
  ScrollMovement movement = ScrollMovement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  float momentumAmount = 35;
  Pivot contentPivot = Pivot::TopLeft;
  Event<> onDragStarted;
  Event<> onDragFinished;
  Event<> onMomentumMove;
  Event<> onStoppedMoving;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  void OnDisable() override;
  void Update() override;

  UIPanel* Panel() const;
  // Bounds of the content in the panel's space.
  Bounds ContentBounds() const;
  // Moves the window to the content's start (the content pivot corner).
  void ResetPosition();
  // Places the window: 0..1 along each axis (x: 0 left; y: 0 top).
  void SetDragAmount(float x, float y, bool updateScrollbars = true);
  // Current place of the window along each axis, 0..1.
  Vec2 DragAmount() const;
  // Moves the content by a local offset (and the clip window the other way).
  void MoveRelative(Vec3 offset);
  // Moves the content by a world offset.
  void MoveAbsolute(Vec3 worldOffset);
  // Brings the window back inside the content; springs unless instant.
  // False when it already was inside.
  bool RestrictWithinBounds(bool instant);
  void DisableSpring();
  void UpdateScrollbars();
  UIProgressBar* horizontalScrollBar() const { return hBar_.Get(); }
  UIProgressBar* verticalScrollBar() const { return vBar_.Get(); }
  void SetScrollBars(UIProgressBar* horizontal, UIProgressBar* vertical);

  // Driven by the content's drag handlers.
  void Press(bool pressed);
  void Drag(Vec2 screenDelta);
  bool IsDragging() const { return dragging_; }
  // Remaining momentum in local units per second.
  Vec3 Momentum() const { return momentum_; }
  // Total drag in local units since the last press.
  Vec3 DragDistance() const { return dragTotal_; }

  void OnPointerPress(bool pressed) override { Press(pressed); }
  void OnPointerDrag(Vec2 delta) override { Drag(delta); }

 private:
  Vec3 ConstrainOffset() const;
  bool CanMoveX() const { return movement != ScrollMovement::Vertical; }
  bool CanMoveY() const { return movement != ScrollMovement::Horizontal; }
  void BarChanged(bool horizontal);
  std::string hBarPath_, vBarPath_;
  Weak<UIProgressBar> hBar_, vBar_;
  bool dragging_ = false;
  bool dragStarted_ = false;
  bool moving_ = false;
  bool updatingBars_ = false;
  Vec3 momentum_{};
  Vec3 dragTotal_{};
};

// A short row of items standing for a long or endless list under a scroll
// view. The items (the active children, in child order) are laid out
// itemSize apart from the object's origin: rightwards under a horizontal
// scroll view, downwards under a vertical one. An item's real index is its
// distance from the origin in item sizes (negative before it). After the
// frame's movement (LateUpdate), an item that lies more than half the row's
// length from the middle of the panel's window is moved by the row's length
// to the other end, and onInitializeItem names the entry it stands for now.
// With minIndex < maxIndex items only move to real indices in that range, so
// the list has two ends; with them equal it is endless. The scroll view must
// not hold its window within the content (restrictWithinPanel false), as the
// content is only ever the few items.
class UIWrapContent final : public Component {
 public:
  int itemSize = 100;  // spacing in local units
  int minIndex = 0;
  int maxIndex = 0;
  // (item, its place among the items, the real index it now stands for);
  // raised for every item when the row is laid out, then for each item moved.
  Event<Object*, int, int> onInitializeItem;

  void Configure(const nlohmann::json& fields) override;
  void Start() override { ResetChildPositions(); }
  void LateUpdate() override { WrapContent(); }
  // Lays the items out from the origin again and reports each of them.
  void ResetChildPositions();
  // Moves the items that passed half the row's length; true when any moved.
  bool WrapContent();
  // The real index an item stands for.
  int RealIndex(const Object* item) const;
  bool Horizontal() const;
  std::vector<Object*> Items() const;

 private:
  bool Wrap(bool report);
  bool warnedNoPanel_ = false;
};

// Forwards drags on its object (a list row) to the scroll view above it.
class UIDragScrollView final : public Component, public PointerHandler {
 public:
  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  UIScrollView* ScrollView() const { return scrollView_.Get(); }
  void SetScrollView(UIScrollView* sv) { scrollView_ = sv; }
  void OnPointerPress(bool pressed) override;
  void OnPointerDrag(Vec2 delta) override;

 private:
  std::string path_;
  Weak<UIScrollView> scrollView_;
};

// Centres the scroll view on one of its children (the rows), after drags,
// by index and by the optional arrow buttons.
class UICenterOnChild final : public Component {
 public:
  float springStrength = 8;
  float nextPageThreshold = 0;  // drag distance that moves at least one row
  Event<> onFinished;           // the spring has stopped
  Event<Object*> onCenter;      // a row was chosen (at the start of the spring)
  bool HasPfb = false;          // child 0 is the row template, not an item
  int MMC = 0;                  // items at each end that are never centred
  int index = 0;                // position of the centred item

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Centres on the nearest row; runs at start and after every drag.
  void Recenter();
  // Centres on position `_index`, clamped so the MMC outer items stay out.
  void CenterOn(int _index);
  // Springs the view so `target` sits at the middle of the visible area.
  void CenterOn(Object* target, bool animation = true);
  // Arrow handlers: one step left and right.
  void GetCenter(Object* go);
  void GetCenterAdd(Object* go);

  Object* centeredObject() const { return centered_.Get(); }
  UIScrollView* ScrollView() const { return scrollView_.Get(); }
  Object* BT_Left() const { return left_.Get(); }
  Object* BT_Right() const { return right_.Get(); }
  void SetArrows(Object* left, Object* right) {
    left_ = left;
    right_ = right;
  }

 private:
  std::vector<Object*> Candidates() const;
  std::string leftPath_, rightPath_;
  Weak<Object> left_, right_, centered_;
  Weak<UIScrollView> scrollView_;
  uint64_t dragFinishedId_ = 0;
};

}  // namespace eng::ui
