// The designer's placement helpers: points inside polygons, lines across the
// map, and the event-location exporter writing a real file.
#include <cmath>
#include <deque>
#include <filesystem>

#include <gmock/gmock.h>

#include "platform/application.h"
#include "platform/engine.h"
#include "support/EngineFixture.h"
#include "support/HolderFixture.h"
#include "world/PlacementHelpers.h"

namespace {

using Poly = std::vector<eng::Vec2>;

// The raw draw that eng::Random::Value turns into `v`.
uint32_t Raw(double v) { return static_cast<uint32_t>(v * 4294967295.0); }

// Replaces the engine's random source with a fixed list of draws, so a test can steer every random
// choice. The draws are used up in order, so a change in the order in which the helpers draw
// changes what each number means here.
class PlacementTest : public mftest::EngineTest {
 protected:
  void Script(std::initializer_list<double> values) {
    std::deque<uint32_t> raw;
    for (double v : values) raw.push_back(Raw(v));
    engine->SetRandomSource(std::make_unique<mftest::ScriptedRandom>(std::move(raw)));
  }
  // Sums signed areas: anticlockwise triangles add and clockwise ones subtract, so a triangle
  // turned the wrong way lowers the total instead of passing unnoticed.
  static float TrianglesArea() {
    float sum = 0;
    for (const RandomInPolygon::Trinagle& t : RandomInPolygon::triangles)
      sum += ((t.pos2.x - t.pos1.x) * (t.pos3.y - t.pos1.y) - (t.pos2.y - t.pos1.y) * (t.pos3.x - t.pos1.x)) / 2;
    return sum;
  }
};

// The polygons are closed, with the first point repeated at the end. A square is thus 5 points and
// gives 5 - 3 = 2 triangles, an L is 7 points and gives 4. The L's area is 6 x 2 plus 2 x 4, which
// is 20.
TEST_F(PlacementTest, PolygonsOfEitherTurnClipIntoAnticlockwiseTrianglesCoveringThem) {
  struct Case {
    const char* what;
    Poly polygon;
    float area;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 100},
      {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, 100},
      {"L shape", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}, {0, 0}}, 20},
      {"clockwise L shape", {{0, 0}, {0, 6}, {2, 6}, {2, 2}, {6, 2}, {6, 0}, {0, 0}}, 20},
  };
  for (const Case& c : cases) {
    // The triangle list is static and outlives both the call and the test, so it is emptied before
    // each case to count that case's triangles alone.
    RandomInPolygon::triangles.clear();
    RandomInPolygon::STriangulation3(c.polygon);
    EXPECT_EQ(RandomInPolygon::triangles.size(), c.polygon.size() - 3) << c.what;
    EXPECT_NEAR(TrianglesArea(), c.area, 1e-3) << c.what << ": no triangle outside, none overlapping";
    for (const RandomInPolygon::Trinagle& t : RandomInPolygon::triangles)
      EXPECT_TRUE(RandomInPolygon::CheckIsAntiClockwise({t.pos1.x, t.pos1.y}, {t.pos2.x, t.pos2.y},
                                                        {t.pos3.x, t.pos3.y}))
          << c.what;
  }
}

// The first draw picks the triangle and the next two the point inside it. The doubled areas add up
// to 202, so 0.001 lands at about 0.2 in the small square, while 0.5 lands at 101, well past the
// small square's 2. A pick that ignored area would give the small square half of all draws.
TEST_F(PlacementTest, TheTriangleIsPickedByArea) {
  const Poly small{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  const Poly large{{100, 0}, {110, 0}, {110, 10}, {100, 10}, {100, 0}};
  struct Case {
    double pick;
    float minX, maxX;
  };
  // Doubled areas 1, 1, 100, 100: a draw past the small square lands in the large one.
  for (const Case c : {Case{0.001, 0, 1}, Case{0.5, 100, 110}, Case{0.999, 100, 110}}) {
    Script({c.pick, 0.25, 0.25});
    const eng::Vec3 p = RandomInPolygon::RandomPosInPoly({small, large});
    EXPECT_GE(p.x, c.minX) << c.pick;
    EXPECT_LE(p.x, c.maxX) << c.pick;
    EXPECT_EQ(p.z, 0);
  }
}

// The draws are shares along the two sides from the first corner. 0.25 and 0.5 add up to less than
// 1 and give (1, 2) directly. 0.75 and 0.75 add up to 1.5, outside the triangle, so each becomes 1
// - 0.75 = 0.25 and the point is (1, 1).
TEST_F(PlacementTest, ATriangleDrawPastTheDiagonalFoldsBackInside) {
  const RandomInPolygon::Trinagle t{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  struct Case {
    double r1, r2;
    float x, y;
  };
  for (const Case c : {Case{0.25, 0.5, 1, 2}, Case{0.75, 0.75, 1, 1}, Case{1, 1, 0, 0}}) {
    Script({c.r1, c.r2});
    const eng::Vec3 p = RandomInPolygon::RandomInTriangle(t);
    EXPECT_NEAR(p.x, c.x, 1e-4) << c.r1 << "," << c.r2;
    EXPECT_NEAR(p.y, c.y, 1e-4) << c.r1 << "," << c.r2;
  }
}

// The edge samples sit close on either side of the limits, between 8.8 and 8.9 in x and between
// 0.7 and 0.8 in y. For the triangle, (3, 3) is inside its bounding box but past the slanted side,
// since 3 + 3 is more than 4.
TEST_F(PlacementTest, EdgeAndAreaChecks) {
  EXPECT_TRUE(RandomInPolygon::CheckInEdge({-8.8f, 0.7f, 0}));
  EXPECT_FALSE(RandomInPolygon::CheckInEdge({-8.9f, 0, 0}));
  EXPECT_FALSE(RandomInPolygon::CheckInEdge({0, 0.8f, 0}));
  EXPECT_TRUE(RandomInPolygon::InThisArea({1, 1}, {{0, 0}, {4, 0}, {0, 4}}));
  EXPECT_FALSE(RandomInPolygon::InThisArea({3, 3}, {{0, 0}, {4, 0}, {0, 4}}));
}

TEST_F(PlacementTest, ARandomLineCrossesTheMapFromOutsideToOutside) {
  const MapPoints map;
  struct Case {
    const char* what;
    std::initializer_list<double> draws;
    float startX, endX;
    size_t points;
  };
  // The first draw sets the direction and the second belongs to the start. Then a draw below 0.3
  // adds a stop, which takes two more draws for its place, and one above it ends the stops before
  // the last draw. In the third case 0.1 and 0.2 each add a stop and 0.6 ends them: two stops and
  // two ends make 4 points.
  const Case cases[] = {
      {"left to right, no stop", {0.2, 0.5, 0.9, 0.5}, -2489, 630, 2},
      {"right to left, no stop", {0.7, 0.5, 0.9, 0.5}, 630, -2489, 2},
      {"two stops", {0.2, 0.5, 0.1, 0.5, 0.5, 0.2, 0.0, 1.0, 0.6, 0.5}, -2489, 630, 4},
  };
  for (const Case& c : cases) {
    Script(c.draws);
    const std::vector<eng::Vec2> line = map.RandomLine(0.3f);
    ASSERT_EQ(line.size(), c.points) << c.what;
    EXPECT_FLOAT_EQ(line.front().x, c.startX) << c.what;
    EXPECT_FLOAT_EQ(line.back().x, c.endX) << c.what;
    // Looks at the stops alone, so a line without any skips the loop. Stops keep 150 inside the
    // two ends: -2489 + 150 = -2339 and 630 - 150 = 480.
    for (size_t i = 1; i + 1 < line.size(); ++i) {
      EXPECT_GE(line[i].x, -2339) << c.what;
      EXPECT_LE(line[i].x, 480) << c.what;
      EXPECT_GE(line[i].y, -809) << c.what;
      EXPECT_LE(line[i].y, 270) << c.what;
    }
    for (eng::Vec2 p : line) {
      EXPECT_GE(p.y, -809) << c.what;
      EXPECT_LE(p.y, 270) << c.what;
    }
  }
  EXPECT_EQ(MapPoints::TestLine().size(), 5u);
}

// Points the assets path at the test's own data folder, so the exporter's real file write stays
// there and can be read back.
class ExporterTest : public PlacementTest {
 protected:
  ExporterTest() {
    eng::Application::SetAssetsPath(data.Str());
    exporter = eng::CreateObject("Exporter")->AddComponent<ExportLoaction>();
    exporter->root = eng::CreateObject("Locations");
  }
  // The z of 7 and the scales of 9 are decoys: the file takes x, y and the x scale as radius, so a
  // wrong axis would show up in the text.
  eng::Object* Place(const std::string& name, float x, float y, float radius) {
    eng::Object* o = eng::CreateObject(name, exporter->root);
    o->transform().localPosition = {x, y, 7};
    o->transform().localScale = {radius, 9, 9};
    return o;
  }
  ExportLoaction* exporter = nullptr;
};

// The old file is made much longer than the new one, so any remains of it would show after the
// last line. The ID is the name up to its first underscore, or the whole name when there is none,
// as with 3002.
TEST_F(ExporterTest, WritesOneItemPerChildInChildOrder) {
  data.Write("Resources/Config/EventLocationConfig.xml", std::string(4000, 'x'));
  Place("3001_Ruins_North", 12.5f, -3, 1.5f);
  Place("3002", -100, 0.25f, 40);
  ASSERT_TRUE(exporter->SetXML());
  EXPECT_EQ(data.Read("Resources/Config/EventLocationConfig.xml"),
            "<Items >\n"
            "<Item ID=\"3001\" Des=\"3001_Ruins_North\" X=\"12.5\" Y=\"-3\" Radius=\"1.5\" />\n"
            "<Item ID=\"3002\" Des=\"3002\" X=\"-100\" Y=\"0.25\" Radius=\"40\" />\n"
            "</Items >\n");
}

TEST_F(ExporterTest, NamesAreEscapedSoTheFileStaysWellFormed) {
  Place("7<&\"'>_a\"b", 1, 2, 3);
  ASSERT_TRUE(exporter->SetXML());
  EXPECT_EQ(data.Read("Resources/Config/EventLocationConfig.xml"),
            "<Items >\n"
            "<Item ID=\"7&lt;&amp;&quot;&apos;&gt;\" Des=\"7&lt;&amp;&quot;&apos;&gt;_a&quot;b\" X=\"1\" Y=\"2\" "
            "Radius=\"3\" />\n"
            "</Items >\n");
}

TEST_F(ExporterTest, AFolderThatCannotBeWrittenIsReported) {
  // A plain file takes the folder's name, so the export has nowhere to write.
  data.Write("Resources/Config", "a file where the folder should be");
  ExpectError("ExportLoaction: cannot write");
  EXPECT_FALSE(exporter->SetXML());
}

}  // namespace
