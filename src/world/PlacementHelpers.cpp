/*
 * Picks random points inside polygons, builds random lines across a map rectangle and writes the
 * children of an object to an XML file. For a point, each polygon is turned anticlockwise where
 * needed, loses its repeated last point and is clipped into triangles, one of which is then drawn
 * by area. The triangle list and the step counter are static, so calls must not overlap.
 */
#include "world/PlacementHelpers.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/Registration.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

MF_COMPONENT(ExportLoaction);

namespace {

float Cross(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

eng::Vec3 V3(eng::Vec2 p) { return {p.x, p.y, 0}; }

// Twice the signed area; positive for an anticlockwise triangle.
float DoubledArea(const RandomInPolygon::Trinagle& t) {
  return Cross({t.pos1.x, t.pos1.y}, {t.pos2.x, t.pos2.y}, {t.pos3.x, t.pos3.y});
}

// The shortest text that reads back as the same float.
std::string Shortest(float v) {
  // 32 characters hold the shortest form of any float, so the result code needs no test. to_chars
  // writes no terminating zero, hence the string is built from the end pointer.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

// ---- RandomInPolygon ----

eng::Vec3 RandomInPolygon::RandomPosInPoly(std::vector<std::vector<eng::Vec2>> list) {
  triangles.clear();
  for (std::vector<eng::Vec2>& polygon : list) STriangulation3(std::move(polygon));
  float total = 0;
  for (const Trinagle& t : triangles) total += DoubledArea(t);
  if (triangles.empty()) return {};
  // Doubled areas serve as weights, since the factor cancels out: with 2 and 6 the total is 8, and
  // a draw up to 2 takes the first triangle, a chance of one in four.
  const float draw = eng::Random::Range(0.0f, total);
  float sum = 0;
  for (const Trinagle& t : triangles) {
    sum += DoubledArea(t);
    if (draw <= sum) return RandomInTriangle(t);
  }
  return RandomInTriangle(triangles.back());
}

eng::Vec3 RandomInPolygon::RandomInTriangle(const Trinagle& t) {
  float r1 = eng::Random::Value();
  float r2 = eng::Random::Value();
  // The two values span a parallelogram; a pair in its far half is mirrored back into the
  // triangle, which keeps the spread even without a second draw. 0.8 and 0.6 become 0.2 and 0.4.
  if (r1 + r2 > 1) {
    r1 = 1 - r1;
    r2 = 1 - r2;
  }
  const eng::Vec3 p = t.pos1 + (t.pos2 - t.pos1) * r1 + (t.pos3 - t.pos1) * r2;
  return {p.x, p.y, 0};
}

void RandomInPolygon::STriangulation3(std::vector<eng::Vec2> polygon) {
  SetIsAntiClockwise(polygon);
  if (!polygon.empty()) polygon.pop_back();  // the repeated first point
  dsd = 0;
  Triangulation(std::move(polygon));
}

void RandomInPolygon::SetIsAntiClockwise(std::vector<eng::Vec2>& polygon) {
  const size_t n = polygon.size() > 1 ? polygon.size() - 1 : 0;  // without the repeat
  if (n < 3) return;
  int count = 0;
  for (size_t i = 0; i < n; ++i)
    count += Cross(polygon[(i + n - 1) % n], polygon[i], polygon[(i + 1) % n]) > 0 ? 1 : -1;
  if (count <= 0) {
    eng::Log::Info("clockwise" + std::to_string(count));
    std::reverse(polygon.begin(), polygon.end());
  }
}

bool RandomInPolygon::CheckIsAntiClockwise(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c) { return Cross(a, b, c) > 0; }

bool RandomInPolygon::IntersectAtLeft(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
  // Exactly one end must lie above p, which also rules out level edges and so a division by zero
  // below. For p (3, 1) and the edge (0, 0) to (4, 2), x is 2, left of p.
  if ((a.y > p.y) == (b.y > p.y)) return false;
  const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
  return x < p.x;
}

bool RandomInPolygon::InThisArea(eng::Vec2 p, const std::vector<eng::Vec2>& area) {
  bool inside = false;
  for (size_t i = 0; i < area.size(); ++i)
    if (IntersectAtLeft(p, area[i], area[(i + 1) % area.size()])) inside = !inside;
  return inside;
}

void RandomInPolygon::Triangulation(std::vector<eng::Vec2> points) {
  while (points.size() >= 3) {
    if (points.size() == 3) {
      triangles.push_back({V3(points[0]), V3(points[1]), V3(points[2])});
      return;
    }
    // A polygon the clipping cannot finish (crossing edges) stops here.
    if (++dsd > kMaxSteps) return;
    const eng::Vec2 a = points[0], b = points[1], c = points.back();
    const std::vector<eng::Vec2> ear{a, b, c};
    bool empty = CheckIsAntiClockwise(a, b, c);
    for (size_t i = 2; empty && i + 1 < points.size(); ++i)
      if (InThisArea(points[i], ear)) empty = false;
    if (empty) {
      triangles.push_back({V3(a), V3(b), V3(c)});
      // Only corner a goes, making b and c neighbours, so a convex pentagon yields three
      // triangles. A corner that fails is rotated to the back instead, which keeps the order of
      // the ring.
      points.erase(points.begin());
    } else {
      std::rotate(points.begin(), points.begin() + 1, points.end());
    }
  }
}

// ---- MapPoints ----

std::vector<eng::Vec2> MapPoints::TestLine() { return {{0, 0}, {-500, -500}, {-1000, 0}, {-1500, -500}, {-2300, 500}}; }

std::vector<eng::Vec2> MapPoints::RandomLine(float nextRate) const {
  const bool leftToRight = eng::Random::Value() < 0.5f;
  const float leftX = CLeftTop.x - perAmount;
  const float rightX = CRightTop.x + perAmount;
  std::vector<eng::Vec2> line;
  line.push_back({leftToRight ? leftX : rightX,
                  leftToRight ? eng::Random::Range(CLeftBottom.y, CLeftTop.y)
                              : eng::Random::Range(CRightBottom.y, CRightTop.y)});
  // The rate has to stay below 1 for the loop to have a sure end; 0.5 adds one inner point on
  // average.
  while (eng::Random::Value() < nextRate)
    line.push_back({eng::Random::Range(CLeftTop.x, CRightTop.x), eng::Random::Range(CLeftBottom.y, CLeftTop.y)});
  line.push_back({leftToRight ? rightX : leftX,
                  leftToRight ? eng::Random::Range(CRightBottom.y, CRightTop.y)
                              : eng::Random::Range(CLeftBottom.y, CLeftTop.y)});
  return line;
}

// ---- ExportLoaction ----

std::string ExportLoaction::EscapeAttribute(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += ch;
    }
  }
  return out;
}

bool ExportLoaction::SetXML() {
  const std::string path = eng::Application::AssetsPath() + kFile;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    eng::Log::Error("ExportLoaction: cannot write " + path);
    return false;
  }
  out << "<Items >\n";
  // Without a root the file still gets an empty list and the call succeeds.
  if (root) {
    for (eng::Object* child : root->Children()) {
      const std::string& name = child->Name();
      const eng::Transform& t = child->transform();
      // A name without "_" gives npos, and substr then returns all of it. "12_Farm_3" gives the ID
      // 12.
      out << "<Item ID=\"" << EscapeAttribute(name.substr(0, name.find('_'))) << "\" Des=\""
          << EscapeAttribute(name) << "\" X=\"" << Shortest(t.localPosition.x) << "\" Y=\""
          << Shortest(t.localPosition.y) << "\" Radius=\"" << Shortest(t.localScale.x) << "\" />\n";
    }
  }
  out << "</Items >\n";
  // Buffered text may fail only when it is written out, so the flush has to come before the last
  // test.
  out.flush();
  if (!out) {
    eng::Log::Error("ExportLoaction: writing " + path + " failed");
    return false;
  }
  return true;
}
