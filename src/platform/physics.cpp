/*
 * Turns a screen position into a world-space ray and finds the nearest box it meets. PointerHit
 * shows the whole path: it picks a camera, has it build a ray from the pointer position and passes
 * that to Raycast, which walks the object tree and lets the colliders test themselves. Cameras and
 * boxes take their settings from JSON, keeping the current value where a field is absent. The
 * camera search and the collider walk both skip an inactive object together with its whole
 * subtree.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/template.h"

namespace eng {
namespace {

// A missing key, a non-array or a wrong length gives the fallback; Configure passes the member's
// own value, so such a field changes nothing.
Vec3 ReadVec(const nlohmann::json& fields, const char* key, Vec3 fallback) {
  auto it = fields.find(key);
  if (it == fields.end() || !it->is_array() || it->size() != 3) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

Vec3 Normalised(Vec3 v) {
  const float m = v.Magnitude();
  // A zero vector has no direction, so +z stands in and the division by zero is avoided.
  return m > 0 ? v / m : Vec3{0, 0, 1};
}

void Collect(Object* o, const Ray& ray, RaycastHit& best, bool& found, float maxDistance) {
  if (!o->Alive() || !o->ActiveInHierarchy()) return;
  for (BoxCollider* c : o->GetComponents<BoxCollider>()) {
    if (!c->Enabled()) continue;
    // best.distance means nothing until found is set, hence the order of the test. The strict
    // comparison keeps the first collider in tree order when two are equally far.
    if (auto d = c->Intersect(ray); d && *d <= maxDistance && (!found || *d < best.distance)) {
      found = true;
      best.collider = c;
      best.distance = *d;
      best.point = ray.origin + ray.direction * *d;
    }
  }
  for (Object* child : o->Children()) Collect(child, ray, best, found, maxDistance);
}

}  // namespace

void BoxCollider::Configure(const nlohmann::json& fields) {
  center = ReadVec(fields, "center", center);
  size = ReadVec(fields, "size", size);
  isTrigger = fields.value("isTrigger", isTrigger);
}

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
  // Into the box's own frame: unrotated, centred on the object's position.
  const Quat inv = transform().Rotation().Inverse();
  // The scale is applied to the box rather than divided out of the ray, so the result stays a
  // world distance.
  const Vec3 scale = transform().LossyScale();
  const Vec3 mid = Vec3::Scale(center, scale);
  const Vec3 half = Vec3::Scale(size, scale) * 0.5f;
  const Vec3 lo3 = inv.Rotate(ray.origin - transform().Position());
  const Vec3 dir3 = inv.Rotate(ray.direction);
  // fabs keeps lo below hi under a negative scale, which the parallel test below relies on.
  const float lo[3] = {mid.x - std::fabs(half.x), mid.y - std::fabs(half.y), mid.z - std::fabs(half.z)};
  const float hi[3] = {mid.x + std::fabs(half.x), mid.y + std::fabs(half.y), mid.z + std::fabs(half.z)};
  const float o[3] = {lo3.x, lo3.y, lo3.z};
  const float d[3] = {dir3.x, dir3.y, dir3.z};
  // tmin starts at 0 to cut off what lies behind the origin. With a box from 2 to 4 on the ray's
  // axis, an origin at 0 gives 2, one at 3 gives 0, and one at 5 leaves tmax at -1, a miss.
  float tmin = 0, tmax = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces cannot be divided by d; it misses unless its origin
    // already lies between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i];
    float t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

void Camera::Configure(const nlohmann::json& fields) {
  orthographic = fields.value("orthographic", orthographic);
  orthographicSize = fields.value("orthographicSize", orthographicSize);
  fieldOfView = fields.value("fieldOfView", fieldOfView);
  nearClipPlane = fields.value("nearClipPlane", nearClipPlane);
  farClipPlane = fields.value("farClipPlane", farClipPlane);
  if (auto it = fields.find("backgroundColor"); it != fields.end()) {
    std::optional<Color> c;
    if (it->is_string()) c = Color::FromHex(it->get<std::string>());
    if (!c) throw std::runtime_error("'backgroundColor' is not an RRGGBB or RRGGBBAA colour");
    backgroundColor = *c;
  }
  if (auto it = fields.find("rect"); it != fields.end()) {
    if (!it->is_array() || it->size() != 4 || !std::all_of(it->begin(), it->end(), [](auto& v) { return v.is_number(); }))
      throw std::runtime_error("'rect' is not [x, y, width, height]");
    rect = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
  }
}

Rect Camera::PixelRect() const {
  const float w = static_cast<float>(std::max(1, Screen::Width()));
  const float h = static_cast<float>(std::max(1, Screen::Height()));
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

namespace {
Camera* FirstCamera(Object* o, bool tagged) {
  if (!o->Alive() || !o->ActiveInHierarchy()) return nullptr;
  if (!tagged || o->Tag() == "MainCamera")
    for (Camera* c : o->GetComponents<Camera>())
      if (c->Enabled()) return c;
  for (Object* child : o->Children())
    if (Camera* c = FirstCamera(child, tagged)) return c;
  return nullptr;
}
}  // namespace

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  // The tagged pass covers every root before the untagged one starts, so a tagged camera in the
  // last root beats an untagged one in the first.
  for (bool tagged : {true, false})
    for (Object* root : Engine::Current().RootObjects())
      if (Camera* c = FirstCamera(root, tagged)) return c;
  return nullptr;
}

Ray Camera::ScreenPointToRay(Vec3 screenPoint) const {
  // The view spans the viewport; a point on a bar lies outside -1..1.
  const Rect px = PixelRect();
  const float w = std::max(1.0f, px.width);
  const float h = std::max(1.0f, px.height);
  const float aspect = w / h;
  // With a viewport 800 wide starting at x = 100, a point at 500 gives 0 and one at 900 gives 1.
  const float nx = (screenPoint.x - px.x) / w * 2 - 1;  // -1..1 across the viewport
  const float ny = (screenPoint.y - px.y) / h * 2 - 1;
  const Quat rot = transform().Rotation();
  const Vec3 right = rot.Rotate({1, 0, 0});
  const Vec3 up = rot.Rotate({0, 1, 0});
  const Vec3 forward = rot.Rotate({0, 0, 1});
  const Vec3 pos = transform().Position();
  if (orthographic) {
    const Vec3 origin = pos + right * (nx * orthographicSize * aspect) + up * (ny * orthographicSize) +
                        forward * nearClipPlane;
    return {origin, Normalised(forward)};
  }
  // Dividing by 360 rather than 180 halves the angle while converting to radians: 60 degrees gives
  // tan 30, about 0.577.
  const float tanHalf = std::tan(fieldOfView * 3.14159265358979f / 360.0f);
  const Vec3 dir = Normalised(forward + right * (nx * tanHalf * aspect) + up * (ny * tanHalf));
  return {pos + dir * nearClipPlane, dir};
}

Ray Camera::PointerRay() const {
  const Vec2 p = Input::MousePosition();
  return ScreenPointToRay({p.x, p.y, 0});
}

namespace Physics {
Object* PointerHit(float maxDistance) {
  Camera* cam = Camera::Main();
  // Main also returns null without an engine, so Raycast below is reached only when there is a
  // current one.
  if (!cam) return nullptr;
  RaycastHit hit;
  if (!Raycast(cam->PointerRay(), hit, maxDistance)) return nullptr;
  return hit.collider->GetObject();
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  RaycastHit best;
  bool found = false;
  for (Object* root : Engine::Current().RootObjects()) Collect(root, ray, best, found, maxDistance);
  // The caller's hit is left untouched on a miss.
  if (found) hit = best;
  return found;
}
}  // namespace Physics

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<Animation>("Animation");
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<BoxCollider>("BoxCollider3D");
  ComponentRegistry::Register<Camera>("Camera");
}

}  // namespace eng
