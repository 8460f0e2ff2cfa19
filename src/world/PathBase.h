#pragma once
// Map paths the tutorial draws: a widget on a path template whose children,
// in order, are the way points (their local x and y). Init starts the show
// once; Done is called when the path has been shown to its end.
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/core.h"

namespace eng {
class LineRenderer;
}

class PathBase : public eng::ui::UIWidget {
 public:
  using WhileDone = std::function<void()>;

  // Stores `done`, takes the marker `tagert` that travels along the path and
  // starts the show.
  virtual void Init(WhileDone done, eng::Object* tagert) = 0;

  WhileDone Done;
};

// A line that grows behind a vehicle marker, 100 units a second, one sample
// each 0.05 s of game time.
class LineRendererPath : public PathBase {
 public:
  static constexpr float kSpeed = 100;
  static constexpr float kStepWait = 0.05f;

  void Init(WhileDone done, eng::Object* tagert) override;
  // The samples of the curve through `points` at `v` units a second of
  // fixed steps (`fixedStep` seconds each).
  static std::vector<eng::Vec2> Bers(const std::vector<eng::Vec2>& points, float v, float fixedStep);
  // The whole line at once, thin; nothing in the game calls it.
  void TestDraw();

  bool IsTest = true;
  eng::LineRenderer* lineRend = nullptr;
  eng::Vec3 position{};
  eng::Object* _target = nullptr;

 private:
  void OnStartDraw();
  eng::Routine Draw(std::vector<eng::Vec2> samples);
  eng::Weak<eng::Object> target_;
  eng::RoutineHandle drawing_;
};

// Footprints behind a walking marker, 20 units a second, one print per
// second of fixed steps.
class FootprintPath : public PathBase {
 public:
  static constexpr float kSpeed = 20;

  void Init(WhileDone done, eng::Object* tagert) override;

  eng::LineRenderer* lineRend = nullptr;
  eng::Vec3 position{};
  eng::Object* pfb = nullptr;
  eng::Object* _target = nullptr;

 private:
  void OnStartDraw();
  eng::Routine CurveShow(std::vector<eng::Vec2> points);
  void DropFootprint(eng::Vec3 at);
  eng::Weak<eng::Object> target_;
  eng::RoutineHandle walking_;

 public:
  // The prints dropped so far, in order.
  std::vector<eng::Weak<eng::Object>> prints;
};

// A placeholder component nothing drives.
class WeavePath : public eng::Component {
 public:
  void Start() override {}
  void Update() override {}
};
