#pragma once
// A camera component for debugging lines: after its camera renders it draws
// green segments between node pairs and cyan polylines through screen
// points (the last one rubber-banded to the mouse). Nothing in the game adds
// nodes or point lists, so it draws nothing.
#include <map>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"

namespace eng {
class Material;
namespace ui {
class UICamera;
}
}  // namespace eng

class DrawLine : public eng::Component {
 public:
  struct Node {
    eng::Weak<eng::Object> from;
    eng::Weak<eng::Object> to;
  };
  // One segment to draw, in world space.
  struct Segment {
    eng::Vec3 a, b;
    eng::Color color;
  };

  void Awake() override;
  void Start() override;
  // The segments of the frame just rendered.
  std::vector<Segment> OnPostRender();
  // A screen position (pixels) through the interface camera into the world.
  eng::Vec3 MouseToWorld(eng::Vec3 pos);
  void OnApplicationQuit();

  int numberOfPoints = 2;
  int lineWidth = 1;
  bool drawLines = true;
  std::shared_ptr<eng::Material> lineMaterial;
  eng::ui::UICamera* cam = nullptr;
  std::map<int, std::vector<eng::Vec3>> allLine;
  std::map<int, Node> AllLine;
  std::vector<std::vector<eng::Vec2>> CLines;
  eng::ui::UICamera* uiCamera = nullptr;
};
