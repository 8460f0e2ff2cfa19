#pragma once
// The filled polygon of a radar chart: a regular polygon whose corners are
// pulled towards the centre, one section value per corner, with an outline
// drawn by one line renderer per edge.
//
// Mesh layout: vertices 0..count-1 are the corners (corner i at angle
// i * 2pi / count from +x, anticlockwise), vertex `count` is the centre;
// triangle i is (i, centre, i + 1 mod count). Template field "root": the
// path of the object whose children carry the outline's line renderers, one
// per edge in corner order.
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "ui/framework/ScreenPart.h"

namespace eng {
class Mesh;
}

class PolyPlane : public ScreenPart {
 public:
  void Configure(const nlohmann::json& fields) override;
  // Sets the renderer's sorting order to 1 and binds `root`.
  void Awake() override;

  // Builds the full polygon with `count` corners at `radius`; the colour is
  // not used. Below 3 corners logs "Count Error!" and builds nothing.
  void CreateMesh(int count, float radius, eng::Color color);
  // Moves corner `index` to the fraction `value` (clamped to 0..1) of the
  // radius. Corners are set in order from 0: an index past the end of `vs`
  // appends; one further than that is ignored with a log line.
  void SetSectionValue(int index, float value);
  // Redraws the outline from the current corners.
  void SetList();
  eng::Mesh* GetMesh() const { return m_Mesh.get(); }

  int Count() const { return m_Ncount; }
  float Radius() const { return m_Radius; }
  eng::Color MeshColor() const { return color_; }
  const std::vector<eng::Vec3>& Vertices() const { return m_Vertices; }
  const std::vector<int>& Indices() const { return m_Indices; }
  int Rebuilds() const { return rebuilds_; }

  int m_Ncount = 3;
  float m_Radius = 1.9f;
  float deltaDegree = 0;
  std::shared_ptr<eng::Mesh> m_Mesh;
  std::vector<eng::Vec3> m_Vertices;
  std::vector<int> m_Indices;
  std::vector<eng::Vec3> m_Normals;
  std::vector<eng::Vec2> m_UVs;
  std::vector<eng::Vec2> vs;
  eng::Object* root = nullptr;

 private:
  void HandMesh();
  std::string rootPath_;
  eng::Color color_ = eng::Color::White();
  int rebuilds_ = 0;
  bool rootMissingSaid_ = false;
};
