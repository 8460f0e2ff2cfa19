// Material properties from template data, meshes and line renderers as a
// renderer reads them, and the scene fog.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;

class RendererTest : public mftest::EngineTest {
 protected:
  // Templates name their components by type string, so the types must be registered before the
  // first Build.
  RendererTest() { eng::RegisterPlatformComponents(); }
  // Parses the text and creates the object from it. The template is kept in tmpl, so it stays
  // alive until the next Build replaces it or the test ends.
  eng::Object* Build(const std::string& json) {
    tmpl = eng::Resources::ParseTemplate("test", json);
    return eng::Instantiate(*tmpl);
  }
  std::shared_ptr<const eng::Template> tmpl;
};

void ExpectNear(eng::Vec3 got, eng::Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

// An ASSERT in a helper leaves only the helper, so the calling test carries on after a failure.
// Checking valid first keeps the corners of an empty box from being compared.
void ExpectBox(const eng::Bounds& b, eng::Vec3 min, eng::Vec3 max) {
  ASSERT_TRUE(b.valid);
  ExpectNear(b.min, min, "min");
  ExpectNear(b.max, max, "max");
}

TEST_F(RendererTest, TemplateDeclaresMaterialProperties) {
  auto* r = engine->CreateObject("r")->AddComponent<eng::Renderer>();
  EXPECT_EQ(r->material().renderQueue, -1) << "the shader's own queue until set";
  r->Configure(nlohmann::json::parse(
      R"({"sortingOrder": 3, "renderQueue": 3100, "material": {"_TintColor": "FF000080", "_Bad": "red"}})"));
  EXPECT_EQ(r->sortingOrder, 3);
  EXPECT_EQ(r->material().renderQueue, 3100);
  EXPECT_TRUE(r->material().HasProperty("_TintColor"));
  EXPECT_FALSE(r->material().HasProperty("_Color"));
  // "red" is not a hex colour, so that one property is logged and left out while the others in the
  // same block still apply.
  EXPECT_FALSE(r->material().HasProperty("_Bad"));
  // Colours are written as RRGGBBAA: FF 00 00 80 is 255, 0, 0 and an alpha of 128.
  EXPECT_TRUE(r->material().GetColor("_TintColor").SameBytes(eng::Color::FromBytes(255, 0, 0, 128)));
  EXPECT_TRUE(log->Contains("_Bad"));
  r->material().color(eng::Color::Black());
  // Setting the main colour creates the _Color property, which was absent a few lines above.
  EXPECT_TRUE(r->material().HasProperty("_Color"));
  EXPECT_EQ(r->material().color(), eng::Color::Black());
}

TEST_F(RendererTest, AParticleSystemDrawsThroughItsOwnRendererAndMaterial) {
  eng::Object* fx = Build(R"({"name": "fx", "components": [
      {"type": "ParticleSystem", "fields": {"playOnAwake": false}},
      {"type": "ParticleSystemRenderer", "fields": {"material": {"_MinY": 2.5}}}]})");
  ASSERT_NE(fx, nullptr);
  auto* r = fx->GetComponent<eng::ParticleSystemRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(fx->GetComponent<eng::Renderer>(), r) << "it is the object's renderer";
  EXPECT_FLOAT_EQ(r->material().GetFloat("_MinY"), 2.5f);
  r->material().SetFloat("_MaxY", 4);
  // Asking for the base type finds the same component, so a value set through one pointer is read
  // back through the other.
  EXPECT_FLOAT_EQ(fx->GetComponent<eng::Renderer>()->material().GetFloat("_MaxY"), 4);
}

TEST_F(RendererTest, LinePositionsWidthsAndColoursComeFromTheTemplateAndCode) {
  eng::Object* o = Build(R"({"name": "Path", "position": [10, 0, 0], "components": [{"type": "LineRenderer", "fields": {
      "sortingOrder": -1, "startWidth": 0.06, "endWidth": 0.02, "startColor": "FF0000FF", "endColor": "0000FF80",
      "mainTexture": "Effects/Line", "mainTextureScale": [3, 1],
      "positions": [[0, 0, 0], [1, 2, 0], [3, 2, 0]]}}]})");
  auto* line = o->GetComponent<eng::LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(o->GetComponent<eng::Renderer>(), line);  // found as the object's renderer
  EXPECT_EQ(line->sortingOrder, -1);
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(1), (eng::Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(line->startWidth, 0.06f);
  EXPECT_TRUE(line->endColor.SameBytes(eng::Color::FromBytes(0, 0, 255, 128)));
  EXPECT_EQ(line->material().mainTexture, "Effects/Line");
  EXPECT_EQ(line->material().mainTextureScale, (eng::Vec2{3, 1}));
  // World space: the object's place does not move the points; the box takes half the wider end.
  ExpectBox(line->WorldBounds(), {-0.03f, -0.03f, -0.03f}, {3.03f, 2.03f, 0.03f});
  // Now the points count from the object at x 10, so the last one moves from 3 to 13. The box runs
  // from 10 to 13 with half of the wider width, 0.06 / 2 = 0.03, added on each side.
  line->useWorldSpace = false;
  EXPECT_EQ(line->WorldPositions()[2], (eng::Vec3{13, 2, 0}));
  ExpectBox(line->WorldBounds(), {9.97f, -0.03f, -0.03f}, {13.03f, 2.03f, 0.03f});

  // Drawn point by point, as a path grows.
  line->SetVertexCount(0);
  // Without points there is nothing to cover, so the box is invalid and not a box of size zero at
  // the origin.
  EXPECT_FALSE(line->WorldBounds().valid);
  line->SetVertexCount(2);
  // Raising the count adds points at zero; they hold those values until SetPosition is called.
  EXPECT_THAT(line->positions(), ElementsAre(eng::Vec3{}, eng::Vec3{}));
  line->SetPosition(1, {0, 5, 0});
  EXPECT_EQ(line->GetPosition(1), (eng::Vec3{0, 5, 0}));
  line->SetWidth(1, 1);
  // The points are still relative to the object: x is 10 for both and y runs from 0 to 5, each
  // widened by half of the new width of 1.
  ExpectBox(line->WorldBounds(), {9.5f, -0.5f, -0.5f}, {10.5f, 5.5f, 0.5f});
}

TEST_F(RendererTest, ALinePositionOutsideItsPointsIsLoggedAndIgnored) {
  ExpectError("position 2 is outside its 2 points");
  ExpectError("vertex count -1 taken as 0");
  auto* line = engine->CreateObject("L")->AddComponent<eng::LineRenderer>();
  line->SetVertexCount(2);
  // Two points have the indexes 0 and 1, so 2 is the first one outside. Setting it must not make
  // the line longer.
  line->SetPosition(2, {1, 1, 1});
  EXPECT_THAT(line->positions(), ElementsAre(eng::Vec3{}, eng::Vec3{}));
  // Reading outside the points gives a zero vector.
  EXPECT_EQ(line->GetPosition(7), (eng::Vec3{}));
  line->SetVertexCount(-1);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(RendererTest, MeshVerticesUvAndBoundsReadBackFromATemplate) {
  eng::Object* o = Build(R"({"name": "Chart", "position": [1, 1, 0], "scale": [2, 2, 1], "components": [
      {"type": "MeshFilter", "fields": {"mesh": {"vertices": [[0, 0, 0], [2, 0, 0], [0, 1, 0]],
        "triangles": [0, 2, 1], "uv": [[0, 0], [1, 0], [0, 1]], "colors": ["FF000080", "00FF00", "0000FF"]}}},
      {"type": "MeshRenderer", "fields": {"sortingOrder": 1}}]})");
  auto* filter = o->GetComponent<eng::MeshFilter>();
  // Stays null when a template's mesh is rejected, so it is checked before mesh() is used.
  ASSERT_NE(filter->sharedMesh(), nullptr);
  eng::Mesh& mesh = filter->mesh();
  EXPECT_THAT(mesh.vertices(), ElementsAre(eng::Vec3{0, 0, 0}, eng::Vec3{2, 0, 0}, eng::Vec3{0, 1, 0}));
  EXPECT_THAT(mesh.triangles(), ElementsAre(0, 2, 1));
  EXPECT_EQ(mesh.uv()[1], (eng::Vec2{1, 0}));
  // Only the first colour has an alpha pair, 80 in hex, which is 128.
  EXPECT_EQ(mesh.colors()[0].A8(), 128);
  ExpectBox(mesh.bounds(), {0, 0, 0}, {2, 1, 0});
  auto* renderer = o->GetComponent<eng::MeshRenderer>();
  EXPECT_EQ(renderer->sortingOrder, 1);
  // Each corner is scaled, then moved: x 2 x 2 + 1 = 5 and y 1 x 2 + 1 = 3. The mesh's own box
  // above stays in local units.
  ExpectBox(renderer->WorldBounds(), {1, 1, 0}, {5, 3, 0});
  // Setting the vertices moves the box.
  mesh.SetVertices({{-1, -1, 0}, {1, 1, 0}, {0, 0, 0}});
  ExpectBox(mesh.bounds(), {-1, -1, 0}, {1, 1, 0});
  // This is a copy, so changing a vertex in it does nothing to the mesh until it is handed back
  // through SetVertices.
  auto moved = mesh.vertices();
  moved[1] = {3, 1, 0};
  mesh.SetVertices(moved);
  // The renderer's box follows the mesh without being told: x runs from -1 x 2 + 1 = -1 to 3 x 2 +
  // 1 = 7.
  ExpectBox(renderer->WorldBounds(), {-1, -1, 0}, {7, 3, 0});
}

TEST_F(RendererTest, AQuadMeshHasItsCornersInOrder) {
  eng::Object* o =
      Build(R"({"name": "Icon", "components": [{"type": "MeshFilter", "fields": {"mesh": {"quad": [2, 1]}}},
      {"type": "MeshRenderer"}]})");
  const eng::Mesh& quad = o->GetComponent<eng::MeshFilter>()->mesh();
  // The quad is centred on its object, so a 2 x 1 quad reaches 1 and 0.5 each way. Corners go from
  // bottom left by way of top left round to bottom right, and the texture coordinates must follow
  // the same order or the picture would come out turned.
  EXPECT_THAT(quad.vertices(), ElementsAre(eng::Vec3{-1, -0.5f, 0}, eng::Vec3{-1, 0.5f, 0}, eng::Vec3{1, 0.5f, 0},
                                           eng::Vec3{1, -0.5f, 0}));
  EXPECT_THAT(quad.uv(), ElementsAre(eng::Vec2{0, 0}, eng::Vec2{0, 1}, eng::Vec2{1, 1}, eng::Vec2{1, 0}));
  // Two triangles of three indexes each, sharing the four corners.
  EXPECT_EQ(quad.triangles().size(), 6u);
  EXPECT_EQ(quad.Problem(), "");
}

TEST_F(RendererTest, AMalformedMeshIsLoggedWithTheReason) {
  struct Case {
    const char* mesh;
    const char* says;
  };
  // Each mesh breaks one rule: an index past the last vertex, fewer texture coordinates than
  // vertices, a vertex with two numbers, and a count of indexes that is not a multiple of three.
  for (const Case& c :
       {Case{R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})", "triangle index 1 is not one of the 1 vertices"},
        Case{R"({"vertices": [[0, 0, 0], [1, 0, 0]], "uv": [[0, 0]]})", "1 texture coordinates for 2 vertices"},
        Case{R"({"vertices": [[0, 0]]})", "'vertices' must be [x, y, z]"},
        Case{R"({"vertices": [[0, 0, 0]], "triangles": [0, 0]})", "not whole triangles"}}) {
    ExpectError(c.says, 1);
    eng::Object* o = Build(std::string(R"({"name": "M", "components": [{"type": "MeshFilter", "fields": {"mesh": )") +
                           c.mesh + "}}]}");
    // The filter itself is still created; only its mesh is dropped as a whole, with no partly
    // filled one left behind.
    EXPECT_EQ(o->GetComponent<eng::MeshFilter>()->sharedMesh(), nullptr) << c.mesh;
  }
}

TEST_F(RendererTest, FogBelongsToTheEngine) {
  eng::RenderSettings::Current().fogEndDistance = 42;
  EXPECT_FLOAT_EQ(eng::RenderSettings::Current().fogEndDistance, 42.0f);
  // The old engine has to go first. In the next line make_unique runs before the assignment frees
  // the old object, so without this reset two engines would exist at once.
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  // The 42 went with the old engine, and the new one starts from the default.
  EXPECT_FLOAT_EQ(eng::RenderSettings::Current().fogEndDistance, 300.0f);
}

}  // namespace

namespace {

// A renderer whose shape is not modelled (a skinned body) covers the box its
// template gives, moved and scaled with its object; a mesh without a mesh
// falls back to it; none given: nothing to outline.
TEST_F(RendererTest, ATemplateBoxIsWhatABodyCoversInTheWorld) {
  eng::Object* o = Build(R"({"name": "hero", "position": [10, 0, 5], "scale": [2, 2, 2], "components": [
      {"type": "Renderer", "fields": {"bounds": {"center": [0, 0.9, 0], "size": [0.8, 1.8, 0.5]}}}]})");
  // The given box is scaled by 2 and then moved. In y, 0.9 plus or minus 0.9 becomes 0 to 3.6; in
  // x, 0.4 either side becomes 0.8 around 10; in z, 0.25 becomes 0.5 around 5.
  ExpectBox(o->GetComponent<eng::Renderer>()->WorldBounds(), {9.2f, 0, 4.5f}, {10.8f, 3.6f, 5.5f});
  auto* bare = engine->CreateObject("bare")->AddComponent<eng::MeshRenderer>();
  // This renderer has neither a mesh nor a box of its own, so it covers nothing until localBounds
  // is filled below.
  EXPECT_FALSE(bare->WorldBounds().valid);
  bare->localBounds.Encapsulate({0, 0, 0});
  bare->localBounds.Encapsulate({1, 1, 1});
  ExpectBox(bare->WorldBounds(), {0, 0, 0}, {1, 1, 1});
}

TEST_F(RendererTest, AMalformedBoxIsLoggedWithTheReasonAndLeavesNone) {
  struct Case {
    const char* bounds;
    const char* says;
  };
  // The first case is a plain list where an object is expected. The second has the right shape,
  // but a negative size would put its minimum above its maximum.
  for (const Case& c : {Case{R"([0, 0, 0])", "'bounds' must be {"},
                        Case{R"({"center": [0, 0, 0], "size": [1, -1, 1]})", "'bounds' has a negative size"}}) {
    ExpectError(c.says, 1);
    eng::Object* o = Build(std::string(R"({"name": "B", "components": [{"type": "Renderer", "fields": {"bounds": )") +
                           c.bounds + "}}]}");
    // The renderer exists all the same; it just has no box, as if the template had given none.
    EXPECT_FALSE(o->GetComponent<eng::Renderer>()->WorldBounds().valid) << c.bounds;
  }
}

}  // namespace
