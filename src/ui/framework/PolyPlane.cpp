/*
 * Builds a radar chart's polygon and reshapes it one corner at a time. CreateMesh must come first,
 * as it sets the radius, the angle step and the mesh that SetSectionValue works on.
 * SetSectionValue then moves a corner in the mesh and keeps its flat position in vs, and SetList
 * draws the outline from vs alone. HandMesh passes the mesh to the object's filter after each
 * change.
 */
#include "ui/framework/PolyPlane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "core/Registration.h"
#include "platform/log.h"
#include "platform/renderer.h"

MF_COMPONENT(PolyPlane);

namespace {

// Fits the chart's eight corners followed by the centre.
constexpr eng::Vec2 kUVs[] = {{0, 0}, {0, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0}, {0.5f, 0}, {0.5f, 0.5f}};
constexpr float kOutlineTurnDegrees = -22.5f;
constexpr float kOutlineShrink = 5.6f;
constexpr float kOutlineDepth = -0.5f;

// Indices past the table get (0, 0), so a chart with more than eight corners does not read beyond
// its end.
eng::Vec2 UVOf(size_t i) { return i < std::size(kUVs) ? kUVs[i] : eng::Vec2{0, 0}; }

}  // namespace

void PolyPlane::Configure(const nlohmann::json& f) {
  ScreenPart::Configure(f);
  if (f.contains("root")) rootPath_ = f.at("root").get<std::string>();
}

void PolyPlane::Awake() {
  if (auto* r = GetObject()->GetComponent<eng::MeshRenderer>()) r->sortingOrder = 1;
  // A root assigned before waking wins over the template's path.
  if (!root && !rootPath_.empty()) root = Node(rootPath_);
}

void PolyPlane::CreateMesh(int count, float radius, eng::Color color) {
  if (count < 3) {
    eng::Log::Error("Count Error!");
    return;
  }
  m_Ncount = count;
  m_Radius = radius;
  color_ = color;
  // The step is in radians despite the name: 8 corners give about 0.785. SetSectionValue
  // multiplies it by the index to find the same angles again.
  deltaDegree = static_cast<float>(2 * std::numbers::pi / count);
  const auto n = static_cast<size_t>(count);
  // The extra last vertex is the centre; the loop below writes only the corners, so it stays at
  // the origin.
  m_Vertices.assign(n + 1, eng::Vec3{0, 0, 0});
  m_Indices.assign(3 * n, 0);
  m_Normals.assign(n + 1, eng::Vec3{1, 1, 1});
  m_UVs.resize(n + 1);
  float a = 0;
  for (size_t i = 0; i < n; ++i) {
    m_Vertices[i] = {m_Radius * std::cos(a), m_Radius * std::sin(a), 0};
    a += deltaDegree;
    m_Indices[3 * i] = static_cast<int>(i);
    m_Indices[3 * i + 1] = count;
    // The modulo closes the ring: with 8 corners, the last triangle is (7, 8, 0).
    m_Indices[3 * i + 2] = static_cast<int>((i + 1) % n);
  }
  for (size_t i = 0; i <= n; ++i) m_UVs[i] = UVOf(i);
  m_Mesh = std::make_shared<eng::Mesh>();
  m_Mesh->SetVertices(m_Vertices);
  m_Mesh->SetTriangles(m_Indices);
  m_Mesh->SetNormals(m_Normals);
  m_Mesh->SetUV(m_UVs);
  HandMesh();
}

void PolyPlane::SetSectionValue(int index, float value) {
  // The test against m_Ncount also protects the centre: with 8 corners all set, index 8 would pass
  // as an append and move vertex 8, which is the centre.
  if (index < 0 || index > static_cast<int>(vs.size()) || index >= m_Ncount || !m_Mesh) {
    eng::Log::Error("PolyPlane: section " + std::to_string(index) + " skipped (" + std::to_string(vs.size()) +
                      " set of " + std::to_string(m_Ncount) + ")");
    return;
  }
  const float v = std::clamp(value, 0.0f, 1.0f);
  const float a = static_cast<float>(index) * deltaDegree;
  // For example, index 2 of 8 at radius 1.9 with value 0.5 lies at a quarter turn, so the corner
  // lands at about (0, 0.95).
  const eng::Vec2 p{v * m_Radius * std::cos(a), v * m_Radius * std::sin(a)};
  if (index < static_cast<int>(vs.size()))
    vs[static_cast<size_t>(index)] = p;
  else
    vs.push_back(p);
  m_Vertices[static_cast<size_t>(index)] = {p.x, p.y, 0};
  m_Mesh->SetVertices(m_Vertices);
  HandMesh();
}

void PolyPlane::SetList() {
  if (vs.empty()) return;
  if (!root) {
    // A chart without an outline in its template still fills its polygon.
    if (!rootMissingSaid_) eng::Log::Warning("PolyPlane: no outline root; the outline is not drawn");
    rootMissingSaid_ = true;
    return;
  }
  const eng::Quat turn = eng::Quat::Euler({0, 0, kOutlineTurnDegrees});
  const eng::Vec3 at = GetObject()->transform().Position();
  const size_t n = vs.size();
  for (size_t i = 0; i < n; ++i) {
    const eng::Vec2 a = vs[i];
    // The last corner joins back to the first. Only corners set so far count: with three of eight
    // set, edge 2 runs from corner 2 to corner 0.
    const eng::Vec2 b = vs[(i + 1) % n];
    const eng::Vec3 ra = turn.Rotate({a.x, a.y, 0});
    const eng::Vec3 rb = turn.Rotate({b.x, b.y, 0});
    eng::Object* edge = root->Child(i);
    auto* line = edge ? edge->GetComponent<eng::LineRenderer>() : nullptr;
    if (!line) {
      eng::Log::Error("PolyPlane: no outline line renderer for edge " + std::to_string(i));
      // One missing renderer costs only its own edge; the others are still drawn.
      continue;
    }
    if (line->positionCount() < 2) line->SetVertexCount(2);
    // The corner is turned, shrunk and then offset by the object's position; the object's own
    // rotation and scale do not enter. A corner 1.9 from the centre ends up about 0.34 away.
    line->SetPosition(0, at + ra / kOutlineShrink + eng::Vec3{0, 0, kOutlineDepth});
    line->SetPosition(1, at + rb / kOutlineShrink + eng::Vec3{0, 0, kOutlineDepth});
  }
}

void PolyPlane::HandMesh() {
  if (auto* filter = GetObject()->GetComponent<eng::MeshFilter>()) filter->SetMesh(m_Mesh);
  ++rebuilds_;
}
