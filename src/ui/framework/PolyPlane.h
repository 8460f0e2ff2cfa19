#pragma once
// A radar-chart mesh: `count` spokes from the centre, each scaled by its
// section value, joined into a filled polygon.
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"

class PolyPlane : public eng::Component {
 public:
  // Builds the mesh with `count` spokes of length `radius` in `color`; every value starts at 1.
  void CreateMesh(int count, float radius, eng::Color color);
  // Sets spoke `index` (0..count-1) to `value`, clamped to 0..1; others are ignored.
  void SetSectionValue(int index, float value);
  // Rebuilds the mesh from the spoke values.
  void SetList();

  int Count() const { return count_; }
  float Radius() const { return radius_; }
  eng::Color MeshColor() const { return color_; }
  const std::vector<float>& Values() const { return values_; }
  // Centre first, then one outer vertex per spoke (spoke 0 straight up, clockwise).
  const std::vector<eng::Vec3>& Vertices() const { return vertices_; }
  int Rebuilds() const { return rebuilds_; }

 private:
  int count_ = 0;
  float radius_ = 0;
  eng::Color color_ = eng::Color::White();
  std::vector<float> values_;
  std::vector<eng::Vec3> vertices_;
  int rebuilds_ = 0;
};
