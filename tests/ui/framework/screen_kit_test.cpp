// The screen kit on a screen built from a template: typed lookup and its one
// error line, the silent variants, and click handlers that hold their part
// weakly.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "support/UIFixture.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UI_Logic.h"

namespace {

using ::testing::ElementsAre;

// Counts into the test's own variables, which outlive the view.
class SPUI_Kit : public SPUI_Panel {
 public:
  void InitializeSPUI() override {}
  void Tapped() { ++*taps; }
  void TappedOn(eng::Object* go) { senders->push_back(go); }
  // Both pointers are null until the fixture sets them, and the handlers write through them
  // unchecked, so they must be set before a handler runs.
  int* taps = nullptr;
  std::vector<eng::Object*>* senders = nullptr;
};

// Not added to the screen, so it serves both as the missing view and as the foreign class of a
// click handler.
class SPUI_Other : public SPUI_Panel {
 public:
  void InitializeSPUI() override {}
  void Tapped() {}
};

class UI_Kit : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Kit";
  void InitializeUI() override {}
};

class ScreenKitTest : public mftest::UITest {
 protected:
  ScreenKitTest() {
    RegisterGameComponents();
    screen = Build(R"({"name": "UI_Kit", "children": [{"name": "Anchor", "children": [
        {"name": "Title", "components": [{"type": "UILabel"}]},
        {"name": "Button", "components": [{"type": "UISprite"}, {"type": "BoxCollider", "fields": {"size": [100, 40, 0]}}]}]}]})");
    view = screen->AddComponent<SPUI_Kit>();
    view->taps = &taps;
    view->senders = &senders;
    logic = screen->AddComponent<UI_Kit>();
    button = screen->Find("Anchor/Button");
    // Drops whatever the set-up logged, so Errors() holds only lines the test itself causes.
    log->Clear();
  }
  // Takes every line that is not Info, so a warning counts as well as an error.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log->Lines())
      if (l.level != eng::LogLevel::Info) out.push_back(l.text);
    return out;
  }
  eng::Object* screen = nullptr;
  SPUI_Kit* view = nullptr;
  UI_Kit* logic = nullptr;
  eng::Object* button = nullptr;
  int taps = 0;
  std::vector<eng::Object*> senders;
};

// Names the lookup a case makes. A component type is a template argument and cannot come from a
// table row, so label and sprite have enumerators of their own.
enum class Call { Node, Label, Sprite, OptionalNode, OptionalSprite };
struct LookupCase {
  const char* name;
  Call call;
  const char* from;  // below this path of the screen; null: the screen itself
  const char* path;
  const char* found;  // path of the object found (or of the object carrying the component); null: none
  const char* error;  // the one error line; null: none
};

class LookupTest : public ScreenKitTest, public ::testing::WithParamInterface<LookupCase> {};

// Component lookups are reduced to the object that carries the component, so each case compares
// one pointer. The log is then compared as a whole: a case with an error wants exactly that line,
// and a case without one wants none, which also covers the silent variants.
TEST_P(LookupTest, FindsOrLogsOneLineNamingTheScreenAndThePath) {
  const LookupCase& c = GetParam();
  if (c.error) ExpectError(c.error, 1);
  eng::Object* from = c.from ? screen->Find(c.from) : screen;
  // A mistyped start path would give null, and a lookup below null fails silently, so an expected
  // miss could pass for the wrong reason.
  ASSERT_NE(from, nullptr);
  eng::Object* got = nullptr;
  switch (c.call) {
    case Call::Node:
      got = view->Node(c.path, from);
      break;
    case Call::Label:
      if (auto* l = view->Widget<eng::ui::UILabel>(c.path, from)) got = l->GetObject();
      break;
    case Call::Sprite:
      if (auto* s = view->Widget<eng::ui::UISprite>(c.path, from)) got = s->GetObject();
      break;
    case Call::OptionalNode:
      got = view->OptionalNode(c.path, from);
      break;
    case Call::OptionalSprite:
      if (auto* s = view->OptionalWidget<eng::ui::UISprite>(c.path, from)) got = s->GetObject();
      break;
  }
  EXPECT_EQ(got, c.found ? screen->Find(c.found) : nullptr);
  if (c.error)
    EXPECT_THAT(Errors(), ElementsAre(c.error));
  else
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Paths start at from, but errors spell them from the screen: Nope below Anchor is reported as
// "Anchor/Nope". Anchor/Title has a label and no sprite, which makes the missing-component cases.
// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(
        LookupCase{"Node", Call::Node, nullptr, "Anchor/Title", "Anchor/Title", nullptr},
        LookupCase{"Widget", Call::Label, nullptr, "Anchor/Title", "Anchor/Title", nullptr},
        LookupCase{"BelowAnother", Call::Label, "Anchor", "Title", "Anchor/Title", nullptr},
        LookupCase{"ThroughTheParent", Call::Node, "Anchor/Button", "../Title", "Anchor/Title", nullptr},
        LookupCase{"MissingObject", Call::Node, nullptr, "Anchor/Nope", nullptr,
                   "UI_Kit: no object \"Anchor/Nope\" in the template"},
        LookupCase{"MissingObjectOfAWidget", Call::Label, nullptr, "Anchor/Nope", nullptr,
                   "UI_Kit: no object \"Anchor/Nope\" in the template"},
        LookupCase{"MissingBelowAnotherNamesThePathFromTheScreen", Call::Node, "Anchor", "Nope", nullptr,
                   "UI_Kit: no object \"Anchor/Nope\" in the template"},
        LookupCase{"MissingComponent", Call::Sprite, nullptr, "Anchor/Title", nullptr,
                   "UI_Kit: \"Anchor/Title\" has no eng::ui::UISprite"},
        LookupCase{"OptionalObjectIsSilent", Call::OptionalNode, nullptr, "Anchor/Nope", nullptr, nullptr},
        LookupCase{"OptionalComponentIsSilent", Call::OptionalSprite, nullptr, "Anchor/Title", nullptr, nullptr},
        LookupCase{"OptionalFinds", Call::OptionalSprite, "Anchor", "Button", "Anchor/Button", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Node returns null for the missing frame, and both lookups below that null return null without
// logging, so one lost object gives one line instead of three.
TEST_F(ScreenKitTest, ALookupBelowAMissingObjectSaysNothingMore) {
  ExpectError("UI_Kit: no object \"Anchor/Frame\" in the template", 1);
  eng::Object* frame = view->Node("Anchor/Frame");
  EXPECT_EQ(view->Widget<eng::ui::UILabel>("Label", frame), nullptr);
  EXPECT_EQ(view->Node("Close", frame), nullptr);
  EXPECT_THAT(Errors(), ElementsAre("UI_Kit: no object \"Anchor/Frame\" in the template"));
}

// The list is built below Anchor, so its own path Head is reported as Anchor/Pop/Head under the
// screen's name. Grid/Item is in the template, which leaves Head as the one part to miss.
TEST_F(ScreenKitTest, AWidgetDeepInTheScreenNamesTheScreenAndThePathFromItsRoot) {
  ExpectError("UI_Kit: no object \"Anchor/Pop/Head\" in the template", 1);
  Build(R"({"name": "Pop", "components": [{"type": "SPUI_PopList", "fields": {"MainBT": "Head", "Item": "Grid/Item"}}],
    "children": [{"name": "Grid", "children": [{"name": "Item"}]}]})",
        screen->Find("Anchor"));
  EXPECT_THAT(Errors(), ElementsAre("UI_Kit: no object \"Anchor/Pop/Head\" in the template"));
}

TEST_F(ScreenKitTest, TheLogicFindsItsViewOrSaysWhichIsMissing) {
  ExpectError("SPUI_Other", 1);
  EXPECT_EQ(logic->View<SPUI_Kit>(), view);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(logic->View<SPUI_Other>(), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], ::testing::StartsWith("UI_Kit: no "));
  EXPECT_THAT(Errors()[0], ::testing::HasSubstr("SPUI_Other"));
}

// Handlers add up on a button: both run on each tap, so two taps give a count of 2 and the same
// sender twice. A null button must be accepted quietly, because a failed lookup hands its null
// straight to OnClick.
TEST_F(ScreenKitTest, OnClickCallsTheMethodWithOrWithoutTheClickedObject) {
  view->OnClick(button, &SPUI_Kit::Tapped);
  view->OnClick(button, &SPUI_Kit::TappedOn);
  view->OnClick(nullptr, &SPUI_Kit::Tapped);  // its lookup has said so already
  Frames(1);
  ASSERT_TRUE(ui.Tap(button));
  ASSERT_TRUE(ui.Tap(button));
  EXPECT_EQ(taps, 2);
  EXPECT_THAT(senders, ElementsAre(button, button));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ScreenKitTest, ATapAfterThePartIsDestroyedDoesNothingAndLogsNothing) {
  view->OnClick(button, &SPUI_Kit::Tapped);
  Frames(1);
  ASSERT_TRUE(ui.Tap(button));
  // Proves the handler was live, so the unchanged count later comes from the view's end and not
  // from a missed hook-up.
  ASSERT_EQ(taps, 1);
  eng::DestroyImmediate(view);  // the view goes, the button stays
  log->Clear();
  ASSERT_TRUE(ui.Tap(button));
  ASSERT_TRUE(ui.Tap(button)) << "and once its memory is reclaimed";
  EXPECT_EQ(taps, 1);
  // Reads all lines, not Errors(), so even an Info line would fail the test.
  EXPECT_TRUE(log->Lines().empty());
}

TEST_F(ScreenKitTest, AHandlerOfAnotherPartsClassIsRefusedWithALine) {
  ExpectError("UI_Kit: the click handler for \"Anchor/Button\" is a method of ", 1);
  // The mismatch compiles and is caught at run time, as the handler is being attached, so the line
  // is there before any tap. Calling this method on a SPUI_Kit would be undefined behaviour.
  view->OnClick(button, &SPUI_Other::Tapped);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], ::testing::StartsWith("UI_Kit: the click handler for \"Anchor/Button\" is a method of "));
  Frames(1);
  ASSERT_TRUE(ui.Tap(button));
  EXPECT_EQ(eng::ui::UIEventListener::Get(button)->onClick.Count(), 0u);
}

}  // namespace
