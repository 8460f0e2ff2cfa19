// Screen views: label localisation at wake, path lookups, list helpers and
// the hero-head sort.
#include <gmock/gmock.h>

#include "config/Language.h"
#include "app/GameComponents.h"
#include "platform/template.h"
#include "support/UIFixture.h"
#include "ui/framework/SPUI_Panel.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A minimal view on top of SPUI_Panel, built on a real template, lets the tests watch what the
// base class does at wake and then call its helpers directly. The view writes texts into two
// labels during its own set-up; whichever text survives shows that localisation runs afterwards
// and which labels it touches. The remaining screen tests share that one template, while the
// sorting tests at the end call a static function and need no screen.
class SPUI_Probe : public SPUI_Panel {
 public:
  void InitializeSPUI() override {
    // Title carries a text id and Plain has id 0, so the same kind of write is overwritten in one
    // label and kept in the other.
    title = GetbyPath("Anchor/Title");
    SetLabelText(title, std::string("from the view"));
    SetLabelText(GetbyPath("Anchor/Plain"), std::string("kept"));
  }
  eng::Object* title = nullptr;
};

class SPUIPanelTest : public mftest::UITest {
 protected:
  // The probe has to be registered under its type name before Build, since the template refers to
  // it by that name. The screen holds one label for each case of localisation: on the root, with
  // an id, with id 0, and below an inactive object.
  SPUIPanelTest() {
    RegisterGameComponents();
    eng::ComponentRegistry::Register<SPUI_Probe>("SPUI_Probe");
    screen =
        Build(R"({"name": "UI_Probe", "components": [{"type": "UILabel", "fields": {"text": "root", "TextID": 1000001}},
      {"type": "SPUI_Probe"}], "children": [{"name": "Anchor", "children": [
        {"name": "Title", "components": [{"type": "UILabel", "fields": {"TextID": 1000002}}]},
        {"name": "Plain", "components": [{"type": "UILabel", "fields": {"TextID": 0}}]},
        {"name": "Off", "active": false, "children": [{"name": "Deep", "components": [{"type": "UILabel", "fields": {"TextID": 1000001}}]}]},
        {"name": "Item", "components": [{"type": "UISprite"}, {"type": "BoxCollider"}]},
        {"name": "B"}, {"name": "C"}]}]})");
    view = screen->GetComponent<SPUI_Probe>();
  }
  // The path starts below the screen's root and must lead to an object with a UILabel, as neither
  // lookup is checked for null.
  std::string TextAt(const std::string& path) { return screen->Find(path)->GetComponent<eng::ui::UILabel>()->text(); }
  eng::Object* screen = nullptr;
  SPUI_Probe* view = nullptr;
};

TEST_F(SPUIPanelTest, WakeFindsWidgetsThenLocalisesEveryLabelBelowTheRoot) {
  EXPECT_EQ(view->thisTransform, screen);
  EXPECT_EQ(TextAt("Anchor/Title"), Language::Instance.GetWord(1000002)) << "a view's text is overwritten";
  EXPECT_EQ(TextAt("Anchor/Plain"), "kept") << "text id 0 is not localised";
  EXPECT_EQ(TextAt("Anchor/Off/Deep"), Language::Instance.GetWord(1000001)) << "inactive children too";
  EXPECT_EQ(screen->GetComponent<eng::ui::UILabel>()->text(), "root") << "the root itself is not examined";
}

TEST_F(SPUIPanelTest, MissingPathsAreLoggedOnceWithTheScreenAndThePathFromItsRoot) {
  ExpectError("UI_Probe: no object \"Anchor/Nope\" in the template", 1);
  ExpectError("UI_Probe: no object \"Anchor/B/X\" in the template", 1);
  // Empties the log so that the counts below cover these lookups alone.
  log->Clear();
  EXPECT_EQ(view->GetbyPath("Anchor/Nope"), nullptr);
  EXPECT_EQ(log->Count("UI_Probe: no object \"Anchor/Nope\" in the template"), 1);
  // The lookup starts at Anchor/B, but the message must give the whole path, "Anchor/B/X", so the
  // reader can find the spot in the template.
  EXPECT_EQ(view->GetbyPath("X", screen->Find("Anchor/B")), nullptr);
  EXPECT_EQ(log->Count("UI_Probe: no object \"Anchor/B/X\" in the template"), 1);
  EXPECT_EQ(view->GetbyPath("B", screen->Find("Anchor")), screen->Find("Anchor/B"));
  // Two failed lookups give two lines; the one that succeeds adds none.
  EXPECT_EQ(log->Lines().size(), 2u);
}

// Item has siblings on both sides, one of them inactive, and all five must go. The count is read
// without running a frame, so they must leave the parent at once.
TEST_F(SPUIPanelTest, DeleteBrothersKeepsOnlyTheTemplate) {
  eng::Object* item = screen->Find("Anchor/Item");
  view->DeleteBrothers(item);
  ASSERT_EQ(screen->Find("Anchor")->ChildCount(), 1u);
  EXPECT_EQ(screen->Find("Anchor")->Child(0), item);
}

// Disabling turns off the collider and tints the sprite black; enabling turns the collider on
// again and sets the tint to white.
TEST_F(SPUIPanelTest, ButtonEnableSwitchesTheColliderAndTint) {
  eng::Object* item = screen->Find("Anchor/Item");
  view->ButtonEnable(item, false);
  EXPECT_FALSE(item->GetComponent<eng::ui::BoxCollider>()->Enabled());
  EXPECT_EQ(item->GetComponent<eng::ui::UISprite>()->color, eng::Color::Black());
  view->ButtonEnable(item, true);
  EXPECT_TRUE(item->GetComponent<eng::ui::BoxCollider>()->Enabled());
  EXPECT_EQ(item->GetComponent<eng::ui::UISprite>()->color, eng::Color::White());
}

TEST_F(SPUIPanelTest, ClickHandlersAddUpInOrderAndTransformsNormalise) {
  eng::Object* item = screen->Find("Anchor/Item");
  std::vector<int> order;
  // A second registration on the same object must add to the first, not replace it.
  view->RegisterUIButtonClick(item, [&](eng::Object*) { order.push_back(1); });
  view->RegisterUIButtonClick(item, [&](eng::Object*) { order.push_back(2); });
  Frames(1);
  ASSERT_TRUE(ui.Tap(item));
  EXPECT_THAT(order, ElementsAre(1, 2));
  // Position, scale and rotation all start away from their neutral values, so each reset is really
  // observed.
  item->transform().localPosition = {3, 4, 5};
  item->transform().localScale = {2, 2, 2};
  item->transform().localEulerAngles = {0, 0, 30};
  view->NormalizeTransform(item);
  EXPECT_EQ(item->transform().localPosition, (eng::Vec3{0, 0, 0}));
  EXPECT_EQ(item->transform().localScale, (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(item->transform().localEulerAngles, (eng::Vec3{0, 0, 0}));
}

// Hero heads: strength first, then up to five formation heads to the front.
UIHeroHead Head(int id, int fc, bool inFormation = false) {
  UIHeroHead h;
  h.id = id;
  h.fc = fc;
  h.inFormation = inFormation;
  return h;
}
// Reduces the heads to their ids, so an expected order can be written as a plain list of numbers.
std::vector<int> Ids(const std::vector<UIHeroHead>& v) {
  std::vector<int> out;
  for (const auto& h : v) out.push_back(h.id);
  return out;
}

// One sorting case: the heads going in and the ids expected out. The name also becomes the test's
// name.
struct BubbleCase {
  const char* name;
  std::vector<UIHeroHead> in;
  std::vector<int> out;
};
class BubbleTest : public ::testing::TestWithParam<BubbleCase> {};

TEST_P(BubbleTest, Sorts) {
  // Bubble sorts in place, and the parameter is const and so needs a copy.
  auto list = GetParam().in;
  SPUI_Panel::Bubble(list);
  EXPECT_THAT(Ids(list), ElementsAreArray(GetParam().out));
}

// Strengths 5, 9, 5, 7 give ids 2, 4, 1, 3: heads 1 and 3 tie and keep their input order. With
// formation, strength alone gives 1, 3, 4, 2; then 4 and 2 move to the front in that order. In the
// last case heads 3 to 8 are all in formation, but only 3 to 7 move up, and 8 stays last with its
// strength of 10.
INSTANTIATE_TEST_SUITE_P(Cases, BubbleTest,
                         ::testing::Values(BubbleCase{"empty", {}, {}}, BubbleCase{"one", {Head(1, 5)}, {1}},
                                           BubbleCase{"by strength, ties keep order",
                                                      {Head(1, 5), Head(2, 9), Head(3, 5), Head(4, 7)},
                                                      {2, 4, 1, 3}},
                                           BubbleCase{"formation first, in strength order",
                                                      {Head(1, 90), Head(2, 10, true), Head(3, 50), Head(4, 30, true)},
                                                      {4, 2, 1, 3}},
                                           BubbleCase{"a sixth formation head stays behind",
                                                      {Head(1, 99), Head(2, 98), Head(3, 60, true), Head(4, 50, true),
                                                       Head(5, 40, true), Head(6, 30, true), Head(7, 20, true),
                                                       Head(8, 10, true)},
                                                      {3, 4, 5, 6, 7, 1, 2, 8}}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may not hold spaces or commas, so each such character
                           // becomes "_"; names must still differ after that. The cast matters
                           // because isalnum is undefined for negative char values.
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
