// Grids, tables, scroll views, springs and the centre-on-child pager, frame
// by frame.
#include <gmock/gmock.h>

#include "support/UIFixture.h"

using namespace eng::ui;

namespace {

// Returns the JSON of one list row, with a collider as large as its sprite so a drag on the row
// has something to land on. UIDragScrollView is what ties that touch to the scroll view above. The
// name goes into the JSON unescaped, so it must not hold quotes or backslashes.
std::string Item(const std::string& name, int w = 100, int h = 100, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "UISprite", "fields": {"width": )" + std::to_string(w) + R"(, "height": )" +
         std::to_string(h) + R"(}}, {"type": "BoxCollider", "fields": {"size": [)" + std::to_string(w) + "," +
         std::to_string(h) + R"(, 0]}}, {"type": "UIDragScrollView"}]})";
}

struct PivotCase {
  const char* pivot;
  // Local positions of a, b and c in that order. The test compares x and y and leaves z out.
  std::vector<eng::Vec3> expected;
};

class GridPivotTest : public mftest::UITest, public ::testing::WithParamInterface<PivotCase> {};

TEST_P(GridPivotTest, PivotPicksTheCornerAtTheOrigin) {
  // The inactive child T comes first on purpose: if hidden children took a cell, a, b and c would
  // all land one cell late. With two per line, a and b fill the first row and c starts the second.
  Build(R"({"name": "GD", "components": [{"type": "UIGrid", "fields": {"cellWidth": 100, "cellHeight": 50,
      "maxPerLine": 2, "pivot": ")" +
        std::string(GetParam().pivot) + R"("}}], "children": [)" + Item("T", 10, 10, false) + "," + Item("a") + "," +
        Item("b") + "," + Item("c") + "]}");
  Frames(1);  // laid out when it starts
  const auto& e = GetParam().expected;
  int i = 0;
  // Runs in step with the expected list, so the names must stay in the order in which the
  // positions are given.
  for (const char* n : {"GD/a", "GD/b", "GD/c"}) {
    const eng::Vec3 p = Find(n)->transform().localPosition;
    EXPECT_NEAR(p.x, e[static_cast<size_t>(i)].x, 1e-4) << n;
    EXPECT_NEAR(p.y, e[static_cast<size_t>(i)].y, 1e-4) << n;
    ++i;
  }
}

// Three items in rows of two span 100 x 50 between cell centres, and the pivot shifts them as a
// block. Center moves them by (-50, +25), half of each span, while Bottom moves them by half the
// width and the full height, (-50, +50).
INSTANTIATE_TEST_SUITE_P(Grid, GridPivotTest,
                         ::testing::Values(PivotCase{"TopLeft", {{0, 0, 0}, {100, 0, 0}, {0, -50, 0}}},
                                           PivotCase{"Center", {{-50, 25, 0}, {50, 25, 0}, {-50, -25, 0}}},
                                           PivotCase{"Bottom", {{-50, 50, 0}, {50, 50, 0}, {-50, 0, 0}}}));

class LayoutTest : public mftest::UITest {
 protected:
  // A horizontal scroll view 200 x 100 over five 100-wide items in a grid.
  void BuildList(const std::string& svFields = "") {
    std::string items;
    // Rows are named "1" to "5" and the comma goes before each row but the first, since JSON
    // allows no trailing comma.
    for (int i = 1; i <= 5; ++i) items += (i > 1 ? "," : "") + Item(std::to_string(i));
    // svFields is pasted straight after the movement value, so a non-empty one has to begin with a
    // comma, as the scroll bar test's does.
    Build(R"({"name": "SV", "components": [
        {"type": "UIPanel", "fields": {"clipping": "SoftClip", "baseClipRegion": [0, 0, 200, 100]}},
        {"type": "UIScrollView", "fields": {"movement": "Horizontal")" +
          svFields + R"(}}],
      "children": [{"name": "GD", "components": [{"type": "UIGrid", "fields": {"cellWidth": 100}}],
                    "children": [)" +
          items + "]}]}");
    sv = Get<UIScrollView>("SV");
    // The grid places its rows in this frame. Before it the content has no spread, and a position
    // reset would measure the wrong bounds.
    Frames(1);
  }
  // Falls as the list scrolls forward: the panel object moves left, and clipOffset moves right by
  // the same amount to keep the window still on the screen.
  float PanelX() const { return sv->GetObject()->transform().localPosition.x; }
  UIScrollView* sv = nullptr;
};

TEST_F(LayoutTest, GridRepositionsWhenAskedAndSkipsHiddenChildren) {
  Build(R"({"name": "GD", "components": [{"type": "UIGrid", "fields": {"cellWidth": 80}}],
      "children": [)" + Item("a") + "," + Item("b") + "," + Item("c") + "]}");
  Frames(1);
  auto* grid = Get<UIGrid>("GD");
  Find("GD/a")->SetActive(false);
  // Hiding a child leaves the others where they are until a layout is asked for. The grid picks
  // the flag up in its next frame and clears it, which the last check confirms.
  grid->repositionNow = true;
  Frames(1);
  EXPECT_FLOAT_EQ(Find("GD/b")->transform().localPosition.x, 0);
  EXPECT_FLOAT_EQ(Find("GD/c")->transform().localPosition.x, 80);
  // The index counts visible children: with a hidden, b is 0 and c is 1.
  EXPECT_EQ(grid->GetIndex(Find("GD/c")), 1);
  EXPECT_FALSE(grid->repositionNow);
}

TEST_F(LayoutTest, SmoothGridSpringsItsChildrenIntoPlace) {
  Build(R"({"name": "GD", "components": [{"type": "UIGrid", "fields": {"cellWidth": 80, "animateSmoothly": true}}],
      "children": [)" + Item("a") + "," + Item("b") + "]}");
  // Two frames are enough to start the spring but not to finish it, so b must be strictly between
  // its start at 0 and its cell at 80.
  Frames(2);
  EXPECT_GT(Find("GD/b")->transform().localPosition.x, 0);
  EXPECT_LT(Find("GD/b")->transform().localPosition.x, 80);
  Frames(60);
  // A float-equal check, not a near one: the spring has to end on the target itself instead of
  // stopping a little short of it.
  EXPECT_FLOAT_EQ(Find("GD/b")->transform().localPosition.x, 80);
}

TEST_F(LayoutTest, TableSizesRowsAndColumnsByTheirWidgets) {
  // The first column is as wide as its widest cell, a at 100 against c at 80, and the padding of 5
  // and 10 goes on both sides of each cell.
  Build(R"({"name": "TB", "components": [{"type": "UITable", "fields": {"columns": 2, "padding": [5, 10]}}],
      "children": [)" + Item("a", 100, 40) + "," + Item("b", 50, 60) + "," + Item("c", 80, 20) + "]}");
  Frames(1);
  // a: left edge 5, top -10 (centre pivot: x 55, y -30); b after a's column of 100 + 2 x 5.
  EXPECT_FLOAT_EQ(Find("TB/a")->transform().localPosition.x, 55);
  EXPECT_FLOAT_EQ(Find("TB/a")->transform().localPosition.y, -30);
  // The second column starts at 110; b then adds its left padding of 5 and half its own width of
  // 50.
  EXPECT_FLOAT_EQ(Find("TB/b")->transform().localPosition.x, 110 + 5 + 25);
  // Cells line up by their tops: b's top is at -10 like a's, and half of its height of 60 puts the
  // centre at -40.
  EXPECT_FLOAT_EQ(Find("TB/b")->transform().localPosition.y, -40);
  // Second row below the tallest of the first (60 + 2 x 10).
  EXPECT_FLOAT_EQ(Find("TB/c")->transform().localPosition.x, 45);
  // The second row starts at -80; top padding of 10 and half of c's height of 20 give -100.
  EXPECT_FLOAT_EQ(Find("TB/c")->transform().localPosition.y, -80 - 10 - 10);
}

TEST_F(LayoutTest, ResetAndDragAmountPlaceTheWindowOverTheContent) {
  BuildList();
  // Content spans x -50..450; the window -100..100 starts at the content's left.
  sv->ResetPosition();
  // The content's left edge at -50 has to meet the window's left edge at -100, so the panel moves
  // by -50 and the clip region by +50.
  EXPECT_NEAR(PanelX(), -50, 1e-3);
  EXPECT_NEAR(Get<UIPanel>("SV")->clipOffset.x, 50, 1e-3);
  // The content is 500 wide and the window 200, which leaves 300 units to travel. Amount 1 is
  // therefore -50 - 300 = -350, and one half is -50 - 150 = -200.
  sv->SetDragAmount(1, 0);
  EXPECT_NEAR(PanelX(), -350, 1e-3);
  EXPECT_NEAR(sv->DragAmount().x, 1, 1e-4);
  sv->SetDragAmount(0.5f, 0);
  EXPECT_NEAR(PanelX(), -200, 1e-3);
}

TEST_F(LayoutTest, ScrollBarAndViewFollowEachOther) {
  // Built before the list, whose "../Bar" path names it as a sibling of SV.
  Build(R"({"name": "Bar", "components": [{"type": "UIProgressBar", "fields": {"value": 0}}]})");
  BuildList(R"(, "horizontalScrollBar": "../Bar")");
  auto* bar = Get<UIProgressBar>("Bar");
  EXPECT_EQ(sv->horizontalScrollBar(), bar);
  // Goes one way, from bar to view. The last step sets the view and reads the bar, so both
  // directions are covered.
  bar->SetValue(1);
  EXPECT_NEAR(PanelX(), -350, 1e-3);
  bar->SetValue(0);  // "the scroll bar to 0": the start of the list
  EXPECT_NEAR(PanelX(), -50, 1e-3);
  // Must reach the bar without a frame in between, as its value is read at once.
  sv->SetDragAmount(0.5f, 0);
  EXPECT_NEAR(bar->value(), 0.5f, 1e-4);
}

TEST_F(LayoutTest, DraggingPastTheStartSpringsBackEvenWhilePaused) {
  BuildList();
  sv->ResetPosition();
  // With scaled time at a standstill, a spring that used it would not move and the panel would
  // stay out at the drag's end.
  eng::Time::SetTimeScale(0);  // springs run on unscaled time
  int finished = 0;
  sv->onDragFinished.Add([&] { ++finished; });
  EXPECT_TRUE(ui.Drag(Find("SV/GD/2"), {90, 0}, 3));  // 90 px = 80 units to the right
  EXPECT_EQ(finished, 1);
  // A drag that followed the finger fully would end at -50 + 80 = 30. Asking for more than half of
  // the 80 units leaves room for resistance past the edge.
  EXPECT_GT(PanelX(), -50 + 40);
  Frames(90);
  EXPECT_NEAR(PanelX(), -50, 0.02);
  // The clip offset has to come back together with the panel, or the window would end up shifted
  // on the screen.
  EXPECT_NEAR(Get<UIPanel>("SV")->clipOffset.x, 50, 0.02);
}

TEST_F(LayoutTest, ADisabledScrollViewIgnoresDrags) {
  BuildList();
  sv->ResetPosition();
  sv->SetEnabled(false);
  // The same drag is made twice, so the second one proves that the first was stopped by the
  // disabled view and not by a missed touch.
  ui.Drag(Find("SV/GD/2"), {-90, 0}, 3);
  EXPECT_NEAR(PanelX(), -50, 1e-3);
  sv->SetEnabled(true);
  ui.Drag(Find("SV/GD/2"), {-90, 0}, 3);
  Frames(60);
  // 90 pixels are 80 units, so the panel passes -100 on the drag alone. It stays short of the end
  // at -350, so nothing springs it back.
  EXPECT_LT(PanelX(), -100);
}

TEST_F(LayoutTest, SpringPanelReachesItsTargetAndReportsOnce) {
  BuildList();
  sv->ResetPosition();
  int done = 0;
  // Begin hands back the spring working on the panel's object, and the callback is added before
  // any frame runs so the finish cannot be missed.
  SpringPanel* sp = SpringPanel::Begin(sv->GetObject(), {-150, 0, 0}, 10);
  sp->onFinished.Add([&] { ++done; });
  Frames(3);
  EXPECT_LT(PanelX(), -50);
  EXPECT_GT(PanelX(), -150);
  Frames(120);
  EXPECT_FLOAT_EQ(PanelX(), -150);
  // The spring has to carry the clip offset along with the panel; moving the transform alone would
  // drag the window away.
  EXPECT_NEAR(Get<UIPanel>("SV")->clipOffset.x, 150, 1e-3);
  // Well over the frames needed are run, so a spring that kept reporting after its arrival would
  // count above one.
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(sp->Enabled());
}

// ---- Wrap content ----

class WrapTest : public mftest::UITest {
 protected:
  // Five items "A".."E", 100 apart, under a window 200 wide centred on C.
  void BuildRow(const std::string& wrapFields = "", const char* movement = "Horizontal") {
    std::string items;
    for (const char* n : {"A", "B", "C", "D", "E"}) items += std::string(items.empty() ? "" : ",") + Item(n);
    const bool horizontal = std::string(movement) == "Horizontal";
    // The clip region is centred on C, at x 200 or y -200. Restriction is off so the view may move
    // beyond the items' bounds, which wrapping needs. wrapFields has to begin with a comma when
    // given.
    Build(R"({"name": "SV", "components": [
        {"type": "UIPanel", "fields": {"clipping": "SoftClip", "baseClipRegion": )" +
          std::string(horizontal ? "[200, 0, 200, 100]" : "[0, -200, 100, 200]") + R"(}},
        {"type": "UIScrollView", "fields": {"movement": ")" +
          movement + R"(", "restrictWithinPanel": false}}],
      "children": [{"name": "Wrap", "components": [{"type": "UIWrapContent", "fields": {"itemSize": 100)" +
          wrapFields + R"(}}], "children": [)" + items + "]}]}");
    sv = Get<UIScrollView>("SV");
    wrap = Get<UIWrapContent>("SV/Wrap");
    // Added after the build but before the first frame, so the reports of the initial layout are
    // caught. An entry reads name:place:real, where place is the child's position in the row and
    // stays the same when it wraps.
    wrap->onInitializeItem.Add([this](eng::Object* item, int place, int real) {
      reports.push_back(item->Name() + ":" + std::to_string(place) + ":" + std::to_string(real));
    });
    Frames(1);
  }
  float X(const char* item) const { return Find(std::string("SV/Wrap/") + item)->transform().localPosition.x; }
  UIScrollView* sv = nullptr;
  UIWrapContent* wrap = nullptr;
  std::vector<std::string> reports;
};

// Five items of 100 make a row of 500, so an item may be up to 250 from the window's middle before
// it jumps by 500. The middle sits at 200 minus the panel's x.
TEST_F(WrapTest, ScrollingPastTheLastItemBringsTheFirstAroundWithItsRealIndex) {
  BuildRow();
  EXPECT_THAT(reports, ::testing::ElementsAre("A:0:0", "B:1:1", "C:2:2", "D:3:3", "E:4:4"));
  reports.clear();
  // The page's arrow: the spring moves the window one item on, so D is in the middle.
  SpringPanel::Begin(sv->GetObject(), {-100, 0, 0}, 13);
  Frames(60);
  // The middle is now 300. A at 0 is 300 away and jumps to 500 with real index 5; B at 100 is 200
  // away and stays, so one report is all that may come.
  EXPECT_THAT(reports, ::testing::ElementsAre("A:0:5"));
  EXPECT_FLOAT_EQ(X("A"), 500);
  EXPECT_EQ(wrap->RealIndex(Find("SV/Wrap/A")), 5);
  // Two back: E goes before the start and A returns to it.
  reports.clear();
  // The panel goes to x 100 and the middle to 100. A at 500 and E at 400 are both too far, and
  // subtracting 500 gives 0 and -100. Their order of reporting is left open.
  sv->MoveRelative({200, 0, 0});
  Frames(1);
  EXPECT_THAT(reports, ::testing::UnorderedElementsAre("A:0:0", "E:4:-1"));
  EXPECT_FLOAT_EQ(X("E"), -100);
  // A long jump wraps an item by as many rows as it takes.
  reports.clear();
  // The middle becomes 1100. E at -100 would still be out of reach at 400 after one jump, and
  // needs two to arrive at 900.
  sv->MoveRelative({-1000, 0, 0});
  Frames(1);
  for (const char* n : {"A", "B", "C", "D", "E"}) {
    const float x = X(n);
    EXPECT_GT(x, 1100 - 250 - 1) << n;
    EXPECT_LT(x, 1100 + 250 + 1) << n;
  }
  // One report for each item even where two jumps were needed: the handler hears the final place,
  // not the steps.
  EXPECT_EQ(reports.size(), 5u);
}

TEST_F(WrapTest, ABoundedListKeepsItsEnds) {
  // The limits apply to real indices, both ends included, so seven entries share five items.
  BuildRow(R"(, "minIndex": 0, "maxIndex": 6)");
  sv->MoveRelative({-100, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(X("A"), 500);  // 5 is in the list
  // The middle is 600, so both B and C are too far behind. B may become 6, but C would become 7
  // and keeps its old place outside the window.
  sv->MoveRelative({-300, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(X("B"), 600);  // 6 is the last entry
  EXPECT_FLOAT_EQ(X("C"), 200);  // 7 is past it: C stays
  // The middle is -200. A steps back from 500 to 0, while E at 400 would need index -1 and stays.
  sv->MoveRelative({800, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(X("A"), 0);  // back at the start, nothing goes before 0
  EXPECT_FLOAT_EQ(X("E"), 400);
}

TEST_F(WrapTest, AVerticalListWrapsDownwards) {
  BuildRow("", "Vertical");
  // Vertical rows run down the negative y axis, so the fifth item is at -400.
  EXPECT_FLOAT_EQ(Find("SV/Wrap/E")->transform().localPosition.y, -400);
  reports.clear();
  sv->MoveRelative({0, 100, 0});  // the window moves down by one item
  Frames(1);
  // The middle is at -300 and A, 300 above it, moves to -500. Its index still rises to 5 although
  // its y falls.
  EXPECT_THAT(reports, ::testing::ElementsAre("A:0:5"));
  EXPECT_FLOAT_EQ(Find("SV/Wrap/A")->transform().localPosition.y, -500);
}

// ---- Centre on child ----

class CenterTest : public mftest::UITest {
 protected:
  // Child 0 is the hidden row template; rows "1".."9" follow.
  void BuildPager(int rows = 9, int mmc = 1, bool restrict = true) {
    std::string children = Item("Item", 100, 100, false);
    // The row name is one more than its index in the pager: index 3 is row "4". The hidden
    // template in front does not shift this.
    for (int i = 1; i <= rows; ++i) children += "," + Item(std::to_string(i));
    Build(R"({"name": "Pager", "children": [
        {"name": "BT_Left", "position": [-300, -200, 0], "components": [{"type": "UISprite"},
          {"type": "BoxCollider", "fields": {"size": [100, 100, 0]}}]},
        {"name": "BT_Right", "position": [300, -200, 0], "components": [{"type": "UISprite"},
          {"type": "BoxCollider", "fields": {"size": [100, 100, 0]}}]},
        {"name": "SV", "components": [
          {"type": "UIPanel", "fields": {"clipping": "SoftClip", "baseClipRegion": [0, 0, 300, 100]}},
          {"type": "UIScrollView", "fields": {"movement": "Horizontal", "restrictWithinPanel": )" +
          std::string(restrict ? "true" : "false") + R"(}}],
         "children": [{"name": "GD", "components": [
            {"type": "UIGrid", "fields": {"cellWidth": 100}},
            {"type": "UICenterOnChild", "fields": {"HasPfb": true, "MMC": )" +
          std::to_string(mmc) + R"(, "springStrength": 8,
              "BT_Left": "../../BT_Left", "BT_Right": "../../BT_Right"}}],
          "children": [)" + children + "]}]}]}");
    // No frame is run here, so each test must run one before it uses the pager.
    pager = Get<UICenterOnChild>("Pager/SV/GD");
    panel = Get<UIPanel>("Pager/SV");
  }
  // Distance in panel units from the row to the middle of the window.
  float OffCentre(const std::string& row) const {
    // The row's world position is brought into the panel's own space, where the clip region is
    // given. r[0] is that region's centre in x, with the scroll offset included.
    float r[4];
    panel->FinalClipRegion(r);
    const eng::Vec3 p = panel->GetObject()->transform().InverseTransformPoint(Find("Pager/SV/GD/" + row)->transform().Position());
    return std::abs(p.x - r[0]);
  }
  UICenterOnChild* pager = nullptr;
  UIPanel* panel = nullptr;
};

TEST_F(CenterTest, CentringByIndexKeepsTheOuterItemsOut) {
  BuildPager();
  Frames(1);
  struct Case {
    int k;
    const char* row;
    int index;
  };
  // With ten children and MMC 1 the index is held to 1..7: 0 and -5 rise to 1, and 20 drops to 7.
  // The cases share one pager, so each starts from where the last one ended.
  for (const Case& c : {Case{3, "4", 3}, Case{0, "2", 1}, Case{20, "8", 7}, Case{-5, "2", 1}}) {
    pager->CenterOn(c.k);
    // Index and centred object change at the call itself; the 120 frames are for the movement.
    EXPECT_EQ(pager->index, c.index) << c.k;
    EXPECT_EQ(pager->centeredObject()->Name(), c.row) << c.k;
    Frames(120);
    EXPECT_LT(OffCentre(c.row), 0.05f) << c.k;
  }
}

TEST_F(CenterTest, ArrowsStepAndBounceAtTheEnds) {
  BuildPager();
  Frames(1);
  pager->CenterOn(0);  // index 1: the left-most item that may be centred
  Frames(120);
  int centred = 0;
  // Added after the first centring has settled, so the count starts with the arrow taps.
  pager->onCenter.Add([&](eng::Object*) { ++centred; });
  EXPECT_TRUE(ui.Tap(Find("Pager/BT_Left")));  // bounces
  Frames(120);
  EXPECT_EQ(pager->index, 1);
  EXPECT_EQ(pager->centeredObject()->Name(), "2");
  EXPECT_LT(OffCentre("2"), 0.05f);

  ui.Tap(Find("Pager/BT_Right"));
  EXPECT_EQ(pager->index, 2);
  EXPECT_EQ(pager->centeredObject()->Name(), "3");
  ui.Tap(Find("Pager/BT_Left"));
  EXPECT_EQ(pager->index, 1);
  EXPECT_EQ(pager->centeredObject()->Name(), "2");
  // One for each tap, the bounce included: it centres the same row again and reports it.
  EXPECT_EQ(centred, 3);

  pager->CenterOn(20);  // index 7 = n - 2 - MMC: the right arrow bounces
  Frames(120);
  ui.Tap(Find("Pager/BT_Right"));
  Frames(120);
  EXPECT_EQ(pager->index, 7);
  EXPECT_EQ(pager->centeredObject()->Name(), "8");
}

TEST_F(CenterTest, AnArrowWhoseRowIsHiddenDoesNothing) {
  BuildPager();
  Frames(1);
  pager->CenterOn(3);  // row "4"
  Frames(120);
  // Row "5" is the one the right arrow would go to. The pager keeps its index instead of skipping
  // on to row "6".
  Find("Pager/SV/GD/5")->SetActive(false);
  ui.Tap(Find("Pager/BT_Right"));
  EXPECT_EQ(pager->index, 3);
  EXPECT_EQ(pager->centeredObject()->Name(), "4");
}

TEST_F(CenterTest, ADragEndsCentredOnTheNearestRow) {
  BuildPager();
  Frames(1);
  pager->CenterOn(3);
  Frames(120);
  // A slow drag of one and a bit rows to the left: row "5" comes nearest the middle.
  ui.Drag(Find("Pager/SV/GD/4"), {-130, 0}, 30);
  Frames(150);
  EXPECT_EQ(pager->centeredObject()->Name(), "5");
  EXPECT_EQ(pager->index, 4);
  EXPECT_LT(OffCentre("5"), 0.05f);
  // The same distance as a quick flick carries on by its momentum.
  ui.Drag(Find("Pager/SV/GD/5"), {-130, 0}, 3);
  Frames(150);
  // The bound is loose because momentum decides the exact row, but two rows or more cannot come
  // from the drag's distance alone.
  EXPECT_GE(std::stoi(pager->centeredObject()->Name()), 7);
}

TEST_F(CenterTest, ShortListsNeverRecentre) {
  // Restriction is off so that the view's own spring back to its bounds plays no part.
  BuildPager(2, 1, false);  // 3 children = 2 x MMC + 1
  Frames(2);
  EXPECT_EQ(pager->centeredObject(), nullptr);
  ui.Drag(Find("Pager/SV/GD/1"), {-60, 0}, 3);
  Frames(30);
  EXPECT_EQ(pager->centeredObject(), nullptr);
}

}  // namespace
