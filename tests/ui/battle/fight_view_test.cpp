// The fight display's view on its shipped template, under the interface root
// of a running client, frames stepped one by one: the labels and bars, the
// score labels, the formation highlight, the signal-bomb count, the
// two-button box, the backpack flash, the hero chooser and its slide, the
// helicopter panel (button states, countdown, fuel marks, the locked
// automatic-attack toggle); and the reload ring on its own template.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "battle/units/FloatText.h"
#include "config/Language.h"
#include "core/Main.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "support/ScreenFixture.h"
#include "ui/battle/SPUI_Fight.h"
#include "ui/battle/SPUI_FightReload.h"
#include "ui/framework/UIManager.h"

namespace {

using eng::Color;
using eng::Object;
using namespace eng::ui;
using ::testing::ElementsAre;

constexpr double kFrame = 0.1;  // a coarse frame keeps the timed animations' arithmetic readable

// A null object and an object without a label both give "<no label>", so a wrong path shows up as
// a readable text mismatch and stays distinct from a label whose text is empty.
std::string TextOf(const Object* o) {
  auto* l = o ? o->GetComponent<UILabel>() : nullptr;
  return l ? l->text() : "<no label>";
}
std::string TextOf(const UILabel* l) { return l ? l->text() : "<no label>"; }
// Activity is read through the hierarchy, so an object under a hidden parent counts as hidden even
// if its own flag is on. A null object also reads as hidden.
bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }
// Reads the collider's enabled flag and nothing else: whether the object is shown is a separate
// question, which the tests ask with Shown.
bool Touchable(const Object* o) {
  auto* c = o ? o->GetComponent<BoxCollider>() : nullptr;
  return c && c->Enabled();
}
// Clear stands for "no widget"; it equals neither the black nor the white that the callers compare
// with, so a missing widget fails the check.
Color TintOf(const Object* o) {
  auto* w = o ? o->GetComponent<UIWidget>() : nullptr;
  return w ? w->color : Color::Clear();
}

// Icon and level are derived from the id, which lets the chooser test predict them: id 1003 gives
// "hero_1003" and level 3 (1003 % 100).
UIHeroHead Head(int32_t id, int32_t fc, float hp, bool inFormation, bool inThisPos = false) {
  UIHeroHead h;
  h.id = id;
  h.icon = "hero_" + std::to_string(id);
  h.level = id % 100;
  h.hp = hp;
  h.fc = fc;
  h.inFormation = inFormation;
  h.inThisPos = inThisPos;
  return h;
}

// Holds one fight display per test, made straight from its template rather than opened through the
// UI manager. `view` stays null if the template or its component is missing; the first test
// asserts on that, the others use it directly.
class FightView : public mftest::ScreenTest {
 protected:
  FightView() {
    ui->DeleteAllUI();
    Frames(1);
    screen = eng::Instantiate(std::string("UI/UIPerfab/UI_Fight"), Main::UIROOT.Get());
    view = screen ? screen->GetComponent<SPUI_Fight>() : nullptr;
    Frames(1);  // the anchor places the screen
  }

  // Paths are written from below Anchor_Center, so "LB_Kill" means Anchor_Center/LB_Kill. The
  // result goes into helpers that accept null.
  Object* At(const std::string& path) const { return screen->Find("Anchor_Center/" + path); }
  // Steps frames of kFrame until `seconds` have passed.
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }

  Object* screen = nullptr;
  SPUI_Fight* view = nullptr;
};

// ---- Set-up ----

TEST_F(FightView, TheTemplateGivesEveryWidgetAndTheViewStartsQuiet) {
  ASSERT_NE(view, nullptr);
  // The members have different pointer types; as const void* they fit one table and one loop, and
  // the name beside each tells which one the template failed to bind.
  const std::vector<std::pair<const char*, const void*>> members = {
      {"Mask", view->Mask},
      {"BT_Escape", view->BT_Escape},
      {"BT_SettingOK", view->BT_SettingOK},
      {"BT_SetFormation", view->BT_SetFormation},
      {"BT_Package", view->BT_Package},
      {"BT_SignalBomb", view->BT_SignalBomb},
      {"fText", view->fText},
      {"FR_MessageBoxTwo", view->FR_MessageBoxTwo},
      {"FR_Helicopter", view->FR_Helicopter},
      {"PB_HeliOil", view->PB_HeliOil},
      {"LB_HeliTime", view->LB_HeliTime},
      {"BT_Heli", view->BT_Heli},
      {"Heli_Arr_G", view->Heli_Arr_G},
      {"Heli_Arr_Y", view->Heli_Arr_Y},
      {"Pointer", view->Pointer},
      {"Pointer_EFT", view->Pointer_EFT},
      {"Pointer_B", view->Pointer_B},
      {"TG_HeliAuto", view->TG_HeliAuto},
      {"BT_Formation1", view->BT_Formation1},
      {"BT_Formation2", view->BT_Formation2},
      {"BT_Formation3", view->BT_Formation3},
      {"LB_KillNum", view->LB_KillNum},
      {"BT_MoneyAdd", view->BT_MoneyAdd},
      {"BT_BulletsAdd", view->BT_BulletsAdd},
      {"BT_FoodAdd", view->BT_FoodAdd},
      {"LB_RageTime", view->LB_RageTime},
      {"PB_Rage", view->PB_Rage},
      {"LB_Record_Score_W", view->LB_Record_Score_W},
      {"LB_Record_Score_Y", view->LB_Record_Score_Y},
      {"moneyPoint", view->moneyPoint},
      {"PB_Battle", view->PB_Battle},
      {"TP_ChooseM", view->TP_ChooseM},
      {"SV_Hero", view->SV_Hero},
      {"GD_Hero", view->GD_Hero},
      {"HeroItem", view->HeroItem},
      {"TG_Mask", view->TG_Mask},
      {"TA_Rage", view->TA_Rage},
  };
  for (const auto& [name, member] : members) EXPECT_NE(member, nullptr) << name;
  EXPECT_EQ(view->BT_Formation3->Name(), "2") << "a formation button's name is its index";
  EXPECT_EQ(view->Pointer_B->Parent(), view->Pointer);
  EXPECT_NE(view->Pointer_B->GetComponent<TweenScale>(), nullptr) << "the pointer's grow tween";
  EXPECT_EQ(view->TG_Mask->Parent(), view->TG_HeliAuto->GetObject());
  EXPECT_FALSE(Shown(view->BT_SignalBomb)) << "no plane offered yet";
  EXPECT_FLOAT_EQ(view->PB_Battle->value(), 0);
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
  EXPECT_FALSE(Shown(view->HeroItem)) << "the chooser's entry template stays hidden";
  EXPECT_FLOAT_EQ(view->BT_Package->Alpha(), 0) << "the backpack icon shows only while it flashes";
  // -1 means that no flash is under way. The backpack tests below see 1 while the icon fades in
  // and is held, and 0 while it fades out.
  EXPECT_EQ(view->targetAlpha, -1);
  // A start value from before any count is known. SetResInfo replaces it, which is why the bullet
  // test calls that first and measures its differences from there.
  EXPECT_EQ(view->lastBulletsCount, 10000);
  EXPECT_EQ(TextOf(At("MessageBox/BT_OK/Label")), Language::Instance.GetWord(1000001));
}

// ---- Labels, bars and marks ----

TEST_F(FightView, ResourcesRageKillsAndTheRedScreenGoWhereTheyShow) {
  // 5,000,000,000 lies above the 32-bit maximum of 2,147,483,647, so a narrowing anywhere between
  // this call and the label would print another number.
  view->SetResInfo(120, 5'000'000'000, 33, 250);
  EXPECT_EQ(TextOf(At("GD/TA_Oil/LB_Num")), "120");
  EXPECT_EQ(TextOf(At("GD/TA_Money/LB_Num")), "5000000000") << "money is 64-bit";
  EXPECT_EQ(TextOf(At("GD/TA_Food/LB_Num")), "33");
  EXPECT_EQ(TextOf(At("GD/TA_Bullets/LB_Num")), "250");
  EXPECT_EQ(view->lastBulletsCount, 250);

  view->SetBattleProgress(0.4f);
  EXPECT_FLOAT_EQ(view->PB_Battle->value(), 0.4f);
  view->UpdateOilVal(0.7f);
  EXPECT_FLOAT_EQ(view->PB_HeliOil->value(), 0.7f);

  EXPECT_FALSE(Shown(At("LB_Kill")));
  view->SetKillNum(17);
  EXPECT_TRUE(Shown(At("LB_Kill")));
  EXPECT_EQ(TextOf(At("LB_Kill")), "17");

  // PreRage(true) fills the bar and starts the pulse, SetRageProgress then sets text and fill
  // independently of each other, and PreRage(false) stops the pulse, empties the bar and restores
  // its colour.
  view->PreRage(true);
  EXPECT_TRUE(view->TA_Rage->Enabled()) << "the warning pulses";
  EXPECT_FLOAT_EQ(view->PB_Rage->fillAmount(), 1);
  view->SetRageProgress("8", 0.8f);
  EXPECT_EQ(TextOf(view->LB_RageTime), "8");
  EXPECT_FLOAT_EQ(view->PB_Rage->fillAmount(), 0.8f);
  view->SetRageProgress("", 0);
  EXPECT_EQ(TextOf(view->LB_RageTime), "");
  view->PreRage(false);
  EXPECT_FALSE(view->TA_Rage->Enabled());
  EXPECT_FLOAT_EQ(view->PB_Rage->fillAmount(), 0);
  EXPECT_EQ(view->PB_Rage->color, Color::FromBytes(6, 142, 103, 255)) << "opaque again, whatever the pulse left";

  // The view remembers the last value in isRed. The first true shows the mask, the second finds
  // nothing changed and leaves it hidden, and the false in between is what lets the third true
  // show it again.
  view->SetRedScreen(true);
  EXPECT_TRUE(Shown(view->Mask));
  view->Mask->SetActive(false);  // someone else hid it: the view only acts on a change
  view->SetRedScreen(true);
  EXPECT_FALSE(Shown(view->Mask));
  view->SetRedScreen(false);
  EXPECT_FALSE(view->isRed);
  view->SetRedScreen(true);
  EXPECT_TRUE(Shown(view->Mask));
}

TEST_F(FightView, BulletsSpentFloatUpFromTheLastCountShown) {
  // Sets 50 as the last count shown without floating a text. The next count of 47 then floats 50 -
  // 47 = 3 as "-3".
  view->SetResInfo(0, 0, 0, 50);
  view->SetBullets(47);
  EXPECT_EQ(TextOf(At("GD/TA_Bullets/LB_Num")), "47");
  ASSERT_EQ(view->fText->mList.size(), 1u);
  // The float text list holds its entries as a general widget, so the cast is needed to read the
  // text; a null result would mean that the entry is not a label.
  auto* floating = dynamic_cast<UILabel*>(view->fText->mList[0]->widget.Get());
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->text(), "-3");
  EXPECT_EQ(floating->color, Color::White()) << "colour type 0";
  EXPECT_FALSE(view->fText->mList[0]->right);

  view->SetBullets(45);
  ASSERT_EQ(view->fText->mList.size(), 2u);
  EXPECT_EQ(dynamic_cast<UILabel*>(view->fText->mList[1]->widget.Get())->text(), "-2") << "from 47, not from 50";

  view->SetBullets(-1);
  EXPECT_EQ(TextOf(At("GD/TA_Bullets/LB_Num")), "45") << "a negative count changes nothing";
  EXPECT_EQ(view->lastBulletsCount, 45);
  // An unchanged count gives a difference of 0, and the rise from 45 to 60 gives -15. Neither may
  // add an entry, yet the rise must still update the label and the last count.
  view->SetBullets(45);
  view->SetBullets(60);
  EXPECT_EQ(TextOf(At("GD/TA_Bullets/LB_Num")), "60");
  EXPECT_EQ(view->fText->mList.size(), 2u) << "nothing spent, nothing floats (no \"-0\" or \"--15\")";
  EXPECT_EQ(view->lastBulletsCount, 60);
}

TEST_F(FightView, TheScoreStartsWhiteAndSwitchesLabelOnlyWhenTheRecordFlagChanges) {
  // The calls run in this order on one view, so each row starts from the label the row before
  // left: white, switch to yellow, stay yellow, switch back to white.
  struct Call {
    int32_t score;
    bool isNew;
    bool yellow;  // shown label
  };
  const Call calls[] = {{120, false, false}, {130, true, true}, {140, true, true}, {90, false, false}};
  for (const Call& c : calls) {
    SCOPED_TRACE(c.score);
    view->ShowRecord(c.score, c.isNew);
    EXPECT_EQ(Shown(At("LB_Record_Y")), c.yellow);
    EXPECT_EQ(Shown(At("LB_Record_W")), !c.yellow);
    EXPECT_EQ(TextOf(At(c.yellow ? "LB_Record_Y" : "LB_Record_W")), std::to_string(c.score));
  }
  // The last call wrote its 90 to the white label alone, so the yellow one still holds the 140
  // from the call before it.
  EXPECT_EQ(TextOf(At("LB_Record_Y")), "140") << "the hidden label keeps its last score";
}

TEST_F(FightView, AFirstScoreThatIsARecordLeavesTheWhiteLabelAtZero) {
  // No ordinary score came before this one, so nothing has been written to the white label when
  // the view goes straight to yellow.
  view->ShowRecord(50, true);
  EXPECT_TRUE(Shown(At("LB_Record_Y")));
  EXPECT_FALSE(Shown(At("LB_Record_W")));
  EXPECT_EQ(TextOf(At("LB_Record_Y")), "50");
  EXPECT_EQ(TextOf(At("LB_Record_W")), "0");
}

TEST_F(FightView, TheHighlightedFormationShowsItsBigNumberAtItsPixelSize) {
  // Objects are indexed from 0 but sprite names count from 1: button 0 carries "SZ-1" when lit and
  // "XZ-1" when not, button 2 "SZ-3" when lit.
  auto num = [this](int i) { return At("Formations/" + std::to_string(i) + "/Num")->GetComponent<UISprite>(); };
  auto lit = [this](int i) { return Shown(At("Formations/" + std::to_string(i) + "/SP_BG")); };
  view->HIghtLightSelected(0);
  EXPECT_TRUE(lit(0));
  EXPECT_EQ(num(0)->spriteName(), "SZ-1");
  // The lit sprites differ in width, 34 for "SZ-1" and 38 for "SZ-3", so the widget has to take
  // its size from the sprite at each change. A size kept from the sprite before would stretch the
  // digit.
  EXPECT_EQ(std::pair(num(0)->Width(), num(0)->Height()), std::pair(34, 40));

  view->HIghtLightSelected(2);
  EXPECT_FALSE(lit(0));
  EXPECT_EQ(num(0)->spriteName(), "XZ-1");
  EXPECT_EQ(std::pair(num(0)->Width(), num(0)->Height()), std::pair(26, 30)) << "back to the small number's size";
  EXPECT_TRUE(lit(2));
  EXPECT_EQ(num(2)->spriteName(), "SZ-3");
  EXPECT_EQ(std::pair(num(2)->Width(), num(2)->Height()), std::pair(38, 40));
  EXPECT_FALSE(lit(1));
  EXPECT_EQ(num(1)->spriteName(), "XZ-2");
  EXPECT_EQ(view->lastChoosed, view->BT_Formation3);

  // The expected log line is announced before the call that causes it, together with how often it
  // may appear. Valid indexes are 0 to 2.
  ExpectError("UI_Fight: no formation button 3 to highlight", 1);
  view->HIghtLightSelected(3);
  EXPECT_TRUE(lit(2)) << "a bad index leaves the highlight where it was";
  EXPECT_EQ(view->lastChoosed, view->BT_Formation3);
}

TEST_F(FightView, TheBombCountLabelsTwoOrMoreAndNoneTintsTheButtonBlack) {
  // The cases share one button, so the label left by one is there when the next begins: -1 after 2
  // must clear "x2", and 3 after 0 must fill an empty label.
  struct Case {
    int32_t num;
    const char* label;
    bool black;
  };
  const Case cases[] = {{1, "", false}, {0, "", true}, {3, "x3", false}, {2, "x2", false}, {-1, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    // The tint is put back to white by hand before each case. The check therefore says that a
    // positive count leaves white alone, not that it turns a black button white again.
    view->BT_SignalBomb->GetComponent<UISprite>()->color = Color::White();
    view->SetBombCount(c.num);
    EXPECT_EQ(TextOf(view->BT_SignalBomb->Find("Label")), c.label);
    EXPECT_EQ(TintOf(view->BT_SignalBomb), c.black ? Color::Black() : Color::White());
  }
}

TEST_F(FightView, AnOfferedSignalBombIsShownTappableWithItsCount) {
  view->BT_SignalBomb->GetComponent<BoxCollider>()->SetEnabled(false);  // as a used bomb leaves it
  view->ShowSingleBomb(true, 2);
  EXPECT_TRUE(Shown(view->BT_SignalBomb));
  EXPECT_TRUE(Touchable(view->BT_SignalBomb));
  EXPECT_EQ(TextOf(view->BT_SignalBomb->Find("Label")), "x2");
  // Hiding the button still passes the count on, so the label goes from "x2" to empty, as a count
  // of 1 has no label.
  view->ShowSingleBomb(false, 1);
  EXPECT_FALSE(Shown(view->BT_SignalBomb));
  EXPECT_EQ(TextOf(view->BT_SignalBomb->Find("Label")), "");
}

TEST_F(FightView, TheFuelMarksSitAtTheFractionOfOneCallAndHalfOfIt) {
  // The three heights fit y = 108 * fraction - 33. A fraction of 0.25 gives 27 - 33 = -6, its half
  // 0.125 gives 13.5 - 33 = -19.5, and a full 1 gives 75, the top of the bar. The x stays at 18.
  view->SetHeliTag(0.25f);
  const eng::Vec3 flag = view->FR_Helicopter->Find("PB_Oil/flag")->transform().localPosition;
  const eng::Vec3 flag2 = view->FR_Helicopter->Find("PB_Oil/flag2")->transform().localPosition;
  EXPECT_FLOAT_EQ(flag.x, 18);
  EXPECT_FLOAT_EQ(flag.y, -6);
  EXPECT_FLOAT_EQ(flag2.x, 18);
  EXPECT_FLOAT_EQ(flag2.y, -19.5f);
  view->SetHeliTag(1);
  EXPECT_FLOAT_EQ(view->FR_Helicopter->Find("PB_Oil/flag")->transform().localPosition.y, 75);
}

// ---- The two-button box ----

TEST_F(FightView, TheBoxRunsTheHandlersOfItsLastShowingAndHidesAfterEither) {
  std::vector<std::string> ran;
  // `name` is captured by value because the parameter is gone by the time the box runs the
  // handler. Each run records the handler's name and the object it was given, such as
  // "cancel:BT_Cancel".
  auto handler = [&ran](std::string name) { return [&ran, name](Object* o) { ran.push_back(name + ":" + (o ? o->Name() : "none")); }; };
  // These handlers are replaced by the next showing before any tap. If the box added handlers
  // instead of replacing them, an "old" entry would turn up in `ran`.
  view->ShowMessageBox(handler("old ok"), handler("old cancel"), "first");
  view->ShowMessageBox(handler("ok"), handler("cancel"), "Leave the battle?");
  EXPECT_TRUE(Shown(view->FR_MessageBoxTwo));
  EXPECT_EQ(TextOf(At("MessageBox/L")), "Leave the battle?");
  ASSERT_TRUE(driver.Tap(At("MessageBox/BT_Cancel")));
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
  view->ShowMessageBox(handler("ok"), handler("cancel"), "again");
  ASSERT_TRUE(driver.Tap(At("MessageBox/BT_OK")));
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
  EXPECT_THAT(ran, ElementsAre("cancel:BT_Cancel", "ok:BT_OK"));

  // A handler that sets the box's handlers anew while it runs.
  int replaced = 0;
  // The outer handler stores new handlers in the box while it is itself running. If the box ran
  // its stored function in place, that assignment would destroy the closure being executed. The
  // inner handler is merely stored, so `replaced` stays 0, and the box hides after the outer one
  // returns, although that one had just shown it again.
  view->ShowMessageBox([&](Object*) { view->ShowMessageBox([&](Object*) { ++replaced; }, nullptr, "next"); }, nullptr,
                       "chain");
  ASSERT_TRUE(driver.Tap(At("MessageBox/BT_OK")));
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo)) << "the box hides after its handler";
  EXPECT_EQ(replaced, 0);
  view->HideMessageBox();
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
}

// ---- The hero chooser ----

TEST_F(FightView, TheChooserListsTheTeamFirstStrongestFirstAndMarksEachEntry) {
  // In the formation are 1004 (500) and 1003 (200), outside it 1002 (900) and 1001 (300). Hero
  // 1002 is the strongest of all, yet comes third because formation membership is compared before
  // strength.
  const std::vector<UIHeroHead> heads = {Head(1001, 300, 1, false), Head(1002, 900, 0.5f, false),
                                         Head(1003, 200, 0, true, true), Head(1004, 500, 0.25f, true)};
  auto names = [this] {
    std::vector<std::string> out;
    for (Object* c : view->HeroItem->Parent()->Children())
      if (c->ActiveSelf()) out.push_back(c->Name());
    return out;
  };
  const auto entries = view->SetHeroList(heads);
  Frames(1);
  EXPECT_THAT(names(), ElementsAre("1004", "1003", "1002", "1001")) << "the formation first, each part by strength";
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries, view->list);
  for (size_t i = 0; i < 4; ++i) {
    // Child 0 is the hidden entry template, so the entries begin at child 1. Cells are 94 units
    // apart, which puts the four entries at x = 0, 94, 188 and 282.
    Object* e = view->HeroItem->Parent()->Children()[i + 1];
    EXPECT_FLOAT_EQ(e->transform().localPosition.x, 94.0f * static_cast<float>(i)) << e->Name() << ": grid cell";
  }

  struct Expect {
    int32_t id;
    std::string level;
    float hp;
    Color portrait;
    bool chosen, inTeam;
  };
  // Health 0 turns the portrait red; 0.25 does not. The two marks are independent: inThisPos
  // drives SP_Choose and inFormation drives SP_Stu, so 1004 has the second without the first.
  const Color red{1, 0, 0, 1};
  const Expect expects[] = {{1001, "1", 1, Color::White(), false, false},
                            {1002, "2", 0.5f, Color::White(), false, false},
                            {1003, "3", 0, red, true, true},
                            {1004, "4", 0.25f, Color::White(), false, true}};
  for (const Expect& x : expects) {
    SCOPED_TRACE(x.id);
    Object* e = entries.at(x.id);
    EXPECT_EQ(e->Name(), std::to_string(x.id));
    EXPECT_TRUE(Shown(e));
    EXPECT_EQ(e->transform().localScale, (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(TextOf(e->Find("LB_Level")), x.level);
    EXPECT_FLOAT_EQ(e->Find("PG_HP")->GetComponent<UIProgressBar>()->value(), x.hp);
    auto* portrait = e->Find("SP_Hero")->GetComponent<UISprite>();
    EXPECT_EQ(portrait->spriteName(), "hero_" + std::to_string(x.id));
    EXPECT_EQ(portrait->color, x.portrait) << "a dead hero is listed, in red";
    EXPECT_EQ(e->Find("SP_Choose")->ActiveSelf(), x.chosen);
    EXPECT_EQ(e->Find("SP_Stu")->ActiveSelf(), x.inTeam);
    EXPECT_NE(e->GetComponent<BoxCollider>(), nullptr) << "the battle adds its tap to each entry";
  }
}

TEST_F(FightView, ANewListReplacesTheOldEntriesAndStartsAtTheLeftEnd) {
  std::vector<UIHeroHead> many;
  for (int32_t i = 0; i < 12; ++i) many.push_back(Head(1001 + i, 1000 - i, 1, false));
  view->SetHeroList(many);
  Frames(1);
  view->SV_Hero->horizontalScrollBar()->SetValue(1);  // scrolled to the far end
  Frames(1);
  // This is the position when scrolled to the far end, not the list's beginning. Scrolling right
  // moves the content left, so going back to the beginning must give a larger x.
  const float start = view->SV_Hero->GetObject()->transform().localPosition.x;

  const auto entries = view->SetHeroList({Head(1020, 5, 1, false), Head(1021, 9, 1, true)});
  Frames(1);
  std::vector<std::string> shown;
  // Inactive children are listed as well, marked "(off)", so an old entry that was merely hidden
  // instead of removed would show up here.
  for (Object* c : view->HeroItem->Parent()->Children()) shown.push_back(c->Name() + (c->ActiveSelf() ? "" : " (off)"));
  EXPECT_THAT(shown, ElementsAre("HeroItem (off)", "1021", "1020")) << "old entries gone, the template kept";
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_FLOAT_EQ(view->SV_Hero->horizontalScrollBar()->value(), 0);
  EXPECT_GT(view->SV_Hero->GetObject()->transform().localPosition.x, start) << "the list moved back to its start";

  EXPECT_TRUE(view->SetHeroList({}).empty());
  Frames(1);
  EXPECT_EQ(view->HeroItem->Parent()->Children().size(), 1u);
}

TEST_F(FightView, TheChooserSlidesOnTheTemplatesTweenAndASecondShowReplaysFromOffScreen) {
  Object* chooser = At("FR_ChooseM");
  std::vector<float> endedAt;
  // The callback notes the height at the moment it runs. The values -252 and -450 therefore prove
  // both that it ran and that the slide had arrived by then.
  view->OnTweenOver([&endedAt, chooser] { endedAt.push_back(chooser->transform().localPosition.y); });
  auto y = [chooser] { return chooser->transform().localPosition.y; };
  const float duration = view->TP_ChooseM->duration;  // the template's
  ASSERT_GT(duration, 0.1f);
  // Rounded up, plus one frame because the first frame after a show still stands at the start
  // position. A duration of 0.32, for example, would give ceil(6.4) + 1 = 8 frames.
  const int frames = static_cast<int>(std::ceil(duration / 0.05f)) + 1;

  view->ShowSecectMercenary(true);
  Frames(1, 0.05);
  EXPECT_FLOAT_EQ(y(), -450);
  Frames(1, 0.05);
  EXPECT_GT(y(), -450);
  EXPECT_LT(y(), -252);
  Frames(frames, 0.05);
  EXPECT_FLOAT_EQ(y(), -252);

  // The chooser is already open at -252. Asking for it again must jump to -450 and slide in once
  // more, which also adds a second -252 to `endedAt`.
  view->ShowSecectMercenary(true);
  Frames(1, 0.05);
  EXPECT_FLOAT_EQ(y(), -450) << "the slide plays again from its start";
  Frames(frames, 0.05);
  EXPECT_FLOAT_EQ(y(), -252);

  view->ShowSecectMercenary(false);
  Frames(1, 0.05);
  EXPECT_FLOAT_EQ(y(), -252);
  Frames(frames, 0.05);
  EXPECT_FLOAT_EQ(y(), -450);
  EXPECT_THAT(endedAt, ElementsAre(-252, -252, -450)) << "the callbacks run at the end of every slide";
}

// ---- The backpack flash ----

TEST_F(FightView, TheBackpackFadesInHoldsThreeSecondsAndFadesOut) {
  UISprite* icon = view->BT_Package;
  // ShowBackPack takes its first step at once, using the time of the frame just past. Stepping one
  // frame of kFrame beforehand makes that step exactly 0.1 and the values below predictable.
  Frames(1, kFrame);
  view->ShowBackPack();
  EXPECT_EQ(view->targetAlpha, 1);
  EXPECT_NEAR(icon->Alpha(), 0.1, 1e-4) << "the first step runs at once, by one frame time";
  Run(0.5);
  EXPECT_NEAR(icon->Alpha(), 0.6, 1e-4);
  // The alpha has reached 0.6 and five more steps bring it to the top. Sums of 0.1 need not land
  // on 1 exactly, so the exact colour check depends on the snap.
  Run(0.5);
  EXPECT_EQ(icon->color, Color::White()) << "snapped to opaque near the top";
  view->ShowBackPack();  // while lit: no second flash, no longer hold
  // 2.8 seconds lie inside the three-second hold and the next 0.6 go past its end, so the icon is
  // then part of the way down. The fade takes about a second, which the last 1.2 cover.
  Run(2.8);
  EXPECT_EQ(icon->Alpha(), 1) << "held";
  Run(0.6);
  EXPECT_LT(icon->Alpha(), 1) << "fading out after three seconds";
  EXPECT_GT(icon->Alpha(), 0);
  EXPECT_EQ(view->targetAlpha, 0);
  Run(1.2);
  EXPECT_EQ(icon->color, (Color{1, 1, 1, 0}));
  EXPECT_EQ(view->targetAlpha, -1) << "the flash is over";
}

TEST_F(FightView, ACallDuringTheFadeOutLightsTheBackpackForAnotherThreeSeconds) {
  UISprite* icon = view->BT_Package;
  Frames(1, kFrame);
  view->ShowBackPack();
  Run(1.0 + 3.0 + 0.4);  // in, held, part of the way out
  ASSERT_LT(icon->Alpha(), 1);
  ASSERT_GT(icon->Alpha(), 0);
  view->ShowBackPack();
  EXPECT_EQ(view->targetAlpha, 1);
  // The icon starts from a partial alpha, so one second is more than enough to reach the top.
  // Another 2.5 fit inside a fresh hold, while the remainder of the old one would have run out.
  Run(1.0);
  EXPECT_EQ(icon->Alpha(), 1);
  Run(2.5);
  EXPECT_EQ(icon->Alpha(), 1) << "a full hold again";
  Run(2.0);
  EXPECT_EQ(icon->Alpha(), 0);
  EXPECT_EQ(view->targetAlpha, -1);
  view->ShowBackPack();
  EXPECT_GT(icon->Alpha(), 0) << "a later drop starts a new flash";
}

TEST_F(FightView, TheBackpackFlashStandsStillWhileTheBattleIsPaused) {
  UISprite* icon = view->BT_Package;
  Frames(1, kFrame);
  view->ShowBackPack();
  Run(0.4);
  const float lit = icon->Alpha();
  // With a time scale of 0 the 50 frames below still run, but no scaled time passes in them, so
  // neither the alpha nor the phase may move.
  eng::Time::SetTimeScale(0);
  Run(5);
  EXPECT_EQ(icon->Alpha(), lit);
  EXPECT_EQ(view->targetAlpha, 1);
  eng::Time::SetTimeScale(1);
  Run(0.2);
  EXPECT_GT(icon->Alpha(), lit);
}

TEST_F(FightView, AFlashCutShortByHidingTheDisplayStartsAgainOnTheNextCall) {
  Frames(1, kFrame);
  view->ShowBackPack();
  Run(0.3);
  // The routine is ended before it can set targetAlpha back to -1. A view that judged by that
  // value alone would take the flash as still running and turn down each later call.
  screen->SetActive(false);  // its routines end with it
  Frames(1, kFrame);
  screen->SetActive(true);
  const float before = view->BT_Package->Alpha();
  view->ShowBackPack();
  Run(0.3);
  EXPECT_GT(view->BT_Package->Alpha(), before) << "not stuck: targetAlpha was still set";
}

// ---- The helicopter panel ----

TEST_F(FightView, TheButtonStateSetsTouchTintAndArrows) {
  struct Case {
    int32_t state;
    bool touch;
    Color tint;
    bool green, yellow;
  };
  const Case cases[] = {{0, false, Color::Black(), false, false},
                        {1, true, Color::White(), true, false},
                        {2, true, Color::White(), false, true},
                        {3, true, Color::White(), false, true},
                        {0, false, Color::Black(), false, false},
                        {7, false, Color::Black(), false, false}};  // unknown: as the state before
  // States are applied one after another to the same button, so going from 3 to 0 also proves that
  // the yellow arrow is taken away again. A time of 0 keeps the countdown hidden throughout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    view->SetButtonState(c.state, 0);
    EXPECT_EQ(Touchable(view->BT_Heli), c.touch);
    EXPECT_EQ(TintOf(view->BT_Heli), c.tint);
    EXPECT_EQ(Shown(view->Heli_Arr_G), c.green);
    EXPECT_EQ(Shown(view->Heli_Arr_Y), c.yellow);
    EXPECT_FALSE(Shown(view->LB_HeliTime->GetObject()));
  }
}

TEST_F(FightView, TheCountdownShowsWholeSecondsDownToZeroThenHides) {
  Frames(1, kFrame);
  // A part of a second is rounded up, so 4.2 starts at "5".
  view->SetButtonState(3, 4.2f);
  Object* label = view->LB_HeliTime->GetObject();
  EXPECT_EQ(view->LB_HeliTime->color, TintOf(view->Heli_Arr_G)) << "state 3 counts in the green arrow's tint";
  std::vector<std::string> seen;
  // 80 frames are 8 seconds, longer than the whole count. A text is noted when it differs from the
  // last one noted, so the list holds the sequence of changes without depending on the frame of
  // each.
  for (int frame = 0; frame < 80; ++frame) {
    const std::string now = Shown(label) ? TextOf(view->LB_HeliTime) : "hidden";
    if (seen.empty() || seen.back() != now) seen.push_back(now);
    Frames(1, kFrame);
  }
  EXPECT_THAT(seen, ElementsAre("5", "4", "3", "2", "1", "0", "hidden"));
  EXPECT_FALSE(view->IsRoutineRunning(view->routine));
}

TEST_F(FightView, ANewStateRestartsTheCountdownAndNoTimeHidesItAtOnce) {
  Frames(1, kFrame);
  view->SetButtonState(2, 10);
  Run(3);
  EXPECT_EQ(TextOf(view->LB_HeliTime), "7");
  // 2.5 is rounded up to 3 and then drops by one per whole second, so after 1.5 seconds the label
  // shows 2. A first countdown still running would write its own, higher numbers into the same
  // label.
  view->SetButtonState(1, 2.5f);
  EXPECT_EQ(TextOf(view->LB_HeliTime), "3");
  Run(1.5);
  EXPECT_EQ(TextOf(view->LB_HeliTime), "2") << "one countdown only";
  view->SetButtonState(1, 0);
  EXPECT_FALSE(Shown(view->LB_HeliTime->GetObject()));
  Run(5);
  EXPECT_FALSE(Shown(view->LB_HeliTime->GetObject())) << "the stopped countdown never shows it again";
  // Comparisons with NaN are false, so a test for "zero or less" would let it through and start a
  // count. The time must be tested for being above zero.
  view->SetButtonState(1, std::nanf(""));
  EXPECT_FALSE(Shown(view->LB_HeliTime->GetObject())) << "no time to count";

  view->SetButtonState(2, 3);
  eng::Time::SetTimeScale(0);
  Run(4);
  EXPECT_EQ(TextOf(view->LB_HeliTime), "3") << "scaled seconds: a paused battle holds the count";
  eng::Time::SetTimeScale(1);
}

TEST_F(FightView, TheCountdownTakesItsTintFromTheArrowsByState) {
  Object* clock = view->LB_HeliTime->GetObject()->Children().front();
  const Color green = TintOf(view->Heli_Arr_G), yellow = TintOf(view->Heli_Arr_Y);
  // The test tells the states apart by these two colours, so equal tints in the template would
  // make the checks below meaningless.
  ASSERT_NE(green, yellow);
  view->SetButtonState(3, 5);
  EXPECT_EQ(view->LB_HeliTime->color, green);
  // State 2 follows state 3 so that the green it shows can be recognised as a leftover. State 0
  // later leaves the yellow of state 1 in the same way and changes just the clock.
  view->SetButtonState(2, 5);
  EXPECT_EQ(view->LB_HeliTime->color, green) << "state 2 keeps the tint";
  view->SetButtonState(1, 5);
  EXPECT_EQ(view->LB_HeliTime->color, yellow);
  EXPECT_EQ(TintOf(clock), Color::White());
  view->SetButtonState(0, 5);
  EXPECT_EQ(view->LB_HeliTime->color, yellow);
  EXPECT_EQ(TintOf(clock), Color::Black()) << "the label's first child";
}

TEST_F(FightView, ALockedAutoToggleToastsOncePerTapHoweverOftenItWasShown) {
  Object* toggle = view->TG_HeliAuto->GetObject();
  EXPECT_FALSE(Shown(toggle));
  // Shown locked three times over. If each call added another tap handler to the mask, the single
  // tap below would give three toasts.
  for (int i = 0; i < 3; ++i) view->ShowAuto(true, false, 4);
  EXPECT_TRUE(Shown(toggle));
  EXPECT_TRUE(Shown(view->TG_Mask));
  EXPECT_TRUE(Touchable(view->TG_Mask));
  EXPECT_FALSE(Touchable(toggle));
  ASSERT_TRUE(driver.Tap(view->TG_Mask));
  Frames(1);
  EXPECT_THAT(Toasts(), ElementsAre(Language::Instance.GetWord(SPUI_Fight::kTextAutoLocked)));
  EXPECT_FALSE(view->TG_HeliAuto->value()) << "the tap stopped at the mask";

  // Unlocking moves the touch from the mask to the toggle: the mask stays visible, but with its
  // collider off the tap reaches the toggle beneath, and no further toast appears.
  view->ShowAuto(true, true, 4);
  EXPECT_TRUE(Shown(view->TG_Mask)) << "the mask keeps what it had";
  EXPECT_FALSE(Touchable(view->TG_Mask));
  EXPECT_TRUE(Touchable(toggle));
  ASSERT_TRUE(driver.Tap(toggle));
  EXPECT_TRUE(view->TG_HeliAuto->value());
  EXPECT_EQ(Toasts().size(), 1u);

  view->ShowAuto(false, false, 4);
  EXPECT_FALSE(Shown(toggle));
}

TEST_F(FightView, AnOpenAutoToggleOnAFreshDisplayShowsNoMask) {
  view->ShowAuto(true, true, 1);
  EXPECT_TRUE(Shown(view->TG_HeliAuto->GetObject()));
  EXPECT_FALSE(Shown(view->TG_Mask));
  EXPECT_TRUE(Touchable(view->TG_HeliAuto->GetObject()));
}

// ---- The reload ring ----

class ReloadRing : public mftest::ScreenTest {
 protected:
  // The ring comes from its own template with no parent, so these tests need nothing of the fight
  // display. `reload` is null if the template or component is missing.
  ReloadRing() {
    ring = eng::Instantiate(std::string("HpBar/FightReload"), nullptr);
    reload = ring ? ring->GetComponent<SPUI_FightReload>() : nullptr;
  }
  // One physics step a frame.
  void Steps(int n) { Frames(n, eng::Time::FixedDeltaTime()); }
  // The angle about z in degrees, kept with its sign: a half turn reads -180 and a full one -360
  // instead of wrapping to 0.
  float Rotation() const { return reload->Arror->transform().localEulerAngles.z; }

  Object* ring = nullptr;
  SPUI_FightReload* reload = nullptr;
};

TEST_F(ReloadRing, FillsInAHundredStepsTurningOnceThenFadesAndHides) {
  ASSERT_NE(reload, nullptr);
  ASSERT_NE(reload->bg, nullptr);
  ASSERT_EQ(reload->alpList.size(), 3u);
  ASSERT_NE(ring->Find("Hp"), nullptr) << "the bar's own parts stay";
  EXPECT_FALSE(reload->playing) << "idle until asked";
  // Steps that pass before Reload must not advance the counter, otherwise the first ring would
  // start partly filled.
  Steps(3);
  EXPECT_EQ(reload->i, 0);

  reload->Reload();
  EXPECT_EQ(reload->allfream, 100);
  EXPECT_FLOAT_EQ(reload->bg->fillAmount(), 1);
  EXPECT_EQ(TintOf(reload->BG), (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(TintOf(reload->Arror), Color::White());
  // The ring reads full right after Reload and first drops with this step. From here the fill is i
  // / allfream, so 1 of 100 gives 0.01 and 50 give 0.5 with half a turn.
  Steps(1);
  EXPECT_FLOAT_EQ(reload->bg->fillAmount(), 0.01f);
  Steps(49);
  EXPECT_FLOAT_EQ(reload->bg->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(Rotation(), -180) << "clockwise";
  // 99 steps are done at this point. The ring still plays and the fade tweens are still off; the
  // hundredth step ends the one and starts the others.
  Steps(49);
  EXPECT_TRUE(reload->playing);
  for (auto* t : reload->alpList) EXPECT_FALSE(t->Enabled());
  Steps(1);
  EXPECT_FALSE(reload->playing);
  EXPECT_EQ(reload->i, 100);
  EXPECT_FLOAT_EQ(reload->bg->fillAmount(), 1);
  EXPECT_FLOAT_EQ(Rotation(), -360);
  for (auto* t : reload->alpList) {
    EXPECT_TRUE(t->Enabled());
    EXPECT_FLOAT_EQ(t->to, 0);
    EXPECT_FLOAT_EQ(t->duration, 0.8f);
  }
  EXPECT_FLOAT_EQ(reload->alpList[0]->from, 0.5f) << "from the part's own alpha";
  Steps(5);
  EXPECT_LT(reload->BG->GetComponent<UIWidget>()->Alpha(), 0.5f) << "fading";
  EXPECT_TRUE(ring->ActiveSelf());
  // The hide comes half a second after filling, before the 0.8-second fade has run its length, so
  // the ring disappears while it is still fading.
  Steps(20);
  EXPECT_FALSE(ring->ActiveSelf()) << "hidden half a second after it filled";
  EXPECT_EQ(reload->i, 100);
}

TEST_F(ReloadRing, CountsStepsSoAPauseHoldsItAndANewReloadCancelsThePendingHide) {
  reload->Reload();
  Steps(30);
  eng::Time::SetTimeScale(0);
  Frames(30, 0.02);
  EXPECT_EQ(reload->i, 30) << "no physics steps while paused";
  eng::Time::SetTimeScale(1);
  Steps(70);
  EXPECT_FALSE(reload->playing);
  Steps(10);
  // The hide would fall due 25 steps after the ring filled, which is 15 steps into the 40 below. A
  // hide left pending would switch the new ring off in the middle.
  reload->Reload();  // before the hide is due
  Steps(40);
  EXPECT_TRUE(ring->ActiveSelf());
  EXPECT_TRUE(reload->playing);
  EXPECT_EQ(reload->i, 40);
  for (auto* t : reload->alpList) EXPECT_FALSE(t->Enabled()) << "the fade stopped for the new ring";
}

}  // namespace
