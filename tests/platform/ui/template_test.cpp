// A screen template with every widget kind loads through the component
// registry, and the tree dump shows what a test or the log needs.
#include <gmock/gmock.h>

#include "support/UIFixture.h"

using ::testing::HasSubstr;
using namespace eng::ui;

namespace {

using TemplateTest = mftest::UITest;

// Loads one tree that holds the widget types together, makes sure that nothing was refused on the
// way, and then reads the tree back through its dump. The log is checked ahead of the dump, so a
// type or field that fails to load is reported by its cause and not only by a missing dump line.
TEST_F(TemplateTest, EveryWidgetKindLoadsFromATemplate) {
  // Only SV is written inactive; its children GD and TB carry no flag of their own. The off state
  // expected for GD further down can therefore only come from its parent.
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
  // A dump line is the path below the top node, the component kinds, on or off, and then details,
  // with two spaces between the parts. The closing line break is part of the match, so an extra
  // detail at the end of the line fails the check.
  EXPECT_THAT(dump, HasSubstr("UI_Test  Panel  on  depth=3\n"));
  // The dump shows the text as a player reads it: "[00ff00]Go[-]" comes out as "Go".
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/LB  Label  on  \"Go\" id=1000001\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/BT_OK  Sprite,BoxCollider,Button,Listener  on  sprite=btn\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/TG  Toggle  on  checked\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/SL  Slider  on  value=0.5\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/IP  Input  on  value=\"abc\"\n"));
  EXPECT_THAT(dump, HasSubstr("Anchor_Center/SV/GD  Grid,CenterOnChild  off\n"));
  // With false as second argument the dump leaves inactive objects out. SV is the inactive one
  // here, and its whole branch goes with it.
  EXPECT_THAT(DumpTree(screen, false), ::testing::Not(HasSubstr("SV")));
}

TEST_F(TemplateTest, BadFieldsAreLoggedWithTheNode) {
  // Both errors are announced before Build, because they are raised while the tree loads.
  ExpectError("bad fields of 'UILabel' on 'X'");
  ExpectError("bad fields of 'UISprite' on 'X'");
  // Two bad components sit on one node. Both messages are required, so the first failure must not
  // keep the second component from being read.
  Build(R"({"name": "X", "components": [{"type": "UILabel", "fields": {"overflowMethod": "Sideways"}},
      {"type": "UISprite", "fields": {"color": "not-a-colour"}}]})");
  EXPECT_TRUE(log->Contains("bad fields of 'UILabel' on 'X'"));
  EXPECT_TRUE(log->Contains("unknown value 'Sideways'"));
  EXPECT_TRUE(log->Contains("bad fields of 'UISprite' on 'X'"));
}

TEST_F(TemplateTest, AnchorsPlaceObjectsAtScreenSides) {
  Build(R"({"name": "Anchor_Top", "components": [{"type": "UIAnchor", "fields": {"side": "Top"}}]})");
  // The offset is given in screen pixels but lands in virtual units: 36 pixels become 32 units,
  // the ratio of 720 to 640, which puts the object at -320 + 32 = -288.
  Build(
      R"({"name": "Anchor_Bottom", "components": [{"type": "UIAnchor", "fields": {"side": "Bottom", "pixelOffset": [0, 36]}}]})");
  Frames(1);
  EXPECT_NEAR(Find("Anchor_Top")->transform().localPosition.y, 320, 1e-3);  // half of 640 virtual units
  EXPECT_NEAR(Find("Anchor_Bottom")->transform().localPosition.y, -320 + 32, 1e-3);
  // The top edge is still 320 units from the centre at the new resolution. The anchor must keep
  // working after its first frame for this to hold.
  eng::Screen::SetResolution(1280, 960);  // taller screen, same virtual height
  Frames(1);
  EXPECT_NEAR(Find("Anchor_Top")->transform().localPosition.y, 320, 1e-3);
}

}  // namespace

namespace {

using CopyTest = mftest::UITest;

TEST_F(CopyTest, ACopyIsBuiltFromTheOriginalsTemplateNodeWithItsPlaceAndFlag) {
  eng::Object* list = Build(R"({"name": "List", "children": [{"name": "Item", "active": false, "position": [1, 2, 0],
    "components": [{"type": "UISprite", "fields": {"spriteName": "slot"}}],
    "children": [{"name": "Label", "components": [{"type": "UILabel", "fields": {"text": "template"}}]}]}]})");
  eng::Object* item = list->Find("Item");
  // The place and the label are changed after loading, so that they differ from the template. The
  // checks can then tell the sources apart: the place (5, 6) is taken from the live object and not
  // (1, 2) from the node, while the label text goes back to the node's "template".
  item->transform().localPosition = {5, 6, 0};
  item->Find("Label")->GetComponent<UILabel>()->SetText("changed");
  eng::Object* copy = eng::Instantiate(item, list);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), list);
  EXPECT_EQ(copy->Name(), "Item");
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->transform().localPosition, (eng::Vec3{5, 6, 0}));
  EXPECT_EQ(copy->GetComponent<UISprite>()->spriteName(), "slot");
  EXPECT_EQ(copy->Find("Label")->GetComponent<UILabel>()->text(), "template") << "component state comes from the node";
  EXPECT_EQ(copy->Layer(), 5);
  // A copy of a copy works the same, and outlives its original.
  eng::Object* second = eng::Instantiate(copy, list);
  // Both sources are gone before the second copy is used, so it must not depend on either. The
  // pointers item and copy may not be used after this point.
  eng::DestroyImmediate(item);
  eng::DestroyImmediate(copy);
  // The inactive flag was passed on through both copies, so the object has to be switched on
  // before the frame can run it.
  second->SetActive(true);
  Frames(1);
  EXPECT_EQ(second->Find("Label")->GetComponent<UILabel>()->text(), "template");
  // The cast gives the null pointer the type of an object. Copying nothing yields nothing.
  EXPECT_EQ(eng::Instantiate(static_cast<const eng::Object*>(nullptr), list), nullptr);
}

TEST_F(CopyTest, CopiedWidgetsCarryTheNodesFieldsAndFindTheirOwnParts) {
  // The types a node configures once: every build still reads as the node says.
  eng::Object* list = Build(R"({"name": "List", "children": [{"name": "Item", "components": [
    {"type": "UISprite", "fields": {"atlas": "UI/UIAtlas/Common", "spriteName": "slot", "type": "Filled",
      "fillDirection": "Radial360", "invert": true, "fillAmount": 0.25, "color": "FF000080", "depth": 7,
      "width": 30, "height": 40, "pivot": "Left"}},
    {"type": "BoxCollider", "fields": {"center": [1, 2, 0], "size": [3, 4, 0], "enabled": false}},
    {"type": "UIGrid", "fields": {"arrangement": "Vertical", "maxPerLine": 3, "cellWidth": 50, "hideInactive": false}},
    {"type": "UIProgressBar", "fields": {"value": 0.5, "fillDirection": "RightToLeft", "foregroundWidget": "Fore"}}],
    "children": [{"name": "Fore", "components": [{"type": "UISprite", "fields": {"spriteName": "bar"}}]}]}]})");
  eng::Object* item = list->Find("Item");
  // What the first build's widgets are told later is theirs alone.
  item->GetComponent<UISprite>()->SetSpriteName("other");
  item->GetComponent<UISprite>()->SetFillAmount(1);
  item->GetComponent<UISprite>()->depth = 1;
  item->GetComponent<BoxCollider>()->SetEnabled(true);
  item->GetComponent<UIGrid>()->maxPerLine = 9;
  item->GetComponent<UIProgressBar>()->SetValue(1);
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    eng::Object* copy = eng::Instantiate(item, list);
    ASSERT_NE(copy, nullptr);
    const auto* sprite = copy->GetComponent<UISprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->atlas, "UI/UIAtlas/Common");
    EXPECT_EQ(sprite->spriteName(), "slot");
    EXPECT_EQ(sprite->type, SpriteType::Filled);
    EXPECT_EQ(sprite->fillDirection, FillDirection::Radial360);
    EXPECT_TRUE(sprite->invert);
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 0.25f);
    EXPECT_NEAR(sprite->color.a, 128.0f / 255.0f, 1e-3);
    EXPECT_EQ(sprite->depth, 7);
    EXPECT_EQ(sprite->Width(), 30);
    EXPECT_EQ(sprite->Height(), 40);
    EXPECT_EQ(sprite->pivot, Pivot::Left);
    const auto* box = copy->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(box->center, (eng::Vec3{1, 2, 0}));
    EXPECT_EQ(box->size, (eng::Vec3{3, 4, 0}));
    const auto* grid = copy->GetComponent<UIGrid>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->arrangement, GridArrangement::Vertical);
    EXPECT_EQ(grid->maxPerLine, 3);
    EXPECT_FLOAT_EQ(grid->cellWidth, 50);
    EXPECT_FALSE(grid->hideInactive);
    const auto* bar = copy->GetComponent<UIProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    EXPECT_EQ(bar->fillDirection, BarDirection::RightToLeft);
    ASSERT_NE(bar->Foreground(), nullptr);
    EXPECT_EQ(bar->Foreground()->GetObject(), copy->Find("Fore")) << "the bar finds its own part, not the first build's";
  }
}

// An object made by CreateObject has no template node to build from. Its copy still gets the name,
// but the components are lost and the log says so.
TEST_F(CopyTest, AnObjectMadeInCodeIsCopiedWithoutComponents) {
  eng::Object* o = eng::CreateObject("Plain", root);
  // The sprite is there to be missed: without it, the check for an absent component in the copy
  // would prove nothing.
  o->AddComponent<UISprite>();
  eng::Object* copy = eng::Instantiate(o, root);
  EXPECT_EQ(copy->Name(), "Plain");
  EXPECT_EQ(copy->GetComponent<UISprite>(), nullptr);
  EXPECT_TRUE(log->Contains("was not built from a template"));
}

}  // namespace
