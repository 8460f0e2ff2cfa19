// Material colour properties from template data, and the scene fog.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "platform/renderer.h"
#include "support/EngineFixture.h"

namespace {

class RendererTest : public mftest::EngineTest {};

TEST_F(RendererTest, TemplateDeclaresMaterialProperties) {
  auto* r = engine->CreateObject("r")->AddComponent<eng::Renderer>();
  r->Configure(nlohmann::json::parse(R"({"sortingOrder": 3, "material": {"_TintColor": "FF000080", "_Bad": "red"}})"));
  EXPECT_EQ(r->sortingOrder, 3);
  EXPECT_TRUE(r->material().HasProperty("_TintColor"));
  EXPECT_FALSE(r->material().HasProperty("_Color"));
  EXPECT_FALSE(r->material().HasProperty("_Bad"));
  EXPECT_TRUE(r->material().GetColor("_TintColor").SameBytes(eng::Color::FromBytes(255, 0, 0, 128)));
  EXPECT_TRUE(log->Contains("_Bad"));
  r->material().color(eng::Color::Black());
  EXPECT_TRUE(r->material().HasProperty("_Color"));
  EXPECT_EQ(r->material().color(), eng::Color::Black());
}

TEST_F(RendererTest, FogBelongsToTheEngine) {
  eng::RenderSettings::Current().fogEndDistance = 42;
  EXPECT_FLOAT_EQ(eng::RenderSettings::Current().fogEndDistance, 42.0f);
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  EXPECT_FLOAT_EQ(eng::RenderSettings::Current().fogEndDistance, 300.0f);
}

}  // namespace
