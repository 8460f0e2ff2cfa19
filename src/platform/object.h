#pragma once
// Scene objects, their transforms and their components.
//
// Objects and components are owned by the engine. Game code holds plain
// pointers for as long as the object lives, or a Weak<T> when it must notice
// a destruction. A destroyed object leaves the scene at once; its memory is
// reclaimed at a safe point after the call stack unwinds (end of frame).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"
#include "platform/routine.h"

namespace eng {

class Object;
class Component;
class Engine;
struct TemplateNode;

// Base of everything that can be destroyed while others still point at it.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  virtual ~Lifetime() = default;
  Lifetime& operator=(const Lifetime&) = delete;
  // False from the moment of destruction, before memory is reclaimed.
  bool Alive() const { return token_ != nullptr; }
  std::weak_ptr<char> Token() const { return token_; }

 protected:
  // A copy starts a life of its own.
  Lifetime(const Lifetime& /*other*/) : token_(std::make_shared<char>(0)) {}
  void EndLife() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

// A pointer that reads null once its target is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) : p_(p), token_(p ? p->Token() : std::weak_ptr<char>()) {}  // NOLINT: implicit by design
  T* Get() const { return token_.expired() ? nullptr : p_; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* p_ = nullptr;
  std::weak_ptr<char> token_;
};

// Position, rotation and scale relative to the parent object.
class Transform {
  // First, beside the owner's parent link and before the position, so a look
  // at a root's position reads one line.
  Object* owner_;

 public:
  explicit Transform(Object* owner) : owner_(owner) {}
  Vec3 localPosition{};
  Vec3 localEulerAngles{};  // degrees
  Vec3 localScale{1, 1, 1};

  Quat LocalRotation() const { return Quat::Euler(localEulerAngles); }
  // World-space position through the parent chain.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  // Product of the scales up the chain (no shear).
  Vec3 LossyScale() const;
  // Maps a point from this transform's local space to world space.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Object* GetObject() const { return owner_; }
};

// A node of the scene: name, tag, active flag, parent, children, components.
class Object final : public Lifetime {
 public:
  ~Object() override;

  uint64_t Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // Layer number, as template data; the game reads it for cameras and ray casts.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Own flag, and the flag combined with every ancestor's.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Delivers enable/disable to components whose state changes; deactivating
  // stops the routines of every component that becomes inactive.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* Parent() const { return parent_; }
  // Re-parents (null: to the scene root). With worldPositionStays the world
  // position is kept, otherwise the local one.
  void SetParent(Object* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return children_.size(); }
  Object* Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Object*>& Children() const { return children_; }
  // Room for the children a build is about to add, in one block.
  void ReserveChildren(size_t count) { children_.reserve(count); }
  // Descendant by relative path "a/b/c" (names, first match at each level).
  Object* Find(std::string_view path) const;
  // Topmost ancestor (itself when it has no parent).
  Object* Root();
  // Scene the object's root belongs to; -1 for objects kept across loads.
  int SceneHandle() const;
  // Sibling position, for lists that sort by it.
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  // The template node this object was built from (null for objects made in
  // code); Instantiate(Object*) copies from it.
  const std::shared_ptr<const TemplateNode>& Source() const { return source_; }
  void SetSource(std::shared_ptr<const TemplateNode> node) { source_ = std::move(node); }

  // Adds a component; its wake runs inside this call when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component);

  // First live component of type T (or derived) on this object.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first through this object and its descendants.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = GetComponent<T>()) return t;
    for (Object* child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  Object(Engine* engine, uint64_t id, std::string name);

  static bool IsLive(const Component* c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (T* t : GetComponents<T>()) out.push_back(t);
    for (Object* child : children_) child->template CollectInChildren<T>(out, includeInactive);
  }
  void RefreshHierarchyActive(bool parentActive);

  // What a frame reads of a unit (its flags, parent and place) comes first,
  // beside the lifetime token, so a look at a position costs one line.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  Object* parent_ = nullptr;
  Transform transform_{this};
  Engine* engine_;
  uint64_t id_;
  size_t index_ = 0;  // place in the engine's list of objects
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  std::shared_ptr<const TemplateNode> source_;
  int scene_ = 0;  // meaningful on roots only
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Behaviour attached to an object. Override the callbacks you need.
class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override;

  Object* GetObject() const { return object_; }
  Transform& transform() const { return object_->transform(); }
  bool Enabled() const { return enabled_; }
  // Delivers OnEnable/OnDisable when the effective state changes.
  void SetEnabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Template fields, applied before wake. Default: ignores them.
  virtual void Configure(const nlohmann::json& fields);

  // Callbacks, in frame order. Wake and destroy run once each. A type that
  // leaves a frame phase as it is here is called in that phase once, then no
  // more: the bodies below tell the engine so.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { lacks_ |= kFixedPhase; }
  virtual void Update() { lacks_ |= kUpdatePhase; }
  virtual void LateUpdate() { lacks_ |= kLatePhase; }
  virtual void OnDisable() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroy() {}

  // Starts a routine owned by this component; its first step runs now.
  // Refused (empty handle, error logged) when the object is inactive or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  // Stop and the running check look the handle up among its owner's routines
  // only (logarithmic in their number); stop-all walks this component's own.
  void StopRoutine(RoutineHandle handle);
  // Ends a physics-step wait's sleep early (see Engine::WakeRoutine).
  void WakeRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

 protected:
  // A copy of a configured component that never joined an object: it keeps
  // the enabled flag, as the template fields left it, and nothing else.
  Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}

 private:
  friend class Object;
  friend class Engine;
  // Bits of `lacks_` and `listed_`: the frame phases, and the start list.
  static constexpr uint8_t kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 4, kStartList = 8;
  // The flags a frame's walk reads come first, beside the vtable pointer.
  uint8_t lacks_ = 0;   // phases this type does not override, found at their first call
  uint8_t listed_ = 0;  // the engine's lists this component is on
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  Object* object_ = nullptr;
  Engine* engine_ = nullptr;
  uint64_t attachOrder_ = 0;  // the phases call components in this order
  uint64_t wakeOrder_ = 0;    // and start them in this one
  size_t index_ = 0;          // place in the engine's list of every component
  RoutineSet routines_;
};

}  // namespace eng
