#pragma once
// Cameras, box colliders and ray casts from a screen point.
//
// Colliders are boxes in their object's space: the collider's centre and size
// are scaled by the object's lossy scale and the box turns with the object's
// world rotation. Screen points are in pixels, origin at the bottom left.
#include <optional>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/input.h"  // Screen
#include "platform/object.h"

namespace eng {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  // The point `distance` along the ray (negative: behind its origin).
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class BoxCollider;

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vec3 point;
  float distance = 0;
};

// Template fields: {"center": [x,y,z], "size": [x,y,z], "isTrigger": false}.
class BoxCollider : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  // Distance along the ray to the box, when the ray meets it; 0 when the ray
  // starts inside.
  std::optional<float> Intersect(const Ray& ray) const;

  Vec3 center{};
  Vec3 size{1, 1, 1};
  // Triggers are hit by ray casts like solid boxes; nothing here simulates contact.
  bool isTrigger = false;
};

// Template fields: {"orthographic": true, "orthographicSize": 5, "fieldOfView": 60,
// "nearClipPlane": 0.3, "farClipPlane": 1000, "backgroundColor": "RRGGBB[AA]"}.
// Looks along its local +z. The main camera is the first enabled one on an
// active object tagged "MainCamera", else the first enabled one on any active
// object (tree order).
class Camera : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  Ray ScreenPointToRay(Vec3 screenPoint) const;

  bool orthographic = true;
  float orthographicSize = 5;  // half the view height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color::FromBytes(49, 77, 121);  // what the screen shows where nothing is drawn

  // The main camera of the current engine; null when there is none.
  static Camera* Main();
};

namespace Physics {
// The nearest enabled collider on an active object that the ray meets within
// `maxDistance`.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f);
}  // namespace Physics

// Registers the engine's own component types (ParticleSystem, Animation,
// BoxCollider3D, Camera) with the template registry. Idempotent. The widget
// toolkit's touch box is a different type, registered as "BoxCollider".
void RegisterEngineComponents();

}  // namespace eng
