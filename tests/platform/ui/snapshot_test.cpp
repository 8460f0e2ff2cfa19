// Pictures of the screen: where widgets land, in which order, what clips
// them, labels and touch boxes, the main camera's view, the PNG files, a
// golden image and the picture a test leaves at teardown.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/ui/snapshot.h"
#include "support/Snapshot.h"
#include "support/UIFixture.h"

using eng::ui::Picture;
namespace fs = std::filesystem;

namespace {

// Signed channels, so that differences can be taken in either direction without wrapping round.
struct Rgb {
  int r, g, b;
};

// Positions are cut to whole pixels, not rounded: 712.9 reads column 712. There is no range check
// here, so callers keep to points on the picture.
Rgb At(const Picture& p, double x, double y) {
  const uint32_t v = p.At(static_cast<int>(x), static_cast<int>(y));
  return {Picture::Red(v), Picture::Green(v), Picture::Blue(v)};
}

// What the screen shows where nothing is drawn and no main camera is set.
constexpr Rgb kBackground{49, 77, 121};

// Compares channel by channel with the tolerance included. The default of 3 absorbs rounding in
// blends; 0 asks for the exact colour.
bool Near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A widget fill of `c` over `under`.
Rgb Filled(Rgb c, Rgb under = kBackground) {
  // Fills are see-through, so the colour below still counts. Calls can be nested for stacked
  // widgets: Filled(a, Filled(b)) is a drawn over b over the background.
  auto mix = [](int top, int low) {
    return static_cast<int>(std::lround(top * eng::ui::kFillShare + low * (1 - eng::ui::kFillShare)));
  };
  return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b)};
}

// Has no green or blue, so any of either in a red fill comes from what lies below it.
constexpr Rgb kRed{255, 0, 0};

// Needs red well above green and green well above blue. Greys fail as their channels are equal,
// and the bluish background and plain red fail too.
bool Orange(Rgb c) { return c.r > c.g + 30 && c.g > c.b + 30; }

class SnapshotTest : public mftest::UITest {
 protected:
  // Applied before a test body or a derived constructor builds anything, so widgets are laid out
  // at the final scale.
  SnapshotTest() { UnitPixels(); }
  // The resolution is global and the golden tests make it smaller, so it is put back for whichever
  // test follows.
  ~SnapshotTest() override { eng::Screen::SetResolution(1280, 720); }

  // One local unit of the root is one screen pixel.
  void UnitPixels() {
    auto* r = root->GetComponent<eng::ui::UIRoot>();
    // With the root's height equal to the screen's, a unit is a pixel. The scale is updated by
    // hand because many of these tests draw without running a frame.
    r->manualHeight = eng::Screen::Height();
    r->UpdateScale();
  }
  // Picture position (y down) of a point in the root's local units.
  static std::pair<double, double> Px(double x, double y) {
    // At 1280 x 720 the root's origin is picture position (640, 360), and the point (0, -10) lies
    // ten rows lower, at (640, 370).
    return {eng::Screen::Width() / 2.0 + x, eng::Screen::Height() / 2.0 - y};
  }
  Rgb Pixel(const Picture& p, double x, double y) const {
    // Takes root units as they are. For a point under a moved, scaled or turned parent, Seen has
    // to be used on its world position.
    const auto [px, py] = Px(x, y);
    return At(p, px, py);
  }
  // Picture position of a world point as the interface camera sees it.
  std::pair<double, double> Seen(eng::Vec3 world) const {
    const eng::Vec3 s = camera->WorldToScreenPoint(world);
    // Screen points count y from the bottom and pictures from the top, hence the flip.
    return {s.x, eng::Screen::Height() - s.y};
  }
  static bool AllBackground(const Picture& p) {
    // Compares with zero tolerance, so even a faint trace of a widget or a mark makes it false.
    for (uint32_t v : p.pixels)
      if (!Near({Picture::Red(v), Picture::Green(v), Picture::Blue(v)}, kBackground, 0)) return false;
    return true;
  }
};

// ---- Geometry ----

struct PlaceCase {
  const char* name;
  const char* holder;  // placement fields of the widget's parent
  const char* pivot;
};

class SnapshotPlaceTest : public SnapshotTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SnapshotPlaceTest, FillsTheWidgetsCornersAndNothingAround) {
  const PlaceCase& c = GetParam();
  // The widget sits at (30, 20) inside its parent, so the parent's scale and rotation change where
  // it lands as well as its size and direction.
  Build(std::string(R"({"name": "Holder", )") + c.holder + R"(, "children": [{"name": "W", "position": [30, 20, 0],
    "components": [{"type": "UISprite", "fields": {"spriteName": "s", "width": 80, "height": 40, "color": "FF0000",
    "pivot": ")" +
        c.pivot + R"("}}]}]})");
  // The corners go round the widget, so corner i and the next one, with 3 leading back to 0,
  // always form a side.
  const auto corners = Get<eng::ui::UISprite>("Holder/W")->WorldCorners();
  const Picture shot = eng::ui::DrawScreen();
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);

  // The mean of the four corners is the widget's middle whatever its pivot is.
  std::pair<double, double> pts[4];
  double cx = 0, cy = 0;
  for (int i = 0; i < 4; ++i) {
    pts[i] = Seen(corners[i]);
    cx += pts[i].first / 4;
    cy += pts[i].second / 4;
  }
  EXPECT_TRUE(Near(At(shot, cx, cy), Filled(kRed))) << "centre";
  // Four pixels in from the middle of each side is the fill; four out is the background.
  for (int i = 0; i < 4; ++i) {
    const auto [ax, ay] = pts[i];
    const auto [bx, by] = pts[(i + 1) % 4];
    const double mx = (ax + bx) / 2, my = (ay + by) / 2;
    // On a rectangle the line from the centre to the middle of a side is at right angles to that
    // side, so its unit vector steps straight in or out even when the widget is turned. For the
    // centred case the right side is at x 710, and the probes are at 706 and 714.
    const double len = std::hypot(mx - cx, my - cy);
    const double nx = (mx - cx) / len, ny = (my - cy) / len;
    EXPECT_TRUE(Near(At(shot, mx - 4 * nx, my - 4 * ny), Filled(kRed))) << "inside side " << i;
    EXPECT_TRUE(Near(At(shot, mx + 4 * nx, my + 4 * ny), kBackground)) << "outside side " << i;
  }
}

// The scaled case makes the sprite 160 x 60, and the turned one swaps its sides to 40 x 80. Each
// case has another pivot, so an error in one of the steps cannot be hidden by the others.
INSTANTIATE_TEST_SUITE_P(
    Widgets, SnapshotPlaceTest,
    ::testing::Values(PlaceCase{"Centred", R"("position": [0, 0, 0])", "Center"},
                      PlaceCase{"PivotTopLeftMoved", R"("position": [-200, 100, 0])", "TopLeft"},
                      PlaceCase{"ScaledParent", R"("position": [100, -50, 0], "scale": [2, 1.5, 1])", "BottomRight"},
                      PlaceCase{"RotatedParent", R"("position": [-100, -80, 0], "rotation": [0, 0, 90])", "Left"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Draw order ----

struct OrderCase {
  const char* name;
  int panelA, depthA, panelB, depthB;
  // Swaps the two panels in the JSON while A and B keep their depths.
  bool aFirstInTree;
  // The letter of the sprite expected on top: 'A' is the red one, anything else the green one.
  char top;
};

class SnapshotOrderTest : public SnapshotTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SnapshotOrderTest, PanelDepthThenWidgetDepthThenTreeOrder) {
  const OrderCase& c = GetParam();
  // Wraps each sprite in a panel of its own, so panel depth and widget depth can be set apart from
  // each other.
  auto node = [](const char* name, int panel, int depth, int x, const char* colour) {
    return std::string(R"({"name": "P)") + name + R"(", "components": [{"type": "UIPanel", "fields": {"depth": )" +
           std::to_string(panel) + R"(}}], "children": [{"name": ")" + name + R"(", "position": [)" +
           std::to_string(x) + R"(, 0, 0], "components": [{"type": "UISprite", "fields": {"spriteName": "s",
           "width": 100, "height": 60, "depth": )" +
           std::to_string(depth) + R"(, "color": ")" + colour + R"("}}]}]})";
  };
  const std::string a = node("A", c.panelA, c.depthA, -20, "FF0000");
  const std::string b = node("B", c.panelB, c.depthB, 20, "00FF00");
  Build(R"({"name": "Holder", "children": [)" + (c.aFirstInTree ? a + "," + b : b + "," + a) + "]}");
  // A covers x -70..30 and B -30..70, so x 0 lies in both. The upper colour has the larger share
  // of the blend there, and comparing red with green tells which it is.
  const Rgb overlap = Pixel(eng::ui::DrawScreen(), 0, -10);
  if (c.top == 'A')
    EXPECT_GT(overlap.r, overlap.g + 10) << "red (A) should be on top";
  else
    EXPECT_GT(overlap.g, overlap.r + 10) << "green (B) should be on top";
}

// In a tie the later one in the tree covers the earlier: with A first B is on top, and with the
// order reversed A is.
INSTANTIATE_TEST_SUITE_P(
    Widgets, SnapshotOrderTest,
    ::testing::Values(OrderCase{"WidgetDepthBeatsTreeOrder", 1, 5, 1, 2, true, 'A'},
                      // Depths are compared as pairs: a deep widget does not climb over a higher panel.
                      OrderCase{"PanelDepthBeatsAnyWidgetDepth", 5, 0, 1, 5000, true, 'A'},
                      OrderCase{"TiesKeepTreeOrder", 1, 1, 1, 1, true, 'B'},
                      OrderCase{"TiesKeepTreeOrderReversed", 1, 1, 1, 1, false, 'A'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotTest, CamerasDrawFromTheLowestDepthUp) {
  // A second interface on layer 8 whose camera has the higher depth.
  auto tmpl = eng::Resources::ParseTemplate(
      "test", R"({"name": "Over Root", "layer": 8, "components": [{"type": "UIRoot", "fields": {"manualHeight": 720}}],
    "children": [{"name": "Camera", "layer": 8, "components": [{"type": "UICamera", "fields": {"depth": 5, "eventReceiverMask": 256}}]},
                 {"name": "G", "layer": 8, "components": [{"type": "UISprite", "fields": {"spriteName": "s", "width": 100, "height": 100, "color": "00FF00"}}]}]})");
  // Has no parent, so it is a second root beside the fixture's, seen by its own camera. The mask
  // 256 is bit 8, matching the layer its nodes are on.
  eng::Object* over = eng::Instantiate(*tmpl, nullptr);
  // A widget depth of 50 is far above the other sprite's, so green on top shows that camera depth
  // is compared before anything in the widgets.
  Build(R"({"name": "R", "components": [{"type": "UISprite", "fields": {"spriteName": "s", "width": 100, "height": 100,
    "color": "FF0000", "depth": 50}}]})");
  Frames(1);
  const Rgb mid = Pixel(eng::ui::DrawScreen(), 0, -20);
  EXPECT_TRUE(Near(mid, Filled({0, 255, 0}, Filled(kRed)))) << mid.r << "," << mid.g << "," << mid.b;
  // Puts the second camera below the fixture's. The picture is drawn from the current values, so
  // no frame is needed for the new order.
  over->GetComponentInChildren<eng::ui::UICamera>()->depth = -5;
  const Rgb swapped = Pixel(eng::ui::DrawScreen(), 0, -20);
  EXPECT_TRUE(Near(swapped, Filled(kRed, Filled({0, 255, 0}))));
}

// ---- Clipping and what is not shown ----

TEST_F(SnapshotTest, ClipsByEveryClippingPanelAbove) {
  // The two regions overlap in x -50..50 and y -30..50, while the sprite is larger than both. Each
  // background probe below lies in one region and outside the other, so losing either clip makes a
  // probe fail.
  Build(R"({"name": "Outer", "components": [{"type": "UIPanel", "fields": {"clipping": "SoftClip",
    "baseClipRegion": [0, 0, 200, 100]}}], "children": [
      {"name": "Inner", "components": [{"type": "UIPanel", "fields": {"depth": 1, "clipping": "SoftClip",
        "baseClipRegion": [50, 0, 200, 100], "clipOffset": [0, 20]}}],
       "children": [{"name": "Big", "components": [{"type": "UISprite", "fields": {"spriteName": "s",
         "width": 600, "height": 400, "color": "FF0000"}}]}]}]})");
  // The sprite lies far outside its panel's 10 x 10 region and must still be drawn, since this
  // kind of clipping limits movement and hides nothing.
  Build(R"({"name": "Loose", "components": [{"type": "UIPanel", "fields": {"clipping": "ConstrainButDontClip",
        "baseClipRegion": [0, 0, 10, 10]}}],
       "children": [{"name": "Free", "position": [400, -250, 0], "components": [{"type": "UISprite",
         "fields": {"spriteName": "s", "width": 100, "height": 40, "color": "FF0000"}}]}]})");
  const Picture shot = eng::ui::DrawScreen();
  // Outer: x -100..100, y -50..50. Inner, moved by its offset: x -50..150, y -30..70.
  EXPECT_TRUE(Near(Pixel(shot, 25, 10), Filled(kRed))) << "inside both";
  EXPECT_TRUE(Near(Pixel(shot, -75, 10), kBackground)) << "outside the inner panel";
  EXPECT_TRUE(Near(Pixel(shot, 125, 10), kBackground)) << "outside the outer panel";
  EXPECT_TRUE(Near(Pixel(shot, 25, -40), kBackground)) << "below the moved inner region";
  EXPECT_TRUE(Near(Pixel(shot, 25, 60), kBackground)) << "above the outer region";
  EXPECT_TRUE(Near(Pixel(shot, 400, -250), Filled(kRed))) << "a panel that does not clip";
}

struct HiddenCase {
  const char* name;
  const char* panelFields;  // of the panel holding the widget
  // Holder, node and widget fragments come before further keys and must end with a comma when not
  // empty. panelFields closes its object and must not.
  const char* holderFields;
  const char* widgetNode;  // extra keys of the widget's node
  const char* widgetFields;
};

class SnapshotHiddenTest : public SnapshotTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(SnapshotHiddenTest, LeavesTheScreenEmpty) {
  const HiddenCase& c = GetParam();
  // The widget has a collider as well, so neither its fill nor a mark for its touch box may show.
  Build(std::string(R"({"name": "P", "components": [{"type": "UIPanel", "fields": {)") + c.panelFields +
        R"(}}], "children": [{"name": "Holder", )" + c.holderFields + R"( "children": [{"name": "W", )" + c.widgetNode +
        R"( "components": [{"type": "UISprite", "fields": {"spriteName": "s", "width": 300, "height": 200, )" +
        c.widgetFields + R"( "color": "FF0000"}}, {"type": "BoxCollider", "fields": {"size": [300, 200, 0]}}]}]}]})");
  const Picture shot = eng::ui::DrawScreen();
  EXPECT_TRUE(AllBackground(shot));
  // An empty picture could also come from drawing that gave up halfway. This makes sure that the
  // widget was left out and the drawing went on to its end.
  EXPECT_FALSE(log->Contains("drawing stopped early"));
}

// Each case hides the widget by one means alone, so a failing name points at the rule that was
// lost.
INSTANTIATE_TEST_SUITE_P(Widgets, SnapshotHiddenTest,
                         ::testing::Values(HiddenCase{"InactiveObject", "", "", R"("active": false,)", ""},
                                           HiddenCase{"InactiveParent", "", R"("active": false,)", "", ""},
                                           HiddenCase{"DisabledWidget", "", "", "", R"("enabled": false,)"},
                                           HiddenCase{"Transparent", "", "", "", R"("alpha": 0,)"},
                                           HiddenCase{"PanelFadedOut", R"("alpha": 0)", "", "", ""},
                                           // A closed pop-up: scale 0, which has no inverse to draw with.
                                           HiddenCase{"CollapsedParent", "", R"("scale": [0, 0, 1],)", "", ""},
                                           HiddenCase{"LayerNoCameraSees", "", "", R"("layer": 8,)", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Labels ----

// Columns holding pixels that `pick` accepts, inside picture rows y0..y1.
std::pair<int, int> InkColumns(const Picture& p, int y0, int y1, const std::function<bool(Rgb)>& pick) {
  // The limits start crossed over, so if nothing matches the result is {width, -1}. Callers check
  // for a second value of at least 0 before they use the first.
  int lo = p.width, hi = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < p.width; ++x)
      if (pick(At(p, x, y))) {
        // Both ends are included: hi is the last column with ink, not the one after it.
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

TEST_F(SnapshotTest, LabelsShowTheirMarkupColours) {
  // The [-] ends the red span, and the text after it falls back to the label's own green.
  Build(R"({"name": "L", "components": [{"type": "UILabel", "fields": {"text": "[FF0000]RRRR[-] GGGG",
    "color": "00FF00", "fontSize": 40, "width": 600, "height": 60, "alignment": "Left"}}]})");
  const Picture shot = eng::ui::DrawScreen();
  // The rows 330..390 are exactly the label's 60 pixels around the middle of the screen. The high
  // limits take in the solid parts of the letters and pass over their blended edges.
  const auto red = InkColumns(shot, 330, 390, [](Rgb c) { return c.r > 180 && c.g < 90 && c.b < 110; });
  const auto green = InkColumns(shot, 330, 390, [](Rgb c) { return c.g > 180 && c.r < 90 && c.b < 130; });
  ASSERT_GE(red.second, 0) << "no red text";
  ASSERT_GE(green.second, 0) << "no green text";
  // The label is 600 wide and centred, so its left side is at 640 - 300 = 340; the first letter
  // may start up to ten pixels in.
  EXPECT_GE(red.first, 340) << "text starts at the label's left side";
  EXPECT_LT(red.first, 350);
  EXPECT_LT(red.second, green.first) << "the red word comes before the green one";
}

struct AlignCase {
  const char* name;
  const char* fields;
  // Only the side that the alignment fixes is given; the other depends on how wide the text comes
  // out.
  double wantLeft, wantRight;  // where the ink should lie, as fractions of the label's width (-1: anywhere)
};

class SnapshotAlignTest : public SnapshotTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(SnapshotAlignTest, PlacesTextAsTheLabelAligns) {
  // The label's fields end the object, so the fragment must not have a trailing comma.
  Build(std::string(R"({"name": "L", "components": [{"type": "UILabel", "fields": {"text": "Hi",
    "fontSize": 30, "width": 400, "height": 40, )") +
        GetParam().fields + "}}]}");
  const auto* label = Get<eng::ui::UILabel>("L");
  const auto corners = label->WorldCorners();
  // Taken from the corners because the pivot moves the label: with the pivot on the right it lies
  // wholly to the left of the root's middle.
  const double left = Seen(corners[0]).first, right = Seen(corners[2]).first;
  const auto [top, bottom] = std::pair{Seen(corners[1]).second, Seen(corners[0]).second};
  // The label's corners bound the search in height but not in width, so text that ran out at
  // either side would still be found.
  const auto ink = InkColumns(eng::ui::DrawScreen(), static_cast<int>(top), static_cast<int>(bottom),
                              [](Rgb c) { return !Near(c, kBackground, 8); });
  ASSERT_GE(ink.second, 0) << "no text drawn";
  const double width = right - left;
  // The last ink column counts as a whole pixel, hence the + 1: ink up to column 639 in a label
  // ending at 640 gives exactly 1.
  const double inkLeft = (ink.first - left) / width, inkRight = (ink.second + 1 - left) / width;
  // A negative fraction leaves that side unchecked. The allowance of 0.03 is 12 pixels on this
  // label of 400, enough for the space around a letter.
  if (GetParam().wantLeft >= 0) {
    EXPECT_NEAR(inkLeft, GetParam().wantLeft, 0.03);
  }
  if (GetParam().wantRight >= 0) {
    EXPECT_NEAR(inkRight, GetParam().wantRight, 0.03);
  }
  // Holds for every alignment: the text stays inside the label, give or take one hundredth of its
  // width, 4 pixels here.
  EXPECT_GE(inkLeft, -0.01);
  EXPECT_LE(inkRight, 1.01);
}

// The two Automatic cases set no alignment, so the side has to come from the pivot.
INSTANTIATE_TEST_SUITE_P(Labels, SnapshotAlignTest,
                         ::testing::Values(AlignCase{"Left", R"("alignment": "Left")", 0, -1},
                                           AlignCase{"Right", R"("alignment": "Right")", -1, 1},
                                           AlignCase{"AutomaticFollowsTheRightPivot", R"("pivot": "Right")", -1, 1},
                                           AlignCase{"AutomaticFollowsTheLeftPivot", R"("pivot": "Left")", 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotTest, CentredTextSitsInTheMiddle) {
  Build(R"({"name": "L", "position": [100, 0, 0], "components": [{"type": "UILabel", "fields": {"text": "Middle",
    "fontSize": 30, "width": 400, "height": 40, "alignment": "Center"}}]})");
  const auto ink = InkColumns(eng::ui::DrawScreen(), 340, 380, [](Rgb c) { return !Near(c, kBackground, 8); });
  ASSERT_GE(ink.second, 0);
  // The middle of the ink is halfway between its first column and the edge after its last. Ink in
  // 700..779 would give 740, the label's centre.
  EXPECT_NEAR((ink.first + ink.second + 1) / 2.0, 640 + 100, 3);
}

// ---- Touch boxes ----

TEST_F(SnapshotTest, MarksWhereTouchesLand) {
  // The collider is larger than the sprite, so their top edges are apart, at y 40 and y 20, and a
  // mark on one cannot be taken for the other.
  Build(R"({"name": "B", "components": [{"type": "UISprite", "fields": {"spriteName": "btn", "width": 100,
    "height": 40, "color": "3366FF"}}, {"type": "BoxCollider", "fields": {"size": [160, 80, 0]}}, {"type": "UIButton"}]})");
  // Has no collider, and so should get no mark.
  Build(R"({"name": "Plain", "position": [0, -200, 0], "components": [{"type": "UISprite", "fields": {"spriteName": "s",
    "width": 100, "height": 40}}]})");
  // Steps one pixel at a time along a row, with x1 left out, and counts the pixels whose colour is
  // picked.
  auto countAlong = [&](const Picture& p, double y, double x0, double x1, const std::function<bool(Rgb)>& pick) {
    int n = 0;
    for (double x = x0; x < x1; ++x) n += pick(Pixel(p, x, y)) ? 1 : 0;
    return n;
  };
  const Picture on = eng::ui::DrawScreen();
  // The row has 140 samples and more than 60 must be orange. The range stops ten short of the
  // collider's sides at -80 and 80, so their marks do not add to the count.
  EXPECT_GT(countAlong(on, 40, -70, 70, Orange), 60) << "the collider's top edge, not the sprite's";
  // Half a pixel inside the sprite's top edge, where an outline drawn round the sprite would show.
  EXPECT_EQ(countAlong(on, 19.5, -45, 45, Orange), 0);
  EXPECT_EQ(countAlong(on, -180.5, -45, 45, Orange), 0) << "a widget that takes no touches";

  Get<eng::ui::UIButton>("B")->SetEnabledState(false);
  const Picture off = eng::ui::DrawScreen();
  EXPECT_EQ(countAlong(off, 40, -70, 70, Orange), 0);
  EXPECT_GT(countAlong(off, 40, -70, 70,
                       [](Rgb c) {
                         // Grey means that green and blue stay within 15 of red. The limit on
                         // brightness keeps dark colours out.
                         return c.r > 120 && Near(c, {c.r, c.r, c.r}, 15);
                       }),
            60)
      << "a button switched off is marked grey";
}

// ---- The main camera ----

TEST_F(SnapshotTest, MainCameraGivesTheBackgroundAndMarksRenderers) {
  eng::RegisterEngineComponents();
  // An untagged camera first: the tagged one is still the main one.
  engine->CreateObject("Side Camera")->AddComponent<eng::Camera>()->backgroundColor = eng::Color::White();
  eng::Object* camObj = engine->CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().localPosition = {0, 0, -10};
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->Configure(nlohmann::json::parse(R"({"orthographicSize": 5, "backgroundColor": "203040"})"));
  // Stops the test here if the tagged camera is not the main one, since all positions below depend
  // on its place and size.
  ASSERT_EQ(eng::Camera::Main(), cam);
  // A renderer without bounds is marked at its object's position, which is why single pixels are
  // enough to look for it.
  auto place = [&](const char* name, eng::Vec3 at) {
    eng::Object* o = engine->CreateObject(name);
    o->transform().localPosition = at;
    o->AddComponent<eng::Renderer>()->material().color(eng::Color::FromBytes(255, 0, 0));
  };
  place("Crate", {2.5f, 1, 0});
  // Mirrors the crate's x and y about the middle, so if it were drawn it would be at a known
  // place: 1280 - 820 = 460 and 720 - 288 = 432.
  place("Behind", {-2.5f, -1, -20});  // behind the camera

  const Picture shot = eng::ui::DrawScreen();
  // A corner far from both objects shows the bare background: 20, 30 and 40 in hex are 32, 48 and
  // 64.
  EXPECT_TRUE(Near(At(shot, 3, 3), {32, 48, 64}, 0));
  // 2.5 of 5 x 16/9 to the right of the middle, 1 of 5 up.
  const double x = 640 + 2.5 / (5 * 1280.0 / 720.0) * 640, y = 360 - 1.0 / 5 * 360;
  EXPECT_TRUE(Near(At(shot, x, y), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(shot, 1280 - x, 720 - y), {32, 48, 64}, 0)) << "what is behind the camera is not seen";

  // With the tagged camera's object off, the untagged one takes over and the background turns
  // white.
  camObj->SetActive(false);
  EXPECT_NE(eng::Camera::Main(), nullptr) << "any camera when none is tagged";
  EXPECT_TRUE(Near(At(eng::ui::DrawScreen(), 3, 3), {255, 255, 255}, 0));
}

// A renderer with a box shows as the outline of what the camera sees of the
// box, faintly filled, with its object's name above it.
TEST_F(SnapshotTest, ARendererWithABoxIsOutlinedWhereTheCameraSeesIt) {
  eng::RegisterEngineComponents();
  eng::Object* camObj = engine->CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().localPosition = {0, 0, -10};
  camObj->AddComponent<eng::Camera>()->Configure(
      nlohmann::json::parse(R"({"orthographicSize": 5, "backgroundColor": "203040"})"));
  eng::Object* body = engine->CreateObject("Zombie");
  body->transform().localPosition = {1, 0, 0};
  auto* r = body->AddComponent<eng::Renderer>();
  r->material().color(eng::Color::FromBytes(255, 0, 0));
  // The box is centred on the object and is 2 wide and 4 high, so at 72 pixels a unit its outline
  // is 144 x 288.
  r->Configure(nlohmann::json::parse(R"({"bounds": {"center": [0, 0, 0], "size": [2, 4, 1]}})"));

  const Picture shot = eng::ui::DrawScreen();
  // 72 pixels a unit: x from 1 - 1 to 1 + 1, y from -2 to 2 around the middle.
  const double x0 = 640, x1 = 640 + 144, y0 = 360 - 144, y1 = 360 + 144;
  // The edge is stroked across the line: the reddest pixel beside it is red.
  auto edge = [&](double x, double y, bool across) {
    int best = 0;
    for (int d = -1; d <= 1; ++d) best = std::max(best, At(shot, across ? x + d : x, across ? y : y + d).r);
    return best;
  };
  // One probe in the middle of each side; 712 is the box's centre column, 640 + 72.
  for (const auto& [x, y, across] : {std::tuple{x0, 360.0, true}, std::tuple{x1, 360.0, true},
                                     std::tuple{712.0, y0, false}, std::tuple{712.0, y1, false}})
    EXPECT_GT(edge(x, y, across), 200) << "an edge at " << x << "," << y;
  // The background's red is 32. The inside must be clearly above that to count as filled, and
  // below 200 to stay apart from the outline.
  const Rgb inside = At(shot, 712, 360);
  EXPECT_GT(inside.r, 32 + 20) << "faintly filled";
  EXPECT_LT(inside.r, 200) << "see-through";
  EXPECT_TRUE(Near(At(shot, x0 - 20, 360), {32, 48, 64}, 0)) << "nothing outside the box";
  EXPECT_TRUE(Near(At(shot, x1 + 20, 360), {32, 48, 64}, 0));
  bool named = false;  // the name just above the top edge
  // Searches a strip of ten rows by forty columns that ends two rows above the edge, so the
  // outline itself is not taken for text.
  for (int y = static_cast<int>(y0) - 12; y < static_cast<int>(y0) - 2; ++y)
    for (int x = static_cast<int>(x0); x < static_cast<int>(x0) + 40; ++x)
      named = named || !Near(At(shot, x, y), {32, 48, 64}, 10);
  EXPECT_TRUE(named);

  // Without a box it is a cross at its object again.
  r->localBounds = {};
  const Picture cross = eng::ui::DrawScreen();
  // The object's place now has the material's full red, where the box showed a faint tint.
  EXPECT_TRUE(Near(At(cross, 712, 360), kRed, 0));
  // The left edge of the former box is background again, so the outline is gone and not just
  // covered.
  EXPECT_TRUE(Near(At(cross, x0, 360), {32, 48, 64}, 0));
}

// A tree left out is not drawn; the rest of the screen is.
TEST_F(SnapshotTest, TreesLeftOutAreNotDrawn) {
  // The root of the tree is kept for the list of trees to leave out. Its sprite is on a child, so
  // leaving out has to reach down the tree.
  eng::Object* under = Build(R"({"name": "Under", "children": [{"name": "Box", "position": [-200, 0, 0],
    "components": [{"type": "UISprite", "fields": {"width": 100, "height": 100, "color": "FF0000FF"}}]}]})");
  Build(R"({"name": "Over", "position": [200, 0, 0],
    "components": [{"type": "UISprite", "fields": {"width": 100, "height": 100, "color": "FF0000FF"}}]})");
  // Drawn first with nothing left out, to show that the box is visible to begin with.
  const Picture all = eng::ui::DrawScreen();
  EXPECT_TRUE(Near(Pixel(all, -200, 0), Filled(kRed)));
  const Picture shown = eng::ui::DrawScreen({under});
  EXPECT_TRUE(Near(Pixel(shown, -200, 0), kBackground)) << "the tree left out";
  EXPECT_TRUE(Near(Pixel(shown, 200, 0), Filled(kRed))) << "the rest";
}

// ---- A golden image ----

// A small screen: a backdrop, two overlapping sprites, a button, a label in
// two colours, a filled bar and a clipped list.
class SnapshotGoldenTest : public SnapshotTest {
 protected:
  SnapshotGoldenTest() {
    // The base constructor has fitted the root to the larger screen, so the scale must be worked
    // out again after this change. The base destructor puts the resolution back.
    eng::Screen::SetResolution(320, 240);
    UnitPixels();
    // Built in the constructor so that the golden test and each change start from the same screen.
    // The list's item reaches 20 past the region's right side and 10 past its top and bottom,
    // which is what makes the clipping visible.
    Build(R"({"name": "Screen", "components": [{"type": "UIPanel", "fields": {"depth": 1}}], "children": [
      {"name": "Back", "components": [{"type": "UISprite", "fields": {"spriteName": "backdrop", "width": 300,
        "height": 220, "color": "404040"}}]},
      {"name": "Red", "position": [-90, 50, 0], "components": [{"type": "UISprite", "fields": {"spriteName": "red",
        "width": 80, "height": 50, "color": "FF2020", "depth": 2}}]},
      {"name": "Green", "position": [-50, 30, 0], "components": [{"type": "UISprite", "fields": {"spriteName": "green",
        "width": 80, "height": 50, "color": "20FF20", "depth": 1}}]},
      {"name": "OK", "position": [85, 60, 0], "components": [{"type": "UISprite", "fields": {"spriteName": "btn_ok",
        "width": 90, "height": 40, "color": "3366FF", "depth": 3}}, {"type": "BoxCollider", "fields": {"size": [90, 40, 0]}},
        {"type": "UIButton"}]},
      {"name": "Title", "position": [0, -10, 0], "components": [{"type": "UILabel", "fields": {
        "text": "[FFD000]Gold[-] 120", "fontSize": 22, "width": 200, "height": 26, "depth": 4}}]},
      {"name": "Bar", "position": [0, -40, 0], "components": [{"type": "UISprite", "fields": {"spriteName": "bar",
        "type": "Filled", "fillAmount": 0.6, "width": 200, "height": 12, "color": "FFAA00", "depth": 2}}]},
      {"name": "List", "position": [0, -80, 0], "components": [{"type": "UIPanel", "fields": {"depth": 2,
        "clipping": "SoftClip", "baseClipRegion": [0, 0, 200, 40]}}], "children": [
        {"name": "Item", "position": [60, 0, 0], "components": [{"type": "UISprite", "fields": {"spriteName": "item",
          "width": 120, "height": 60, "color": "FF8800"}}]}]}]})");
  }
};

TEST_F(SnapshotGoldenTest, SmallScreenMatchesItsGoldenImage) {
  // Any intended change to the drawing or to the screen above needs a new golden image, and the
  // change tests below read the same file.
  EXPECT_TRUE(mftest::MatchesGolden(eng::ui::DrawScreen(), "small_screen.png"));
}

struct ChangeCase {
  const char* name;
  // Is given the fixture's root, so its paths start with "Screen".
  std::function<void(eng::Object* root)> change;
};

class SnapshotGoldenChangeTest : public SnapshotGoldenTest, public ::testing::WithParamInterface<ChangeCase> {};

// The counterpart of the golden test: it shows that the default tolerance is tight enough to
// notice one small change.
TEST_P(SnapshotGoldenChangeTest, ChangedScreenDoesNotMatch) {
  GetParam().change(root);
  std::string why;
  const auto golden = eng::ui::ReadPng(mftest::GoldenPath("small_screen.png"), &why);
  // Without the golden image there is nothing to compare, and the test must fail instead of
  // passing for want of a match.
  ASSERT_TRUE(golden) << why;
  const mftest::GoldenTolerance tolerance;
  // The channel tolerance decides which pixels count as different; Within then judges the result
  // as a whole.
  const auto diff = mftest::Compare(eng::ui::DrawScreen(), *golden, tolerance.channel);
  EXPECT_FALSE(mftest::Within(diff, tolerance)) << diff.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Golden, SnapshotGoldenChangeTest,
    ::testing::Values(ChangeCase{"WidgetMoved",
                                 [](eng::Object* r) { r->Find("Screen/Green")->transform().localPosition.x += 30; }},
                      ChangeCase{"WidgetMissing", [](eng::Object* r) { r->Find("Screen/OK")->SetActive(false); }},
                      ChangeCase{"ClipGone",
                                 [](eng::Object* r) {
                                   // The item then shows at its full 120 x 60 instead of the 100 x
                                   // 40 left by the clip.
                                   r->Find("Screen/List")->GetComponent<eng::ui::UIPanel>()->clipping =
                                       eng::ui::Clipping::None;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Files ----

TEST_F(SnapshotTest, WritesAPngThatReadsBackAsDrawn) {
  Build(R"({"name": "W", "components": [{"type": "UISprite", "fields": {"spriteName": "s", "color": "FF0000"}}]})");
  const std::string file = data.Str() + "/shot.png";
  // Puts a file that is no picture in the way, so reading back a picture proves that the old
  // content was replaced.
  data.Write("shot.png", "an older file");
  ASSERT_TRUE(eng::ui::WriteSnapshot(file));
  EXPECT_TRUE(log->Contains("1280 x 720 pixels) written to " + file));
  std::string why;
  const auto back = eng::ui::ReadPng(file, &why);
  ASSERT_TRUE(back) << why;
  // No frame runs between writing and drawing again, so the two pictures must be equal to the last
  // pixel; PNG loses nothing.
  const Picture drawn = eng::ui::DrawScreen();
  EXPECT_EQ(back->width, drawn.width);
  EXPECT_EQ(back->height, drawn.height);
  EXPECT_TRUE(back->pixels == drawn.pixels);
  // Catches a helper file that was written next to the picture and not removed.
  for (const auto& entry : fs::directory_iterator(data.Path()))
    EXPECT_EQ(entry.path().filename(), "shot.png") << "nothing left beside it";
}

TEST_F(SnapshotTest, RefusesFilesItCannotWrite) {
  // A folder with the picture's name makes a target whose parent exists but which cannot be
  // replaced by a file.
  fs::create_directory(data.Path() / "taken.png");
  const std::string cases[] = {data.Str() + "/missing/shot.png", data.Str() + "/taken.png"};
  // Announced before the writes: one error for each of the two cases.
  ExpectError("cannot write the picture of the screen", 2);
  for (const std::string& file : cases) {
    EXPECT_FALSE(eng::ui::WriteSnapshot(file)) << file;
    EXPECT_TRUE(log->Contains("cannot write the picture of the screen to " + file)) << file;
  }
  EXPECT_TRUE(log->Contains("the folder " + data.Str() + "/missing does not exist"));
  // The folder must outlive the failed write.
  EXPECT_TRUE(fs::is_directory(data.Path() / "taken.png"));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(data.Path())) ++entries;
  // The one entry is the folder made above, so the missing folder was not created either.
  EXPECT_EQ(entries, 1u) << "no partial file left";
}

TEST_F(SnapshotTest, ReadingSaysWhyAFileIsNoPicture) {
  data.Write("text.png", "not a picture");
  std::string why;
  // The reason is written by each failed read, so the same string serves all three cases.
  EXPECT_FALSE(eng::ui::ReadPng(data.Str() + "/none.png", &why));
  EXPECT_EQ(why, "no such file");
  EXPECT_FALSE(eng::ui::ReadPng(data.Str() + "/text.png", &why));
  EXPECT_EQ(why, "not a PNG file");
  std::string png;
  {
    // A PNG cut short after its signature and header.
    Build(R"({"name": "W", "components": [{"type": "UISprite", "fields": {"spriteName": "s"}}]})");
    ASSERT_TRUE(eng::ui::WriteSnapshot(data.Str() + "/whole.png"));
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes end 7 bytes into the next
    // chunk: enough to be known as a PNG, too little to hold pixels.
    png = data.Read("whole.png").substr(0, 40);
  }
  data.Write("cut.png", png);
  EXPECT_FALSE(eng::ui::ReadPng(data.Str() + "/cut.png", &why));
  EXPECT_THAT(why, ::testing::StartsWith("a damaged PNG file"));
}

// ---- The picture a test leaves ----

// Asks for pictures in a folder of its own, and checks after teardown that
// one came.
class SnapshotTeardownTest : public SnapshotTest {
 protected:
  // The folder member exists by the time this body runs, so its path can be handed over before the
  // test starts.
  SnapshotTeardownTest() { setenv("MF_SNAPSHOT_DIR", shots.Str().c_str(), 1); }
  // Teardown has finished by now, and the folder is removed only after this body, so the picture
  // can still be read. The variable is cleared so that later tests leave no pictures here.
  ~SnapshotTeardownTest() override {
    unsetenv("MF_SNAPSHOT_DIR");
    // Holds the name of this class's one test; a second test in the class would need the name to
    // be worked out.
    const fs::path want = shots.Path() / "SnapshotTeardownTest.LeavesAPictureNamedAfterTheTest.png";
    EXPECT_TRUE(fs::exists(want)) << want;
    const auto pic = eng::ui::ReadPng(want.string());
    // The pointer is checked first, so an unreadable picture is a failed expectation and not a
    // crash.
    EXPECT_TRUE(pic && Near(Pixel(*pic, 0, -20), Filled(kRed))) << "the picture shows the widget";
  }
  mftest::TempDir shots;
};

TEST_F(SnapshotTeardownTest, LeavesAPictureNamedAfterTheTest) {
  Build(R"({"name": "W", "components": [{"type": "UISprite", "fields": {"spriteName": "s", "color": "FF0000"}}]})");
  // The suffix goes between the test's name and the extension, so pictures taken during a test do
  // not replace the one from its teardown.
  EXPECT_EQ(mftest::SnapshotPath("-early"),
            shots.Str() + "/SnapshotTeardownTest.LeavesAPictureNamedAfterTheTest-early.png");
}

}  // namespace
