/*
 * Resolves transforms through the parent chain, keeps the object tree and its active flags
 * consistent, and passes component work on to the engine. World-space values are not cached: each
 * query walks the parent links, so a change to a parent shows at the next read. SetActive and
 * SetParent both end in RefreshHierarchyActive, which recomputes the combined flag and carries a
 * change down the subtree. Component callbacks can run inside these calls and alter the tree, so
 * liveness and parentage are checked again along the way.
 */
#include "platform/object.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"

namespace eng {

// ---- Transform ----

Quat Transform::Rotation() const {
  Quat r = LocalRotation();
  // Each parent's rotation goes on the left, giving root * ... * parent * own; quaternion products
  // do not commute, so the order matters.
  for (const Object* p = owner_->Parent(); p; p = p->Parent()) r = p->transform().LocalRotation() * r;
  return r;
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale;
  for (const Object* p = owner_->Parent(); p; p = p->Parent()) s = Vec3::Scale(s, p->transform().localScale);
  return s;
}

// Scale, then rotation, then translation, then the same in each ancestor. Unrotated at the root
// with scale 2 and position (10,0,0), the point (1,0,0) becomes (12,0,0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = LocalRotation().Rotate(Vec3::Scale(local, localScale)) + localPosition;
  if (const Object* parent = owner_->Parent()) return parent->transform().TransformPoint(p);
  return p;
}

// Undoes TransformPoint in reverse, outermost ancestor first. An axis with zero scale yields 0, so
// a point does not survive the round trip on that axis.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = world;
  if (const Object* parent = owner_->Parent()) p = parent->transform().InverseTransformPoint(world);
  p = LocalRotation().Inverse().Rotate(p - localPosition);
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(p.x, localScale.x), safeDiv(p.y, localScale.y), safeDiv(p.z, localScale.z)};
}

Vec3 Transform::Position() const {
  // The parent maps the point, so this object's own rotation and scale have no effect on its
  // position.
  if (const Object* parent = owner_->Parent()) return parent->transform().TransformPoint(localPosition);
  return localPosition;
}

void Transform::SetPosition(Vec3 world) {
  if (const Object* parent = owner_->Parent()) {
    localPosition = parent->transform().InverseTransformPoint(world);
  } else {
    localPosition = world;
  }
}

// ---- Object ----

Object::Object(Engine* engine, uint64_t id, std::string name)
    : engine_(engine), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::IsLive(const Component* c) { return c->Alive() && !c->destroyed_; }

void Object::SetActive(bool active) {
  if (activeSelf_ == active || !Alive()) return;
  activeSelf_ = active;
  RefreshHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::RefreshHierarchyActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // Children depend on this flag alone, so an unchanged value ends the walk for the whole subtree,
  // as when SetActive is called under an inactive parent.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Snapshot: callbacks may add components or children.
  std::vector<Component*> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.push_back(c.get());
  // The frame's lists follow the flag before any callback runs.
  for (Component* c : comps) engine_->Refresh(c);
  if (now) {
    for (Component* c : comps)
      if (Alive() && activeInHierarchy_ && IsLive(c)) engine_->ActivateComponent(c);
  } else {
    for (Component* c : comps)
      if (IsLive(c)) engine_->DeactivateComponent(c, true);
  }
  // Copied because callbacks may re-parent or destroy children. The current flag is passed down
  // rather than `now`, since a callback may have changed it.
  std::vector<Object*> kids = children_;
  for (Object* child : kids)
    if (child->Alive() && child->parent_ == this) child->RefreshHierarchyActive(activeInHierarchy_);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this || !Alive()) return;
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent: cannot parent an object under its own descendant");
      return;
    }
  // Only a move that keeps the world position needs it; a build places
  // every object locally.
  const Vec3 world = worldPositionStays ? transform_.Position() : Vec3{};
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    // Leaving the root: a child belongs to its root's scene.
  }
  // Read while the old parent link still stands, because the handle comes from the root; an object
  // that becomes a root then stores it as its own.
  const int scene = SceneHandle();
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene_ = scene;
  }
  // Needs the new parent link, through which the world position is converted back to a local one.
  // Rotation and scale keep their local values.
  if (worldPositionStays) transform_.SetPosition(world);
  RefreshHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// An empty path gives this object itself. There is no backtracking: if two children are named "a"
// and only the second holds "b", "a/b" finds nothing.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* child : at->children_)
      if (child->Alive() && child->name_ == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    // The last part has no slash; npos + 1 would wrap to 0 and leave the path unconsumed.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(at);
}

Object* Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

int Object::SceneHandle() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

size_t Object::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Object::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts positions after the removal: in [A, B, C], moving A to 1 gives [B, A, C], and
  // moving it to 9 clamps to the end.
  index = std::min(index, sib.size());
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), this);
}

Component* Object::AttachComponent(std::unique_ptr<Component> component) {
  if (!Alive()) {
    Log::Error("AddComponent on a destroyed object");
    return nullptr;
  }
  Component* raw = component.get();
  // The links and ownership are in place before the engine is told, since the component's wake may
  // run inside that call and use them.
  raw->object_ = this;
  raw->engine_ = engine_;
  components_.push_back(std::move(component));
  engine_->OnComponentAttached(raw);
  return raw;
}

// ---- Component ----

Component::~Component() = default;

void Component::Configure(const nlohmann::json& /*fields*/) {}

bool Component::IsActiveAndEnabled() const {
  return Alive() && !destroyed_ && enabled_ && awake_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  if (engine_) engine_->Refresh(this);
  // On an inactive object only the flag changes; RefreshHierarchyActive activates the component
  // later.
  if (!object_ || !object_->ActiveInHierarchy()) return;
  if (enabled) {
    engine_->ActivateComponent(this);
  } else {
    engine_->DeactivateComponent(this, false);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Not yet on an object: the current engine refuses it with the usual error.
  Engine& engine = engine_ ? *engine_ : Engine::Current();
  return engine.StartRoutine(this, std::move(routine));
}

// A component that never joined an engine has no routines to stop or report.
void Component::StopRoutine(RoutineHandle handle) {
  if (engine_) engine_->StopRoutine(handle);
}

void Component::WakeRoutine(const RoutineHandle& handle) {
  if (engine_) engine_->WakeRoutine(handle);
}

void Component::StopAllRoutines() {
  if (engine_) engine_->StopRoutinesOf(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return engine_ && engine_->IsRoutineRunning(handle);
}

}  // namespace eng
