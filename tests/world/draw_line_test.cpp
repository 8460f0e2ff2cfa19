// The debugging line drawer on an interface camera: green segments between
// node pairs, cyan polylines through screen points mapped into the world, an
// open polyline rubber-banded to the mouse, and screen points clamped to the
// viewport.
#include <gmock/gmock.h>

#include "platform/color.h"
#include "platform/engine.h"
#include "support/UIFixture.h"
#include "world/DrawLine.h"

namespace {

using eng::Vec2;
using eng::Vec3;

const eng::Color kGreen{0, 1, 0, 1};
const eng::Color kCyan{0, 1, 1, 1};

class DrawLineTest : public mftest::UITest {
 protected:
  // The drawer goes on the camera's own object, and one frame passes before a test body runs, so
  // cam is already filled in when the tests read it.
  DrawLineTest() {
    lines = camera->GetObject()->AddComponent<DrawLine>();
    Frames(1);
  }
  // Turns pixels into viewport fractions of a 1280 x 720 screen, so {640, 360} becomes {0.5, 0.5},
  // then lets the camera map them. Expected ends come from the same camera call, which is why they
  // can be compared exactly.
  Vec3 World(Vec2 screen) const { return camera->ViewportToWorldPoint({screen.x / 1280, screen.y / 720, 0}); }
  DrawLine* lines = nullptr;
};

TEST_F(DrawLineTest, StartsWithItsTwoFixedLinesAndItsCamera) {
  EXPECT_EQ(lines->cam, camera);
  ASSERT_EQ(lines->allLine.size(), 2u);
  EXPECT_EQ(lines->allLine[1].back(), (Vec3{2000, 2000, 2000}));
  EXPECT_EQ(lines->allLine[2].back(), (Vec3{100, 200, 0}));
  EXPECT_TRUE(lines->OnPostRender().empty()) << "nothing adds nodes or point lists, so nothing is drawn";
}

TEST_F(DrawLineTest, ScreenPointsAreClampedToTheViewport) {
  EXPECT_EQ(lines->MouseToWorld({640, 360, 0}), World({640, 360}));
  // Each axis is clamped by itself: -50 rises to 0 and 2000 falls to 720.
  EXPECT_EQ(lines->MouseToWorld({-50, 2000, 0}), World({0, 720}));
  EXPECT_EQ(lines->uiCamera, camera) << "the own camera stands in and is kept";
}

TEST_F(DrawLineTest, NodesAreGreenAndPointListsCyanWithAnOpenOneBandedToTheMouse) {
  eng::Object* a = engine->CreateObject("A");
  eng::Object* b = engine->CreateObject("B");
  a->transform().localPosition = {1, 2, 3};
  b->transform().localPosition = {4, 5, 6};
  eng::Object* gone = engine->CreateObject("Gone");
  lines->AllLine[1] = {a, b};
  lines->AllLine[2] = {a, gone};
  // The second pair still names this node after its destruction. It must yield no segment, or the
  // counts and the drawn[0] checks below would shift.
  eng::Destroy(gone);
  ui.MoveTo({1000, 100});

  struct Case {
    const char* name;
    std::vector<Vec2> points;
    std::vector<std::pair<Vec2, Vec2>> cyan;  // screen ends
  };
  const Vec2 mouse{1000, 100};
  // Three open points give two segments plus one to the mouse. When the last point equals the
  // first, the mouse segment is dropped, yet a single point still gets it although it is first and
  // last at once.
  for (const Case& c : {Case{"open", {{0, 0}, {100, 0}, {100, 100}}, {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{100, 100}, mouse}}},
                        Case{"closed", {{0, 0}, {100, 0}, {0, 0}}, {{{0, 0}, {100, 0}}, {{100, 0}, {0, 0}}}},
                        Case{"one_point", {{50, 50}}, {{{50, 50}, mouse}}},
                        Case{"empty", {}, {}}}) {
    lines->CLines = {c.points};
    const auto drawn = lines->OnPostRender();
    ASSERT_EQ(drawn.size(), 1 + c.cyan.size()) << c.name;
    EXPECT_EQ(drawn[0].a, (Vec3{1, 2, 3})) << "a node without its other end is left out";
    EXPECT_EQ(drawn[0].b, (Vec3{4, 5, 6}));
    EXPECT_EQ(drawn[0].color, kGreen);
    for (size_t i = 0; i < c.cyan.size(); ++i) {
      EXPECT_EQ(drawn[i + 1].a, World(c.cyan[i].first)) << c.name << " " << i;
      EXPECT_EQ(drawn[i + 1].b, World(c.cyan[i].second)) << c.name << " " << i;
      EXPECT_EQ(drawn[i + 1].color, kCyan);
    }
  }
}

}  // namespace
