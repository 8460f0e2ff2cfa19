// A screen template with every widget kind loads through the component
// registry, and the tree dump shows what a test or the log needs.
#include <gmock/gmock.h>

#include "support/UIFixture.h"

using ::testing::HasSubstr;
using namespace eng::ui;

namespace {

using TemplateTest = mftest::UITest;

TEST_F(TemplateTest, EveryWidgetKindLoadsFromATemplate) {
  eng::Object* screen = Build(R"({"name": "UI_Test", "components": [{"type": "UIPanel", "fields": {"depth": 3}}],
    "children": [{"name": "Anchor_Center", "components": [{"type": "UIAnchor"}], "children": [
      {"name": "LB", "components": [{"type": "UILabel", "fields": {"text": "[00ff00]Go[-]", "TextID": 1000001}}]},
      {"name": "BT_OK", "components": [{"type": "UISprite", "fields": {"spriteName": "btn"}},
         {"type": "BoxCollider", "fields": {"size": [100, 100, 0]}}, {"type": "UIButton"}, {"type": "UIEventListener"}]},
      {"name": "TG", "components": [{"type": "UIToggle", "fields": {"startsActive": true}}]},
      {"name": "SL", "components": [{"type": "UISlider", "fields": {"value": 0.5}}]},
      {"name": "IP", "components": [{"type": "UIInput", "fields": {"value": "abc"}}]},
      {"name": "TX", "components": [{"type": "UITexture", "fields": {"mainTexture": "UI/Tex/a"}}]},
      {"name": "SV", "active": false, "components": [{"type": "UIPanel"}, {"type": "UIScrollView"}, {"type": "SpringPanel",
         "fields": {"enabled": false}}], "children": [{"name": "GD", "components": [{"type": "UIGrid"},
         {"type": "UICenterOnChild"}]}, {"name": "TB", "components": [{"type": "UITable"}]}]},
      {"name": "FX", "components": [{"type": "UISprite"}, {"type": "UISpriteAnimation"},
         {"type": "TweenScale", "fields": {"enabled": false}}, {"type": "TweenAlpha"}, {"type": "TweenColor"},
         {"type": "TweenRotation"}, {"type": "TweenPosition"}, {"type": "SpringPosition", "fields": {"enabled": false}},
         {"type": "UIDragScrollView"}, {"type": "TypewriterEffect"}, {"type": "UIWidget"}, {"type": "UIProgressBar"}]}
    ]}]})");
  EXPECT_FALSE(log->Contains("unknown component type"));
  EXPECT_FALSE(log->Contains("bad fields"));
  Frames(2);
  const std::string dump = DumpTree(screen);
  EXPECT_THAT(dump, HasSubstr("UI_Test  Panel  on  depth=3\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/LB  Label  on  \"Go\" id=1000001\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/BT_OK  Sprite,BoxCollider,Button,Listener  on  sprite=btn\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/TG  Toggle  on  checked\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/SL  Slider  on  value=0.5\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/IP  Input  on  value=\"abc\"\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/SV/GD  Grid,CenterOnChild  off\n"));
  EXPECT_THAT(DumpTree(screen, false), ::testing::Not(HasSubstr("SV")));
}

TEST_F(TemplateTest, BadFieldsAreLoggedWithTheNode) {
  Build(R"({"name": "X", "components": [{"type": "UILabel", "fields": {"overflowMethod": "Sideways"}},
      {"type": "UISprite", "fields": {"color": "not-a-colour"}}]})");
  EXPECT_TRUE(log->Contains("bad fields of 'UILabel' on 'X'"));
  EXPECT_TRUE(log->Contains("unknown value 'Sideways'"));
  EXPECT_TRUE(log->Contains("bad fields of 'UISprite' on 'X'"));
}

TEST_F(TemplateTest, AnchorsPlaceObjectsAtScreenSides) {
  Build(R"({"name": "Anchor_Top", "components": [{"type": "UIAnchor", "fields": {"side": "Top"}}]})");
  Build(R"({"name": "Anchor_Bottom", "components": [{"type": "UIAnchor", "fields": {"side": "Bottom", "pixelOffset": [0, 36]}}]})");
  Frames(1);
  EXPECT_NEAR(Find("Anchor_Top")->transform().localPosition.y, 320, 1e-3);  // half of 640 virtual units
  EXPECT_NEAR(Find("Anchor_Bottom")->transform().localPosition.y, -320 + 32, 1e-3);
  eng::Screen::SetResolution(1280, 960);  // taller screen, same virtual height
  Frames(1);
  EXPECT_NEAR(Find("Anchor_Top")->transform().localPosition.y, 320, 1e-3);
}

}  // namespace
