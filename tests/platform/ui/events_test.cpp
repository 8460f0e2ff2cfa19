// Pointer events through the real input path: which widget a touch reaches,
// the order of press, drag, drop and click, and handler lists.
#include <gmock/gmock.h>

#include "support/UIFixture.h"

using ::testing::ElementsAre;
using namespace eng::ui;

namespace {

// Sends mouse and touch input through the UI cameras and checks which widgets answer and in what
// order. A typical test builds objects from JSON, hooks their listeners with Watch, runs a frame
// and then moves the pointer through the ui driver or eng::Input. Watch appends the events of the
// watched objects to one shared journal, so the order between two widgets, such as drop and drag
// end, can be compared as well. Drag movements are also summed up in dragged. The handler list
// types are tested on their own, without any input.
class EventsTest : public mftest::UITest {
 protected:
  // A button: a sprite of 100 x 60 with a collider, at a local position.
  eng::Object* Button(const std::string& name, float x, float y, int depth = 0, eng::Object* parent = nullptr) {
    return Build(R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + "," + std::to_string(y) +
                     R"(, 0], "components": [
        {"type": "UISprite", "fields": {"width": 100, "height": 60, "depth": )" +
                     std::to_string(depth) + R"(}},
        {"type": "BoxCollider", "fields": {"size": [100, 60, 0]}}]})",
                 parent);
  }
  // Journals every event of the object's listener as "<name>.<event>".
  void Watch(eng::Object* obj) {
    auto* l = UIEventListener::Get(obj);
    // Copied into the handlers by value, since they run long after this call has returned.
    const std::string n = obj->Name();
    l->onPress.Add([this, n](eng::Object*, bool down) { journal.push_back(n + (down ? ".press" : ".release")); });
    l->onClick.Add([this, n](eng::Object*) { journal.push_back(n + ".click"); });
    l->onDragStart.Add([this, n](eng::Object*) { journal.push_back(n + ".dragStart"); });
    l->onDrag.Add([this, n](eng::Object*, eng::Vec2 d) {
      journal.push_back(n + ".drag");
      dragged = dragged + d;
    });
    l->onDragEnd.Add([this, n](eng::Object*) { journal.push_back(n + ".dragEnd"); });
    // A drop is journaled by the widget that receives it, with the dragged object's name after the
    // colon: "Slot.drop:Head" means Head was let go over Slot.
    l->onDrop.Add([this, n](eng::Object*, eng::Object* what) { journal.push_back(n + ".drop:" + what->Name()); });
  }
  std::vector<std::string> journal;
  eng::Vec2 dragged{};
};

TEST_F(EventsTest, TapDeliversPressReleaseThenClick) {
  eng::Object* ok = Button("OK", 0, 0);
  Watch(ok);
  Frames(1);
  const auto pt = ui.ScreenPointOf(ok);
  ASSERT_TRUE(pt);
  EXPECT_FLOAT_EQ(pt->x, 640);  // the root's origin is the screen's middle
  EXPECT_FLOAT_EQ(pt->y, 360);
  EXPECT_TRUE(ui.Tap(ok));
  EXPECT_THAT(journal, ElementsAre("OK.press", "OK.release", "OK.click"));
}

TEST_F(EventsTest, TouchesGoToTheColliderUnderThePointerOnly) {
  // 100 virtual units = 112.5 screen pixels; the button spans x 583.75..696.25.
  eng::Object* ok = Button("OK", 0, 0);
  Watch(ok);
  Frames(1);
  ui.TapAt({700, 360});  // just outside
  EXPECT_TRUE(journal.empty());
  // The height of 60 units is 67.5 pixels, so the button spans y 326.25 to 393.75 and 392 is just
  // inside.
  ui.TapAt({695, 392});  // inside, near the corner
  EXPECT_THAT(journal, ElementsAre("OK.press", "OK.release", "OK.click"));
}

TEST_F(EventsTest, DisabledColliderHiddenObjectAndCoveringBlockerTakeNoTap) {
  eng::Object* ok = Button("OK", 0, 0);
  Watch(ok);
  Frames(1);

  ok->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(ui.Tap(ok));
  ok->GetComponent<BoxCollider>()->SetEnabled(true);

  ok->SetActive(false);
  // Taps the bare screen position where the button was, so the result does not depend on aiming at
  // a hidden object.
  ui.TapAt({640, 360});
  ok->SetActive(true);
  EXPECT_TRUE(journal.empty());

  // A full-screen blocker drawn above the button takes the tap.
  eng::Object* blocker = Build(R"({"name": "Mask", "components": [
      {"type": "UIPanel", "fields": {"depth": 50}},
      {"type": "UIWidget", "fields": {"width": 2000, "height": 2000}},
      {"type": "BoxCollider", "fields": {"size": [2000, 2000, 0]}}]})");
  // The blocker is watched too, to show that it receives the tap itself and the tap is not simply
  // lost.
  Watch(blocker);
  Frames(1);
  // The button has not changed, but the panel of depth 50 lies above it, so the tap aimed at the
  // button misses it.
  EXPECT_FALSE(ui.Tap(ok));
  EXPECT_THAT(journal, ElementsAre("Mask.press", "Mask.release", "Mask.click"));
  journal.clear();
  blocker->SetActive(false);
  EXPECT_TRUE(ui.Tap(ok));
  EXPECT_THAT(journal, ElementsAre("OK.press", "OK.release", "OK.click"));
}

TEST_F(EventsTest, HigherDepthWinsThenLaterInTheTree) {
  eng::Object* low = Button("Low", 0, 0, 5);
  eng::Object* high = Button("High", 0, 0, 9);
  Button("Same", 0, 0, 9);  // same depth as High, later in the tree
  Frames(1);
  EXPECT_EQ(ui.HitAt({640, 360})->Name(), "Same");
  // Written straight to the field with no frame in between: the next hit test must already use the
  // new depth.
  high->GetComponent<UISprite>()->depth = 10;
  EXPECT_EQ(ui.HitAt({640, 360}), high);
  high->SetActive(false);
  Find("Same")->SetActive(false);
  // With both upper buttons inactive, the lowest one at the same place gets the hit.
  EXPECT_EQ(ui.HitAt({640, 360}), low);
}

TEST_F(EventsTest, DragStartsPastTheThresholdAndDropsOnTheWidgetUnderThePointer) {
  eng::Object* slot = Button("Slot", 0, 0);
  eng::Object* head = Button("Head", -300, 0);
  Watch(slot);
  Watch(head);
  Frames(1);
  EXPECT_TRUE(ui.DragTo(head, slot, 4));
  // Guards the indexing and the end() - 3 below, which need that many entries.
  ASSERT_GE(journal.size(), 6u);
  EXPECT_EQ(journal[0], "Head.press");
  EXPECT_EQ(journal[1], "Head.dragStart");
  EXPECT_EQ(journal[2], "Head.drag");
  // The target hears of the drop before the dragged widget hears that its drag ended, and the
  // release comes last. A handler for the drag end can thus rely on the drop having been handled.
  EXPECT_THAT(std::vector<std::string>(journal.end() - 3, journal.end()),
              ElementsAre("Slot.drop:Head", "Head.dragEnd", "Head.release"));
  // No click after a drag, and the drags add up to the whole movement.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Head.click"), 0);
  // Movements are reported in screen pixels: 300 units at 1.125 pixels each make 337.5. The part
  // moved before the drag began is included, or the sum would fall short.
  EXPECT_NEAR(dragged.x, 300 * 1.125, 0.01);
  EXPECT_NEAR(dragged.y, 0, 0.01);
}

TEST_F(EventsTest, SmallMovesStillClick) {
  eng::Object* ok = Button("OK", 0, 0);
  Watch(ok);
  Frames(1);
  ui.Press(ok);
  ui.MoveTo(ui.Pointer() + eng::Vec2{4, 0});  // below the 5-pixel drag threshold
  ui.Release();
  EXPECT_THAT(journal, ElementsAre("OK.press", "OK.release", "OK.click"));
  journal.clear();
  ui.Press(ok);
  // Twenty pixels pass the threshold and start a drag. Coming back to the starting point does not
  // undo that, so the release gives no click.
  ui.MoveTo(ui.Pointer() + eng::Vec2{0, 20});
  ui.MoveTo(ui.Pointer() - eng::Vec2{0, 20});  // back over the button
  ui.Release();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "OK.click"), 0);
  EXPECT_EQ(journal.back(), "OK.release");
}

TEST_F(EventsTest, ReleaseOffThePressedWidgetDoesNotClick) {
  eng::Object* ok = Button("OK", 0, 0);
  Watch(ok);
  Frames(1);
  ui.Press(ok);
  // The move and the release are queued together with no frame between them, and the frames below
  // work through them.
  eng::Input::MoveMouse({10, 10});
  eng::Input::ReleaseMouse(0);
  Frames(2);
  EXPECT_EQ(journal.front(), "OK.press");
  // The release still goes to the widget that was pressed, although the pointer is far away.
  // Without it, a button could stay in its pressed state.
  EXPECT_EQ(journal.back(), "OK.release");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "OK.click"), 0);
}

TEST_F(EventsTest, TouchesWorkLikeTheMouse) {
  eng::Object* ok = Button("OK", 0, 0);
  Watch(ok);
  Frames(1);
  // The touch begins and ends before a frame has run. It must not vanish: the press comes in the
  // first frame, the release and click in the second.
  eng::Input::BeginTouch(3, {640, 360});
  eng::Input::EndTouch(3, {640, 360});  // ends a frame later
  Frames(1);
  EXPECT_THAT(journal, ElementsAre("OK.press"));
  Frames(1);
  EXPECT_THAT(journal, ElementsAre("OK.press", "OK.release", "OK.click"));
}

TEST_F(EventsTest, PointerOverUIAndHover) {
  eng::Object* ok = Button("OK", 0, 0);
  Watch(ok);
  // Watch does not journal hovering, so it is hooked here separately.
  UIEventListener::Get(ok)->onHover.Add([this](eng::Object*, bool over) { journal.push_back(over ? "in" : "out"); });
  Frames(1);
  // Starts away from the button, so that the later move onto it is a real entry.
  eng::Input::MoveMouse({10, 10});
  Frames(1);
  EXPECT_FALSE(UICamera::IsPointerOverUI());
  eng::Input::MoveMouse({640, 360});
  Frames(1);
  EXPECT_TRUE(UICamera::IsPointerOverUI());
  EXPECT_EQ(UICamera::HoveredObject(), ok);
  eng::Input::MoveMouse({10, 10});
  Frames(1);
  // Moving the pointer without pressing gives the two hover events and none of those hooked by
  // Watch.
  EXPECT_THAT(journal, ElementsAre("in", "out"));
  EXPECT_EQ(UICamera::HoveredObject(), nullptr);
}

TEST_F(EventsTest, WidgetsOutsideAClippingPanelTakeNoTouch) {
  // Out spans x 260 to 340, well beyond the 200-wide clip region. Its collider is still enabled
  // there, so the clip alone has to refuse the tap.
  Build(R"({"name": "SV", "components": [
      {"type": "UIPanel", "fields": {"clipping": "SoftClip", "baseClipRegion": [0, 0, 200, 100]}}],
    "children": [
      {"name": "In", "components": [{"type": "UISprite", "fields": {"width": 80, "height": 80}},
                                    {"type": "BoxCollider", "fields": {"size": [80, 80, 0]}}]},
      {"name": "Out", "position": [300, 0, 0],
       "components": [{"type": "UISprite", "fields": {"width": 80, "height": 80}},
                      {"type": "BoxCollider", "fields": {"size": [80, 80, 0]}}]}]})");
  Frames(1);
  EXPECT_TRUE(ui.Tap(Find("SV/In")));
  EXPECT_FALSE(ui.Tap(Find("SV/Out")));
}

TEST_F(EventsTest, EveryClippingAncestorCutsTouchesNotOnlyTheNearest) {
  // A wide inner list inside a small outer frame: the inner clip alone would
  // let the row at x 300 take taps.
  Build(R"({"name": "Outer", "components": [
      {"type": "UIPanel", "fields": {"clipping": "SoftClip", "baseClipRegion": [0, 0, 200, 100]}}],
    "children": [{"name": "Inner", "components": [
      {"type": "UIPanel", "fields": {"depth": 1, "clipping": "SoftClip", "baseClipRegion": [0, 0, 2000, 1000]}}],
      "children": [
        {"name": "In", "components": [{"type": "UISprite", "fields": {"width": 80, "height": 80}},
                                      {"type": "BoxCollider", "fields": {"size": [80, 80, 0]}}]},
        {"name": "Out", "position": [300, 0, 0],
         "components": [{"type": "UISprite", "fields": {"width": 80, "height": 80}},
                        {"type": "BoxCollider", "fields": {"size": [80, 80, 0]}}]}]}]})");
  Watch(Find("Outer/Inner/In"));
  Watch(Find("Outer/Inner/Out"));
  Frames(1);
  EXPECT_FALSE(ui.Tap(Find("Outer/Inner/Out")));
  // A clipped widget still has a screen point, which is dereferenced here. The hit test at that
  // point finds nothing at all, not the panels behind it either.
  EXPECT_EQ(ui.HitAt(*ui.ScreenPointOf(Find("Outer/Inner/Out"))), nullptr);
  EXPECT_TRUE(ui.Tap(Find("Outer/Inner/In")));
  // The journal holds nothing from Out, so the refused tap left no stray press or release behind.
  EXPECT_THAT(journal, ElementsAre("In.press", "In.release", "In.click"));
}

TEST_F(EventsTest, HandlerListsAddAndRemoveOneByOne) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Without a key, the returned number is the handle for removing the handler later.
  const uint64_t a = ev.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  ev.Add({this, "b"}, [&](int v) { calls.push_back("b" + std::to_string(v)); });
  // Adding under a key already in use does not replace the earlier handler; both are called.
  ev.Add({this, "b"}, [&](int v) { calls.push_back("b2-" + std::to_string(v)); });
  ev(1);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "b2-1"));
  calls.clear();
  EXPECT_TRUE(ev.Remove({this, "b"}));  // the last one with the key
  EXPECT_TRUE(ev.Remove(a));
  // Removing the same handler a second time reports false and does no harm.
  EXPECT_FALSE(ev.Remove(a));
  ev(2);
  // This "b2" is the first keyed handler called with 2. The second one, had it stayed, would have
  // written "b2-2".
  EXPECT_THAT(calls, ElementsAre("b2"));
  // "Remove, then add" keeps one registration however often it runs.
  for (int i = 0; i < 3; ++i) {
    // On the first pass there is nothing to remove, and the call must simply do nothing.
    ev.Remove({this, "once"});
    ev.Add({this, "once"}, [&](int) { calls.push_back("once"); });
  }
  calls.clear();
  ev(3);
  EXPECT_THAT(calls, ElementsAre("b3", "once"));
}

TEST_F(EventsTest, AResultEventGivesTheLastHandlersResultOrNothing) {
  ResultEvent<int> ev;
  EXPECT_EQ(ev(), std::nullopt) << "no handler, no result";
  std::vector<int> calls;
  const uint64_t first = ev.Add([&] { calls.push_back(1); return 10; });
  ev.Add([&] { calls.push_back(2); return 20; });
  // The first handler's 10 is discarded in favour of the 20 from the handler added last.
  EXPECT_EQ(ev(), 20);
  EXPECT_THAT(calls, ElementsAre(1, 2)) << "every handler runs, in order";
  EXPECT_TRUE(ev.Remove(first));
  // Drops the handler that is still registered, after which the event answers like one that never
  // had any.
  ev.Clear();
  EXPECT_EQ(ev(), std::nullopt);
}

TEST_F(EventsTest, HandlersMayRemoveOthersAndDestroyTheirObjectDuringAClick) {
  eng::Object* ok = Button("OK", 0, 0);
  auto* l = UIEventListener::Get(ok);
  std::vector<std::string> calls;
  // Declared ahead of the first handler, which captures it by reference. It gets its real value
  // when the second handler is added below, before any click can happen.
  uint64_t second = 0;
  l->onClick.Add([&](eng::Object* go) {
    calls.push_back("first");
    l->onClick.Remove(second);  // still called this time
    eng::DestroyImmediate(go);  // the box closes its own button
  });
  second = l->onClick.Add([&](eng::Object*) { calls.push_back("second"); });
  Frames(1);
  EXPECT_TRUE(ui.Tap(ok));
  // The call in progress goes on with the handlers it started with, so neither the removal nor the
  // destruction of the object that owns the list cuts it short.
  EXPECT_THAT(calls, ElementsAre("first", "second"));
  Frames(2);  // memory reclaimed safely
  EXPECT_EQ(Find("OK"), nullptr);
}

TEST_F(EventsTest, AHandlerThatThrowsIsLoggedAndTheFrameGoesOn) {
  // Two taps each make the click handler throw once, so the error is expected twice.
  ExpectError("pointer event on 'OK': boom", 2);
  eng::Object* ok = Button("OK", 0, 0);
  int after = 0;
  UIEventListener::Get(ok)->onClick.Add([](eng::Object*) { throw std::runtime_error("boom"); });
  Frames(1);
  ui.Tap(ok);
  UIEventListener::Get(ok)->onPress.Add([&](eng::Object*, bool) { ++after; });
  ui.Tap(ok);
  EXPECT_TRUE(log->Contains("boom"));
  // Added after the first tap, the handler counts the press and the release of the second one,
  // which shows that input still works after an exception.
  EXPECT_EQ(after, 2);
}

}  // namespace

namespace {

TEST_F(EventsTest, ACollapsedColliderTakesNoTap) {
  eng::Object* below = Button("Below", 0, 0);
  // Depth 5 puts this above the other button, so it would win the tap if its collapsed collider
  // were wrongly counted as hit.
  eng::Object* collapsed = Button("Collapsed", 0, -100, 5);
  // A scale of zero cannot be inverted, so there is no way back from a screen point to the
  // collider's own coordinates. The hit test has to treat such a collider as not there.
  collapsed->transform().localScale = {1, 0, 1};  // a closed pop-up list
  Frames(1);
  Watch(below);
  Watch(collapsed);
  EXPECT_TRUE(ui.Tap(below));
  EXPECT_THAT(journal, ElementsAre("Below.press", "Below.release", "Below.click"));
  // Restoring the scale makes the collider usable again, so the collapse leaves no lasting mark.
  collapsed->transform().localScale = {1, 1, 1};
  EXPECT_TRUE(ui.Tap(collapsed));
}

}  // namespace
