// The tutorial overlay on its shipped template, on a running client: where a
// tip opens and how it wraps, the highlight frames and the 16-vertex mesh
// around each hole, the mask that leaves only the tip or a highlight
// tappable, the overlay's own touch camera, and a highlight placed at a
// scene object.
#include <gmock/gmock.h>

#include <string>

#include "config/GuidanceConfig.h"
#include "core/Globals.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/ui/ui.h"
#include "support/ScreenFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "world/GuidanceManager.h"
#include "world/SPUI_Guidance.h"
#include "world/UI_Guidance.h"

namespace {

using eng::Object;
using eng::Vec3;
using namespace eng::ui;
using ::testing::FloatNear;

// Starts every test with the overlay open on a three-step tutorial. A gtest constructor cannot use
// ASSERT, so a failed start leaves view null, and each test checks that first instead of crashing
// on it.
class OverlayTest : public mftest::ScreenTest {
 protected:
  OverlayTest() {
    // The rows chain 100200 to 100300 to 100400, where NextStep 0 ends the chain. That gives two
    // taps in a row a different step to land on, so a tap that is ignored can be told from one
    // that goes on.
    mftest::OverrideTable<GuidanceConfig>(
        Globals::MDataTableManager.Get(),
        R"(<Items><Item Step="100200" NextStep="100300" Record="0" TeachType="7" Text="1000001"/>
                  <Item Step="100300" NextStep="100400" Record="0" TeachType="16" Text="1000001"/>
                  <Item Step="100400" NextStep="0" Record="0" TeachType="16" Text="1000001"/></Items>)");
    guide = Globals::MGuidanceManager.Get();
    // With an argument CurrentStep sets the step, without one it reads it back. The tests use the
    // reading form to see whether a tap has moved the tutorial on.
    guide->CurrentStep(100200);
    ui->AddUI<UI_Guidance>();
    overlay = ui->GetUI<UI_Guidance>();
    view = overlay ? overlay->spui : nullptr;
  }
  Object* At(const std::string& path) const { return UI("UI_Guidance/Anchor_Center/" + path); }
  Object* Mask() const { return At("MASK"); }
  Object* TipTip() const { return At("TipPanel/Tip/Tip"); }
  Object* Label() const { return At("TipPanel/Tip/Tip/SP_BG/Label"); }
  // The highlight copies on show (the template stays inactive).
  std::vector<Object*> Highlights() const {
    // Reads the mask's children afresh at each call, so copies still waiting to be destroyed count
    // until a frame has passed.
    std::vector<Object*> out;
    for (Object* c : Mask()->Children())
      if (c->ActiveSelf() && c->Name() == "MASKITEM") out.push_back(c);
    return out;
  }

  GuidanceManager* guide = nullptr;
  UI_Guidance* overlay = nullptr;
  SPUI_Guidance* view = nullptr;
};

// One place for a tip and the bubble expected there. pos is "x,y" with an optional third field for
// the direction; a -1 in bubbleScale mirrors the bubble on that axis, and the two flags say which
// way the label is shifted to make up for it.
struct SideCase {
  const char* name;
  const char* pos;
  Vec3 bubbleScale;
  bool labelMovedLeft;
  bool labelMovedUp;
};

class OverlayTipSide : public OverlayTest, public ::testing::WithParamInterface<SideCase> {};

// The label lies inside the bubble and gets the same scale, so the two multiply to 1 (-1 times -1)
// and the letters are not mirrored. Mirroring also turns the label's own direction round, which is
// why its position has to shift as well.
TEST_P(OverlayTipSide, TheBubbleOpensAwayFromTheEdgeItSitsBy) {
  const SideCase& c = GetParam();
  ASSERT_NE(view, nullptr);
  overlay->ShowUITipWithHighLight("Tap to go on.", "", c.pos);
  EXPECT_TRUE(At("TipPanel")->ActiveSelf());
  EXPECT_FALSE(At("TipPanel/SP")->ActiveSelf()) << "no marker at a given place";
  EXPECT_EQ(TipTip()->transform().localScale, c.bubbleScale);
  EXPECT_EQ(Label()->transform().localScale, c.bubbleScale) << "the text reads the right way round";
  const Vec3 at = Label()->transform().localPosition;
  // The label rests at x -11 and moves 335 to the left when the tip opens left: -11 - 335 = -346.
  EXPECT_EQ(at.x, c.labelMovedLeft ? -11 - 335 : -11);
  // The upward shift is the label's height after layout, not a constant, so it is read once the
  // tip is showing.
  const float h = static_cast<float>(view->LB_Tip->Height());
  EXPECT_EQ(at.y, c.labelMovedUp ? 16 + h : 16);
}

// The sign of x picks the side unless the third field is 1, which forces left even at x 100; a
// field that is no number falls back to the sign. For the height, 170 itself still counts as low
// while 200 flips the bubble. The last row pins that a tip both high and left flips in y alone,
// though its label shifts both ways.
INSTANTIATE_TEST_SUITE_P(
    Sides, OverlayTipSide,
    ::testing::Values(SideCase{"right", "100,0", {1, 1, 1}, false, false},
                      SideCase{"left_of_centre", "-100,0", {-1, 1, 1}, true, false},
                      SideCase{"forced_left", "100,0,1", {-1, 1, 1}, true, false},
                      SideCase{"unreadable_direction", "100,0,x", {1, 1, 1}, false, false},
                      SideCase{"high", "100,200", {1, -1, 1}, false, true},
                      SideCase{"at_170_stays_up", "100,170", {1, 1, 1}, false, false},
                      SideCase{"high_and_left", "-100,200", {1, -1, 1}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty place means the default one, with the marker on. The second half closes that tip and
// opens a plain one, so a marker left over from the first would be caught.
TEST_F(OverlayTest, ATipWithNoPlaceGoesToTheDefaultPlaceWithItsMarker) {
  ASSERT_NE(view, nullptr);
  overlay->ShowUITipWithHighLight("Hello.", "", "");
  EXPECT_EQ(At("TipPanel/Tip")->transform().localPosition, (Vec3{326, -124, 0}));
  EXPECT_TRUE(At("TipPanel/SP")->ActiveSelf());
  EXPECT_TRUE(Mask()->ActiveSelf()) << "a plain tip still darkens the screen";
  EXPECT_TRUE(Highlights().empty());
  overlay->CloseOther();
  overlay->ShowUITip("Again.");
  EXPECT_FALSE(At("TipPanel/SP")->ActiveSelf()) << "a plain tip has no marker";
}

// The bubble is sized from the label: 28 wider and 30 higher. A short text keeps its natural
// width, while a long one is held at 330 and grows in height, which makes the bubble 330 + 28 =
// 358 wide.
TEST_F(OverlayTest, AWideTextWrapsAt330InABubble28Wider) {
  ASSERT_NE(view, nullptr);
  overlay->ShowUITipWithHighLight("Short.", "", "");
  const int shortWidth = view->LB_Tip->Width();
  ASSERT_LT(shortWidth, 330);
  EXPECT_EQ(view->SP_Tip->Width(), shortWidth + 28);
  EXPECT_EQ(view->SP_Tip->Height(), view->LB_Tip->Height() + 30);
  EXPECT_EQ(view->LB_Tip->Lines().size(), 1u);

  // The phrase has 17 characters, so the loop stops after eight copies at 136; seven give 119, one
  // short of the 120 asked for.
  std::string wide;
  while (static_cast<int>(wide.size()) < 120) wide += "walk on the road ";
  // Measured on one line first, to prove the text really is wider than 330. Without this check the
  // width of 330 below might be the text's own and not the result of wrapping.
  view->LB_Tip->SetOverflow(Overflow::ResizeFreely);
  view->LB_Tip->SetText(wide);
  ASSERT_GE(view->LB_Tip->Width(), 600) << "a text at least 600 wide on one line";
  overlay->ShowUITipWithHighLight(wide, "", "");
  EXPECT_EQ(view->LB_Tip->Width(), 330);
  EXPECT_GT(view->LB_Tip->Lines().size(), 1u) << "the text wraps";
  EXPECT_EQ(view->SP_Tip->Width(), 358);
  EXPECT_EQ(view->SP_Tip->Height(), view->LB_Tip->Height() + 30);
}

// The four numbers are centre x, centre y, width and height. The outline is larger than the hole
// by 44 and 50, so 200 by 100 gives 244 by 150, and its collider has the same size, which makes
// the tappable area reach a little past the hole.
TEST_F(OverlayTest, AHighlightFramesItsRectangleAndPointsAtIt) {
  ASSERT_NE(view, nullptr);
  Object* outline = overlay->HighLightArea("0,0,200,100");
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->Name(), "OUTLINE");
  ASSERT_EQ(Highlights().size(), 1u);
  Object* item = Highlights()[0];
  EXPECT_EQ(item->transform().localPosition, (Vec3{0, 0, -7}));
  EXPECT_EQ(outline->transform().localPosition, (Vec3{0, 0, -7}));
  auto* frame = outline->GetComponent<UIWidget>();
  EXPECT_EQ(frame->Width(), 244);
  EXPECT_EQ(frame->Height(), 150);
  EXPECT_EQ(outline->GetComponent<BoxCollider>()->size, (Vec3{244, 150, 0}));
  Object* fig = item->Find("Fig");
  EXPECT_TRUE(fig->ActiveSelf());
  EXPECT_EQ(fig->transform().localPosition, (Vec3{30, -40, -7}));
  EXPECT_EQ(fig->transform().localEulerAngles, (Vec3{0, 0, 25}));

  // The hole's corners, the rim's corners (r/2 out) and the rim's edges (r out).
  const auto& v = item->GetComponent<eng::MeshFilter>()->mesh().vertices();
  ASSERT_EQ(v.size(), 16u);
  // Index and position are checked together because the mesh's triangles refer to vertices by
  // index: the right points in another order would draw a different shape.
  struct Vertex {
    int index;
    Vec3 at;
  };
  // Here r is 4. The hole's corner 8 is at (-100, 50), the rim corner 13 beside it lies 2 out on
  // both axes at (-102, 52), vertex 12 above it lies 4 out at (-100, 54), and vertex 9 at its side
  // lies 2 out at (-102, 50). The other three corners mirror this, and the list covers all 16
  // indices.
  for (const Vertex& c : {Vertex{8, {-100, 50, 0}}, Vertex{10, {100, 50, 0}}, Vertex{2, {-100, -50, 0}},
                          Vertex{4, {100, -50, 0}}, Vertex{13, {-102, 52, 0}}, Vertex{15, {102, 52, 0}},
                          Vertex{0, {-102, -52, 0}}, Vertex{7, {102, -52, 0}}, Vertex{12, {-100, 54, 0}},
                          Vertex{14, {100, 54, 0}}, Vertex{3, {-100, -54, 0}}, Vertex{5, {100, -54, 0}},
                          Vertex{9, {-102, 50, 0}}, Vertex{11, {102, 50, 0}}, Vertex{1, {-102, -50, 0}},
                          Vertex{6, {102, -50, 0}}})
    EXPECT_EQ(v[c.index], c.at) << "vertex " << c.index;
}

// An underscore separates rectangles and commas separate their fields. The outline handed back
// belongs to the last rectangle, so its size is 50 + 44 = 94 by 60 + 50 = 110.
TEST_F(OverlayTest, TwoRectanglesGiveTwoHolesAndTheLastFrameIsHandedOut) {
  ASSERT_NE(view, nullptr);
  Object* last = overlay->HighLightArea("0,0,200,100_300,100,50,60");
  ASSERT_EQ(Highlights().size(), 2u);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->transform().localPosition, (Vec3{300, 100, -7}));
  EXPECT_EQ(last->GetComponent<UIWidget>()->Width(), 94);
  EXPECT_EQ(last->GetComponent<UIWidget>()->Height(), 110);
  // With no rectangle given the result is null, not the outline of the earlier call, so callers
  // have to check it before use.
  EXPECT_EQ(overlay->HighLightArea(""), nullptr);

  // A tip step's highlights come without the figure and replace the old ones.
  overlay->ShowUITipWithHighLight("Look here.", "10,20,30,40", "0,-100");
  Frames(1);  // the old copies go at the end of the frame
  ASSERT_EQ(Highlights().size(), 1u);
  EXPECT_FALSE(Highlights()[0]->Find("Fig")->ActiveSelf());
  overlay->CloseOther();
  Frames(1);
  EXPECT_TRUE(Highlights().empty());
  EXPECT_FALSE(Mask()->ActiveSelf());
  EXPECT_FALSE(At("TipPanel")->ActiveSelf());
}

// The tip panel covers the middle of the screen and takes the tap there. One tap moves one step
// and then disarms the panel; showing another tip arms it again, so the steps go 100200, 100300,
// still 100300, then 100400.
TEST_F(OverlayTest, OnlyTheTipTakesATapAndOnlyOnce) {
  ASSERT_NE(view, nullptr);
  Object* map = UI("UI_Main");
  overlay->ShowUITipWithHighLight("Tap anywhere.", "", "");
  Frames(1);
  // Whatever lies beneath, the screen's middle belongs to the overlay now.
  Object* hit = driver.HitAt({640, 360});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit, At("TipPanel"));
  (void)map;
  ASSERT_TRUE(driver.TapAt({640, 360}));
  EXPECT_EQ(guide->CurrentStep(), 100300);
  driver.TapAt({640, 360});
  EXPECT_EQ(guide->CurrentStep(), 100300) << "a second tap before the next tip does nothing";
  overlay->ShowUITipWithHighLight("Next.", "", "");
  Frames(1);
  ASSERT_TRUE(driver.TapAt({640, 360}));
  EXPECT_EQ(guide->CurrentStep(), 100400);
}

TEST_F(OverlayTest, AHighlightTakesTheTapAndTheMaskBlocksTheRest) {
  ASSERT_NE(view, nullptr);
  // Closes the tip first, since its panel would otherwise take the touches, then brings the mask
  // back alone for the highlight to be cut into.
  overlay->CloseOther();
  overlay->ShowBlackFG();
  Object* outline = overlay->HighLightArea("200,100,80,60");
  Frames(1);
  int taps = 0;
  // The lambda holds a reference to the local counter, so the outline must not be tapped after
  // this test's body ends.
  UIEventListener::Get(outline)->onClick.Add([&taps](Object*) { ++taps; });
  ASSERT_TRUE(driver.Tap(outline));
  EXPECT_EQ(taps, 1);
  // The hole is 200 to the right of the screen's middle at x 640, so a touch at x 100 is far
  // outside it.
  EXPECT_EQ(driver.HitAt({100, 100}), Mask()) << "outside the hole the mask takes the touch";
}

TEST_F(OverlayTest, WithItsCameraOffTouchesPassThrough) {
  ASSERT_NE(view, nullptr);
  overlay->ShowUITipWithHighLight("", "", "");  // a camera move: mask only
  Frames(1);
  EXPECT_FALSE(At("TipPanel")->ActiveSelf());
  EXPECT_EQ(driver.HitAt({100, 100}), Mask());
  overlay->CameraCan(false);
  Frames(1);
  Object* hit = driver.HitAt({100, 100});
  // What lies beneath depends on the screens that are open, so the check rules out the mask and
  // does not name the object expected.
  EXPECT_TRUE(hit == nullptr || hit->Name() != "MASK") << "the overlay lets the touch through";
  overlay->CameraCan(true);
  Frames(1);
  EXPECT_EQ(driver.HitAt({100, 100}), Mask());
}

// The size and offsets come from the strings, the base point from where the main camera sees the
// object. A null target is tried first, while nothing else is on show, so the hidden mask is the
// result of that call.
TEST_F(OverlayTest, AHighlightAtASceneObjectSitsAboveItWithTheTipOffsetFromIt) {
  ASSERT_NE(view, nullptr);
  overlay->ShowUITipWithHighLight2("Save him.", "80,60", "50,20", nullptr);
  EXPECT_FALSE(Mask()->ActiveSelf()) << "no target: nothing shows and the step waits";

  Object* camObj = engine->CreateObject("SceneCamera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  camObj->transform().localPosition = {0, 0, -10};
  Object* hero = engine->CreateObject("Hero");
  hero->transform().localPosition = {0, 0, 0};  // the middle of the scene camera's view
  // POS is checked against this camera's view, with the hero at its centre. Were another camera
  // the main one, the expected (0, 0) would not hold.
  ASSERT_EQ(eng::Camera::Main(), cam);

  const Vec3 at = overlay->POS(hero);
  EXPECT_THAT(at.x, FloatNear(0, 0.01f));
  EXPECT_THAT(at.y, FloatNear(0, 0.01f));
  overlay->ShowUITipWithHighLight2("Save him.", "80,60", "50,20", hero);
  ASSERT_EQ(Highlights().size(), 1u);
  Object* outline = Highlights()[0]->Find("OUTLINE");
  // From the hero's point (0, 0) the highlight is set 10 to the left and 70 up. The tip's "50,20"
  // counts from the highlight, not from the hero: -10 + 50 = 40 and 70 + 20 = 90.
  EXPECT_THAT(outline->transform().localPosition.x, FloatNear(-10, 0.01f));
  EXPECT_THAT(outline->transform().localPosition.y, FloatNear(70, 0.01f));
  EXPECT_EQ(outline->GetComponent<UIWidget>()->Width(), 124);
  EXPECT_EQ(outline->GetComponent<UIWidget>()->Height(), 110);
  const Vec3 tip = At("TipPanel/Tip")->transform().localPosition;
  EXPECT_THAT(tip.x, FloatNear(40, 0.01f));
  EXPECT_THAT(tip.y, FloatNear(90, 0.01f));
  EXPECT_FALSE(Highlights()[0]->Find("Fig")->ActiveSelf());
}

}  // namespace
