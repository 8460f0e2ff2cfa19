// The fight display's logic on its shipped template, opened by the screen
// manager of a running client, frames stepped one by one: the red screen on
// level time, the bullets-empty prompt, the escape box, formation editing and
// choice, the top buttons' taps under a pause, the signal bomb and the
// helicopter in and out of the wilds, the trade buttons and the trade
// screen's return, the hero chooser's entries, the aiming pointer, and the
// tutorial's own taps.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "battle/AccountVal.h"
#include "battle/BattleManager.h"
#include "config/Language.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/ScreenFixture.h"
#include "ui/battle/SPUI_Fight.h"
#include "ui/battle/UI_Fight.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Trade.h"

namespace {

using eng::Object;
using namespace eng::ui;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Run turns seconds into steps of this length. A change on screen can only be seen at the end of a
// step, so limits measured in level time allow one kFrame on top.
constexpr double kFrame = 0.1;
constexpr int32_t kPastTutorial = 200000;  // a tutorial step after every lesson of the fight

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
// ActiveInHierarchy also turns false when a parent is switched off. A null object counts as
// hidden, so an EXPECT_FALSE on it also holds when the object is missing from the template.
bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }
// Looks at the collider alone, not at whether the object is visible. No object or no collider
// reads as shut.
bool Touchable(const Object* o) {
  auto* c = o ? o->GetComponent<BoxCollider>() : nullptr;
  return c && c->Enabled();
}
// An object without a sprite gives Clear, so it passes for neither the white of an open button nor
// the black of a shut one.
eng::Color TintOf(const Object* o) {
  auto* s = o ? o->GetComponent<UISprite>() : nullptr;
  return s ? s->color : eng::Color::Clear();
}
// The placeholder keeps a missing label apart from an empty one, which the rage test expects once
// the rage is over.
std::string TextOf(const UILabel* l) { return l ? l->text() : "<no label>"; }
double LevelTime() { return eng::Time::TimeSinceLevelLoad(); }
// How often a sound has been asked for (the taps' own click sound comes with every tap).
long Played(const std::string& name) {
  const auto& played = Globals::MSoundManager->played;
  return std::count(played.begin(), played.end(), name);
}

class FightDisplay : public mftest::ScreenTest {
 protected:
  // The wild flag, the tutorial step and the resources live in singletons that outlast a test, so
  // each test sets them anew. This has to happen before Open, because the display shows the
  // amounts as soon as it opens. The four amounts differ, so a label bound to the wrong resource
  // is noticed.
  FightDisplay() {
    ui->DeleteAllUI();
    Frames(1);
    BattleManager::Instance()->IsWild = false;
    // At step 100421 or at 0 the set-formation button would open shut, and the tests that tap it
    // would fail.
    IBattleWorld::Get()->GuidanceStep(kPastTutorial);
    PlayerBasicData& basic = PlayerData::Instance()->BasicData;
    basic.Oil(40);
    basic.Money(1200);
    basic.Food(70);
    basic.Bullets(300);
  }
  // Runs after a failed assertion too, so a test that stopped at time scale 0 or in the wilds does
  // not pass that state on to the next one.
  ~FightDisplay() override {
    GameDefine::Setting_UseGuidance = useGuidance_;
    BattleManager::Instance()->IsWild = false;
    eng::Time::SetTimeScale(1);
  }

  // Opens the display and records its events.
  UI_Fight* Open() {
    // Returns null when the manager has no fight screen or the screen has no view. Callers assert
    // on the result before they touch fight or view.
    ui->AddUI<UI_Fight>();
    fight = ui->GetUI<UI_Fight>();
    view = fight ? fight->spui : nullptr;
    if (!view) return nullptr;
    // The handlers only record. pauses keeps the order of the calls, true for a pause and false
    // for a resume, so {true, false} means one pause that was taken back.
    fight->ClickPause.Add([this](bool p) { pauses.push_back(p); });
    fight->EClickEscape.Add([this] { ++escapes; });
    fight->EClicksetformation.Add([this] { ++editStarts; });
    fight->EClicksetformationok.Add([this] { ++editEnds; });
    fight->ECallHelicopter.Add([this] { ++heliCalls; });
    fight->EAutoAttack.Add([this] { ++autoTaps; });
    Frames(1);  // the anchor places the screen
    return fight;
  }
  // Rounds instead of truncating, because the quotient can fall just short of a whole number: 0.3
  // / 0.1 is slightly below 3 in doubles and would lose a frame. Run(2.2) steps 22 frames.
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  Object* BoxOK() const { return view->FR_MessageBoxTwo->Find("BT_OK"); }
  Object* BoxCancel() const { return view->FR_MessageBoxTwo->Find("BT_Cancel"); }
  std::string BoxText() const { return TextOf(view->FR_MessageBoxTwo->Find("L")->GetComponent<UILabel>()); }
  // The index counts from zero, as the formation event does: the highlight of BT_Formation3 is
  // found under Formations/2.
  bool Highlighted(int index) const { return Shown(view->thisTransform->Find("Anchor_Center/Formations/" + std::to_string(index) + "/SP_BG")); }
  // The buttons a resume opens again without a further condition, as long as the end has not
  // begun. The helicopter button is left out because it also depends on CanClickCallHelicopter.
  std::vector<Object*> TopButtons() const {
    return {view->BT_MoneyAdd,   view->BT_FoodAdd,    view->BT_BulletsAdd, view->BT_Escape,
            view->BT_SignalBomb, view->BT_Formation1, view->BT_Formation2, view->BT_Formation3};
  }

  UI_Fight* fight = nullptr;
  SPUI_Fight* view = nullptr;
  std::vector<bool> pauses;
  int escapes = 0, editStarts = 0, editEnds = 0, heliCalls = 0, autoTaps = 0;

 private:
  // Copied while the fixture is built, before a test body can change the setting, so the
  // destructor puts back the value found at the start.
  bool useGuidance_ = GameDefine::Setting_UseGuidance;
};

// ---- Start ----

TEST_F(FightDisplay, OpensOnThePlayersResourcesWithTheFormationButtonsReady) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(TextOf(view->LB_Oil), "40");
  EXPECT_EQ(TextOf(view->LB_Money), "1200");
  EXPECT_EQ(TextOf(view->LB_Food), "70");
  EXPECT_EQ(TextOf(view->LB_Bullets), "300");
  EXPECT_TRUE(Shown(view->BT_SetFormation));
  EXPECT_TRUE(Touchable(view->BT_SetFormation));
  EXPECT_FALSE(Shown(view->BT_SettingOK));
  EXPECT_FALSE(fight->setingFormation());
  EXPECT_EQ(fight->moneyPoint(), view->moneyPoint) << "the drops fly to the template's marker";
  ASSERT_NE(fight->moneyPoint(), nullptr);
  // With no report yet the hide time lies below any level time, so no hiding is pending.
  EXPECT_EQ(fight->hideTime, -100);
  EXPECT_FALSE(fight->bulletEmptyTip);
  EXPECT_TRUE(fight->hpDic.empty());
}

struct TutorialCase {
  const char* name;
  bool guidance;
  int32_t step;
  bool formationOpen;
};

class FightDisplayTutorial : public FightDisplay, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(FightDisplayTutorial, TheEarlyLessonsShutTheSetFormationButton) {
  const TutorialCase& c = GetParam();
  GameDefine::Setting_UseGuidance = c.guidance;
  // The setting and the step have to be in place before Open, since the button is checked straight
  // after opening with no later refresh.
  IBattleWorld::Get()->GuidanceStep(c.step);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Touchable(view->BT_SetFormation), c.formationOpen);
  EXPECT_EQ(TintOf(view->BT_SetFormation), c.formationOpen ? eng::Color::White() : eng::Color::Black());
}

// 100421 and 100422 sit on both sides of the limit: the first still shuts the button, the next
// opens it. With the tutorial off the step no longer counts, so even step 100 leaves the button
// open.
INSTANTIATE_TEST_SUITE_P(Steps, FightDisplayTutorial,
                         ::testing::Values(TutorialCase{"lessonStep", true, 100421, false},
                                           TutorialCase{"firstStep", true, 0, false},
                                           TutorialCase{"pastTheLesson", true, 100422, true},
                                           TutorialCase{"tutorialOff", false, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Red screen ----

struct RedCase {
  const char* name;
  std::vector<std::pair<float, int32_t>> reports;  // (fraction, hero id) in order
  bool red;
};

class FightDisplayRed : public FightDisplay, public ::testing::WithParamInterface<RedCase> {};

TEST_P(FightDisplayRed, TheScreenIsRedWhileAStoredFractionIsAboveZeroAndAtMostAHalf) {
  const RedCase& c = GetParam();
  ASSERT_NE(Open(), nullptr);
  // Fractions are kept per hero id, and a later report for the same id replaces the earlier one.
  // The screen is judged on all stored values, not on the last report alone.
  for (const auto& [value, id] : c.reports) fight->ShowRedScreen(value, id);
  EXPECT_EQ(Shown(view->Mask), c.red);
  EXPECT_EQ(view->isRed, c.red);
}

// A stored value makes the screen red when it is above 0 and at most 0.5. With 1001 at 0.5 and
// 1002 at 0.8 the first still counts, so it stays red. With 1001 going from 0.3 to 0.0 only the
// 0.0 is left, and the red goes.
INSTANTIATE_TEST_SUITE_P(
    Reports, FightDisplayRed,
    ::testing::Values(RedCase{"half", {{0.5f, 1001}}, true}, RedCase{"deadCountsForNothing", {{0.0f, 1001}}, false},
                      RedCase{"aboveHalf", {{0.51f, 1001}}, false},
                      RedCase{"anotherHeroHealthyKeepsIt", {{0.5f, 1001}, {0.8f, 1002}}, true},
                      RedCase{"aDeadHeroAfterAWoundedOne", {{0.5f, 1001}, {0.0f, 1002}}, true},
                      RedCase{"theSameHeroDied", {{0.3f, 1001}, {0.0f, 1001}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FightDisplay, TheRedScreenGoesOneToTwoSecondsOfLevelTimeAfterTheLastReport) {
  ASSERT_NE(Open(), nullptr);
  Run(0.5);  // a report at a fractional time: the hide time rounds down
  fight->ShowRedScreen(0.5f, 1001);
  const double reported = LevelTime();
  // Rounding down makes the red time vary: a report at 3.7 gives floor(5.7) = 5 and 1.3 s of red,
  // a report at 3.0 gives 5 and the full 2 s.
  EXPECT_FLOAT_EQ(fight->hideTime, std::floor(reported + 2));
  double off = -1;
  // Stops at the first frame without the mask and gives up after 40 frames, or 4 s, twice the
  // longest time allowed. A negative off means the mask was never seen to go.
  for (int i = 0; i < 40 && off < 0; ++i) {
    Frames(1, kFrame);
    if (!Shown(view->Mask)) off = LevelTime();
  }
  ASSERT_GT(off, 0) << "the red screen never went off";
  EXPECT_GE(off - reported, 1.0);
  EXPECT_LE(off - reported, 2.0 + kFrame);

  // Another hero's healthy report brings it back, because the first hero's half is still stored.
  fight->ShowRedScreen(0.8f, 1002);
  EXPECT_TRUE(Shown(view->Mask));
  // Two frames more than the longest possible red time, so the result does not depend on the
  // fraction of a second at which the report came.
  Run(2.2);
  EXPECT_FALSE(Shown(view->Mask));
}

TEST_F(FightDisplay, APausedBattleHoldsTheRedScreen) {
  ASSERT_NE(Open(), nullptr);
  fight->ShowRedScreen(0.4f, 1001);
  Run(0.5);
  eng::Time::SetTimeScale(0);
  // Fifty frames are stepped, far more than the 2 s limit, but at time scale 0 the level time
  // stands still and the hide time is not reached.
  Run(5);
  EXPECT_TRUE(Shown(view->Mask)) << "no level time passes while paused";
  eng::Time::SetTimeScale(1);
  // Together with the 0.5 s before the pause this makes 2.5 s of level time since the report, past
  // the 2 s limit.
  Run(2);
  EXPECT_FALSE(Shown(view->Mask));
}

// ---- The bullets-empty prompt ----

TEST_F(FightDisplay, BulletsRunningOutPausesOnceAndOffersTheBulletTrade) {
  ASSERT_NE(Open(), nullptr);
  fight->PointOutBulletEmpty();
  fight->PointOutBulletEmpty();
  EXPECT_THAT(pauses, ElementsAre(true)) << "one pause for the battle";
  ASSERT_TRUE(Shown(view->FR_MessageBoxTwo));
  EXPECT_EQ(BoxText(), Word(UI_Fight::kTextBulletsEmpty));
  // Guards the comparison above: if the word were missing from the table, both sides could be
  // empty and still be equal.
  ASSERT_FALSE(BoxText().empty());

  ASSERT_TRUE(driver.Tap(BoxOK()));
  Frames(1);
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
  auto* trade = ui->GetUI<UI_Trade>();
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->flag, 1);
  // The same trade type that the bullets plus button opens, so both ways lead to one trade.
  EXPECT_EQ(trade->TradeType, 4);
  EXPECT_THAT(pauses, ElementsAre(true)) << "the battle waits for the trade";

  // The trade closes back into the fight: the bar shows what was bought, the battle resumes.
  PlayerData::Instance()->BasicData.Bullets(450);
  ASSERT_TRUE(driver.Tap(trade->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
  // The same instance has to come back, not a new display: the recording handlers and the view
  // pointer belong to this one.
  EXPECT_EQ(ui->GetUI<UI_Fight>(), fight);
  EXPECT_EQ(TextOf(view->LB_Bullets), "450");
  EXPECT_THAT(pauses, ElementsAre(true, false));

  fight->PointOutBulletEmpty();
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo)) << "once per display";
}

TEST_F(FightDisplay, DecliningTheBulletTradeResumes) {
  ASSERT_NE(Open(), nullptr);
  fight->PointOutBulletEmpty();
  ASSERT_TRUE(driver.Tap(BoxCancel()));
  EXPECT_THAT(pauses, ElementsAre(true, false));
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
}

// ---- Escape ----

struct EscapeCase {
  const char* name;
  // Sets the editing flag before the box is opened. pauses and escapes below are what the whole
  // exchange must have raised by its end.
  bool editing;
  bool confirm;
  std::vector<bool> pauses;
  int escapes;
};

class FightDisplayEscape : public FightDisplay, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(FightDisplayEscape, TheEscapeBoxPausesUnlessTheFormationIsBeingEdited) {
  const EscapeCase& c = GetParam();
  ASSERT_NE(Open(), nullptr);
  fight->setingFormation(c.editing);
  // Editing pauses the battle, which shuts the button; the tutorial taps without it.
  if (c.editing)
    fight->ClickEcspe();
  else
    ASSERT_TRUE(driver.Tap(view->BT_Escape));
  ASSERT_TRUE(Shown(view->FR_MessageBoxTwo));
  EXPECT_EQ(BoxText(), Word(UI_Fight::kTextEscape));
  ASSERT_TRUE(driver.Tap(c.confirm ? BoxOK() : BoxCancel()));
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
  EXPECT_EQ(pauses, c.pauses);
  EXPECT_EQ(escapes, c.escapes);
}

// Outside editing, opening the box pauses and Cancel resumes, giving {true, false}. Leaving gives
// only {true}, because the battle resumes time in its own escape. While editing, the battle is
// already paused by the editor, so the box raises no pause and, on Cancel, no resume that would
// end the editor's pause.
INSTANTIATE_TEST_SUITE_P(Boxes, FightDisplayEscape,
                         ::testing::Values(EscapeCase{"cancel", false, false, {true, false}, 0},
                                           EscapeCase{"leave", false, true, {true}, 1},
                                           EscapeCase{"cancelWhileEditing", true, false, {}, 0},
                                           EscapeCase{"leaveWhileEditing", true, true, {}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FightDisplay, TheTutorialsEscapeLeavesAtOnceAndHidesTheBox) {
  ASSERT_NE(Open(), nullptr);
  fight->ClickEcspe();
  ASSERT_TRUE(Shown(view->FR_MessageBoxTwo));
  // Called directly, without a tap on the OK button, so it has to close the open box itself.
  fight->Escape();
  EXPECT_EQ(escapes, 1);
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
  EXPECT_THAT(pauses, ElementsAre(true)) << "the battle's escape resumes time itself";
}

// ---- Formation ----

TEST_F(FightDisplay, TheFormationEditButtonsSwapAndRefreshTheResources) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_SetFormation));
  EXPECT_TRUE(fight->setingFormation());
  EXPECT_EQ(editStarts, 1);
  EXPECT_TRUE(Shown(view->BT_SettingOK));
  EXPECT_FALSE(Shown(view->BT_SetFormation));

  PlayerData::Instance()->BasicData.Money(900);  // a switch of heroes costs money
  ASSERT_TRUE(driver.Tap(view->BT_SettingOK));
  EXPECT_FALSE(fight->setingFormation());
  EXPECT_EQ(editEnds, 1);
  EXPECT_FALSE(Shown(view->BT_SettingOK));
  EXPECT_TRUE(Shown(view->BT_SetFormation));
  // The label was filled with 1200 on opening. Leaving the editor reads the amounts again, which
  // is how the new 900 gets there.
  EXPECT_EQ(TextOf(view->LB_Money), "900");
}

TEST_F(FightDisplay, AFormationButtonRaisesItsIndexAndMovesTheHighlight) {
  ASSERT_NE(Open(), nullptr);
  // Without a handler a tap does not even move the highlight.
  fight->ChooseFormation(0);
  ASSERT_TRUE(driver.Tap(view->BT_Formation3));
  EXPECT_TRUE(Highlighted(0));
  EXPECT_FALSE(Highlighted(2));

  std::vector<int32_t> chosen;
  fight->EChooseFormation.Add([&](int32_t i) { chosen.push_back(i); });
  // The event carries the index given by the button's object name, so renaming the object in the
  // template would choose another formation.
  ASSERT_EQ(view->BT_Formation3->Name(), "2");
  ASSERT_TRUE(driver.Tap(view->BT_Formation3));
  EXPECT_THAT(chosen, ElementsAre(2));
  EXPECT_TRUE(Highlighted(2));
  EXPECT_FALSE(Highlighted(0));
  ASSERT_TRUE(driver.Tap(view->BT_Formation2));
  EXPECT_THAT(chosen, ElementsAre(2, 1));
  EXPECT_TRUE(Highlighted(1));
  EXPECT_FALSE(Highlighted(2));
}

// ---- The top buttons under a pause ----

TEST_F(FightDisplay, APauseShutsTheTopButtonsAndLeavesABlackHelicopterButtonShut) {
  ASSERT_NE(Open(), nullptr);
  // The bomb and helicopter buttons are made available first, so the checks after the pause see
  // them shut by the pause and not by their starting state.
  fight->ShowSingle(true, 2);
  fight->CanClickCallHelicopter(true);
  fight->CanClickTopButton(false);
  for (Object* b : TopButtons()) EXPECT_FALSE(Touchable(b)) << b->Name();
  EXPECT_FALSE(Touchable(view->BT_Heli));
  EXPECT_EQ(TintOf(view->BT_Heli), eng::Color::White()) << "a pause does not black the button out";
  fight->CanClickTopButton(true);
  for (Object* b : TopButtons()) EXPECT_TRUE(Touchable(b)) << b->Name();
  EXPECT_TRUE(Touchable(view->BT_Heli));

  // The tutorial shuts the helicopter button: a resume leaves it so.
  fight->CanClickCallHelicopter(false);
  EXPECT_EQ(TintOf(view->BT_Heli), eng::Color::Black());
  fight->CanClickTopButton(false);
  // Two conditions decide on the helicopter button: no pause, and permission from
  // CanClickCallHelicopter. The resume restores only the first, while BT_MoneyAdd, which has no
  // second condition, opens again.
  fight->CanClickTopButton(true);
  EXPECT_FALSE(Touchable(view->BT_Heli));
  EXPECT_TRUE(Touchable(view->BT_MoneyAdd));
  ASSERT_FALSE(driver.Tap(view->BT_Heli));
  EXPECT_EQ(heliCalls, 0);
}

TEST_F(FightDisplay, OnceTheEndHasBegunAResumeLeavesTheEscapeButtonShut) {
  ASSERT_NE(Open(), nullptr);
  fight->CanNotEcape();
  EXPECT_FALSE(Touchable(view->BT_Escape));
  // The battle's escape resumes time after it has started the end.
  fight->CanClickTopButton(true);
  // CanNotEcape outlasts a resume: CanClickTopButton(true) opens the other top buttons but must
  // pass over this one, or the player could ask to escape from a battle that is already ending.
  EXPECT_FALSE(Touchable(view->BT_Escape));
  EXPECT_TRUE(Touchable(view->BT_MoneyAdd));
  EXPECT_FALSE(driver.Tap(view->BT_Escape));
  EXPECT_FALSE(Shown(view->FR_MessageBoxTwo));
}

// ---- Trade ----

struct TradeCase {
  const char* name;
  // A pointer to member, because the cases are built before any view exists. The test resolves it
  // against the view after Open.
  Object* SPUI_Fight::*button;
  int tradeType;
};

class FightDisplayTrade : public FightDisplay, public ::testing::WithParamInterface<TradeCase> {};

TEST_P(FightDisplayTrade, APlusButtonPausesAndOpensItsTradeThatClosesBackIntoTheFight) {
  const TradeCase& c = GetParam();
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(driver.Tap(view->*c.button));
  Frames(1);
  EXPECT_THAT(pauses, ElementsAre(true));
  auto* trade = ui->GetUI<UI_Trade>();
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->TradeType, c.tradeType);
  EXPECT_EQ(trade->flag, 1);
  PlayerData::Instance()->BasicData.Oil(10);  // oil went into the trade
  ASSERT_TRUE(driver.Tap(trade->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Fight>(), fight) << "the close goes back to the fight, not the map";
  // The plus button raises the pause and the trade's close raises the resume. Without the second
  // the battle would stay stopped after the trade.
  EXPECT_THAT(pauses, ElementsAre(true, false));
  EXPECT_EQ(TextOf(view->LB_Oil), "10");
}

INSTANTIATE_TEST_SUITE_P(Goods, FightDisplayTrade,
                         ::testing::Values(TradeCase{"money", &SPUI_Fight::BT_MoneyAdd, 1},
                                           TradeCase{"food", &SPUI_Fight::BT_FoodAdd, 3},
                                           TradeCase{"bullets", &SPUI_Fight::BT_BulletsAdd, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Signal bomb ----

TEST_F(FightDisplay, ASignalBombOutsideTheWildsOnlySaysSo) {
  ASSERT_NE(Open(), nullptr);
  int fired = 0;
  // The comma expression counts the call and then returns 1. The handler's result is the number of
  // bombs left, and it drives the label and the button. Here it must not be asked at all.
  fight->ESignalBomb.Add([&] { return ++fired, 1; });
  fight->ShowSingle(true, 2);
  ASSERT_TRUE(driver.Tap(view->BT_SignalBomb));
  EXPECT_EQ(fired, 0);
  EXPECT_THAT(Toasts(), ElementsAre(Word(UI_Fight::kTextSignalBombNotWild)));
  EXPECT_TRUE(Touchable(view->BT_SignalBomb));
}

TEST_F(FightDisplay, ASignalBombInTheWildsFiresAFlareThatRisesAndGoesBack) {
  BattleManager::Instance()->IsWild = true;
  ASSERT_NE(Open(), nullptr);
  // Two bombs remain after this one, so the label goes from the x3 set by ShowSingle to x2. The
  // display takes the number from the handler and does not subtract by itself.
  fight->ESignalBomb.Add([] { return 2; });
  fight->ShowSingle(true, 3);
  ASSERT_TRUE(driver.Tap(view->BT_SignalBomb));
  EXPECT_FALSE(Touchable(view->BT_SignalBomb)) << "until the planes offer again";
  EXPECT_EQ(TextOf(view->BT_SignalBomb->Find("Label")->GetComponent<UILabel>()), "x2");
  EXPECT_EQ(Played("SoundSignalBomb"), 1);

  ResourceManager* resources = Globals::MResourceManager.Get();
  ASSERT_NE(fight->twr, nullptr);
  Object* flare = eng::FindObject("T_xinhaodan");
  ASSERT_NE(flare, nullptr);
  const eng::Vec3 start = flare->transform().Position();
  EXPECT_NEAR(start.x, -3.66f, 1e-4);
  EXPECT_NEAR(start.z, 7.92f, 1e-4);
  // The climb to height 10 takes about 20 s. After 10 s the flare is between its start and 10,
  // after 20.2 s it has arrived and is still active, and after 21.2 s it has been switched off.
  Run(10);
  EXPECT_GT(flare->transform().Position().y, start.y);
  EXPECT_LT(flare->transform().Position().y, 10);
  Run(10.2);
  EXPECT_NEAR(flare->transform().Position().y, 10, 1e-3);
  EXPECT_TRUE(flare->ActiveSelf());
  Run(1);
  EXPECT_FALSE(flare->ActiveSelf()) << "back in its pool after 21 s";
  // One entry under the effect's path shows that the flare was put back once and kept for reuse,
  // neither destroyed nor returned twice.
  EXPECT_EQ(resources->_allObj["Effects/T_xinhaodan"].size(), 1u);
}

TEST_F(FightDisplay, ASignalBombWithNoneLeftStaysShutWithoutSoundOrFlare) {
  BattleManager::Instance()->IsWild = true;
  ASSERT_NE(Open(), nullptr);
  // A negative result means that no bomb was fired. The label then keeps its x3, and neither the
  // sound nor the flare is started, but the tap has still shut the button.
  fight->ESignalBomb.Add([] { return -1; });
  fight->ShowSingle(true, 3);
  ASSERT_TRUE(driver.Tap(view->BT_SignalBomb));
  EXPECT_FALSE(Touchable(view->BT_SignalBomb));
  EXPECT_EQ(TextOf(view->BT_SignalBomb->Find("Label")->GetComponent<UILabel>()), "x3");
  EXPECT_EQ(Played("SoundSignalBomb"), 0);
  EXPECT_EQ(fight->twr, nullptr);
  EXPECT_EQ(eng::FindObject("T_xinhaodan"), nullptr);
}

// ---- Helicopter ----

TEST_F(FightDisplay, TheTutorialTapsWithoutAButton) {
  ASSERT_NE(Open(), nullptr);
  int fired = 0;
  fight->ESignalBomb.Add([&] { return ++fired, 0; });
  fight->ClickHelicopterButton();
  fight->ClickSignalBomb();
  EXPECT_EQ(heliCalls, 0);
  EXPECT_EQ(fired, 0);
  EXPECT_THAT(Toasts(), ElementsAre(Word(UI_Fight::kTextHelicopterNotWild), Word(UI_Fight::kTextSignalBombNotWild)));

  // Changed while the display is open: the wild flag is read at each tap, so the same two calls
  // that gave only toasts now raise their events.
  BattleManager::Instance()->IsWild = true;
  fight->ClickHelicopterButton();
  fight->ClickSignalBomb();
  EXPECT_EQ(heliCalls, 1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(TintOf(view->BT_SignalBomb), eng::Color::Black()) << "no bomb left";
  fight->ClickEcspe();
  EXPECT_TRUE(Shown(view->FR_MessageBoxTwo));
  // The single pause comes from the escape box. Calling the helicopter and firing the bomb do not
  // pause the battle.
  EXPECT_THAT(pauses, ElementsAre(true));
}

TEST_F(FightDisplay, TheTutorialSwapsTheHelicopterButtonsTapHandler) {
  BattleManager::Instance()->IsWild = true;
  ASSERT_NE(Open(), nullptr);
  Object* button = fight->BT_Helicopter();
  ASSERT_EQ(button, view->BT_Heli);
  fight->CanClickCallHelicopter(true);
  ASSERT_TRUE(driver.Tap(button));
  EXPECT_EQ(heliCalls, 1);

  auto& taps = UIEventListener::Get(button)->onClick;
  // Remove reports whether the key was registered. Were the key out of date, the display's handler
  // would stay and run beside the lesson's.
  ASSERT_TRUE(taps.Remove(fight->HelicopterTapKey()));
  int lessonTaps = 0;
  const uint64_t lesson = taps.Add([&](Object*) { ++lessonTaps; });
  ASSERT_TRUE(driver.Tap(button));
  EXPECT_EQ(heliCalls, 1) << "only the lesson's handler runs";
  EXPECT_EQ(lessonTaps, 1);

  taps.Remove(lesson);
  fight->WireHelicopterButton();
  // Wiring twice must not register the handler twice: the next tap takes heliCalls from 1 to 2,
  // where a doubled handler would make it 3.
  fight->WireHelicopterButton();
  ASSERT_TRUE(driver.Tap(button));
  EXPECT_EQ(heliCalls, 2) << "put back once";
  EXPECT_EQ(lessonTaps, 1);
}

TEST_F(FightDisplay, TheAutoAttackToggleRaisesItsEventWhenUnlocked) {
  ASSERT_NE(Open(), nullptr);
  fight->UIShowAuto(true, true, 5);
  Frames(1);
  ASSERT_TRUE(driver.Tap(view->TG_HeliAuto->GetObject()));
  EXPECT_EQ(autoTaps, 1);
  // Only the first argument differs from the call above, and it decides whether the toggle is
  // shown.
  fight->UIShowAuto(false, true, 5);
  EXPECT_FALSE(Shown(view->TG_HeliAuto->GetObject()));
}

TEST_F(FightDisplay, TheAimingPointerFollowsTheScreenPointGrowsAndBursts) {
  ASSERT_NE(Open(), nullptr);
  Object* pointer = view->Pointer;
  const eng::Vec2 at{900, 200};
  fight->ShowPointer(at);
  // The expected place is worked out here with the UI camera, independently of the display, from
  // the same screen point.
  const eng::Vec3 world = ui->uicamera()->ScreenToWorldPoint({at.x, at.y, 0});
  EXPECT_NEAR(pointer->transform().Position().x, world.x, 1e-4);
  EXPECT_NEAR(pointer->transform().Position().y, world.y, 1e-4);

  auto* grow = view->Pointer_B->GetComponent<TweenScale>();
  // Switched off first, so the next check proves that PointerAnimation starts the tween and does
  // not merely find it running.
  grow->SetEnabled(false);
  fight->PointerAnimation(true);
  EXPECT_TRUE(grow->Enabled());
  EXPECT_TRUE(grow->IsForward());
  fight->PointerAnimation(false);
  EXPECT_FALSE(grow->IsForward());

  const size_t before = pointer->Parent()->Children().size();
  fight->HidePointer(true);
  Object* burst = pointer->Parent()->Children().back();
  ASSERT_EQ(pointer->Parent()->Children().size(), before + 1);
  // The burst is a copy added as the last sibling of the pointer. The template's own effect object
  // stays behind for the next shot.
  EXPECT_NE(burst, view->Pointer_EFT);
  EXPECT_TRUE(burst->ActiveSelf());
  EXPECT_NEAR(burst->transform().Position().x, world.x, 1e-4);
  EXPECT_EQ(burst->transform().localScale, (eng::Vec3{1, 1, 1}));
  // The pointer is hidden by moving it far off to the side, so its place, not its active flag,
  // tells that it is gone.
  EXPECT_EQ(pointer->transform().Position(), (eng::Vec3{1000, 0, 0}));
  // A weak reference reads null once the object is destroyed, while the raw burst pointer must not
  // be used after the wait.
  eng::Weak<Object> gone(burst);
  Run(10.2);
  EXPECT_EQ(gone.Get(), nullptr) << "the burst is destroyed after 10 s";

  fight->HidePointer(false);
  EXPECT_EQ(pointer->Parent()->Children().size(), before) << "no burst without the effect";
}

// ---- State the battle shows ----

TEST_F(FightDisplay, TheRageBulletsAndScoreGoToTheirLabels) {
  ASSERT_NE(Open(), nullptr);
  fight->SetRageProgress(5, 10);
  EXPECT_EQ(TextOf(view->LB_RageTime), "5");
  EXPECT_FLOAT_EQ(view->PB_Rage->fillAmount(), 0.5f);
  fight->SetRageProgress(0, 10);
  EXPECT_EQ(TextOf(view->LB_RageTime), "");
  EXPECT_FLOAT_EQ(view->PB_Rage->fillAmount(), 0.0f);
  // A length of zero cannot be divided by, so the bar is set to full. With a real length it is the
  // quotient, 5 / 10 = 0.5.
  fight->SetRageProgress(4, 0);
  EXPECT_FLOAT_EQ(view->PB_Rage->fillAmount(), 1.0f) << "a rage without a length shows a full bar";

  fight->UpdateBulltes(280);
  EXPECT_EQ(TextOf(view->LB_Bullets), "280");
  // A negative count is ignored, and the label keeps the last valid number.
  fight->UpdateBulltes(-1);
  EXPECT_EQ(TextOf(view->LB_Bullets), "280");

  // The battle's score reaches the display through the installed record display.
  ASSERT_TRUE(static_cast<bool>(AccountVal::RecordDisplay()));
  AccountVal::RecordDisplay()(120, false);
  EXPECT_EQ(TextOf(view->LB_Record_Score_W), "120");
  // Closing has to clear the installed function, or a later score would be written into a deleted
  // display. fight and view must not be used from here on.
  ui->DeleteUI<UI_Fight>();
  Frames(1);
  EXPECT_FALSE(static_cast<bool>(AccountVal::RecordDisplay())) << "no score goes to a closed display";
}

TEST_F(FightDisplay, TheHeroChooserListsTheActiveMercenariesAndMarksTheTeam) {
  PlayerData* pd = PlayerData::Instance();
  for (int32_t id : {1001, 1002, 1020}) {
    MercenaryData& m = pd->MercenaryDic[id];
    m.SetMercenaryData(id, 0, 0, 100, 1000, 0, 0, 0, {101});
    m.MercenaryStates = EMercenaryStates::ACTIVE;
  }
  // Dying instead of active, so 1020 gets no entry although it is in the dictionary.
  pd->MercenaryDic[1020].MercenaryStates = EMercenaryStates::DYING;
  // The second slot holds 0, which stands for no hero. Only 1001 is in the team, so only that
  // entry gets the SP_Stu mark.
  pd->BattleTeam = {{0, 1001}, {1, 0}};
  ASSERT_NE(Open(), nullptr);
  // The first argument names heroes already placed in the battle, the second the hero to mark as
  // chosen. With no placed heroes given, SP_Stu comes from BattleTeam alone.
  const std::vector<Object*> entries = fight->SetHeroList({}, 1002);
  std::vector<std::string> names;
  for (Object* e : entries) names.push_back(e->Name());
  EXPECT_THAT(names, ElementsAre("1001", "1002")) << "one entry per active mercenary";
  EXPECT_TRUE(Shown(view->list.at(1001)->Find("SP_Stu")));
  EXPECT_FALSE(Shown(view->list.at(1001)->Find("SP_Choose")));
  EXPECT_FALSE(Shown(view->list.at(1002)->Find("SP_Stu")));
  EXPECT_TRUE(Shown(view->list.at(1002)->Find("SP_Choose")));

  // A hero the battle names as placed counts as in the formation too.
  fight->SetHeroList({1002}, -1);
  EXPECT_TRUE(Shown(view->list.at(1002)->Find("SP_Stu")));
  EXPECT_FALSE(Shown(view->list.at(1002)->Find("SP_Choose")));

  fight->ShowMercenaryPanel(true);
  EXPECT_TRUE(fight->ShowPanel());
  fight->ShowMercenaryPanel(false);
  EXPECT_FALSE(fight->ShowPanel());
}

}  // namespace
