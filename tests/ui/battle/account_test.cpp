// The battle settlement on its shipped template, on a running client with the
// map open and hidden under a fight display, as the battle core leaves it:
// the outcome, the hero rows and their experience bars stepped frame by
// frame, the item list with its arrows and paging, a red point's score and
// the rank that arrives later, the bet-result button, and OK's return by
// fight type with the real pre-battle screen and the real betting rules.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/units/CameraMove.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/SoundManager.h"
#include "net/GSNetMgr.h"
#include "net/messages/FightType.h"
#include "net/messages/EventGuideMessages.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/MapFixture.h"
#include "ui/battle/SPUI_Account.h"
#include "ui/battle/SPUI_Gamble.h"
#include "ui/battle/UI_Account.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Gamble.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/UIManager.h"
#include "world/GambleManager.h"

namespace {

namespace fs = std::filesystem;
using eng::Object;
using namespace eng::ui;
using ::testing::ElementsAre;
using ::testing::FloatNear;

// Values for the last argument of SetInformation. OK chooses its way back by this number, while
// BattleManager::FightType is set on its own, so a test that needs the two to agree has to set
// both.
constexpr int32_t kUnlimited = 1;
constexpr int32_t kResourcePoint = 2;
constexpr int32_t kRandomEvent = 3;

// Progress is counted in levels from the one the hero had before the fight: 0.4 to 1.3 means a
// level gained and 30% of the next one filled.
AccountHeroRow Hero(const std::string& icon, int32_t level, int32_t exp, float before, float now, int32_t hp) {
  return {.icon = icon, .level = level, .exp = exp, .expBefore = before, .expNow = now, .hp = hp};
}
AccountItemRow Item(int32_t id, int32_t num, int32_t rank, bool isUp = true) {
  return {.icon = "icon_" + std::to_string(id), .id = id, .num = num, .rank = rank, .isUp = isUp};
}
// Ids run from 101 and all else is equal, so the count is the only thing that varies.
std::vector<AccountItemRow> Items(int n) {
  std::vector<AccountItemRow> out;
  for (int i = 0; i < n; ++i) out.push_back(Item(101 + i, 1, 2));
  return out;
}

// Asks for the whole chain of parents, so an active object under a hidden one is not shown, and
// neither is a null.
bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }
std::string TextAt(Object* o, const std::string& path) {
  Object* at = o ? o->Find(path) : nullptr;
  auto* l = at ? at->GetComponent<UILabel>() : nullptr;
  // The path goes into the result, so a failed comparison names the missing label instead of
  // crashing the test.
  return l ? l->text() : "<no label at " + path + ">";
}
UISprite* SpriteAt(Object* o, const std::string& path) {
  Object* at = o ? o->Find(path) : nullptr;
  return at ? at->GetComponent<UISprite>() : nullptr;
}

// Starts each test where a finished fight leaves the client: map open but hidden, fight display
// up, battle state ACCOUNT. Settle opens the screen and fills `screen` and `view`, and CloseScreen
// deletes it and clears them, so a loop over cases has to settle again in each round.
class AccountScreen : public mftest::MapTest {
 protected:
  AccountScreen() : MapTest(mftest::PreBattleScreen::Real) {
    // The fight display is being built elsewhere: a bare template stands in.
    const std::string fight = "Resources/UI/UIPerfab/UI_Fight.json";
    if (!fs::exists(assets.Path() / fight)) assets.Write(fight, R"({"name": "UI_Fight"})");
    // This changes the template file, so it has to run before a pre-battle screen is built from
    // it.
    GiveThePreBattleScreenAnOpeningTween();
    engine->clock().timeScale = 1;
    // The shipped tutorial has no lesson for the endless screen the return opens.
    GameDefine::Setting_UseGuidance = false;

    PlayerData* pd = PlayerData::Instance();
    fs::create_directories(eng::Application::PersistentDataPath() + "/" + std::to_string(pd->BasicData.ID));
    bets = Globals::MGambleManager.Get();
    bets->CanPlay = true;
    // Set apart from what a new bet gives, so a new bet shows.
    bets->GambleReslt = GambleManager::EGambleReslt::BatttleWin;
    bets->TitleID = 0;

    EXPECT_NE(OpenMap(), nullptr);
    map->EnableMain(false);  // hidden while the fight runs
    ui->AddUI<UI_Fight>();
    camera = eng::CreateObject("BattleCamera")->AddComponent<CameraMove>();
    BattleManager* bm = BattleManager::Instance();
    bm->BattleState = EBattleState::ACCOUNT;
    bm->FightType = EFightType::RESOURCE_POINT;
    bm->FightMapType = EFightMapType::Green;
    bm->AttackedOnce = false;
    Frames(1);
  }
  // The battle manager and the guidance flag outlive the fixture, so they are put back by hand for
  // the next test. The map type returns to RedSecondary, not to the Green the constructor chose.
  ~AccountScreen() override {
    GameDefine::Setting_UseGuidance = true;
    BattleManager* bm = BattleManager::Instance();
    bm->BattleState = EBattleState::NONE;
    bm->FightType = EFightType::RESOURCE_POINT;
    bm->FightMapType = EFightMapType::RedSecondary;
    bm->AttackedOnce = false;
  }

  // The shipped pre-battle template opens without an animation; one is
  // added so the settlement's request to skip it can be seen.
  void GiveThePreBattleScreenAnOpeningTween() {
    const fs::path file = assets.Path() / "Resources/UI/UIPerfab/UI_Unlimited.json";
    // The reading stream is a temporary that closes at the end of this statement, so the same file
    // can be truncated and rewritten below. The tween's long duration keeps it running for a
    // while, so finding it disabled right after the screen opens means it was skipped.
    nlohmann::json t = nlohmann::json::parse(std::ifstream(file));
    t["children"][0]["components"].push_back(
        {{"type", "TweenScale"}, {"fields", {{"from", {0.8, 0.8, 1}}, {"to", {1, 1, 1}}, {"duration", 5}}}});
    std::ofstream(file) << t.dump();
  }

  // Opens the screen as the battle core does and hands it the settlement.
  UI_Account* Settle(const std::vector<AccountHeroRow>& heroes, const std::vector<AccountItemRow>& items, bool win,
                     int32_t lastRec = 0, int32_t nowRec = 0, int32_t type = kResourcePoint) {
    // The settlement is handed over in the opening callback, through the view interface and not
    // the concrete screen. A test that needs the screen without a settlement calls AddUI and Bind
    // itself.
    ui->AddUI<IAccountView>([&](IAccountView* s) { s->SetInformation(heroes, items, win, lastRec, nowRec, type); });
    return Bind();
  }
  UI_Account* Bind() {
    screen = ui->GetUI<UI_Account>();
    view = screen ? screen->spui : nullptr;
    // Null when either the screen or its widgets are missing, so one ASSERT_NE on Settle lets a
    // test use both pointers.
    return view ? screen : nullptr;
  }
  void CloseScreen() {
    ui->DeleteUI<UI_Account>();
    Frames(1);
    // Both pointers belonged to the screen just deleted.
    screen = nullptr;
    view = nullptr;
  }

  // The entries made from a list's template, in order.
  std::vector<Object*> Entries(UIGrid* grid) const {
    std::vector<Object*> out;
    for (Object* c : grid->GetObject()->Children())
      if (c->ActiveSelf()) out.push_back(c);
    return out;
  }
  std::vector<std::string> Names(UIGrid* grid) const {
    std::vector<std::string> out;
    for (Object* c : Entries(grid)) out.push_back(c->Name());
    return out;
  }
  UIProgressBar* BarOf(Object* entry) const { return entry->Find("ProgressBar")->GetComponent<UIProgressBar>(); }
  // Being visible is not enough: the bet button stays on screen while betting is closed, with its
  // collider off.
  bool Tappable(Object* button) const {
    auto* c = button->GetComponent<BoxCollider>();
    return Shown(button) && c && c->Enabled();
  }

  bool Loading() const { return ui->GetUI("UI_Loading") != nullptr; }
  // Steps until the loading screen has run the return.
  void FinishLoading() {
    ASSERT_TRUE(Loading());
    // The limit of 400 frames turns a return that never ends into a failure instead of a hang. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    for (int i = 0; i < 400 && Loading(); ++i) Frames(1);
    ASSERT_FALSE(Loading());
  }
  // Both values differ from what the fixture set, so an old bet does not pass for a new one.
  bool NewBetLaid() const { return bets->GambleReslt == GambleManager::EGambleReslt::NotStart && bets->TitleID > 0; }
  std::vector<std::pair<int32_t, int>> EventRequests() const {
    std::vector<std::pair<int32_t, int>> out;
    // Looks at the messages queued for sending and keeps the random-event ones in order; the cast
    // drops the others. Requests from earlier steps stay in the list, so a test that counts them
    // clears it first.
    for (const auto& m : Globals::MNetManager->sendListTemp)
      if (auto* e = dynamic_cast<const CMsgHandleRandomEvent*>(m.get())) out.emplace_back(e->eventId, e->optionIndex);
    return out;
  }

  GambleManager* bets = nullptr;
  CameraMove* camera = nullptr;
  UI_Account* screen = nullptr;
  SPUI_Account* view = nullptr;
};

// ---- Opening ----

TEST_F(AccountScreen, OpeningStopsTheCameraDragAndListensForTheRank) {
  // Starts as if a drag were under way, so its end can be seen.
  camera->down = true;
  ASSERT_NE(Settle({}, {}, true), nullptr);
  EXPECT_FALSE(camera->canMove());
  EXPECT_FALSE(camera->down);
  EXPECT_TRUE(EventManager::HasSubscribers(EventNames::ResPointRankInfo::Account.name));
}

TEST_F(AccountScreen, TheOutcomeShowsItsBannerAndSound) {
  SoundManager* sound = Globals::MSoundManager.Get();
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "victory" : "defeat");
    // Drops the sounds of the previous round. The exact match below then also fails if both
    // outcomes' sounds play.
    sound->played.clear();
    ASSERT_NE(Settle({}, {}, win), nullptr);
    EXPECT_EQ(Shown(view->FR_Win), win);
    EXPECT_EQ(Shown(view->FR_Lose), !win);
    EXPECT_THAT(sound->played, ElementsAre(win ? "SoundWin" : "SoundLose"));
    CloseScreen();
  }
}

// ---- Heroes ----

TEST_F(AccountScreen, EachHeroThatFoughtHasARowAFallenOneReddened) {
  // Ada ends at 1.3, past a full level, and gets the level-up sign. Bo stays below 1 and has 0 hp,
  // so his icon is the reddened one.
  ASSERT_NE(Settle({Hero("hero_ada", 4, 120, 0.4f, 1.3f, 80), Hero("hero_bo", 2, 30, 0.2f, 0.5f, 0)}, {}, true),
            nullptr);
  const std::vector<Object*> rows = Entries(view->heroGrid);
  ASSERT_EQ(rows.size(), 2u);
  struct Expect {
    const char *icon, *level, *exp;
    bool levelUp;
    eng::Color tint;
  };
  const Expect expect[] = {{"hero_ada", "4", "120", true, eng::Color::White()},
                           {"hero_bo", "2", "30", false, eng::Color::FromBytes(255, 142, 142, 255)}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expect[i].icon);
    EXPECT_EQ(SpriteAt(rows[i], "SP_Icon")->spriteName(), expect[i].icon);
    // Compared as bytes because a channel such as 142/255 has no exact float value.
    EXPECT_TRUE(SpriteAt(rows[i], "SP_Icon")->color.SameBytes(expect[i].tint));
    EXPECT_EQ(TextAt(rows[i], "LB_Level"), expect[i].level);
    EXPECT_EQ(TextAt(rows[i], "LB_Exp"), expect[i].exp);
    EXPECT_EQ(Shown(rows[i]->Find("SP_LevelUp")), expect[i].levelUp);
  }
  // Laid out side by side, five to a page: no arrows.
  EXPECT_LT(rows[0]->transform().localPosition.x, rows[1]->transform().localPosition.x);
  EXPECT_FALSE(Shown(view->BT_Hero_Left));
  EXPECT_FALSE(Shown(view->BT_Hero_Right));
}

TEST_F(AccountScreen, AnExperienceBarRefillsOncePerLevelAndStopsAtTheHerosProgress) {
  // Three kinds of bar at once: one that passes a level, one that moves within its level, and one
  // that is full before and after and must not restart.
  ASSERT_NE(Settle({Hero("up", 4, 120, 0.4f, 1.3f, 80), Hero("same", 2, 30, 0.2f, 0.5f, 50),
                    Hero("top", 9, 0, 1, 1, 50)},
                   {}, true),
            nullptr);
  const std::vector<Object*> rows = Entries(view->heroGrid);
  ASSERT_EQ(rows.size(), 3u);
  UIProgressBar* up = BarOf(rows[0]);
  UIProgressBar* same = BarOf(rows[1]);
  UIProgressBar* top = BarOf(rows[2]);
  EXPECT_THAT(up->value(), FloatNear(0.4f, 1e-5f));
  EXPECT_THAT(same->value(), FloatNear(0.2f, 1e-5f));
  EXPECT_THAT(top->value(), FloatNear(1, 1e-5f));

  // Sampled after each step, so shown[0] is the bar at 0.1 s and shown[8] at 0.9 s. The way from
  // 0.4 to 1.3 takes nine steps of 0.1, and the three samples after that leave time for a bar that
  // fails to stop to move on.
  std::vector<float> shown;
  for (int i = 0; i < 12; ++i) {
    Frames(1, 0.1);
    shown.push_back(up->value());
  }
  // 0.5 .. 0.9, then the next level from 0 to 0.3, where it stays.
  int restarts = 0;
  // A restart is a drop from one sample to the next. The margin of 1e-4 keeps rounding noise on a
  // resting bar from counting as one.
  for (size_t i = 1; i < shown.size(); ++i) restarts += shown[i] < shown[i - 1] - 1e-4f;
  EXPECT_EQ(restarts, 1) << ::testing::PrintToString(shown);
  EXPECT_THAT(shown[4], FloatNear(0.9f, 1e-4f));
  EXPECT_THAT(shown[5], FloatNear(0.0f, 1e-4f));
  EXPECT_THAT(shown[8], FloatNear(0.3f, 1e-4f)) << "after 0.9 s";
  EXPECT_THAT(shown.back(), FloatNear(0.3f, 1e-4f));
  EXPECT_THAT(same->value(), FloatNear(0.5f, 1e-4f));
  EXPECT_THAT(top->value(), FloatNear(1, 1e-5f)) << "a hero at the top stays full";
  EXPECT_TRUE(view->progressAnimationList.empty()) << "the animation ended and let its bars go";
}

// Progress of exactly 1 is no level gained: the sign needs more than 1.
TEST_F(AccountScreen, AHeroExactlyAtOneShowsNoLevelUpAndItsBarEndsOnItsProgress) {
  struct Case {
    const char* icon;
    float before, now;
    bool levelUp;
    float barAtEnd;
  };
  // nextafter gives the smallest float above 1, so the last case holds the sign to "strictly more
  // than 1". Its bar still ends at 0 within the tolerance, since it is only about 1e-7 into the
  // next level.
  const Case cases[] = {
      {"filled", 0.4f, 1.0f, false, 0.0f},  // just reached the next level: its bar starts again at 0
      {"top", 1.0f, 1.0f, false, 1.0f},     // at the maximum experience the bar stays full
      {"past", 0.4f, std::nextafter(1.0f, 2.0f), true, 0.0f},
  };
  std::vector<AccountHeroRow> heroes;
  for (const Case& c : cases) heroes.push_back(Hero(c.icon, 3, 10, c.before, c.now, 10));
  ASSERT_NE(Settle(heroes, {}, true), nullptr);
  const std::vector<Object*> rows = Entries(view->heroGrid);
  ASSERT_EQ(rows.size(), std::size(cases));
  // The longest way here is from 0.4 to 1, six steps of 0.1, so ten steps leave each bar at rest.
  Frames(10, 0.1);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].icon);
    EXPECT_EQ(Shown(rows[i]->Find("SP_LevelUp")), cases[i].levelUp);
    EXPECT_THAT(BarOf(rows[i])->value(), FloatNear(cases[i].barAtEnd, 1e-4f));
  }
  EXPECT_TRUE(view->progressAnimationList.empty());
}

TEST_F(AccountScreen, ABarWhoseProgressWentBackIsNotAnimated) {
  ASSERT_NE(Settle({Hero("odd", 3, 0, 0.8f, 0.5f, 10)}, {}, true), nullptr);
  UIProgressBar* bar = BarOf(Entries(view->heroGrid).at(0));
  // The starting value is read from the bar, not assumed, and compared exactly later: a bar that
  // is left alone keeps the very same float, while even a tiny step would show.
  const float before = bar->value();
  Frames(10, 0.1);
  EXPECT_EQ(bar->value(), before);
}

// ---- Items ----

TEST_F(AccountScreen, ItemsAreListedByRankAndALossShowsInRed) {
  // The rank 2 item is passed first, so it can only end up last by sorting. The order of the two
  // rank 1 items is left open, which is why the rows below are told apart by name.
  ASSERT_NE(Settle({}, {Item(101, 2, 2), Item(4, 35, 1, false), Item(3, 40, 1)}, true), nullptr);
  const std::vector<Object*> rows = Entries(view->itemGrid);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]->Name(), "101") << "rank 2 after rank 1";
  for (Object* row : rows) {
    SCOPED_TRACE(row->Name());
    const bool loss = row->Name() == "4";
    EXPECT_EQ(SpriteAt(row, "SP_Icon")->spriteName(), "icon_" + row->Name());
    auto* amount = row->Find("LB_Amount")->GetComponent<UILabel>();
    EXPECT_EQ(amount->text(), loss ? "35" : row->Name() == "3" ? "40" : "2");
    EXPECT_EQ(amount->color.SameBytes(eng::Color::FromBytes(251, 92, 54, 255)), loss);
    EXPECT_EQ(SpriteAt(row, "SP_Des")->spriteName() == "hong_jiantou", loss);
  }
}

TEST_F(AccountScreen, TheItemCountDecidesArrowsAndScrolling) {
  struct Case {
    int items;
    bool arrows, scroll;
  };
  // Scrolling starts at six items and arrows at seven, so 6 is the case that has one without the
  // other. The 0 case shows that an empty list is accepted and leaves no row behind.
  for (const Case& c : {Case{7, true, true}, Case{6, false, true}, Case{5, false, false}, Case{0, false, false}}) {
    SCOPED_TRACE(c.items);
    ASSERT_NE(Settle({}, Items(c.items), true), nullptr);
    EXPECT_EQ(Entries(view->itemGrid).size(), static_cast<size_t>(c.items));
    EXPECT_EQ(Shown(view->BT_Item_Left), c.arrows);
    EXPECT_EQ(Shown(view->BT_Item_Right), c.arrows);
    EXPECT_EQ(view->itemObj->GetComponent<UIScrollView>()->Enabled(), c.scroll);
    CloseScreen();
  }
}

TEST_F(AccountScreen, TheItemArrowsPageToTheLastAndBackToTheFirst) {
  ASSERT_NE(Settle({}, Items(7), true), nullptr);
  auto* spring = view->itemObj->GetComponent<SpringPanel>();
  // One page is six cells of 110: the seventh item needs one more cell.
  ASSERT_TRUE(driver.Tap(view->BT_Item_Right));
  EXPECT_EQ(spring->target.x, -110);
  ASSERT_TRUE(driver.Tap(view->BT_Item_Right));
  EXPECT_EQ(spring->target.x, -110) << "held at the last page";
  // The target is set by the tap itself, but the panel glides there, so its real position is
  // checked only after these frames and with some slack.
  Frames(60);
  EXPECT_THAT(view->itemObj->transform().localPosition.x, FloatNear(-110, 0.5f));
  ASSERT_TRUE(driver.Tap(view->BT_Item_Left));
  // A full page back from -110 would be 550, so the target is held at 0, where the first item is.
  EXPECT_EQ(spring->target.x, 0);
  // A panel without a spring does not page.
  eng::DestroyImmediate(spring);
  // Called directly instead of through a tap. The check below shows that paging does not put a new
  // spring on the panel.
  view->ItemRightMove();
  EXPECT_EQ(view->itemObj->GetComponent<SpringPanel>(), nullptr);
}

TEST_F(AccountScreen, HoldingAnItemNamesIt) {
  ASSERT_NE(Settle({}, {Item(3, 40, 1)}, true), nullptr);
  Object* food = Entries(view->itemGrid).at(0);
  Object* tip = Main::UIROOT->Find("UI_Message/Anchor_Center/FR_Tip");
  // Press holds the item down until Release. The tip needs the hold to last, hence the frames, but
  // it disappears on release without another one.
  ASSERT_TRUE(driver.Press(food));
  Frames(17);
  EXPECT_TRUE(Shown(tip));
  EXPECT_EQ(TextAt(tip, "SP_BG/Label"), "Food");
  driver.Release();
  EXPECT_FALSE(Shown(tip));
}

// ---- The score of a red secondary point ----

TEST_F(AccountScreen, ARecordNeedsAVictoryAHigherScoreAndAPointAttackedBefore) {
  BattleManager* bm = BattleManager::Instance();
  bm->FightMapType = EFightMapType::RedSecondary;
  struct Case {
    const char* name;
    bool attackedOnce, win;
    int32_t lastRec, nowRec;
    bool record;
  };
  // Each case after the first changes a single condition of the record, which shows that all three
  // are needed. The last one has equal scores: 150 over 150 is no record.
  for (const Case& c : {Case{"a new record", true, true, 100, 150, true},
                        Case{"first attack", false, true, 100, 150, false},
                        Case{"a defeat", true, false, 100, 150, false},
                        Case{"no better", true, true, 150, 150, false}}) {
    SCOPED_TRACE(c.name);
    bm->AttackedOnce = c.attackedOnce;
    ASSERT_NE(Settle({}, {}, c.win, c.lastRec, c.nowRec), nullptr);
    EXPECT_TRUE(Shown(view->Score));
    EXPECT_EQ(view->LB_Score->text(), std::to_string(c.nowRec));
    EXPECT_EQ(Shown(view->Record), c.record);
    EXPECT_EQ(view->scoreTween->Enabled(), !c.record) << "the score slides in unless a record opens";
    EXPECT_EQ(view->centerTween->Enabled(), !c.record);
    if (c.record) {
      // With the tween off nothing would slide the score in, so it has to stand at the tween's end
      // position already.
      EXPECT_EQ(view->Score->transform().localPosition, view->scoreTween->to);
      EXPECT_EQ(view->LB_RecordBefore->text(), "100");
      EXPECT_EQ(view->LB_RecordNow->text(), "150");
    }
    CloseScreen();
  }
}

TEST_F(AccountScreen, OtherBattlesShowNoScore) {
  // A victory with 150 over 100, but on the fixture's Green map type, so the score itself stays
  // hidden as well.
  ASSERT_NE(Settle({}, {}, true, 100, 150), nullptr);
  EXPECT_FALSE(Shown(view->Score));
  EXPECT_FALSE(Shown(view->Record));
}

TEST_F(AccountScreen, TheRankArrivesLaterAndTheRecordPanelCloses) {
  BattleManager* bm = BattleManager::Instance();
  bm->FightMapType = EFightMapType::RedSecondary;
  bm->AttackedOnce = true;
  ASSERT_NE(Settle({}, {}, true, 100, 150), nullptr);
  // The rank is not part of the settlement: the label stays empty until the event brings it,
  // whenever that is.
  EXPECT_EQ(view->LB_RecordRank->text(), "");
  Frames(5);
  EventManager::Notify(EventNames::ResPointRankInfo::Account, int32_t{7});
  EXPECT_EQ(view->LB_RecordRank->text(), "7");
  ASSERT_TRUE(driver.Tap(view->BT_RecordOK));
  EXPECT_FALSE(Shown(view->Record));
  // Closed or not, the panel's label takes a later rank.
  EventManager::Notify(EventNames::ResPointRankInfo::Account, int32_t{3});
  EXPECT_EQ(view->LB_RecordRank->text(), "3");
}

// ---- The bet ----

TEST_F(AccountScreen, TheBetButtonFollowsTheBettingState) {
  BattleManager* bm = BattleManager::Instance();
  struct Case {
    const char* name;
    EFightType type;
    bool canPlay;
    bool shown, tappable, highlight;
  };
  // Closed betting leaves the button in view, but black and without taps. An endless fight hides
  // it even while betting is open.
  for (const Case& c : {Case{"open", EFightType::RESOURCE_POINT, true, true, true, true},
                        Case{"closed", EFightType::RANDOM_EVENT, false, true, false, false},
                        Case{"endless", EFightType::UNLIMITED_MODE, true, false, false, false}}) {
    SCOPED_TRACE(c.name);
    // The manager and the settlement get the same type, so the result does not depend on which of
    // the two the button follows.
    bm->FightType = c.type;
    bets->CanPlay = c.canPlay;
    ASSERT_NE(Settle({}, {}, true, 0, 0, static_cast<int32_t>(c.type)), nullptr);
    EXPECT_EQ(Shown(view->BT_GuessResult), c.shown);
    EXPECT_EQ(Tappable(view->BT_GuessResult), c.tappable);
    EXPECT_EQ(Shown(view->EFT_RBUT), c.highlight);
    if (c.shown) {
      EXPECT_EQ(view->BT_GuessResult->GetComponent<UISprite>()->color,
                c.canPlay ? eng::Color::White() : eng::Color::Black());
    }
    CloseScreen();
  }
}

TEST_F(AccountScreen, TheBetButtonOpensTheResult) {
  ASSERT_NE(Settle({}, {}, true), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_GuessResult));
  auto* gamble = ui->GetUI<UI_Gamble>();
  ASSERT_NE(gamble, nullptr);
  EXPECT_TRUE(gamble->spui->ACCOUNT) << "result mode";
  // The click is remembered in the betting manager, and with it the highlight around the button
  // goes out.
  EXPECT_TRUE(bets->isClickResult);
  EXPECT_FALSE(Shown(view->EFT_RBUT));
}

// ---- OK ----

TEST_F(AccountScreen, OkTakesNoTapBeforeTheSettlementArrives) {
  // Opened without Settle's callback, so the screen is up with no settlement in it.
  ui->AddUI<UI_Account>();
  ASSERT_NE(Bind(), nullptr);
  EXPECT_FALSE(driver.Tap(view->BT_Close));
  // The button takes no tap yet, so Back is called directly to reach the check behind it. The one
  // error line it logs has to be announced beforehand.
  ExpectError("OK before the settlement arrived", 1);
  screen->Back();
  Frames(2);
  EXPECT_EQ(BattleManager::Instance()->BattleState, EBattleState::ACCOUNT);
  EXPECT_NE(ui->GetUI<UI_Account>(), nullptr);
  EXPECT_NE(ui->GetUI<UI_Fight>(), nullptr) << "the player keeps the fight display";
  EXPECT_FALSE(Loading());

  // The same screen gets its settlement late and OK then works, so the refused attempt has left
  // nothing blocked.
  screen->SetInformation({}, {}, true, 0, 0, kResourcePoint);
  ASSERT_TRUE(driver.Tap(view->BT_Close));
  EXPECT_EQ(ui->GetUI<UI_Account>(), nullptr);
  EXPECT_TRUE(Loading());
}

TEST_F(AccountScreen, EndlessOkReopensThePlazaAndLaysNoNewBet) {
  BattleManager::Instance()->FightType = EFightType::UNLIMITED_MODE;
  // Both the manager's fight type and the argument say endless here, as they would after a real
  // endless fight.
  ASSERT_NE(Settle({}, {}, true, 0, 0, kUnlimited), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Close));
  // The battle state and both screens are gone as soon as OK is tapped, while the pre-battle
  // screen appears only after the loading screen has done its work.
  EXPECT_EQ(BattleManager::Instance()->BattleState, EBattleState::NONE);
  EXPECT_EQ(ui->GetUI<UI_Account>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Fight>(), nullptr);
  FinishLoading();
  EXPECT_EQ(eng::Scenes::Active().name, "Empty");
  auto* pre = ui->GetUI<UI_Unlimited>();
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->Flag, 1) << "the endless view";
  EXPECT_EQ(pre->ResPointID, 3000016);
  EXPECT_EQ(pre->fightType, EFightType::UNLIMITED_MODE);
  // This is the tween the fixture added to the template; it would still be enabled had the opening
  // been left to play.
  EXPECT_FALSE(pre->GetObject()->Child(0)->GetComponent<UITweener>()->Enabled()) << "opening animation skipped";
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
  // The value set by the fixture is untouched, whereas a new bet would have turned it to NotStart.
  EXPECT_EQ(bets->GambleReslt, GambleManager::EGambleReslt::BatttleWin) << "no new bet";
}

TEST_F(AccountScreen, OkAfterAPointOrEventFightReturnsToTheMapWithANewBet) {
  // The event the player is in, and so the id expected in the request after a random-event fight,
  // paired with option 0.
  PlayerData::Instance()->RandomEventData.currentEventID = 4;
  struct Case {
    int32_t type;
    int mapStates;
    std::vector<std::pair<int32_t, int>> eventRequests;
  };
  // A point fight redraws the map states once, and an event fight sends its request instead. Type
  // 7 is none of the known ones: it logs an error and does neither, yet the player still gets back
  // to the map with a new bet.
  for (const Case& c : {Case{kResourcePoint, 1, {}}, Case{kRandomEvent, 0, {{4, 0}}}, Case{7, 0, {}}}) {
    SCOPED_TRACE(c.type);
    if (c.type == 7) ExpectError("unknown fight type 7", 1);
    // The previous round laid a bet, closed the fight display, showed the map and ended the
    // battle, so all of that is set back before the next settlement.
    bets->GambleReslt = GambleManager::EGambleReslt::BatttleWin;
    bets->TitleID = 0;
    Globals::MNetManager->sendListTemp.clear();
    if (!ui->GetUI<UI_Fight>()) ui->AddUI<UI_Fight>();
    map->EnableMain(false);
    BattleManager::Instance()->BattleState = EBattleState::ACCOUNT;
    int mapStates = 0;
    // Declared after the counter its handler captures by reference, so it is destroyed before the
    // counter at the end of the round.
    Subscription watch = EventManager::Subscribe(EventNames::ResPoint::MapState, [&] { ++mapStates; });

    ASSERT_NE(Settle({}, {}, true, 0, 0, c.type), nullptr);
    ASSERT_TRUE(driver.Tap(view->BT_Close));
    EXPECT_EQ(BattleManager::Instance()->BattleState, EBattleState::NONE);
    EXPECT_EQ(ui->GetUI<UI_Account>(), nullptr);
    EXPECT_EQ(ui->GetUI<UI_Fight>(), nullptr);
    EXPECT_TRUE(NewBetLaid());
    EXPECT_EQ(mapStates, 0) << "the map redraws once the empty scene is in";
    FinishLoading();
    // Counted again after loading: the redraw has to come exactly once for a point fight, and not
    // at all for the other two.
    EXPECT_EQ(mapStates, c.mapStates);
    EXPECT_EQ(EventRequests(), c.eventRequests);
    EXPECT_TRUE(map->GetObject()->ActiveSelf());
    // Unlike the endless return, this one leaves the player on the map with no pre-battle screen
    // over it.
    EXPECT_EQ(ui->GetUI<UI_Unlimited>(), nullptr);
  }
}

}  // namespace
