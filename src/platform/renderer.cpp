/*
 * Holds the drawing state of objects and works out the world-space box each renderer covers.
 * Configure methods read template JSON into materials, meshes and line points; bounds are then
 * computed on request from that state and the object's transform, so they follow later changes
 * without a cache. Mesh and local boxes go through ToWorld, while a line builds its box from its
 * points. An invalid Bounds stands for "covers nothing" and is passed on as such. Meshes loaded
 * from JSON are checked as a whole before anyone receives them.
 */
#include "platform/renderer.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/ui/config.h"

namespace eng {

// Uses find rather than the map's [] so that reading an undeclared name does not declare it and
// change what HasProperty answers.
Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Renderer::Configure(const nlohmann::json& fields) {
  sortingOrder = fields.value("sortingOrder", sortingOrder);
  // Properties are merged into the material: names not listed keep their values. The JSON type
  // picks the map, so a number becomes a float property and a string a colour. A bad entry is
  // logged and skipped, unlike bad bounds below, which throw.
  if (auto it = fields.find("material"); it != fields.end() && it->is_object()) {
    for (const auto& [name, value] : it->items()) {
      if (value.is_number()) {
        material_.SetFloat(name, value.get<float>());
        continue;
      }
      std::optional<Color> c;
      if (value.is_string()) c = Color::FromHex(value.get<std::string>());
      if (!c) {
        Log::Warning("Renderer: material property " + name + " is neither an RRGGBBAA colour nor a number");
        continue;
      }
      material_.SetColor(name, *c);
    }
  }
  if (auto it = fields.find("renderQueue"); it != fields.end() && it->is_number_integer())
    material_.renderQueue = it->get<int>();
  ui::cfg::Read(fields, "mainTexture", material_.mainTexture);
  ui::cfg::ReadVec2(fields, "mainTextureScale", material_.mainTextureScale);
  ui::cfg::ReadVec2(fields, "mainTextureOffset", material_.mainTextureOffset);
  if (const auto* b = ui::cfg::Find(fields, "bounds")) {
    if (!b->is_object()) throw std::runtime_error("'bounds' must be {\"center\": [x, y, z], \"size\": [x, y, z]}");
    Vec3 center{}, size{};
    ui::cfg::ReadVec3(*b, "center", center);
    ui::cfg::ReadVec3(*b, "size", size);
    if (size.x < 0 || size.y < 0 || size.z < 0) throw std::runtime_error("'bounds' has a negative size");
    // Reset first, because Encapsulate only grows a box and the old bounds would otherwise be
    // merged in. Center 0 and size 2 give -1 to 1 on an axis; an absent size gives a box with no
    // extent at the center.
    localBounds = {};
    localBounds.Encapsulate(center - size * 0.5f);
    localBounds.Encapsulate(center + size * 0.5f);
  }
}

// ---- Mesh ----

void Mesh::SetVertices(std::vector<Vec3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  bounds_ = {};
}

void Mesh::RecalculateBounds() {
  // Starting from an empty box lets the bounds shrink when vertices have been removed or moved
  // inwards.
  bounds_ = {};
  for (const Vec3& v : vertices_) bounds_.Encapsulate(v);
}

// Returns the first problem found, as text. The setters do not check their arrays against each
// other, so a mesh may be inconsistent while it is being filled; call this once all arrays are
// set.
std::string Mesh::Problem() const {
  const size_t n = vertices_.size();
  if (triangles_.size() % 3 != 0)
    return std::to_string(triangles_.size()) + " triangle indices are not whole triangles";
  for (int i : triangles_)
    if (i < 0 || static_cast<size_t>(i) >= n)
      return "triangle index " + std::to_string(i) + " is not one of the " + std::to_string(n) + " vertices";
  // A per-vertex array may be absent or complete: with 4 vertices, 0 or 4 normals pass and 3 give
  // "3 normals for 4 vertices".
  auto count = [&](const char* what, size_t have) {
    return have == 0 || have == n ? std::string()
                                  : std::to_string(have) + " " + what + " for " + std::to_string(n) + " vertices";
  };
  for (std::string p :
       {count("normals", normals_.size()), count("texture coordinates", uv_.size()), count("colours", colors_.size())})
    if (!p.empty()) return p;
  return {};
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  const float x = width * 0.5f, y = height * 0.5f;
  m->SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
  m->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  // Both triangles share the diagonal from vertex 0 to 2 and run the same way round, clockwise
  // when seen from -z, the side the normals point to.
  m->SetTriangles({0, 1, 2, 2, 3, 0});
  return m;
}

std::shared_ptr<Mesh> Mesh::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a mesh must be an object");
  // "quad" wins: any vertex or triangle lists beside it are ignored.
  if (j.contains("quad")) {
    Vec2 size;
    ui::cfg::ReadVec2(j, "quad", size);
    return Quad(size.x, size.y);
  }
  auto m = std::make_shared<Mesh>();
  auto list = [&](const char* key) -> const nlohmann::json& {
    static const nlohmann::json empty = nlohmann::json::array();
    const auto* v = ui::cfg::Find(j, key);
    if (!v) return empty;
    if (!v->is_array()) throw std::runtime_error(std::string("'") + key + "' must be an array");
    return *v;
  };
  // Each entry is read as the one field of a small object, so the error names the list.
  std::vector<Vec3> vertices, normals;
  for (const auto& v : list("vertices"))
    ui::cfg::ReadVec3(nlohmann::json{{"vertices", v}}, "vertices", vertices.emplace_back());
  for (const auto& v : list("normals"))
    ui::cfg::ReadVec3(nlohmann::json{{"normals", v}}, "normals", normals.emplace_back());
  std::vector<Vec2> uv;
  for (const auto& v : list("uv")) ui::cfg::ReadVec2(nlohmann::json{{"uv", v}}, "uv", uv.emplace_back());
  std::vector<Color> colors;
  for (const auto& v : list("colors"))
    ui::cfg::ReadColor(nlohmann::json{{"colors", v}}, "colors", colors.emplace_back());
  std::vector<int> triangles;
  for (const auto& v : list("triangles")) triangles.push_back(v.get<int>());
  m->SetVertices(std::move(vertices));
  m->SetNormals(std::move(normals));
  m->SetUV(std::move(uv));
  m->SetColors(std::move(colors));
  m->SetTriangles(std::move(triangles));
  // Checked only after all lists are in, since indices and array lengths are measured against the
  // vertex count. A throw here also leaves a MeshFilter's previous mesh in place, as its
  // assignment has not happened yet.
  if (std::string p = m->Problem(); !p.empty()) throw std::runtime_error("mesh: " + p);
  return m;
}

void MeshFilter::Configure(const nlohmann::json& fields) {
  if (const auto* m = ui::cfg::Find(fields, "mesh")) mesh_ = Mesh::FromJson(*m);
}

// Creating the mesh has a side effect on MeshRenderer::WorldBounds: once one exists, even empty,
// its bounds are used instead of localBounds.
Mesh& MeshFilter::mesh() {
  if (!mesh_) mesh_ = std::make_shared<Mesh>();
  return *mesh_;
}

namespace {
// The world box of a local box, through every corner.
Bounds ToWorld(const Transform& t, const Bounds& local) {
  // All eight corners are needed because a rotation can make any of them the outermost. Bits 1, 2
  // and 4 of i choose max over min for x, y and z, so i = 5 is max x, min y, max z. A unit box
  // turned 45 degrees about z becomes about 1.41 wide in x and y.
  Bounds out;
  if (!local.valid) return out;
  for (int i = 0; i < 8; ++i)
    out.Encapsulate(t.TransformPoint({(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                                      (i & 4) ? local.max.z : local.min.z}));
  return out;
}
}  // namespace

Bounds Renderer::WorldBounds() const { return ToWorld(transform(), localBounds); }

Bounds MeshRenderer::WorldBounds() const {
  const auto* filter = GetObject()->GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return Renderer::WorldBounds();
  return ToWorld(transform(), filter->sharedMesh()->bounds());
}

// ---- Line renderer ----

void LineRenderer::Configure(const nlohmann::json& fields) {
  Renderer::Configure(fields);
  ui::cfg::Read(fields, "useWorldSpace", useWorldSpace);
  ui::cfg::Read(fields, "startWidth", startWidth);
  ui::cfg::Read(fields, "endWidth", endWidth);
  ui::cfg::ReadColor(fields, "startColor", startColor);
  ui::cfg::ReadColor(fields, "endColor", endColor);
  if (const auto* p = ui::cfg::Find(fields, "positions")) {
    if (!p->is_array()) throw std::runtime_error("'positions' must be an array of [x, y, z]");
    // A given list replaces the old points rather than adding to them; without the field they
    // stay.
    positions_.clear();
    for (const auto& v : *p)
      ui::cfg::ReadVec3(nlohmann::json{{"positions", v}}, "positions", positions_.emplace_back());
  }
}

void LineRenderer::SetVertexCount(int count) {
  if (count < 0) {
    Log::Error("LineRenderer on '" + GetObject()->Name() + "': vertex count " + std::to_string(count) + " taken as 0");
    // Without this, the cast below would turn -1 into a huge size.
    count = 0;
  }
  positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + GetObject()->Name() + "': position " + std::to_string(index) + " is outside its " +
               std::to_string(positionCount()) + " points");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vec3{};
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vec3> out;
  out.reserve(positions_.size());
  for (const Vec3& p : positions_) out.push_back(transform().TransformPoint(p));
  return out;
}

Bounds LineRenderer::WorldBounds() const {
  Bounds b;
  for (const Vec3& p : WorldPositions()) b.Encapsulate(p);
  // Leaves before the widening, which would give an empty box an extent.
  if (!b.valid) return b;
  // Added after the points are in world space, so the widths count as world units whatever the
  // object's scale. Widths 1 and 3 widen the box by 1.5 on each side.
  const float r = std::max(startWidth, endWidth) * 0.5f;
  b.min = b.min - Vec3{r, r, r};
  b.max = b.max + Vec3{r, r, r};
  return b;
}

RenderSettings& RenderSettings::Current() { return Engine::Current().Service<RenderSettings>(); }

}  // namespace eng
