#pragma once
// Designer helpers beside the map: random points inside polygons, a weighted
// item, random lines across the world map, and the exporter that writes the
// event-location table from a scene. Nothing in the game calls them; every
// draw goes through the engine's random generator.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

// A random point inside one of several polygons, by ear-clipping them into
// triangles first.
class RandomInPolygon {
 public:
  struct Trinagle {
    eng::Vec3 pos1{};
    eng::Vec3 pos2{};
    eng::Vec3 pos3{};
  };
  // Each polygon's last point repeats its first. The triangle is picked with
  // a chance proportional to its area; z is 0. The origin when the polygons
  // give no triangle.
  static eng::Vec3 RandomPosInPoly(std::vector<std::vector<eng::Vec2>> list);
  static eng::Vec3 RandomInTriangle(const Trinagle& t);
  // Clips the polygon's ears into `triangles` (at most kMaxSteps steps a call).
  static void STriangulation3(std::vector<eng::Vec2> polygon);
  // Reverses a clockwise polygon in place (logging "clockwise" and the count).
  static void SetIsAntiClockwise(std::vector<eng::Vec2>& polygon);
  static bool CheckIsAntiClockwise(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c);
  // Even-odd crossing test of `p` against the closed polygon `area`.
  static bool InThisArea(eng::Vec2 p, const std::vector<eng::Vec2>& area);
  // Whether a ray from `p` to the left crosses the edge a-b.
  static bool IntersectAtLeft(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b);
  static bool CheckInEdge(eng::Vec3 pos) { return -8.9f < pos.x && pos.x < 1 && -2.8f < pos.y && pos.y < 0.8f; }
  static bool CheckInRespoint(eng::Vec3 /*pos*/) { return true; }
  static eng::Vec3 ConvV3(eng::Vec3 old) { return old; }

  static constexpr int kMaxSteps = 100;
  static inline std::vector<Trinagle> triangles;
  static inline int dsd = 0;  // clipping steps of the current call

 private:
  static void Triangulation(std::vector<eng::Vec2> points);
};

// A weighted item.
class RandomObject {
 public:
  int Weight = 0;
};

// Random lines across the world map, starting and ending outside it.
class MapPoints {
 public:
  eng::Vec2 CRightTop{480, 270};
  eng::Vec2 CRightBottom{480, -809};
  eng::Vec2 CLeftTop{-2339, 270};
  eng::Vec2 CLeftBottom{-2339, -809};
  float perAmount = 150;

  static std::vector<eng::Vec2> TestLine();
  // Enters from one side, visits points inside while draws stay below
  // `nextRate`, leaves by the other side.
  std::vector<eng::Vec2> RandomLine(float nextRate) const;
};

// Writes "Resources/Config/EventLocationConfig.xml" of the assets folder from
// the children of `root`: ID is the name up to its first "_", Des the whole
// name, X and Y the local position, Radius the local x scale.
class ExportLoaction : public eng::Component {
 public:
  static constexpr const char* kButtonText = "Export XML";
  static constexpr eng::Rect kButton{20, 40, 80, 20};
  static constexpr const char* kFile = "/Resources/Config/EventLocationConfig.xml";

  // The button's press. False (and logged) when the file cannot be written.
  bool SetXML();
  // `text` made safe inside a double-quoted attribute.
  static std::string EscapeAttribute(const std::string& text);

  eng::Object* root = nullptr;
};
