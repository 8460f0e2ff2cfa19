// Anchors and the camera order are kept between frames: each change they
// depend on must still reach them by the next frame or the next event.
#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/UIFixture.h"

using namespace eng::ui;

namespace {

// Checks that kept results, an anchor's placement and the sorted camera list, are renewed when
// something they depend on changes. FollowTest builds an anchored object under a shifted parent,
// plus extra cameras the anchor can fall back to. AnchorFollows runs one Change after another
// against that scene and compares the position after a frame with the one a direct Apply gives.
// CameraOrderTest instead taps the middle of the screen, where two cameras show different buttons,
// and reads the camera order from the button clicked. The changes are mostly plain writes to
// fields, with no call that announces them.
class FollowTest : public mftest::UITest {
 protected:
  FollowTest() {
    // The parent is away from the origin, so a placement that forgets to convert into the parent's
    // space ends up in the wrong spot.
    holder = Build(R"({"name": "Holder", "position": [10, 20, 0], "children": [
        {"name": "Anchor", "position": [0, 0, 3], "components": [
          {"type": "UIAnchor", "fields": {"side": "TopRight", "pixelOffset": [-40, -30]}}],
         "children": [{"name": "SP", "components": [{"type": "UISprite"}]}]}]})");
    anchored = holder->Find("Anchor");
    anchor = anchored->GetComponent<UIAnchor>();
    // A second camera for the same layer, below the first, and one for layer 8.
    lower = Build(R"({"name": "Lower", "position": [150, 50, 0],
        "components": [{"type": "UICamera", "fields": {"depth": -1, "eventReceiverMask": 32}}]})")
                ->GetComponent<UICamera>();
    Build(R"({"name": "Layer8", "layer": 8, "position": [-200, 0, 0],
        "components": [{"type": "UICamera", "fields": {"eventReceiverMask": 256}}]})");
    // Lets the anchor settle first, so a later move can be put down to the change under test.
    Frames(2);
  }
  eng::Object* holder = nullptr;
  eng::Object* anchored = nullptr;
  UIAnchor* anchor = nullptr;
  UICamera* lower = nullptr;
};

// What a change may touch.
struct Parts {
  eng::Object* holder;
  eng::Object* anchored;
  UIAnchor* anchor;
  UICamera* camera;
  UICamera* lower;
};

// The functions are defined outside the fixture and cannot reach its protected members, so they
// get what they need through Parts.
struct Change {
  const char* name;
  std::function<void(const Parts&)> apply;
};
// GoogleTest finds this function by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class AnchorFollows : public FollowTest, public ::testing::WithParamInterface<Change> {};

// One frame after the change the object has moved, to where a placement from
// scratch puts it.
TEST_P(AnchorFollows, OneFrameAfterAChangeTheObjectIsPlacedAgain) {
  const eng::Vec3 settled = anchored->transform().localPosition;
  GetParam().apply({holder, anchored, anchor, camera, lower});
  // Read after the change but before the frame, so that a later difference is the work of the
  // frame and not of the change itself.
  const eng::Vec3 before = anchored->transform().localPosition;
  Frames(1);
  const eng::Vec3 after = anchored->transform().localPosition;
  // Must come after the frame's result has been read, because it overwrites the position.
  anchor->Apply();
  const eng::Vec3 fresh = anchored->transform().localPosition;
  EXPECT_GT(eng::Vec3::Distance(before, after), 1e-3f) << "the frame did not place it again";
  EXPECT_GT(eng::Vec3::Distance(settled, after), 1e-3f) << "the change should have moved the place";
  EXPECT_NEAR(after.x, fresh.x, 1e-3);
  EXPECT_NEAR(after.y, fresh.y, 1e-3);
  EXPECT_NEAR(after.z, fresh.z, 1e-3);
}

// Three entries change which camera is used: disabling the main one leaves the lower one, raising
// the lower one to depth 1 puts it first, and layer 8 belongs to a third camera. The others alter
// the parent, the camera's view, the screen or the anchor's own settings. GoogleTest requires the
// generated names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Changes, AnchorFollows,
    ::testing::Values(Change{"ParentMoved",
                             [](const Parts& t) {
                               t.holder->transform().localPosition = {-60, 5, 0};
                             }},
                      Change{"ParentScaled",
                             [](const Parts& t) {
                               // The place on screen stays the same, so under a parent scaled by 2
                               // the local position has to shrink to make up for it.
                               t.holder->transform().localScale = {2, 2, 1};
                             }},
                      Change{"ParentRotated",
                             [](const Parts& t) {
                               t.holder->transform().localEulerAngles = {0, 0, 30};
                             }},
                      Change{"CameraMoved",
                             [](const Parts& t) {
                               t.camera->transform().localPosition = {30, -10, 0};
                             }},
                      Change{"CameraSize", [](const Parts& t) { t.camera->orthographicSize = 0.5f; }},
                      Change{"ScreenResized", [](const Parts&) { eng::Screen::SetResolution(1600, 720); }},
                      Change{"PixelOffset",
                             [](const Parts& t) {
                               t.anchor->pixelOffset = {-10, -10};
                             }},
                      Change{"RelativeOffset",
                             [](const Parts& t) {
                               t.anchor->relativeOffset = {-0.1f, 0};
                             }},
                      Change{"Side", [](const Parts& t) { t.anchor->side = Pivot::BottomLeft; }},
                      Change{"CameraDisabled", [](const Parts& t) { t.camera->SetEnabled(false); }},
                      Change{"LowerCameraRaised", [](const Parts& t) { t.lower->depth = 1; }},
                      Change{"LayerChanged", [](const Parts& t) { t.anchored->SetLayer(8); }}),
    [](const ::testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

TEST_F(FollowTest, TheObjectMovedByCodeAfterItsAnchorRanIsPlacedAgainNextFrame) {
  const eng::Vec3 placed = anchored->transform().localPosition;
  Frames(3);
  EXPECT_EQ(anchored->transform().localPosition, placed) << "nothing changed, nothing moves";
  // None of the anchor's inputs changes here. It has to notice that its own result was
  // overwritten, so comparing inputs alone would not be enough.
  anchored->transform().localPosition = placed + eng::Vec3{5, 0, 0};
  Frames(1);
  EXPECT_NEAR(anchored->transform().localPosition.x, placed.x, 1e-3);
}

TEST_F(FollowTest, AnAnchorWithoutACameraWaitsForOne) {
  anchored->SetLayer(9);  // no camera sees layer 9
  // Shifted by 7 from the anchored place, so that staying put can be told from being placed again
  // with an old camera.
  const eng::Vec3 stays = anchored->transform().localPosition + eng::Vec3{7, 0, 0};
  anchored->transform().localPosition = stays;
  Frames(1);
  EXPECT_EQ(anchored->transform().localPosition, stays);
  Build(
      R"({"name": "Layer9", "layer": 9, "components": [{"type": "UICamera", "fields": {"eventReceiverMask": 512}}]})");
  // The object itself is untouched: the arrival of a camera for layer 9 (512 is 1 << 9) must be
  // enough to place it.
  Frames(1);
  const eng::Vec3 placed = anchored->transform().localPosition;
  anchor->Apply();
  EXPECT_NE(placed, stays);
  EXPECT_NEAR(placed.x, anchored->transform().localPosition.x, 1e-3);
  EXPECT_NEAR(placed.y, anchored->transform().localPosition.y, 1e-3);
}

// Two cameras for one layer, each over its own button at the screen's middle:
// the first by depth takes the tap.
class CameraOrderTest : public mftest::UITest {
 protected:
  CameraOrderTest() {
    // Button B and the second camera are both at x 300, so the middle of the screen shows A
    // through one camera and B through the other.
    for (const auto& [name, x] : {std::pair{"A", 0}, std::pair{"B", 300}}) {
      eng::Object* b = Build(R"({"name": ")" + std::string(name) + R"(", "position": [)" + std::to_string(x) +
                             R"(, 0, 0], "components": [{"type": "UISprite", "fields": {"width": 100, "height": 60}},
                                 {"type": "BoxCollider", "fields": {"size": [100, 60, 0]}}]})");
      UIEventListener::Get(b)->onClick.Add([this](eng::Object* o) { clicked.push_back(o->Name()); });
    }
    second = Build(R"({"name": "Second", "position": [300, 0, 0],
        "components": [{"type": "UICamera", "fields": {"depth": -1, "eventReceiverMask": 32}}]})")
                 ->GetComponent<UICamera>();
    Frames(1);
  }
  // The button a tap at the screen's middle clicks.
  std::string TapMiddle() {
    // Forgets earlier taps, so an empty result means that this tap clicked nothing.
    clicked.clear();
    ui.TapAt({640, 360});
    return clicked.empty() ? "" : clicked.back();
  }
  UICamera* second = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(CameraOrderTest, DepthEnableAndDestroyReorderTheCamerasForTheNextEvent) {
  EXPECT_EQ(TapMiddle(), "A");
  second->depth = 1;
  EXPECT_EQ(TapMiddle(), "B") << "a raised depth goes first at once";
  EXPECT_EQ(UICamera::Cameras(), (std::vector<UICamera*>{second, camera}));
  second->depth = -2;
  EXPECT_EQ(TapMiddle(), "A");
  camera->SetEnabled(false);
  EXPECT_EQ(TapMiddle(), "B");
  EXPECT_EQ(UICamera::Cameras(), (std::vector<UICamera*>{second}));
  camera->SetEnabled(true);
  EXPECT_EQ(TapMiddle(), "A");
  // Deactivating the camera's object must take it out of the order just as disabling the component
  // does.
  camera->GetObject()->SetActive(false);
  EXPECT_EQ(TapMiddle(), "B");
  camera->GetObject()->SetActive(true);
  second->depth = 0;  // equal depths: the one enabled first goes first
  // The main camera was activated again a moment ago, so it now counts as enabled after the second
  // one and loses the tie. The list is read before any tap, so it has to be in order without
  // waiting for an event.
  EXPECT_EQ(UICamera::Cameras(), (std::vector<UICamera*>{second, camera}));
  EXPECT_EQ(TapMiddle(), "B");
  // The destroyed camera must leave the kept list at once, or the next tap would go through a
  // dangling pointer. The pointer second may not be used after this.
  eng::DestroyImmediate(second->GetObject());
  EXPECT_EQ(TapMiddle(), "A");
  EXPECT_EQ(UICamera::Cameras(), (std::vector<UICamera*>{camera}));
}

}  // namespace
