/*
 * Implements the toolkit's geometry, clipping, hit areas and screen anchoring; hit testing and
 * pointer state live in EventSystem, to which colliders and cameras add themselves while enabled.
 * Coordinates pass from widget space through the object's transform to the world, then through a
 * camera to device pixels, and the same path is walked backwards for hits. Inherited properties
 * such as alpha, clipping and the nearest panel are not cached but found by climbing Parent() on
 * each call. Anchors are the exception: they keep a snapshot of their inputs and move the object
 * again only when it differs.
 */
#include "platform/ui/core.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/config.h"
#include "platform/ui/system.h"

namespace eng::ui {

namespace detail {
// Ids start at 1, so 0 is free to mean no listener. The atomic increment gives concurrent callers
// different ids.
uint64_t NextListenerId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace detail

// ---- Helpers ----

Vec2 PivotOffset(Pivot p) {
  switch (p) {
    case Pivot::TopLeft:
      return {0, 1};
    case Pivot::Top:
      return {0.5f, 1};
    case Pivot::TopRight:
      return {1, 1};
    case Pivot::Left:
      return {0, 0.5f};
    case Pivot::Center:
      return {0.5f, 0.5f};
    case Pivot::Right:
      return {1, 0.5f};
    case Pivot::BottomLeft:
      return {0, 0};
    case Pivot::Bottom:
      return {0.5f, 0};
    case Pivot::BottomRight:
      return {1, 0};
  }
  // Reached only by a value outside the enum, which is treated as Center.
  return {0.5f, 0.5f};
}

void ReadPivot(const nlohmann::json& j, const char* key, Pivot& out) {
  cfg::ReadEnum(j, key, out,
                {{"TopLeft", Pivot::TopLeft},
                 {"Top", Pivot::Top},
                 {"TopRight", Pivot::TopRight},
                 {"Left", Pivot::Left},
                 {"Center", Pivot::Center},
                 {"Right", Pivot::Right},
                 {"BottomLeft", Pivot::BottomLeft},
                 {"Bottom", Pivot::Bottom},
                 {"BottomRight", Pivot::BottomRight}});
}

// Walks one segment at a time. Empty segments and "." stay in place, so "../A//B" goes to the
// parent, then A, then B, and a leading slash does not restart at the root. An empty path gives
// `from` itself, and ".." above a root gives null.
Object* ResolvePath(Object* from, std::string_view path) {
  if (!from) return nullptr;
  Object* at = from;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part == "..") {
      at = at->Parent();
    } else if (!part.empty() && part != ".") {
      at = at->Find(part);
    }
    if (!at) return nullptr;
    // Without this stop the last segment would be looked up again, since there is no slash left to
    // cut the path at.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at;
}

// The climb collects names from the object up to its root, so the chain is read in reverse to put
// the root first. A null object gives an empty string.
std::string PathOf(const Object* obj) {
  std::vector<const Object*> chain;
  for (const Object* o = obj; o; o = o->Parent()) chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->Name();
  }
  return out;
}

// All four corners go through world space into the space of `relativeTo`, because under rotation
// any of them may be the outermost. A null argument, or content without active widgets, gives
// default Bounds.
Bounds RelativeWidgetBounds(Object* relativeTo, Object* content) {
  Bounds b;
  if (!relativeTo || !content) return b;
  for (UIWidget* w : content->GetComponentsInChildren<UIWidget>(false))
    for (const Vec3& c : w->WorldCorners()) b.Encapsulate(relativeTo->transform().InverseTransformPoint(c));
  return b;
}

// ---- Event listener and collider ----

UIEventListener* UIEventListener::Get(Object* obj) {
  if (!obj) return nullptr;
  if (auto* l = obj->GetComponent<UIEventListener>()) return l;
  return obj->AddComponent<UIEventListener>();
}

void BoxCollider::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadVec3(fields, "center", center);
  cfg::ReadVec3(fields, "size", size);
}

void BoxCollider::OnEnable() { EventSystem::Get().AddCollider(this); }
// Find is used with a null check here, so disabling a collider when there is no event system does
// nothing.
void BoxCollider::OnDisable() {
  if (auto* s = EventSystem::Find()) s->RemoveCollider(this);
}

bool BoxCollider::ContainsWorld(Vec3 world) const {
  // A box collapsed to no width or height (a closed pop-up) takes no touch.
  const Vec3 scale = transform().LossyScale();
  if (scale.x == 0 || scale.y == 0) return false;
  const Vec3 local = transform().InverseTransformPoint(world);
  // The test runs in local units, so the object's scale and rotation are already accounted for,
  // and z is ignored. A box of width 100 centred at 0 takes x from -50 to 50, with 1e-4 of slack
  // so rounding does not lose a point on the edge.
  return std::abs(local.x - center.x) <= size.x * 0.5f + 1e-4f && std::abs(local.y - center.y) <= size.y * 0.5f + 1e-4f;
}

// ---- Root ----

void UIRoot::Configure(const nlohmann::json& fields) { cfg::Read(fields, "manualHeight", manualHeight); }

// With manualHeight 640 on a screen 1280 pixels high this is 0.5: one device pixel covers half a
// virtual pixel.
float UIRoot::PixelSizeAdjustment() const {
  return static_cast<float>(manualHeight) / static_cast<float>(Screen::Height());
}

// Runs in Awake and again on every Update, so a new manualHeight takes effect without further
// calls and any other localScale set on the root is overwritten. A manualHeight of 640 gives a
// scale of 0.003125.
void UIRoot::UpdateScale() {
  const float s = PixelScale();
  transform().localScale = {s, s, s};
}

// ---- Camera ----

void UICamera::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "orthographicSize", orthographicSize);
  cfg::Read(fields, "depth", depth);
  cfg::Read(fields, "eventReceiverMask", eventReceiverMask);
  cfg::Read(fields, "useMouse", useMouse);
  cfg::Read(fields, "useTouch", useTouch);
  cfg::Read(fields, "dragThreshold", dragThreshold);
}

void UICamera::OnEnable() { EventSystem::Get().AddCamera(this); }
void UICamera::OnDisable() {
  if (auto* s = EventSystem::Find()) s->RemoveCamera(this);
}

// orthographicSize is half the visible height, so it is divided by half the screen height. Size 1
// on a screen 1000 pixels high gives 0.002.
float UICamera::WorldPerPixel() const { return orthographicSize / (static_cast<float>(Screen::Height()) * 0.5f); }

// The screen centre maps to the camera's position, and both axes use the same factor, so pixels
// stay square at any aspect ratio. The camera's rotation and scale play no part. The z passed in
// is a distance from the camera along world z.
Vec3 UICamera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec3 pos = transform().Position();
  const float k = WorldPerPixel();
  return {pos.x + (screen.x - static_cast<float>(Screen::Width()) * 0.5f) * k,
          pos.y + (screen.y - static_cast<float>(Screen::Height()) * 0.5f) * k, pos.z + screen.z};
}

// Exact inverse of ScreenToWorldPoint; a change to either formula must be made in both, or presses
// aimed at a world point will miss it.
Vec3 UICamera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 pos = transform().Position();
  const float k = WorldPerPixel();
  return {(world.x - pos.x) / k + static_cast<float>(Screen::Width()) * 0.5f,
          (world.y - pos.y) / k + static_cast<float>(Screen::Height()) * 0.5f, world.z - pos.z};
}

Vec3 UICamera::ViewportToWorldPoint(Vec3 v) const {
  return ScreenToWorldPoint(
      {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z});
}

UIHit UICamera::Raycast(Vec2 screen) const { return EventSystem::Get().Raycast(this, screen); }

std::vector<UICamera*> UICamera::Cameras() { return EventSystem::Get().CamerasByDepth(); }

UICamera* UICamera::FindForLayer(int layer) {
  for (UICamera* c : EventSystem::Get().CamerasByDepth())
    if (c->SeesLayer(layer)) return c;
  return nullptr;
}

UIHit UICamera::RaycastAll(Vec2 screen) { return EventSystem::Get().RaycastAll(screen); }

// Casts afresh at the current mouse and touch positions instead of reading the stored hovered
// object, which follows the mouse alone.
bool UICamera::IsPointerOverUI() {
  if (RaycastAll(Input::MousePosition())) return true;
  for (int i = 0; i < Input::TouchCount(); ++i)
    if (RaycastAll(Input::GetTouch(i).position)) return true;
  return false;
}

Object* UICamera::HoveredObject() { return EventSystem::Get().hovered.Get(); }
Object* UICamera::SelectedObject() { return EventSystem::Get().selected.Get(); }
void UICamera::SetSelectedObject(Object* obj) { EventSystem::Get().Select(obj); }
Vec2 UICamera::CurrentEventPosition() { return EventSystem::Get().currentPosition; }
UICamera* UICamera::CurrentEventCamera() { return EventSystem::Get().currentCamera.Get(); }
Object* UICamera::CurrentPressed() { return EventSystem::Get().currentPressed.Get(); }

// ---- Panel ----

void UIPanel::Configure(const nlohmann::json& fields) {
  cfg::Read(fields, "depth", depth);
  cfg::Read(fields, "alpha", alpha);
  cfg::Read(fields, "sortingOrder", sortingOrder);
  cfg::ReadEnum(fields, "clipping", clipping,
                {{"None", Clipping::None},
                 {"SoftClip", Clipping::SoftClip},
                 {"ConstrainButDontClip", Clipping::ConstrainButDontClip}});
  cfg::ReadVec4(fields, "baseClipRegion", baseClipRegion);
  cfg::ReadVec2(fields, "clipOffset", clipOffset);
  cfg::ReadVec2(fields, "clipSoftness", clipSoftness);
  cfg::Read(fields, "blurBehind", blurBehind);
}

// The offset moves only the centre. A base of (0, 0, 300, 200) with offset (0, -50) gives (0, -50,
// 300, 200).
void UIPanel::FinalClipRegion(float out[4]) const {
  out[0] = baseClipRegion[0] + clipOffset.x;
  out[1] = baseClipRegion[1] + clipOffset.y;
  out[2] = baseClipRegion[2];
  out[3] = baseClipRegion[3];
}

namespace {
// Uses the nearest UIRoot at or above the object. A 720 by 1280 screen under a root with
// manualHeight 640 measures 360 by 640; with no root the result stays in device pixels.
float ScreenInVirtual(const Object* obj, bool width) {
  float adjust = 1;
  for (const Object* o = obj; o; o = o->Parent())
    if (auto* r = o->GetComponent<UIRoot>()) {
      adjust = r->PixelSizeAdjustment();
      break;
    }
  return static_cast<float>(width ? Screen::Width() : Screen::Height()) * adjust;
}
}  // namespace

// ConstrainButDontClip counts as clipping for the panel's size and centre, though IsVisible hides
// nothing in that mode.
float UIPanel::Width() const { return HasClipping() ? baseClipRegion[2] : ScreenInVirtual(GetObject(), true); }
float UIPanel::Height() const { return HasClipping() ? baseClipRegion[3] : ScreenInVirtual(GetObject(), false); }

Vec3 UIPanel::ClipCenterWorld() const {
  if (!HasClipping()) return transform().Position();
  float r[4];
  FinalClipRegion(r);
  return transform().TransformPoint({r[0], r[1], 0});
}

// Only SoftClip hides points. The test is made in the panel's own space against half the width and
// height, ignoring z and clipSoftness, with 1e-3 of slack at the edges.
bool UIPanel::IsVisible(Vec3 world) const {
  if (clipping != Clipping::SoftClip) return true;
  float r[4];
  FinalClipRegion(r);
  const Vec3 p = transform().InverseTransformPoint(world);
  return std::abs(p.x - r[0]) <= r[2] * 0.5f + 1e-3f && std::abs(p.y - r[1]) <= r[3] * 0.5f + 1e-3f;
}

bool UIPanel::IsVisibleThroughAll(const Object* obj, Vec3 world) {
  for (const Object* o = obj; o; o = o->Parent())
    if (const auto* p = o->GetComponent<UIPanel>(); p && !p->IsVisible(world)) return false;
  return true;
}

UIPanel* UIPanel::Find(const Object* obj) {
  for (const Object* o = obj; o; o = o->Parent())
    if (auto* p = o->GetComponent<UIPanel>()) return p;
  return nullptr;
}

// ---- Widget ----

void UIWidget::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadColor(fields, "color", color);
  // Read after "color" so that a separate "alpha" field overrides the alpha that came with the
  // colour.
  if (const auto* a = cfg::Find(fields, "alpha")) color.a = a->get<float>();
  ReadPivot(fields, "pivot", pivot);
  cfg::Read(fields, "depth", depth);
  // The size is written straight to the fields, bypassing SetDimensions, so neither the collider
  // nor OnDimensionsChanged is touched here; Awake fits the collider.
  cfg::Read(fields, "width", width_);
  cfg::Read(fields, "height", height_);
  cfg::Read(fields, "autoResizeBoxCollider", autoResizeBoxCollider);
}

// SetWidth and SetHeight also come through here. Negative sizes become 0, and an unchanged size
// returns early so the hook runs only on real changes. The collider is refitted first, so
// OnDimensionsChanged already sees it at the new size.
void UIWidget::SetDimensions(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  ResizeCollider();
  OnDimensionsChanged();
}

float UIWidget::FinalAlpha() const {
  float a = color.a;
  for (const Object* o = GetObject(); o; o = o->Parent()) {
    // The widget's own colour is already in `a`, so its object is skipped here to avoid counting
    // it twice. A panel on the same object still counts: widget alpha 0.5 under panel alpha 0.5
    // gives 0.25.
    if (o != GetObject())
      if (auto* w = o->GetComponent<UIWidget>()) a *= w->color.a;
    if (auto* p = o->GetComponent<UIPanel>()) a *= p->alpha;
  }
  return a;
}

// Clipping is not considered; a widget scrolled out of its panel still counts as visible here.
bool UIWidget::IsVisible() const { return GetObject()->ActiveInHierarchy() && Enabled() && FinalAlpha() > 0.001f; }

// The pivot sits at the local origin and the rectangle extends around it. A 100 by 40 widget with
// pivot TopLeft spans x 0 to 100 and y -40 to 0. LocalCenter relies on this corner order.
std::vector<Vec3> UIWidget::LocalCorners() const {
  const Vec2 po = PivotOffset(pivot);
  const float x0 = -po.x * static_cast<float>(width_);
  const float y0 = -po.y * static_cast<float>(height_);
  const float x1 = x0 + static_cast<float>(width_);
  const float y1 = y0 + static_cast<float>(height_);
  return {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
}

std::vector<Vec3> UIWidget::WorldCorners() const {
  std::vector<Vec3> c = LocalCorners();
  for (Vec3& v : c) v = transform().TransformPoint(v);
  return c;
}

Vec3 UIWidget::LocalCenter() const {
  const auto c = LocalCorners();
  // Corners 0 and 2 are diagonal, so their midpoint is the centre: (50, -20) for a 100 by 40
  // widget with pivot TopLeft.
  return (c[0] + c[2]) * 0.5f;
}

Vec3 UIWidget::WorldCenter() const { return transform().TransformPoint(LocalCenter()); }

// Panel depth 2 and widget depth 15 give 2015. The panel decides the order only while widget
// depths differ by less than 1000. Without a panel the widget's depth stands alone.
int UIWidget::RaycastDepth() const {
  const UIPanel* p = Panel();
  return (p ? p->depth * 1000 : 0) + depth;
}

void UIWidget::ResizeCollider() {
  if (!autoResizeBoxCollider || !GetObject()) return;
  if (auto* box = GetObject()->GetComponent<BoxCollider>()) {
    box->center = LocalCenter();
    box->size = {static_cast<float>(width_), static_cast<float>(height_), 0};
  }
}

// ---- Anchor ----

void UIAnchor::Configure(const nlohmann::json& fields) {
  ReadPivot(fields, "side", side);
  cfg::ReadVec2(fields, "relativeOffset", relativeOffset);
  cfg::ReadVec2(fields, "pixelOffset", pixelOffset);
  cfg::Read(fields, "runOnlyOnce", runOnlyOnce);
}

namespace {

// Floats stored per object in a recorded chain; it must match the values listed in LocalPlacement,
// since SameChain steps through the record by it.
constexpr size_t kPlacementFloats = 9;

void LocalPlacement(const Object* o, float out[kPlacementFloats]) {
  const Transform& t = o->transform();
  const float v[kPlacementFloats] = {t.localPosition.x,    t.localPosition.y,    t.localPosition.z,
                                     t.localEulerAngles.x, t.localEulerAngles.y, t.localEulerAngles.z,
                                     t.localScale.x,       t.localScale.y,       t.localScale.z};
  std::memcpy(out, v, sizeof v);
}

// Bit for bit: the same inputs give the same place, down to the sign of a zero.
bool SameChain(const Object* obj, const std::vector<float>& seen) {
  size_t at = 0;
  float v[kPlacementFloats];
  for (const Object* o = obj; o; o = o->Parent(), at += kPlacementFloats) {
    if (at + kPlacementFloats > seen.size()) return false;
    LocalPlacement(o, v);
    if (std::memcmp(v, seen.data() + at, sizeof v) != 0) return false;
  }
  return at == seen.size();
}

void RecordChain(const Object* obj, std::vector<float>& out) {
  out.clear();
  float v[kPlacementFloats];
  for (const Object* o = obj; o; o = o->Parent()) {
    LocalPlacement(o, v);
    out.insert(out.end(), v, v + kPlacementFloats);
  }
}

// Comparing bits makes a NaN equal to itself, so such a value does not force a new placement every
// frame.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(Vec2 a, Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

}  // namespace

UIAnchor::Basis UIAnchor::BasisFor(const UICamera* cam) const {
  return {cam, side, relativeOffset, pixelOffset, Screen::Width(), Screen::Height(), cam->orthographicSize};
}

void UIAnchor::Refresh() {
  UICamera* cam = UICamera::FindForLayer(GetObject()->Layer());
  if (!cam) {
    // Forgetting the placement makes the object be placed again as soon as a camera for its layer
    // returns.
    placed_ = false;
    return;
  }
  if (placed_) {
    const Basis now = BasisFor(cam);
    // The plain fields are compared before the two chains, which need a climb through the tree.
    // One difference is enough to place again.
    if (now.camera == basis_.camera && now.side == basis_.side && SameBits(now.relativeOffset, basis_.relativeOffset) &&
        SameBits(now.pixelOffset, basis_.pixelOffset) && now.screenWidth == basis_.screenWidth &&
        now.screenHeight == basis_.screenHeight && SameBits(now.orthographicSize, basis_.orthographicSize) &&
        SameChain(cam->GetObject(), cameraChain_) && SameChain(GetObject(), ownChain_))
      return;
  }
  Place(cam);
}

// Places without comparing anything. With no camera for the layer the object stays where it is.
void UIAnchor::Apply() {
  if (UICamera* cam = UICamera::FindForLayer(GetObject()->Layer())) Place(cam);
}

void UIAnchor::Place(UICamera* cam) {
  // The inputs are kept as they were before the move: were the camera below
  // this object, the move would shift it, and the next frame must place again.
  basis_ = BasisFor(cam);
  RecordChain(cam->GetObject(), cameraChain_);
  const Vec2 po = PivotOffset(side);
  Vec3 world = cam->ViewportToWorldPoint({po.x + relativeOffset.x, po.y + relativeOffset.y, 0});
  const float k = cam->WorldPerPixel();
  world.x += pixelOffset.x * k;
  world.y += pixelOffset.y * k;
  // The viewport point carries the camera's z, so the object's own depth is put back and only x
  // and y are anchored.
  world.z = transform().Position().z;
  transform().SetPosition(world);
  // Recorded after the move, unlike the camera's chain, so the anchor's own move is not taken for
  // a change on the next Refresh.
  RecordChain(GetObject(), ownChain_);
  placed_ = true;
}

}  // namespace eng::ui
