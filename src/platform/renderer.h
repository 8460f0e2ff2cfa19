#pragma once
// What a drawn object exposes to game code: its draw order among siblings,
// its material (colour properties, main texture and its tiling), meshes and
// line renderers, and the scene's fog. Nothing is drawn; each keeps the
// state a renderer would read.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"

namespace eng {

// A material: the colour and float properties its shader declares.
class Material {
 public:
  bool HasProperty(const std::string& name) const { return colors_.count(name) != 0 || floats_.count(name) != 0; }
  // Sets a declared property; an undeclared one is added (as the engine does).
  void SetColor(const std::string& name, Color c) { colors_[name] = c; }
  // The property's colour; white when undeclared.
  Color GetColor(const std::string& name) const;
  // The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void color(Color c) { SetColor("_Color", c); }
  // Declares a property (template data) without changing a set colour.
  void Declare(const std::string& name, Color c) { colors_.try_emplace(name, c); }
  // Float properties ("_MinY", "_MaxY", ...); an undeclared one is added on set.
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  // 0 when undeclared.
  float GetFloat(const std::string& name) const;

  // Draw order among materials, lower first (the transparent queue is
  // 3000); -1: the shader's own queue.
  int renderQueue = -1;
  std::string mainTexture;      // resource path of the main texture; empty: none
  Vec2 mainTextureScale{1, 1};  // how often the texture repeats across the surface
  Vec2 mainTextureOffset{};

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

class Renderer : public Component {
 public:
  // Template fields: "sortingOrder"; "renderQueue" (the material's); "material": {"<property>": "RRGGBBAA" or a number, ...};
  // the material's "mainTexture" (path), "mainTextureScale" and
  // "mainTextureOffset" ([x, y]); "bounds": {"center": [x, y, z],
  // "size": [x, y, z]} (localBounds).
  void Configure(const nlohmann::json& fields) override;
  // Higher orders draw on top within the same layer.
  int sortingOrder = 0;
  // This renderer's own material (a copy is made on first use when shared).
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  // What it covers in world space; empty when it draws nothing. Here
  // localBounds through the object's transform.
  virtual Bounds WorldBounds() const;
  // The box it draws in, in the object's own space, for a renderer whose
  // shape is not modelled (a skinned body, a particle cloud); empty: none.
  Bounds localBounds;

 private:
  Material material_;
};

// Vertices with optional per-vertex normals, texture coordinates and colours,
// and triangles as triples of vertex indices. Setting the vertices
// recalculates the bounds.
class Mesh {
 public:
  std::string name;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vec3> v);
  const std::vector<int>& triangles() const { return triangles_; }
  void SetTriangles(std::vector<int> t) { triangles_ = std::move(t); }
  const std::vector<Vec3>& normals() const { return normals_; }
  void SetNormals(std::vector<Vec3> n) { normals_ = std::move(n); }
  const std::vector<Vec2>& uv() const { return uv_; }
  void SetUV(std::vector<Vec2> uv) { uv_ = std::move(uv); }
  const std::vector<Color>& colors() const { return colors_; }
  void SetColors(std::vector<Color> c) { colors_ = std::move(c); }
  void Clear();

  // The vertices' box in the mesh's own space.
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // What is wrong with the mesh (triangles not in triples or naming a missing
  // vertex, a per-vertex array of another length); empty when nothing is.
  std::string Problem() const;

  // A quad of width x height centred on the origin in the xy plane: vertices
  // bottom left, top left, top right, bottom right; texture coordinates the
  // corners of the picture in the same order; two triangles.
  static std::shared_ptr<Mesh> Quad(float width, float height);
  // From template data: {"quad": [width, height]}, or {"vertices": [[x, y, z], ...],
  // "triangles": [...], "normals": [...], "uv": [[u, v], ...], "colors": ["RRGGBBAA", ...]}
  // with all but the vertices optional. Throws std::runtime_error saying what is wrong.
  static std::shared_ptr<Mesh> FromJson(const nlohmann::json& j);

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uv_;
  std::vector<Color> colors_;
  Bounds bounds_;
};

// Hands a mesh to the object's mesh renderer. Template field: "mesh" (Mesh::FromJson).
class MeshFilter final : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  // The object's own mesh, made empty on first use when there is none.
  Mesh& mesh();
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer final : public Renderer {
 public:
  // The mesh's box, through the object's transform; without a mesh, localBounds.
  Bounds WorldBounds() const override;
};

// Draws a mesh bent by a skeleton; the skeleton itself is not modelled.
class SkinnedMeshRenderer final : public Renderer {};

// Draws the particles of the ParticleSystem on its object; its material is
// the particles' shader (clip bands, tints).
class ParticleSystemRenderer final : public Renderer {};

// A strip through a list of points, its width and colour running from the
// start values to the end values along it. The material's mainTextureScale
// says how often its texture repeats along the strip.
class LineRenderer final : public Renderer {
 public:
  // Template fields: those of Renderer; "positions": [[x, y, z], ...],
  // "useWorldSpace", "startWidth", "endWidth", "startColor", "endColor".
  void Configure(const nlohmann::json& fields) override;

  bool useWorldSpace = true;  // false: positions are in the object's local space
  float startWidth = 1;
  float endWidth = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows (new points at the origin) or cuts the list; below 0 is logged and taken as 0.
  void SetVertexCount(int count);
  // An index outside the list is logged and nothing changes.
  void SetPosition(int index, Vec3 position);
  // The origin for an index outside the list.
  Vec3 GetPosition(int index) const;
  const std::vector<Vec3>& positions() const { return positions_; }
  void SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
  // The points in world space.
  std::vector<Vec3> WorldPositions() const;
  // The points' box, widened by half the wider end on every side; empty without points.
  Bounds WorldBounds() const override;

 private:
  std::vector<Vec3> positions_;
};

// The scene's fog (engine-wide render settings).
class RenderSettings final : public EngineService {
 public:
  static RenderSettings& Current();
  bool fog = false;
  Color fogColor = Color::Clear();
  float fogStartDistance = 0;
  float fogEndDistance = 300;
};

}  // namespace eng
