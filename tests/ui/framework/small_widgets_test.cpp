// The small widget components of screen templates.
#include <cmath>

#include <gmock/gmock.h>

#include "app/GameComponents.h"
#include "support/UIFixture.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/PolyPlane.h"

namespace {

using ::testing::ElementsAre;

// The tests build small widget trees from JSON, drive the components on them through their public
// calls or by running frames, and read the result back from the objects: active flags, label
// texts, scales, positions, meshes. This fixture registers the game's components before a test
// body runs, because the templates name them by type and Build has to find them. Components that
// animate or follow something show their result only after Frames has run, so the checks come
// after it.
class SmallWidgetsTest : public mftest::UITest {
 protected:
  SmallWidgetsTest() { RegisterGameComponents(); }
};

// Gives the tests a row of three pips and a flash template beside it. The flash is built after the
// row, so its path "../Flash" has nothing to point to while the row is being built. The flash is
// inactive and its animation disabled, which lets a test see that the copy had both switched on.
class LevelPointTest : public SmallWidgetsTest {
 protected:
  LevelPointTest() {
    row = Build(R"({"name": "Lv", "components": [{"type": "SPUI_LevelPoint", "fields": {"lightPfb": "../Flash"}}],
      "children": [
        {"name": "P0", "children": [{"name": "OK", "position": [0, 1, 0], "components": [{"type": "UISprite"}]}]},
        {"name": "P1", "children": [{"name": "OK", "position": [20, 1, 0], "scale": [0.5, 0.5, 1], "components": [{"type": "UISprite"}]}]},
        {"name": "P2", "children": [{"name": "OK", "components": [{"type": "UISprite"}]}]}]})");
    Build(
        R"({"name": "Flash", "active": false, "components": [{"type": "UISprite"}, {"type": "UISpriteAnimation", "fields": {"enabled": false}}]})");
    lp = row->GetComponent<SPUI_LevelPoint>();
  }
  // One character per pip in child order, "o" for lit. It reads the own flag of each OK object, so
  // a hidden parent would not turn a pip into "-".
  std::string Lit() {
    std::string s;
    for (eng::Object* p : row->Children()) s += p->Find("OK")->ActiveSelf() ? "o" : "-";
    return s;
  }
  eng::Object* row = nullptr;
  SPUI_LevelPoint* lp = nullptr;
};

// A pip is lit when its index from 0 is below the level: level 2 lights P0 and P1. Level 9 lights
// all three, yet the stored level stays 9 and is not cut to the pip count.
TEST_F(LevelPointTest, LevelLightsThePipsBelowIt) {
  lp->Level(0);
  EXPECT_EQ(Lit(), "---");
  lp->Level(2);
  EXPECT_EQ(Lit(), "oo-");
  lp->Level(9);
  EXPECT_EQ(Lit(), "ooo");
  EXPECT_EQ(lp->Level(), 9);
}

TEST_F(LevelPointTest, SetLevelStoresTheLevelAndLightsThePips) {
  lp->SetLevel(1);
  EXPECT_EQ(Lit(), "o--");
  EXPECT_EQ(lp->Level(), 1);
  row->Find("P0/OK")->SetActive(false);  // something else switched a pip off
  lp->SetLevel();                        // lights again for the stored level
  EXPECT_EQ(Lit(), "o--");
  // No index is below a negative level, so every pip goes dark.
  lp->SetLevel(-2);
  EXPECT_EQ(Lit(), "---");
}

// A row on a hidden page wakes when the page is first shown, after the page
// was drawn: the level set before shows then; a row never set keeps its pips.
TEST_F(SmallWidgetsTest, ALevelSetBeforeTheRowWakesShowsWhenItWakes) {
  // Both rounds start with all three pips active in the template. With a level set, the wake must
  // show "oo-"; without one it must leave "ooo", so an unset level must not be applied as level 0.
  for (bool set : {true, false}) {
    SCOPED_TRACE(set);
    eng::Object* page = Build(R"({"name": "Page", "active": false, "children": [
        {"name": "Lv", "components": [{"type": "SPUI_LevelPoint"}], "children": [
          {"name": "P0", "children": [{"name": "OK", "components": [{"type": "UISprite"}]}]},
          {"name": "P1", "children": [{"name": "OK", "components": [{"type": "UISprite"}]}]},
          {"name": "P2", "children": [{"name": "OK", "components": [{"type": "UISprite"}]}]}]}]})");
    auto* lp = page->Find("Lv")->GetComponent<SPUI_LevelPoint>();
    ASSERT_NE(lp, nullptr);
    if (set) lp->SetLevel(2);
    page->SetActive(true);
    std::string lit;
    for (eng::Object* p : page->Find("Lv")->Children()) lit += p->Find("OK")->ActiveSelf() ? "o" : "-";
    EXPECT_EQ(lit, set ? "oo-" : "ooo");
    if (set) {
      EXPECT_EQ(lp->GetLightWidget(2)->GetObject(), page->Find("Lv/P1/OK"));
    }
  }
}

// The index counts from 1, unlike the child index: 2 gives P1. With three pips, 7 falls back to
// the last one, P2.
TEST_F(LevelPointTest, LightWidgetIndexIsCappedAtThePipCount) {
  EXPECT_EQ(lp->GetLightWidget(2)->GetObject(), row->Find("P1/OK"));
  EXPECT_EQ(lp->GetLightWidget(7)->GetObject(), row->Find("P2/OK"));
}

// The second pip has its own position and scale so that the test can tell they were copied. The
// flash becomes a sibling of OK under P1, where the same local values put it exactly over the pip.
// The size argument 48 sets both width and height, and after 31 frames only OK is left.
TEST_F(LevelPointTest, HighLightFlashesOverThePipForASecond) {
  lp->HighLight(2, 48);
  ASSERT_NE(lp->_lightPfb.Get(), nullptr) << "found once the flash template exists";
  eng::Object* parent = row->Find("P1");
  ASSERT_EQ(parent->ChildCount(), 2u);
  eng::Object* flash = parent->Child(1);
  EXPECT_TRUE(flash->ActiveSelf());
  EXPECT_EQ(flash->transform().localPosition, (eng::Vec3{20, 1, 0}));
  EXPECT_EQ(flash->transform().localScale, (eng::Vec3{0.5f, 0.5f, 1}));
  auto* sp = flash->GetComponent<eng::ui::UISprite>();
  EXPECT_EQ(sp->depth, 41);
  EXPECT_EQ(sp->Width(), 48);
  EXPECT_EQ(sp->Height(), 48);
  EXPECT_TRUE(flash->GetComponent<eng::ui::UISpriteAnimation>()->Enabled());
  Frames(31);
  EXPECT_EQ(parent->ChildCount(), 1u);
}

TEST_F(SmallWidgetsTest, PopListSortsByRankAndSelectsTheLowestAtOnce) {
  // Root starts with y scale 0, which is the collapsed list, and its tween opens it to 1 in 0.1
  // seconds. Item is the inactive pattern for the rows. Head needs its collider to be tapped.
  eng::Object* pop = Build(
      R"({"name": "Pop", "components": [{"type": "SPUI_PopList", "fields": {"MainBT": "Head", "Item": "Root/Grid/Item"}}],
    "children": [
      {"name": "Head", "components": [{"type": "UISprite"}, {"type": "BoxCollider", "fields": {"size": [100, 40, 0]}}],
       "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]},
      {"name": "Root", "position": [0, -100, 0], "scale": [1, 0, 1],
       "components": [{"type": "TweenScale", "fields": {"from": [1, 0, 1], "to": [1, 1, 1], "duration": 0.1, "enabled": false}}],
       "children": [{"name": "Grid", "components": [{"type": "UIGrid", "fields": {"arrangement": "Vertical", "cellHeight": 50}}],
         "children": [{"name": "Item", "active": false, "components": [{"type": "UISprite"}, {"type": "BoxCollider", "fields": {"size": [100, 40, 0]}}],
           "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]}]}]}]})");
  auto* list = pop->GetComponent<SPUI_PopList>();
  std::vector<std::string> picked;
  // Records the Show flag at the moment of the call, so each entry also tells whether the handler
  // ran before or after the list changed state. It has to be set before SetBts, which already
  // calls it for the default choice.
  list->onClick = [&](eng::Object* go) { picked.push_back(go->Name() + (list->Show ? " open" : " closed")); };
  // Each entry is an id, a rank and a name, given out of order. Rank 1 belongs to id 10, so "Day"
  // is selected, and the rows are named after their ids.
  list->SetBts({{30, 3, "Week"}, {10, 1, "Day"}, {20, 2, "Month"}});
  EXPECT_THAT(picked, ElementsAre("10 closed")) << "the default before any tap";
  auto head = [&] { return pop->Find("Head/Label")->GetComponent<eng::ui::UILabel>()->text(); };
  EXPECT_EQ(head(), "Day");
  std::vector<std::string> names;
  // The inactive pattern is still a child of the grid, so only active children count as rows.
  for (eng::Object* c : pop->Find("Root/Grid")->Children())
    if (c->ActiveSelf()) names.push_back(c->Name() + "=" + c->Find("Label")->GetComponent<eng::ui::UILabel>()->text());
  EXPECT_THAT(names, ElementsAre("10=Day", "20=Month", "30=Week"));
  EXPECT_THAT(list->BTS[0].name, "Day");
  EXPECT_THAT(list->BTS[2].name, "Week");

  Frames(1);
  auto at = ui.ScreenPointOf(pop->Find("Head"));
  ASSERT_TRUE(at.has_value());
  // Checks what lies under the head's screen point first, so that a covered head fails here with
  // the name of the object in the way.
  eng::Object* hit = ui.HitAt(*at);
  ASSERT_EQ(hit ? hit->Name() : "none", "Head");
  ASSERT_TRUE(ui.Tap(pop->Find("Head")));
  EXPECT_TRUE(list->Show);
  // Leaves the 0.1 second opening tween time to finish before the scale is compared exactly.
  Frames(10);
  EXPECT_EQ(pop->Find("Root")->transform().localScale, (eng::Vec3{1, 1, 1}));
  ASSERT_TRUE(ui.Tap(pop->Find("Root/Grid/30")));
  EXPECT_THAT(picked, ElementsAre("10 closed", "30 open")) << "the owner's handler runs before the collapse";
  EXPECT_FALSE(list->Show);
  EXPECT_EQ(head(), "Week");
  // No frames are run between the tap and this check: closing puts the scale back without waiting
  // for a tween.
  EXPECT_EQ(pop->Find("Root")->transform().localScale, (eng::Vec3{1, 0, 1}));
}

TEST_F(SmallWidgetsTest, ZoomGrowsOnlyCloserThanPointTwo) {
  Build(R"({"name": "Center"})");
  eng::Object* item = Build(
      R"({"name": "Item", "components": [{"type": "SPUI_Zoom", "fields": {"center": "../Center", "NumberLabel": "Num"}}],
    "children": [{"name": "Num", "components": [{"type": "UILabel"}]}]})");
  auto* zoom = item->GetComponent<SPUI_Zoom>();
  zoom->Count = 7;
  // Center has no position of its own, so the item's x serves as the distance. At 0.1 the scale is
  // 1.1; at exactly 0.2 it must be back at 1, not left at its last enlarged value.
  item->transform().SetPosition({0.1f, 0, 0});
  Frames(1);
  EXPECT_NEAR(item->transform().localScale.x, 1.1f, 1e-4);
  EXPECT_EQ(item->Find("Num")->GetComponent<eng::ui::UILabel>()->text(), "7");
  item->transform().SetPosition({0.2f, 0, 0});
  Frames(1);
  EXPECT_EQ(item->transform().localScale, (eng::Vec3{1, 1, 1}));
}

// Each channel takes two hex digits, alpha last: 1, 171, 0, 16 become 01, AB, 00, 10. An empty
// text still gets both the opening and the closing tag.
TEST_F(SmallWidgetsTest, ColorMarkupOpensWithUpperCaseHex) {
  EXPECT_EQ(SPUI_Color::YellowNum.ColorStr("12"), "[DEA202FF]12[-]");
  EXPECT_EQ(SPUI_Color::MColor(1, 171, 0, 16).ColorStr(""), "[01AB0010][-]");
}

TEST_F(SmallWidgetsTest, WaitingAnimationStepsItsChildrenBySixteenModSixtyFour) {
  eng::Object* anim = Build(R"({"name": "Ani", "components": [{"type": "SPUI_Ani_Waite"}],
    "children": [{"name": "A", "position": [50, 3, 0]}, {"name": "B"}]})");
  std::vector<float> xs;
  // One frame runs before the counting starts; after it, every 15 frames make one step.
  Frames(1);
  for (int i = 0; i < 4; ++i) {
    Frames(15);
    xs.push_back(anim->Find("A")->transform().localPosition.x);
  }
  // A starts at 50, and 50 + 16 = 66 wraps to 2, then 18, 34 and 50 again. Only x moves; y keeps
  // its 3.
  EXPECT_THAT(xs, ElementsAre(2, 18, 34, 50));
  EXPECT_EQ(anim->Find("A")->transform().localPosition.y, 3);
  EXPECT_EQ(anim->Find("B")->transform().localPosition.x, 0) << "0, 16, 32, 48, 0";
}

TEST_F(SmallWidgetsTest, MoveUVScrollsWithFrameTime) {
  eng::Object* o = Build(R"({"name": "Sky", "components": [{"type": "UITexture"}, {"type": "SPUI_MoveUV"}]})");
  Frames(30);
  auto* tex = o->GetComponent<eng::ui::UITexture>();
  EXPECT_NEAR(tex->uvRect[0], 0.2f, 0.01f);
  // Scrolling shifts the first value of the rectangle and leaves the third at 1, so the picture
  // moves without being stretched.
  EXPECT_EQ(tex->uvRect[2], 1);
}

TEST_F(SmallWidgetsTest, PolyBuildsItsMeshOnFirstValues) {
  eng::Object* o = Build(R"({"name": "Radar", "components": [{"type": "PolyPlane"}, {"type": "SPUI_Poly"}]})");
  auto* poly = o->GetComponent<SPUI_Poly>();
  auto* mesh = o->GetComponent<PolyPlane>();
  // One value per section, each a share of the radius: 0.5 of 1.9 puts corner 1 at 0.95 from the
  // middle. The mesh holds nine vertices for eight sections, the corners coming first.
  poly->value({1, 0.5f, 0, 0.25f, 1, 1, 1, 1});
  EXPECT_EQ(mesh->Count(), 8);
  EXPECT_FLOAT_EQ(mesh->Radius(), 1.9f);
  EXPECT_EQ(mesh->MeshColor(), eng::Color::FromBytes(198, 115, 41, 128));
  ASSERT_EQ(mesh->vs.size(), 8u);
  EXPECT_NEAR(std::hypot(mesh->vs[1].x, mesh->vs[1].y), 0.95f, 1e-5) << "section 1 at half the radius";
  ASSERT_EQ(mesh->Vertices().size(), 9u);
  EXPECT_NEAR(mesh->Vertices()[0].x, 1.9f, 1e-5) << "corner 0 at full length";
  EXPECT_NEAR(mesh->Vertices()[2].x, 0, 1e-5) << "section 2 is empty";
  EXPECT_NEAR(mesh->Vertices()[2].y, 0, 1e-5) << "section 2 is empty";
  // Kept to compare addresses: a second set of values must move the corners of this same mesh.
  eng::Mesh* built = mesh->GetMesh();
  poly->value({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(mesh->GetMesh(), built) << "mesh created once, its corners moved per value set";
  EXPECT_EQ(mesh->vs.size(), 8u);
  EXPECT_NEAR(mesh->Vertices()[0].x, 0, 1e-5);
}

}  // namespace
