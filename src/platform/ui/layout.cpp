/*
 * Lays out child objects in grids and tables and scrolls clipped panels, with springs, drag
 * forwarding, centring on a child and endless wrapping on top. UIDragScrollView passes presses and
 * drags to UIScrollView, whose MoveRelative shifts the panel and moves its clip offset the
 * opposite way, so the window stays put while the content slides under it. On release the view
 * either runs on by momentum in Update or hands over to a SpringPanel, which moves the view
 * through MoveRelative too. UICenterOnChild hooks the end of a drag and springs the chosen child
 * to the middle, while UIWrapContent moves items by whole list lengths to stay around the window's
 * centre.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/config.h"
#include "platform/ui/controls.h"

namespace eng::ui {
namespace {

void ReadSorting(const nlohmann::json& j, GridSorting& out) {
  cfg::ReadEnum(j, "sorting", out,
                {{"None", GridSorting::None},
                 {"Alphabetic", GridSorting::Alphabetic},
                 {"Horizontal", GridSorting::Horizontal},
                 {"Vertical", GridSorting::Vertical},
                 {"Custom", GridSorting::Custom}});
}

// Filters on ActiveSelf, so a layout below an inactive parent still counts its own active
// children. The sorts are stable: children that compare equal keep their sibling order, and
// repeated layouts don't make them swap places.
std::vector<Object*> SortedChildren(const Object* parent, bool hideInactive, GridSorting sorting,
                                    const std::function<bool(Object*, Object*)>& custom) {
  std::vector<Object*> list;
  for (Object* c : parent->Children())
    if (c->Alive() && (!hideInactive || c->ActiveSelf())) list.push_back(c);
  switch (sorting) {
    case GridSorting::None: break;
    case GridSorting::Alphabetic:
      std::stable_sort(list.begin(), list.end(), [](Object* a, Object* b) { return a->Name() < b->Name(); });
      break;
    case GridSorting::Horizontal:
      std::stable_sort(list.begin(), list.end(), [](Object* a, Object* b) {
        return a->transform().localPosition.x < b->transform().localPosition.x;
      });
      break;
    case GridSorting::Vertical:
      std::stable_sort(list.begin(), list.end(), [](Object* a, Object* b) {
        // Reversed comparison, because y grows upwards: the topmost child comes first.
        return a->transform().localPosition.y > b->transform().localPosition.y;
      });
      break;
    case GridSorting::Custom:
      // Without a comparator the sibling order stands. The comparator must be a strict ordering
      // (false for equal items), as std::stable_sort requires.
      if (custom) std::stable_sort(list.begin(), list.end(), custom);
      break;
  }
  return list;
}

// Scales are used as divisors below; a zero scale would put infinities or NaN into positions and
// clip offsets, so it counts as 1.
float ScaleOr1(float s) { return s == 0 ? 1.0f : s; }

}  // namespace

// ---- Grid ----

void UIGrid::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadEnum(fields, "arrangement", arrangement,
                {{"Horizontal", GridArrangement::Horizontal}, {"Vertical", GridArrangement::Vertical}});
  ReadSorting(fields, sorting);
  ReadPivot(fields, "pivot", pivot);
  cfg::Read(fields, "maxPerLine", maxPerLine);
  cfg::Read(fields, "cellWidth", cellWidth);
  cfg::Read(fields, "cellHeight", cellHeight);
  cfg::Read(fields, "animateSmoothly", animateSmoothly);
  cfg::Read(fields, "hideInactive", hideInactive);
  cfg::Read(fields, "keepWithinPanel", keepWithinPanel);
}

void UIGrid::Update() {
  // The flag is a one-shot request: setting it several times in a frame costs one layout, here.
  if (repositionNow) Reposition();
}

std::vector<Object*> UIGrid::GetChildList() const {
  return SortedChildren(GetObject(), hideInactive, sorting, onCustomSort);
}

Object* UIGrid::GetChild(int index) const {
  // The index counts in the filtered, sorted list, not among the raw children. The list is built
  // and sorted anew on each call, so fetch GetChildList once when looping.
  const auto list = GetChildList();
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

int UIGrid::GetIndex(const Object* child) const {
  const auto list = GetChildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == child) return static_cast<int>(i);
  // Also the answer for a real child that hideInactive filters out.
  return -1;
}

// Works in two passes: the first places cells rightwards and downwards from the origin and records
// how far they reach, the second shifts them all by the pivot. The shift needs the full extent, so
// it can't be done in one pass.
void UIGrid::Reposition() {
  // Cleared before the work, so an onReposition handler that sets it again gets another layout on
  // the next Update.
  repositionNow = false;
  const auto list = GetChildList();
  std::vector<Vec3> pos(list.size());
  float maxX = 0, minY = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const int n = static_cast<int>(i);
    const int line = maxPerLine > 0 ? n / maxPerLine : 0;
    const int cell = maxPerLine > 0 ? n % maxPerLine : n;
    float x, y;
    if (arrangement == GridArrangement::Horizontal) {
      x = static_cast<float>(cell) * cellWidth;
      y = -static_cast<float>(line) * cellHeight;
    } else {
      x = static_cast<float>(line) * cellWidth;
      y = -static_cast<float>(cell) * cellHeight;
    }
    pos[i] = {x, y, list[i]->transform().localPosition.z};
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
  }
  // The pivot picks which corner of the block of cells sits at the origin.
  const Vec2 po = PivotOffset(pivot);
  // The extent runs between cell positions, not outer edges: three cells of width 100 give maxX =
  // 200, and po.x = 0.5 shifts them to -100, 0 and 100. minY is zero or negative, so po.y = 1
  // leaves the first row at y = 0.
  const float fx = maxX * po.x, fy = minY * (1 - po.y);
  for (size_t i = 0; i < list.size(); ++i) {
    Vec3 p{pos[i].x - fx, pos[i].y - fy, pos[i].z};
    // With animateSmoothly the children only start moving here and arrive over later frames, so
    // onReposition below runs before they are in place.
    if (animateSmoothly) SpringPosition::Begin(list[i], p, 15);
    else list[i]->transform().localPosition = p;
  }
  if (keepWithinPanel)
    if (auto* sv = GetObject()->GetComponentInParent<UIScrollView>()) sv->RestrictWithinBounds(true);
  onReposition();
}

// ---- Table ----

void UITable::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "columns", columns);
  cfg::ReadEnum(fields, "direction", direction, {{"Down", TableDirection::Down}, {"Up", TableDirection::Up}});
  ReadSorting(fields, sorting);
  cfg::ReadVec2(fields, "padding", padding);
  cfg::Read(fields, "hideInactive", hideInactive);
  cfg::Read(fields, "keepWithinPanel", keepWithinPanel);
}

void UITable::Update() {
  if (repositionNow) Reposition();
}

std::vector<Object*> UITable::GetChildList() const {
  return SortedChildren(GetObject(), hideInactive, sorting, onCustomSort);
}

// Measures each child first, because a column's width and a row's height depend on all their
// members, then walks the cells and accumulates the offsets.
void UITable::Reposition() {
  repositionNow = false;
  const auto list = GetChildList();
  // Zero columns means a single row. The minimum of 1 keeps the divisions below valid for an empty
  // list.
  const int cols = columns > 0 ? columns : std::max<int>(1, static_cast<int>(list.size()));
  std::vector<Bounds> bounds;
  for (Object* c : list) {
    Bounds b = RelativeWidgetBounds(c, c);
    // A child without widgets gets an empty box at its own origin, so it still takes up a cell.
    if (!b.valid) b.Encapsulate({});
    bounds.push_back(b);
  }
  // Rounds up so a partly filled last row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
  // rows.
  const size_t rows = (list.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols);
  std::vector<float> colWidth(static_cast<size_t>(cols), 0), rowHeight(rows, 0);
  for (size_t i = 0; i < list.size(); ++i) {
    const Vec3 s = bounds[i].Size();
    auto& cw = colWidth[i % static_cast<size_t>(cols)];
    auto& rh = rowHeight[i / static_cast<size_t>(cols)];
    cw = std::max(cw, s.x);
    rh = std::max(rh, s.y);
  }
  float yOffset = 0;
  for (size_t r = 0; r < rows; ++r) {
    float xOffset = 0;
    for (size_t c = 0; c < static_cast<size_t>(cols); ++c) {
      const size_t i = r * static_cast<size_t>(cols) + c;
      if (i >= list.size()) break;
      const Bounds& b = bounds[i];
      // A reference into the transform: the assignments below move the child directly, and z is
      // left as it was.
      Vec3& p = list[i]->transform().localPosition;
      // Each child's left edge at its column, its top (or bottom) edge at its row.
      p.x = xOffset + padding.x - b.min.x;
      // Subtracting the box edge cancels out where the widgets sit around the child's origin. With
      // yOffset 0, padding.y 5 and a box from -20 to 20, Down gives y = -25, which puts the top
      // edge at -5.
      p.y = direction == TableDirection::Down ? yOffset - padding.y - b.max.y : yOffset + padding.y - b.min.y;
      // Padding applies on both sides of a cell, so neighbours end up two paddings apart.
      xOffset += colWidth[c] + padding.x * 2;
    }
    yOffset += (direction == TableDirection::Down ? -1.0f : 1.0f) * (rowHeight[r] + padding.y * 2);
  }
  if (keepWithinPanel)
    if (auto* sv = GetObject()->GetComponentInParent<UIScrollView>()) sv->RestrictWithinBounds(true);
  onReposition();
}

// ---- Springs ----

void SpringPanel::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadVec3(fields, "target", target);
  cfg::Read(fields, "strength", strength);
}

// Each frame covers a fixed share of the remaining distance, 1 - exp(-strength * dt), so the
// motion doesn't depend on the frame rate. With strength 13 and a frame of 1/30 s that is about 35
// percent. Unscaled time keeps it running while the game's time scale is zero.
void SpringPanel::Update() {
  const double dt = Time::UnscaledDeltaTime();
  const Vec3 before = transform().localPosition;
  Vec3 after = before + (target - before) * static_cast<float>(1.0 - std::exp(-static_cast<double>(strength) * dt));
  // The curve never quite reaches the target by itself; within 0.01 units it snaps there and ends.
  const bool done = (after - target).SqrMagnitude() < 1e-4f;
  if (done) after = target;
  if (auto* sv = GetObject()->GetComponent<UIScrollView>()) {
    // Going through the scroll view also refreshes its scroll bars. The branch below makes the
    // same opposite clip shift for a panel that has no scroll view.
    sv->MoveRelative(after - before);
  } else {
    transform().localPosition = after;
    if (auto* panel = GetObject()->GetComponent<UIPanel>()) {
      const Vec3 s = transform().localScale;
      panel->clipOffset.x -= (after.x - before.x) / ScaleOr1(s.x);
      panel->clipOffset.y -= (after.y - before.y) / ScaleOr1(s.y);
    }
  }
  if (done) {
    // Disabled before the handlers run, so a handler can call Begin for a follow-up move; the
    // other way round, that new move would be switched off at once.
    SetEnabled(false);
    onFinished();
  }
}

// Each object has one spring, which is reused: a new call redirects a running move from where it
// is now. `position` is a local position.
SpringPanel* SpringPanel::Begin(Object* panelObject, Vec3 position, float strength) {
  if (!panelObject) return nullptr;
  auto* sp = panelObject->GetComponent<SpringPanel>();
  if (!sp) sp = panelObject->AddComponent<SpringPanel>();
  sp->target = position;
  sp->strength = strength;
  // Drops the handlers of the previous move, which therefore never hear of a finish if it was
  // interrupted. Callers must add theirs after Begin returns.
  sp->onFinished.Clear();
  sp->SetEnabled(true);
  return sp;
}

void SpringPosition::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadVec3(fields, "target", target);
  cfg::Read(fields, "strength", strength);
  cfg::Read(fields, "worldSpace", worldSpace);
  cfg::Read(fields, "ignoreTimeScale", ignoreTimeScale);
}

void SpringPosition::Update() {
  // Scaled time by default of the flag being off, so such a move slows and stops along with the
  // game's time scale.
  const double dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  const Vec3 before = worldSpace ? transform().Position() : transform().localPosition;
  Vec3 after = before + (target - before) * static_cast<float>(1.0 - std::exp(-static_cast<double>(strength) * dt));
  const bool done = (after - target).SqrMagnitude() < 1e-4f;
  if (done) after = target;
  if (worldSpace) transform().SetPosition(after);
  else transform().localPosition = after;
  if (done) {
    SetEnabled(false);
    onFinished();
  }
}

SpringPosition* SpringPosition::Begin(Object* obj, Vec3 position, float strength) {
  if (!obj) return nullptr;
  auto* sp = obj->GetComponent<SpringPosition>();
  if (!sp) sp = obj->AddComponent<SpringPosition>();
  sp->target = position;
  sp->strength = strength;
  // Begin takes a local position, so a world-space setting left from the configuration must not
  // apply to it.
  sp->worldSpace = false;
  sp->onFinished.Clear();
  sp->SetEnabled(true);
  return sp;
}

// ---- Scroll view ----

void UIScrollView::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadEnum(fields, "movement", movement,
                {{"Horizontal", ScrollMovement::Horizontal},
                 {"Vertical", ScrollMovement::Vertical},
                 {"Unrestricted", ScrollMovement::Unrestricted}});
  cfg::ReadEnum(fields, "dragEffect", dragEffect,
                {{"None", DragEffect::None},
                 {"Momentum", DragEffect::Momentum},
                 {"MomentumAndSpring", DragEffect::MomentumAndSpring}});
  cfg::Read(fields, "restrictWithinPanel", restrictWithinPanel);
  cfg::Read(fields, "disableDragIfFits", disableDragIfFits);
  cfg::Read(fields, "momentumAmount", momentumAmount);
  ReadPivot(fields, "contentPivot", contentPivot);
  // Only the paths are stored here; Awake looks up the bars.
  cfg::Read(fields, "horizontalScrollBar", hBarPath_);
  cfg::Read(fields, "verticalScrollBar", vBarPath_);
}

void UIScrollView::Awake() {
  UIProgressBar* h = nullptr;
  UIProgressBar* v = nullptr;
  if (!hBarPath_.empty())
    if (Object* o = ResolvePath(GetObject(), hBarPath_)) h = o->GetComponent<UIProgressBar>();
  if (!vBarPath_.empty())
    if (Object* o = ResolvePath(GetObject(), vBarPath_)) v = o->GetComponent<UIProgressBar>();
  // When neither path leads to a bar, bars already given through SetScrollBars stay connected.
  if (h || v) SetScrollBars(h, v);
}

void UIScrollView::SetScrollBars(UIProgressBar* horizontal, UIProgressBar* vertical) {
  // The key is tied to this view, so its handler can be removed from the old bars without touching
  // those of others, and passing the same bar again doesn't register twice.
  const ListenerKey key{this, "scroll"};
  if (auto* old = hBar_.Get()) old->onChange.Remove(key);
  if (auto* old = vBar_.Get()) old->onChange.Remove(key);
  hBar_ = horizontal;
  vBar_ = vertical;
  // The handlers live in the bars, which may outlast this view; the weak reference turns a late
  // call into a no-op.
  Weak<UIScrollView> self(this);
  if (horizontal) horizontal->onChange.Add(key, [self] {
      if (auto* sv = self.Get()) sv->BarChanged(true);
    });
  if (vertical) vertical->onChange.Add(key, [self] {
      if (auto* sv = self.Get()) sv->BarChanged(false);
    });
}

void UIScrollView::BarChanged(bool horizontal) {
  // UpdateScrollbars sets the bars' values, which can raise onChange and come back here; without
  // this check the view would move in response to its own update.
  if (updatingBars_) return;
  // The other axis is passed back at its present amount, so one bar doesn't disturb the other
  // direction.
  const Vec2 now = DragAmount();
  if (horizontal && hBar_) SetDragAmount(hBar_->value(), now.y, false);
  if (!horizontal && vBar_) SetDragAmount(now.x, vBar_->value(), false);
}

void UIScrollView::OnDisable() {
  // A drag cut short this way raises no onDragFinished, and the later release is ignored because
  // dragging_ is already false.
  dragging_ = false;
  dragStarted_ = false;
  moving_ = false;
  momentum_ = {};
}

UIPanel* UIScrollView::Panel() const { return GetObject()->GetComponent<UIPanel>(); }

Bounds UIScrollView::ContentBounds() const { return RelativeWidgetBounds(GetObject(), GetObject()); }

namespace {
// The visible window in the panel's space: min x, min y, max x, max y.
void Window(const UIPanel* panel, float out[4]) {
  // Filled as centre x, centre y, width, height. The soft border is taken off each side: centre 0,
  // width 400 and softness 10 give a window from -190 to 190.
  float r[4];
  panel->FinalClipRegion(r);
  const float hw = r[2] * 0.5f - panel->clipSoftness.x, hh = r[3] * 0.5f - panel->clipSoftness.y;
  out[0] = r[0] - hw;
  out[1] = r[1] - hh;
  out[2] = r[0] + hw;
  out[3] = r[1] + hh;
}
}  // namespace

// The one place where a scroll view's content moves. `offset` is in the parent's units, like
// localPosition, while clipOffset is in the panel's own, hence the division by scale: at scale 2
// an offset of 10 changes clipOffset by -5. Changing one without the other would make the window
// travel with the content.
void UIScrollView::MoveRelative(Vec3 offset) {
  if (offset.x == 0 && offset.y == 0 && offset.z == 0) return;
  transform().localPosition = transform().localPosition + offset;
  if (UIPanel* panel = Panel()) {
    const Vec3 s = transform().localScale;
    panel->clipOffset.x -= offset.x / ScaleOr1(s.x);
    panel->clipOffset.y -= offset.y / ScaleOr1(s.y);
  }
  UpdateScrollbars();
}

void UIScrollView::MoveAbsolute(Vec3 worldOffset) {
  const Object* parent = GetObject()->Parent();
  if (!parent) {
    MoveRelative(worldOffset);
    return;
  }
  // Converting two points and subtracting drops the parent's translation and keeps its rotation
  // and scale, which is what a displacement needs.
  const Vec3 a = parent->transform().InverseTransformPoint({0, 0, 0});
  const Vec3 b = parent->transform().InverseTransformPoint(worldOffset);
  MoveRelative(b - a);
}

// Gives the offset that MoveRelative would need to bring the view back within its content, or zero
// when it is already inside, has no clipping or has no content. It changes nothing itself.
Vec3 UIScrollView::ConstrainOffset() const {
  const UIPanel* panel = Panel();
  if (!panel || !panel->HasClipping()) return {};
  const Bounds b = ContentBounds();
  if (!b.valid) return {};
  float w[4];
  Window(panel, w);
  const Vec2 po = PivotOffset(contentPivot);
  // Shift of the window, in the panel's space, that brings it inside the
  // content; content smaller than the window is aligned by the pivot.
  auto axis = [](float bMin, float bMax, float wMin, float wMax) {
    // For content from 0 to 1000 and a window from -30 to 370 this gives 30, and the function
    // returns -30: the content moves left to close the gap.
    if (wMin < bMin) return bMin - wMin;
    if (wMax > bMax) return bMax - wMax;
    return 0.0f;
  };
  Vec3 s{};
  if (CanMoveX()) {
    // For content from 0 to 100 and a window from 0 to 400, po.x = 0 gives no shift, while po.x =
    // 1 gives -300, so the window spans -300 to 100 and the content touches its right edge.
    if (b.max.x - b.min.x < w[2] - w[0]) s.x = (b.min.x - w[0]) - ((w[2] - w[0]) - (b.max.x - b.min.x)) * po.x;
    else s.x = axis(b.min.x, b.max.x, w[0], w[2]);
  }
  if (CanMoveY()) {
    if (b.max.y - b.min.y < w[3] - w[1]) s.y = (b.min.y - w[1]) - ((w[3] - w[1]) - (b.max.y - b.min.y)) * po.y;
    else s.y = axis(b.min.y, b.max.y, w[1], w[3]);
  }
  const Vec3 sc = transform().localScale;
  // Negated because moving the window one way over the content means moving the content the other
  // way; the scale turns panel units into the parent's.
  return {-s.x * ScaleOr1(sc.x), -s.y * ScaleOr1(sc.y), 0};
}

// True means the view was out of bounds, whether it was corrected at once or a spring has only
// just been started.
bool UIScrollView::RestrictWithinBounds(bool instant) {
  const Vec3 off = ConstrainOffset();
  if (off.SqrMagnitude() < 1e-6f) return false;
  if (instant) {
    // A spring left running would pull the content back towards its old target on the next frame.
    DisableSpring();
    MoveRelative(off);
  } else {
    SpringPanel::Begin(GetObject(), transform().localPosition + off, 13);
  }
  return true;
}

void UIScrollView::DisableSpring() {
  if (auto* sp = GetObject()->GetComponent<SpringPanel>()) sp->SetEnabled(false);
}

// Scroll position as fractions: x from 0 at the left to 1 at the right, y from 0 at the top to 1
// at the bottom. Content 1000 high in a window of 400 leaves a span of 600; a window top 150 below
// the content's top gives 0.25. An axis whose content fits reports 0.
Vec2 UIScrollView::DragAmount() const {
  const UIPanel* panel = Panel();
  const Bounds b = ContentBounds();
  if (!panel || !b.valid) return {};
  float w[4];
  Window(panel, w);
  const float spanX = (b.max.x - b.min.x) - (w[2] - w[0]);
  const float spanY = (b.max.y - b.min.y) - (w[3] - w[1]);
  return {spanX > 0 ? std::clamp((w[0] - b.min.x) / spanX, 0.0f, 1.0f) : 0.0f,
          spanY > 0 ? std::clamp((b.max.y - w[3]) / spanY, 0.0f, 1.0f) : 0.0f};
}

// The inverse of DragAmount: finds where the window's left and top edges belong for the given
// fractions and moves the content by the difference.
void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  const UIPanel* panel = Panel();
  const Bounds b = ContentBounds();
  if (!panel || !b.valid) return;
  float w[4];
  Window(panel, w);
  const Vec2 po = PivotOffset(contentPivot);
  Vec3 s{};
  if (CanMoveX()) {
    const float span = (b.max.x - b.min.x) - (w[2] - w[0]);
    const float f = span > 0 ? std::clamp(x, 0.0f, 1.0f) : po.x;  // content narrower: align by pivot
    s.x = (b.min.x + span * f) - w[0];
  }
  if (CanMoveY()) {
    const float span = (b.max.y - b.min.y) - (w[3] - w[1]);
    const float f = span > 0 ? std::clamp(y, 0.0f, 1.0f) : 1 - po.y;
    s.y = (b.max.y - span * f) - w[3];
  }
  const Vec3 sc = transform().localScale;
  DisableSpring();
  // The old value is restored rather than reset to false, so a call made during a scroll bar
  // update doesn't lift the guard of the outer one.
  const bool keep = updatingBars_;
  if (!updateScrollbars) updatingBars_ = true;
  MoveRelative({-s.x * ScaleOr1(sc.x), -s.y * ScaleOr1(sc.y), 0});
  updatingBars_ = keep;
}

void UIScrollView::ResetPosition() {
  const Vec2 po = PivotOffset(contentPivot);
  // Turns the pivot into scroll fractions: po.y = 1 becomes 0, the top. The bars are held back
  // during the move and brought up to date once afterwards.
  SetDragAmount(po.x, 1 - po.y, false);
  UpdateScrollbars();
}

void UIScrollView::UpdateScrollbars() {
  if (updatingBars_ || (!hBar_ && !vBar_)) return;
  updatingBars_ = true;
  const Vec2 amount = DragAmount();
  if (auto* h = hBar_.Get()) h->SetValue(amount.x);
  if (auto* v = vBar_.Get()) v->SetValue(amount.y);
  updatingBars_ = false;
}

void UIScrollView::Press(bool pressed) {
  if (pressed) {
    if (!IsActiveAndEnabled()) return;
    // Grabbing the content stops a spring or leftover momentum, which would otherwise work against
    // the pointer.
    DisableSpring();
    dragging_ = true;
    dragStarted_ = false;
    moving_ = false;
    momentum_ = {};
    dragTotal_ = {};
    return;
  }
  if (!dragging_) return;
  dragging_ = false;
  const bool started = dragStarted_;
  dragStarted_ = false;
  // A press that never dragged, such as a tap, ends here without any drag events.
  if (!started) return;
  if (IsActiveAndEnabled()) {
    const UIPanel* panel = Panel();
    if (dragEffect == DragEffect::None) momentum_ = {};
    if (restrictWithinPanel && panel && panel->HasClipping()) {
      // When the content is out of bounds the correction takes over and the momentum is dropped,
      // so the two don't push against each other. Without a drag effect the correction is
      // immediate.
      if (RestrictWithinBounds(dragEffect == DragEffect::None)) momentum_ = {};
    }
    moving_ = momentum_.SqrMagnitude() > 1e-4f;
  }
  // Raised after momentum and bounds are settled, because handlers such as
  // UICenterOnChild::Recenter read the momentum.
  onDragFinished();
  // With momentum left, Update raises this event when the motion ends.
  if (!moving_) onStoppedMoving();
}

void UIScrollView::Drag(Vec2 screenDelta) {
  if (!dragging_ || !IsActiveAndEnabled()) return;
  if (disableDragIfFits) {
    const UIPanel* panel = Panel();
    const Bounds b = ContentBounds();
    // Content must fit in both directions to block the drag.
    if (panel && b.valid && b.Size().x <= panel->Width() && b.Size().y <= panel->Height()) return;
  }
  const UICamera* cam = UICamera::CurrentEventCamera();
  if (!cam) cam = UICamera::FindForLayer(GetObject()->Layer());
  // Pixels become world units, then the parent's units: with 0.005 world units per pixel and a
  // parent scale of 0.01, 20 pixels move the content by 10.
  const float k = cam ? cam->WorldPerPixel() : 1.0f;
  Vec3 parentScale{1, 1, 1};
  if (const Object* parent = GetObject()->Parent()) parentScale = parent->transform().LossyScale();
  Vec3 offset{screenDelta.x * k / ScaleOr1(parentScale.x), screenDelta.y * k / ScaleOr1(parentScale.y), 0};
  if (!CanMoveX()) offset.x = 0;
  if (!CanMoveY()) offset.y = 0;
  // onDragStarted waits for the first movement after the press and comes before the content moves.
  if (!dragStarted_) {
    dragStarted_ = true;
    onDragStarted();
  }
  MoveRelative(offset);
  dragTotal_ = dragTotal_ + offset;
  if (dragEffect != DragEffect::None) {
    // The floor of one millisecond keeps the speed finite when no time has passed.
    const double dt = std::max(Time::UnscaledDeltaTime(), 1e-3);
    // Momentum is a speed in units per second, averaged with its past to smooth out jerks. With
    // momentumAmount 35, moving 10 units in 0.02 s gives v = 500; from rest the momentum becomes
    // 250, then 375 after a second equal step.
    const Vec3 v = offset * static_cast<float>(momentumAmount / 35.0 / dt);
    momentum_ = momentum_ * 0.5f + v * 0.5f;
  }
}

void UIScrollView::Update() {
  if (dragging_ || !moving_) return;
  const double dt = Time::UnscaledDeltaTime();
  if (dt <= 0) return;
  MoveRelative(momentum_ * static_cast<float>(dt));
  // Exponential decay keeps the slowdown independent of the frame rate: about 82 percent is left
  // after 1/30 s. Below one unit per second the motion counts as over.
  momentum_ = momentum_ * static_cast<float>(std::exp(-6.0 * dt));
  onMomentumMove();
  const UIPanel* panel = Panel();
  bool stop = momentum_.SqrMagnitude() < 1.0f;
  // Running past the content ends the momentum: the view springs back or snaps back, depending on
  // dragEffect.
  if (restrictWithinPanel && panel && panel->HasClipping() && ConstrainOffset().SqrMagnitude() > 1e-6f) {
    if (dragEffect == DragEffect::MomentumAndSpring) RestrictWithinBounds(false);
    else RestrictWithinBounds(true);
    stop = true;
  }
  if (stop) {
    momentum_ = {};
    moving_ = false;
    onStoppedMoving();
  }
}

// ---- Drag forwarding ----

void UIDragScrollView::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "scrollView", path_);
}

void UIDragScrollView::Awake() {
  // A view that is already set wins. A configured path comes next, with no fallback if it leads
  // nowhere; otherwise the search starts at the parent, so a scroll view on this very object isn't
  // chosen.
  if (scrollView_) return;
  if (!path_.empty()) {
    if (Object* o = ResolvePath(GetObject(), path_)) scrollView_ = o->GetComponent<UIScrollView>();
  } else if (Object* parent = GetObject()->Parent()) {
    scrollView_ = parent->GetComponentInParent<UIScrollView>();
  }
}

void UIDragScrollView::OnPointerPress(bool pressed) {
  if (auto* sv = scrollView_.Get()) sv->Press(pressed);
}

void UIDragScrollView::OnPointerDrag(Vec2 delta) {
  if (auto* sv = scrollView_.Get()) sv->Drag(delta);
}

// ---- Centre on child ----

void UICenterOnChild::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "springStrength", springStrength);
  cfg::Read(fields, "nextPageThreshold", nextPageThreshold);
  cfg::Read(fields, "BT_Left", leftPath_);
  cfg::Read(fields, "BT_Right", rightPath_);
  cfg::Read(fields, "HasPfb", HasPfb);
  cfg::Read(fields, "MMC", MMC);
}

void UICenterOnChild::Awake() {
  if (!left_ && !leftPath_.empty()) left_ = ResolvePath(GetObject(), leftPath_);
  if (!right_ && !rightPath_.empty()) right_ = ResolvePath(GetObject(), rightPath_);
  if (!scrollView_) scrollView_ = GetObject()->GetComponentInParent<UIScrollView>();
}

void UICenterOnChild::OnEnable() {
  if (!scrollView_) scrollView_ = GetObject()->GetComponentInParent<UIScrollView>();
  UIScrollView* sv = scrollView_.Get();
  if (!sv) return;
  Weak<UICenterOnChild> self(this);
  // Removing first keeps a single registration however often the component is enabled.
  sv->onDragFinished.Remove({this, "Recenter"});
  sv->onDragFinished.Add({this, "Recenter"}, [self] {
    if (auto* c = self.Get(); c && c->IsActiveAndEnabled()) c->Recenter();
  });
}

void UICenterOnChild::OnDisable() {
  if (auto* sv = scrollView_.Get()) sv->onDragFinished.Remove({this, "Recenter"});
}

void UICenterOnChild::Start() {
  Recenter();
  Weak<UICenterOnChild> self(this);
  if (Object* l = left_.Get())
    UIEventListener::Get(l)->onClick.Add({this, "GetCenter"}, [self](Object* go) {
      if (auto* c = self.Get()) c->GetCenter(go);
    });
  if (Object* r = right_.Get())
    UIEventListener::Get(r)->onClick.Add({this, "GetCenterAdd"}, [self](Object* go) {
      if (auto* c = self.Get()) c->GetCenterAdd(go);
    });
}

// A grid on the same object decides order and filtering; without one, live children count in
// sibling order, inactive ones included.
std::vector<Object*> UICenterOnChild::Candidates() const {
  if (auto* grid = GetObject()->GetComponent<UIGrid>()) return grid->GetChildList();
  std::vector<Object*> out;
  for (Object* c : GetObject()->Children())
    if (c->Alive()) out.push_back(c);
  return out;
}

// Picks the active child closest to where the middle of the window will be, then springs to it.
// MMC entries at each end of the list are never picked.
void UICenterOnChild::Recenter() {
  UIScrollView* sv = scrollView_.Get();
  UIPanel* panel = sv ? sv->Panel() : nullptr;
  if (!sv || !panel) return;
  const int n = static_cast<int>(GetObject()->ChildCount());
  // Leaves at most one pickable child out: with MMC 1, three children do nothing, while four make
  // entries 1 and 2 eligible.
  if (n <= 2 * MMC + 1) return;
  const auto list = Candidates();
  // The picking point: the middle of the window, moved against the momentum.
  Vec3 pick = panel->ClipCenterWorld();
  if (const Object* svParent = sv->GetObject()->Parent()) {
    const Vec3 carry = sv->Momentum() * 0.15f;  // where the momentum takes the content
    // Content carried left brings children from the right to the middle, so the point moves
    // against the momentum. At 400 units per second it moves by 60. Subtracting two transformed
    // points turns the local offset into a world one.
    pick = pick - (svParent->transform().TransformPoint(carry) - svParent->transform().TransformPoint({0, 0, 0}));
  }
  const int last = static_cast<int>(list.size()) - MMC - 1;
  Object* best = nullptr;
  int bestIndex = -1;
  float bestDist = 0;
  for (int i = std::max(0, MMC); i <= last; ++i) {
    Object* c = list[static_cast<size_t>(i)];
    if (!c->ActiveInHierarchy()) continue;
    const float d = (c->transform().Position() - pick).SqrMagnitude();
    if (!best || d < bestDist) {
      best = c;
      bestIndex = i;
      bestDist = d;
    }
  }
  if (!best) return;
  // A fast flick past the threshold moves on at least one row.
  if (nextPageThreshold > 0 && best == centered_.Get()) {
    const Vec3 drag = sv->DragDistance();
    // Positive means towards later children: dragging up in a vertical view, or left in others.
    // With a threshold of 50, a drag of x = -80 gives 80 and steps forward, past inactive
    // children; if no active one follows, the choice stays.
    const float along = sv->movement == ScrollMovement::Vertical ? drag.y : -drag.x;
    if (std::abs(along) > nextPageThreshold) {
      const int step = along > 0 ? 1 : -1;
      for (int i = bestIndex + step; i >= std::max(0, MMC) && i <= last; i += step)
        if (list[static_cast<size_t>(i)]->ActiveInHierarchy()) {
          best = list[static_cast<size_t>(i)];
          bestIndex = i;
          break;
        }
    }
  }
  index = bestIndex;
  CenterOn(best, true);
}

void UICenterOnChild::CenterOn(int _index) {
  const int n = static_cast<int>(GetObject()->ChildCount());
  const int pfb = HasPfb ? 1 : 0;
  // Clamps the child slot so MMC children, plus the first one with HasPfb, stay out of reach. With
  // 10 children, MMC 1 and HasPfb, _index 3 picks slot 4 and stores index 3; _index 20 ends at
  // slot 8. Slots follow sibling order, not a grid's sorting.
  int i = std::max(_index + 1, MMC + pfb);
  i = std::min(i, n - 1 - MMC);
  if (i < 0 || i >= n) return;
  index = i - pfb;
  CenterOn(GetObject()->Child(static_cast<size_t>(i)), true);
}

void UICenterOnChild::CenterOn(Object* target, bool /*animation*/) {
  UIScrollView* sv = scrollView_.Get();
  UIPanel* panel = sv ? sv->Panel() : nullptr;
  if (!sv || !panel || !target) return;
  Object* panelObj = panel->GetObject();
  float r[4];
  panel->FinalClipRegion(r);
  const Vec3 p = panelObj->transform().InverseTransformPoint(target->transform().Position());
  // Distance from the window's centre to the target in the panel's space; the axis the view
  // doesn't scroll along is cleared so centring can't shift it sideways.
  Vec3 offset{p.x - r[0], p.y - r[1], 0};
  if (sv->movement == ScrollMovement::Horizontal) offset.y = 0;
  if (sv->movement == ScrollMovement::Vertical) offset.x = 0;
  const Vec3 s = panelObj->transform().localScale;
  const Vec3 shift{-offset.x * ScaleOr1(s.x), -offset.y * ScaleOr1(s.y), 0};
  centered_ = target;
  SpringPanel* sp = SpringPanel::Begin(panelObj, panelObj->transform().localPosition + shift, springStrength);
  Weak<UICenterOnChild> self(this);
  // Must follow Begin, which clears the handlers. onCenter below is raised as the move starts,
  // onFinished once it arrives; a move replaced by another doesn't report its finish.
  sp->onFinished.Add([self] {
    if (auto* c = self.Get()) c->onFinished();
  });
  onCenter(target);
}

void UICenterOnChild::GetCenter(Object* /*go*/) {
  const int pfb = HasPfb ? 1 : 0;
  if (index < pfb + MMC) {
    // At the first entry the content is nudged by 50 units and springs back through Recenter,
    // showing that there is nothing further.
    if (auto* sv = scrollView_.Get()) sv->MoveRelative({50, 0, 0});
    Recenter();
    return;
  }
  Object* target = GetObject()->Child(static_cast<size_t>(index));
  if (index >= 0 && target && target->ActiveSelf()) {
    index -= 1;
    CenterOn(target, true);
  }
}

void UICenterOnChild::GetCenterAdd(Object* /*go*/) {
  const int pfb = HasPfb ? 1 : 0;
  const int n = static_cast<int>(GetObject()->ChildCount());
  if (index < n - 1 - pfb - MMC) {
    // With HasPfb, index 3 stands for slot 4 as CenterOn(int) stores it, so the next child is slot
    // 5 and index becomes 4. The limit above keeps the slot at or below n - 1 - MMC.
    Object* target = GetObject()->Child(static_cast<size_t>(pfb + index + 1));
    if (target && target->ActiveSelf()) {
      index += 1;
      CenterOn(target, true);
    }
    return;
  }
  if (auto* sv = scrollView_.Get()) sv->MoveRelative({-50, 0, 0});
  Recenter();
}

// ---- Wrap content ----

void UIWrapContent::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "itemSize", itemSize);
  cfg::Read(fields, "minIndex", minIndex);
  cfg::Read(fields, "maxIndex", maxIndex);
}

bool UIWrapContent::Horizontal() const {
  const auto* sv = GetObject()->GetComponentInParent<UIScrollView>();
  // A missing scroll view and unrestricted movement both count as horizontal.
  return !sv || sv->movement != ScrollMovement::Vertical;
}

std::vector<Object*> UIWrapContent::Items() const {
  std::vector<Object*> out;
  for (Object* c : GetObject()->Children())
    if (c->ActiveSelf()) out.push_back(c);
  return out;
}

int UIWrapContent::RealIndex(const Object* item) const {
  if (!item || itemSize <= 0) return 0;
  const Vec3 p = item->transform().localPosition;
  const float along = Horizontal() ? p.x : -p.y;
  // Rounding absorbs small position errors: with itemSize 100, a vertical item at y = -300 has
  // index 3. Items before the start have negative indexes.
  return static_cast<int>(std::lround(along / static_cast<float>(itemSize)));
}

void UIWrapContent::ResetChildPositions() {
  const bool horizontal = Horizontal();
  const auto items = Items();
  for (size_t i = 0; i < items.size(); ++i) {
    const float at = static_cast<float>(i) * static_cast<float>(itemSize);
    Vec3& p = items[i]->transform().localPosition;
    p = horizontal ? Vec3{at, 0, p.z} : Vec3{0, -at, p.z};
  }
  // Wraps silently, since the loop below reports each item once at its final place; reporting here
  // too would initialize moved items twice.
  Wrap(false);
  for (size_t i = 0; i < items.size(); ++i) onInitializeItem(items[i], static_cast<int>(i), RealIndex(items[i]));
}

bool UIWrapContent::WrapContent() { return Wrap(true); }

// Keeps the items centred on the window by moving them whole list lengths. Five items of size 100
// span 500; with the window's centre at 400, the items at 0 and 100 are more than 250 behind and
// go to 500 and 600, while the one at 200 stays. Returns whether any item moved.
bool UIWrapContent::Wrap(bool report) {
  const auto items = Items();
  if (items.empty() || itemSize <= 0) return false;
  const UIPanel* panel = UIPanel::Find(GetObject());
  if (!panel) {
    if (!warnedNoPanel_) Log::Warning("UIWrapContent on '" + PathOf(GetObject()) + "' has no panel above it");
    warnedNoPanel_ = true;
    return false;
  }
  const bool horizontal = Horizontal();
  // Equal limits, such as both zero, mean no limits at all.
  const bool bounded = minIndex < maxIndex;
  const float size = static_cast<float>(itemSize);
  const float extent = size * static_cast<float>(items.size());
  const float half = extent * 0.5f;
  const Vec3 mid = transform().InverseTransformPoint(panel->ClipCenterWorld());
  // Along the list: x, or y counted downwards.
  const float centre = horizontal ? mid.x : -mid.y;
  bool any = false;
  for (size_t i = 0; i < items.size(); ++i) {
    Vec3& p = items[i]->transform().localPosition;
    float along = horizontal ? p.x : -p.y;
    const float start = along;
    // Checks the destination, so an item whose next place lies outside the limits stays where it
    // is. The loops below repeat the step, which lets one call catch up after a long jump.
    auto allowed = [&](float a) {
      const long index = std::lround(a / size);
      return !bounded || (index >= minIndex && index <= maxIndex);
    };
    while (along - centre > half && allowed(along - extent)) along -= extent;
    while (along - centre < -half && allowed(along + extent)) along += extent;
    if (along == start) continue;
    if (horizontal) {
      p.x = along;
    } else {
      p.y = -along;
    }
    any = true;
    // Must come after the new position is written, because RealIndex is computed from it.
    if (report) onInitializeItem(items[i], static_cast<int>(i), RealIndex(items[i]));
  }
  return any;
}

}  // namespace eng::ui
