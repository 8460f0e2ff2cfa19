// The radar chart's polygon: corners then centre, sections pulled towards
// the centre, and the outline on the root's line renderers.
#include <cmath>
#include <numbers>

#include <gmock/gmock.h>

#include "platform/engine.h"
#include "platform/renderer.h"
#include "support/EngineFixture.h"
#include "ui/framework/PolyPlane.h"

namespace {

using ::testing::ElementsAre;

// Builds a radar chart and checks it in three layers: the filled mesh, the section points that
// pull its corners inwards, and the outline on separate line renderers. CreateMesh lays the
// corners out at full radius, SetSectionValue moves one corner and keeps its point in vs, and
// SetList turns those points into line ends. That order matters: sections have to be filled from 0
// upwards, and the outline moves only when SetList runs again.
constexpr float kEps = 1e-4f;

class RadarMesh : public mftest::EngineTest {
 protected:
  // The initialiser of o runs before this body, so the object exists here. The mesh filter has to
  // be there by the time CreateMesh hands its mesh over.
  RadarMesh() {
    o->AddComponent<eng::MeshFilter>();
    plane = o->AddComponent<PolyPlane>();
  }
  eng::Object* o = eng::CreateObject("Radar");
  PolyPlane* plane = nullptr;
};

void ExpectAt(eng::Vec3 v, float x, float y, const char* what) {
  EXPECT_NEAR(v.x, x, kEps) << what;
  EXPECT_NEAR(v.y, y, kEps) << what;
  EXPECT_NEAR(v.z, 0, kEps) << what;
}

// Corners step by 360 / 8 = 45 degrees from +x, so corner 2 is at 90 degrees and corner 5 at 225,
// where both coordinates are -1.9 * 0.7071 = -1.3435. Each corner starts one triangle, which gives
// 8 * 3 = 24 indices.
TEST_F(RadarMesh, EightCornersGiveNineVerticesWithTheCentreLast) {
  plane->CreateMesh(8, 1.9f, eng::Color::FromBytes(198, 115, 41, 128));
  eng::Mesh* mesh = plane->GetMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertices().size(), 9u);
  ASSERT_EQ(mesh->triangles().size(), 24u);
  ExpectAt(mesh->vertices()[8], 0, 0, "the centre is the last vertex");
  ExpectAt(mesh->vertices()[0], 1.9f, 0, "corner 0 lies on +x");
  ExpectAt(mesh->vertices()[2], 0, 1.9f, "corner 2 a quarter turn on");
  ExpectAt(mesh->vertices()[5], -1.9f * std::numbers::sqrt2_v<float> / 2, -1.9f * std::numbers::sqrt2_v<float> / 2,
           "corner 5");
  // A triangle lists its corner, the centre, then the next corner; this order gives the whole fan
  // one winding.
  EXPECT_THAT(std::vector<int>(mesh->triangles().begin(), mesh->triangles().begin() + 6), ElementsAre(0, 8, 1, 1, 8, 2));
  EXPECT_THAT(std::vector<int>(mesh->triangles().end() - 3, mesh->triangles().end()), ElementsAre(7, 8, 0))
      << "the last triangle closes on corner 0";
  ASSERT_EQ(mesh->normals().size(), 9u);
  for (eng::Vec3 n : mesh->normals()) EXPECT_EQ(n, (eng::Vec3{1, 1, 1}));
  ASSERT_EQ(mesh->uv().size(), 9u);
  EXPECT_EQ(mesh->uv()[1], (eng::Vec2{0, 0.5f}));
  EXPECT_EQ(mesh->uv()[3], (eng::Vec2{0.5f, 1}));
  EXPECT_EQ(mesh->uv()[8], (eng::Vec2{0.5f, 0.5f})) << "the centre samples the middle of the texture";
  EXPECT_TRUE(mesh->Problem().empty()) << mesh->Problem();
  EXPECT_EQ(o->GetComponent<eng::MeshFilter>()->sharedMesh().get(), mesh) << "handed to the mesh filter";
}

TEST_F(RadarMesh, CornersPastTheChartsEightSampleTheTextureOrigin) {
  plane->CreateMesh(10, 1, eng::Color::White());
  ASSERT_EQ(plane->GetMesh()->uv().size(), 11u);
  // Texture coordinates go by vertex index, not by role: index 10 is the centre here and still
  // gets (0, 0), unlike the centre of an eight-corner chart.
  EXPECT_EQ(plane->GetMesh()->uv()[9], (eng::Vec2{0, 0}));
  EXPECT_EQ(plane->GetMesh()->uv()[10], (eng::Vec2{0, 0}));
  ExpectAt(plane->GetMesh()->vertices()[10], 0, 0, "the centre is still last");
}

TEST_F(RadarMesh, FewerThanThreeCornersBuildNothing) {
  for (int count : {2, 0, -4}) {
    ExpectError("Count Error!");
    plane->CreateMesh(count, 1.9f, eng::Color::White());
    EXPECT_EQ(plane->GetMesh(), nullptr) << count << " corners on a fresh chart";
  }
  plane->CreateMesh(5, 2, eng::Color::White());
  eng::Mesh* five = plane->GetMesh();
  plane->CreateMesh(2, 1, eng::Color::White());
  EXPECT_EQ(plane->GetMesh(), five) << "a bad count keeps the polygon already built";
  EXPECT_EQ(plane->Count(), 5);
}

TEST_F(RadarMesh, SectionValuesAreClampedFractionsOfTheRadius) {
  plane->CreateMesh(8, 1.9f, eng::Color::White());
  // Section 3 is accepted only once 0 to 2 are in vs; the first case below appends it and the
  // later ones replace it.
  for (int i = 0; i < 3; ++i) plane->SetSectionValue(i, 1);
  const float c = std::cos(3 * std::numbers::pi_v<float> / 4);
  const float s = std::sin(3 * std::numbers::pi_v<float> / 4);
  struct Case {
    float value;
    float fraction;
  };
  // Fractions apply to the full radius, not to where the corner stands now: after -0.5 has put
  // corner 3 on the centre, 0.5 brings it out again to (-0.6718, 0.6718).
  for (const Case k : {Case{1.5f, 1}, Case{-0.5f, 0}, Case{0.5f, 0.5f}, Case{1, 1}, Case{0, 0}}) {
    plane->SetSectionValue(3, k.value);
    ExpectAt(plane->GetMesh()->vertices()[3], k.fraction * 1.9f * c, k.fraction * 1.9f * s, "corner 3");
    EXPECT_NEAR(plane->vs[3].x, k.fraction * 1.9f * c, kEps) << k.value;
  }
  ExpectAt(plane->GetMesh()->vertices()[8], 0, 0, "the centre stays");
}

TEST_F(RadarMesh, TheFirstPassAppendsSectionsAndLaterPassesReplaceThem) {
  plane->CreateMesh(8, 2, eng::Color::White());
  for (int i = 0; i < 8; ++i) {
    plane->SetSectionValue(i, 0.5f);
    EXPECT_EQ(plane->vs.size(), static_cast<size_t>(i + 1));
  }
  for (int i = 0; i < 8; ++i) plane->SetSectionValue(i, 1);
  ASSERT_EQ(plane->vs.size(), 8u);
  EXPECT_NEAR(plane->vs[0].x, 2, kEps) << "replaced by the second pass";
  EXPECT_NEAR(plane->vs[2].y, 2, kEps);
}

TEST_F(RadarMesh, ASectionBeyondTheNextOneIsIgnored) {
  plane->CreateMesh(8, 2, eng::Color::White());
  plane->SetSectionValue(0, 1);
  ExpectError("PolyPlane: section 2 skipped", 1);
  // Only section 0 is stored, so 1 is the next index that may be appended; taking 2 would leave a
  // gap in vs.
  plane->SetSectionValue(2, 0.1f);
  EXPECT_EQ(plane->vs.size(), 1u);
  ExpectAt(plane->GetMesh()->vertices()[2], 0, 2, "corner 2 keeps its full place");
}

// A chart with its outline drawn, moved off the origin so that line ends which ignored the
// object's position would not match.
class RadarOutline : public RadarMesh {
 protected:
  RadarOutline() {
    o->transform().localPosition = {3, -1, 2};
    eng::Object* root = eng::CreateObject("Lines");
    for (int i = 0; i < 9; ++i)
      lines.push_back(eng::CreateObject("L" + std::to_string(i), root)->AddComponent<eng::LineRenderer>());
    plane->root = root;
    plane->CreateMesh(8, 1.9f, eng::Color::White());
    // Alternating full and half sections put neighbouring corners at different distances, so an
    // edge with swapped or shifted ends is noticed.
    for (int i = 0; i < 8; ++i) plane->SetSectionValue(i, i % 2 ? 0.5f : 1.0f);
    plane->SetList();
  }
  // Where a corner's end of its edge lies: turned back by 22.5 degrees, shrunk, in front.
  eng::Vec3 EdgeEnd(int corner) const {
    const eng::Vec2 p = plane->vs[static_cast<size_t>(corner)];
    const float a = -22.5f * std::numbers::pi_v<float> / 180;
    // Corner 0 at (1.9, 0) turns to (1.7554, -0.7271), shrinks to (0.3135, -0.1298) and lands at
    // (3.3135, -1.1298, 1.5).
    return {3 + (p.x * std::cos(a) - p.y * std::sin(a)) / 5.6f, -1 + (p.x * std::sin(a) + p.y * std::cos(a)) / 5.6f,
            2 - 0.5f};
  }
  std::vector<eng::LineRenderer*> lines;
};

TEST_F(RadarOutline, EachEdgeRunsFromItsCornerToTheNext) {
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(lines[static_cast<size_t>(i)]->positionCount(), 2) << "edge " << i;
    const eng::Vec3 from = lines[static_cast<size_t>(i)]->GetPosition(0);
    const eng::Vec3 to = lines[static_cast<size_t>(i)]->GetPosition(1);
    const eng::Vec3 want0 = EdgeEnd(i);
    const eng::Vec3 want1 = EdgeEnd((i + 1) % 8);
    EXPECT_NEAR(from.x, want0.x, kEps) << "edge " << i;
    EXPECT_NEAR(from.y, want0.y, kEps) << "edge " << i;
    EXPECT_NEAR(from.z, want0.z, kEps) << "edge " << i;
    EXPECT_NEAR(to.x, want1.x, kEps) << "edge " << i;
    EXPECT_NEAR(to.y, want1.y, kEps) << "edge " << i;
  }
  EXPECT_EQ(lines[7]->GetPosition(1), lines[0]->GetPosition(0)) << "the last edge joins corner 7 to corner 0";
  EXPECT_EQ(lines[8]->positionCount(), 0) << "a ninth child is no edge";
}

// Corner 0 starts edge 0 and ends edge 7, so both lines move once SetList runs. At value 0 its
// point is (0, 0), which turning and shrinking leave alone, so x is just the object's 3.
TEST_F(RadarOutline, TheOutlineFollowsTheCornersOnlyWhenRedrawn) {
  const eng::Vec3 before = lines[0]->GetPosition(0);
  plane->SetSectionValue(0, 0);
  EXPECT_EQ(lines[0]->GetPosition(0), before);
  plane->SetList();
  EXPECT_NEAR(lines[0]->GetPosition(0).x, 3, kEps) << "corner 0 pulled to the centre";
  EXPECT_NEAR(lines[7]->GetPosition(1).x, 3, kEps);
}

}  // namespace
