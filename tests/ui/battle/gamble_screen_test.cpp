// The betting screen on a running client, on its shipped template, with the
// holder's real betting rules behind the screen's hook: the question, the
// bettors of both sides and their totals, the side buttons' states, the
// stake picker, placing and withdrawing the player's bet, the outcome after
// a fight, and leaving.
#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/Language.h"
#include "core/Globals.h"
#include "net/GSNetMgr.h"
#include "platform/application.h"
#include "platform/files.h"
#include "net/messages/BattleMessages.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "state/ResourcePoint.h"
#include "support/ScreenFixture.h"
#include "ui/battle/BettingHooks.h"
#include "ui/battle/SPUI_Gamble.h"
#include "ui/battle/SPUI_Unlimited.h"
#include "ui/battle/UI_Gamble.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/UIManager.h"
#include "world/GambleManager.h"

namespace {

using ::testing::ElementsAre;
using eng::Object;
using namespace eng::ui;

// In the record of bets -1 is the player's key, beside the mercenaries' ids. The same number in
// PlayerSide means that the player has no bet, so a key and a side must not be mixed up.
constexpr int32_t kPlayer = -1;
constexpr int32_t kLeft = 1;
constexpr int32_t kRight = 0;

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

// The default path "." is the object itself. A missing object or label returns a marker that names
// the path, so a failed comparison tells which part of the row was not found.
std::string LabelAt(Object* obj, const std::string& path = ".") {
  Object* o = obj ? ResolvePath(obj, path) : nullptr;
  UILabel* l = o ? o->GetComponent<UILabel>() : nullptr;
  return l ? l->text() : "<no label at " + path + ">";
}

bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }

// A side button's state as the player sees it: 1 open, 2 the own side, 3
// shut; 0 for any other mix of touch, tint and text.
int StateOf(Object* bt) {
  auto* collider = bt->GetComponent<BoxCollider>();
  auto* sprite = bt->GetComponent<UISprite>();
  const std::string text = LabelAt(bt, "Label");
  const bool touch = collider && collider->Enabled();
  const bool white = sprite && sprite->color == eng::Color::White();
  const bool black = sprite && sprite->color == eng::Color::Black();
  // States 1 and 3 share their text and differ in touch and tint, while 1 and 2 differ in the text
  // alone. All three properties therefore have to agree before a state is reported.
  if (touch && white && text == Word(1001202)) return 1;
  if (touch && white && text == Word(1001203)) return 2;
  if (!touch && black && text == Word(1001202)) return 3;
  return 0;
}

// Sets up a player with 500, three mercenaries and a running bet in the game's own data objects.
// The screen is not opened here: tests change the data first and then call Open, which fills the
// screen from it.
class GambleScreen : public mftest::ScreenTest {
 protected:
  GambleScreen() {
    PlayerData* pd = PlayerData::Instance();
    pd->BasicData.Name = "Rook";
    pd->BasicData.Money(500);
    // Id, level and wallet of the mercenaries. The rows of the screen show these values, so the
    // expectations below repeat them.
    for (auto [id, lv, money] : {std::tuple{1001, 3, 400}, {1002, 5, 300}, {1020, 2, 900}}) {
      MercenaryData& m = pd->MercenaryDic[id];
      m.ID = id;
      m.Lv = lv;
      m.Money(money);
    }
    // The player's folder, where the bet is saved; the chat store makes it in the game.
    std::filesystem::create_directories(eng::Application::PersistentDataPath() + "/" +
                                        std::to_string(pd->BasicData.ID));
    // A borrowed pointer to the game's one betting manager, not a copy. What a test changes
    // through it is what the screen reads, and what the screen places can be checked here.
    bets = Globals::MGambleManager.Get();
    // The question, as a new bet sets it: in the rules and in the record.
    bets->TitleID = 1;
    bets->_guessDataInfo.TitleID = 1;
    bets->CanPlay = true;
    // Pools of 300 on the left and 100 on the right.
    Bet(1001, kLeft, 60);
    // The left pool is 60 + 240 = 300, the right one 100. The sizes differ so that the two rules
    // for expected earnings can be told apart.
    Bet(1002, kRight, 100);
    Bet(1020, kLeft, 240);
  }

  // Writes a bet directly into the record, past the screen, and replaces an earlier one under the
  // same id. The budget has to be worked out again after each change, since the earnings depend on
  // the totals of both sides.
  void Bet(int32_t id, int32_t side, int32_t stake) {
    bets->GambleDateDic[id] = {.ID = id, .PourSide = side, .PourMoney = stake};
    bets->GambleBudget();
  }

  // SetUIState runs in the callback of AddUI; false opens the screen for betting and true for the
  // result. The returned pointer is null if either the screen or its view is missing, so one
  // assertion on it covers both members.
  UI_Gamble* Open(bool account) {
    ui->AddUI<UI_Gamble>([account](UI_Gamble* g) { g->SetUIState(account); });
    screen = ui->GetUI<UI_Gamble>();
    view = screen ? screen->spui : nullptr;
    return view ? screen : nullptr;
  }

  // Names of the shown rows of a grid, in order.
  std::vector<std::string> Rows(Object* grid) const {
    std::vector<std::string> out;
    for (Object* c : grid->Children())
      if (c->ActiveSelf()) out.push_back(c->Name());
    return out;
  }
  // A bettor's row is named after the id, which is how the tests find it again.
  Object* Row(Object* grid, int32_t id) const { return grid->Find(std::to_string(id)); }

  // Opens the picker on `side`'s button and picks `fraction` of the bound with the slider.
  void Pick(Object* button, float fraction) {
    // A failed ASSERT leaves this helper and not the test that called it; the test's next lines
    // still run.
    ASSERT_TRUE(driver.Tap(button));
    ASSERT_TRUE(Shown(view->FR_Slider));
    // Setting the value by code goes through the slider's change handler, just as a press on the
    // track does, and so sets the stake.
    view->SL_Money->SetValue(fraction);
  }

  GambleManager* bets = nullptr;
  UI_Gamble* screen = nullptr;
  SPUI_Gamble* view = nullptr;
};

// ---- Bet mode ----

TEST_F(GambleScreen, BetModeShowsTheQuestionTheBettorsOfEachSideAndTheTotals) {
  ASSERT_NE(Open(false), nullptr);
  EXPECT_EQ(view->LB_Title->text(), "More male or female zombies?");
  for (Object* o : {view->BT_Left, view->BT_Right, view->BT_Fight}) EXPECT_TRUE(Shown(o)) << o->Name();
  EXPECT_FALSE(Shown(view->EFT_Win));
  EXPECT_FALSE(Shown(view->FR_Slider));
  EXPECT_EQ(view->LB_TotalMoneyLeft->text(), "300");
  EXPECT_EQ(view->LB_TotalMoneyRight->text(), "100");
  EXPECT_THAT(Rows(view->GD_Left), ElementsAre("1001", "1020"));
  EXPECT_THAT(Rows(view->GD_Right), ElementsAre("1002"));
  // Two rows on the left and one on the right fit without scrolling, so neither arrow is due.
  EXPECT_FALSE(Shown(view->AR_Left));
  EXPECT_FALSE(Shown(view->AR_Right));

  // The earnings follow from the pools of 300 and 100. Bettor 1001 holds 60 / 300 of the larger
  // pool and so gets 60 / 300 * 100 = 20, bettor 1020 gets 240 / 300 * 100 = 80, and 1002 on the
  // smaller side gets the full 100.
  struct Expect {
    int32_t id;
    Object* grid;
    const char *name, *wallet, *stake, *earn, *icon, *level;
  };
  // The larger pool wins or loses in proportion, the smaller its whole stake.
  for (const Expect& e : {Expect{1001, view->GD_Left, "Ada", "400", "60", "20", "hero_ada", "3"},
                          Expect{1020, view->GD_Left, "Cole", "900", "240", "80", "hero_cole", "2"},
                          Expect{1002, view->GD_Right, "Bram", "300", "100", "100", "hero_bram", "5"}}) {
    SCOPED_TRACE(e.id);
    Object* row = Row(e.grid, e.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->transform().localScale, (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(LabelAt(row, "LB_Name"), e.name);
    EXPECT_EQ(LabelAt(row, "LB_TotalMoney"), e.wallet);
    EXPECT_EQ(LabelAt(row, "LB_PourMoney"), e.stake);
    EXPECT_EQ(LabelAt(row, "inf_Gold/ExpectEarnLb"), Word(1001206));
    EXPECT_EQ(LabelAt(row, "LB_ExpectEarn"), e.earn);
    EXPECT_TRUE(Shown(row->Find("LB_Level")));
    EXPECT_EQ(LabelAt(row, "LB_Level"), e.level);
    auto* head = row->Find("SP_HeroHead")->GetComponent<UISprite>();
    EXPECT_EQ(head->spriteName(), e.icon);
    // The size is checked because mercenary and player portraits differ: 80 by 79 here, 58 by 58
    // in the player's row.
    EXPECT_EQ(head->Width(), 80);
    EXPECT_EQ(head->Height(), 79);
  }
  // The grid lays its rows out one below the other.
  EXPECT_GT(Row(view->GD_Left, 1001)->transform().localPosition.y,
            Row(view->GD_Left, 1020)->transform().localPosition.y);
}

struct SideCase {
  const char* name;
  int32_t playerSide;  // -1: no bet
  int left, right;     // button states
};

class GambleSides : public GambleScreen, public ::testing::WithParamInterface<SideCase> {};

TEST_P(GambleSides, TheButtonsAndThePlayersRowFollowTheSideOfTheBet) {
  const SideCase& c = GetParam();
  // A negative side leaves the player out of the record altogether, which is how "no bet" is
  // represented there.
  if (c.playerSide >= 0) Bet(kPlayer, c.playerSide, 50);
  ASSERT_NE(Open(false), nullptr);
  EXPECT_EQ(screen->PlayerSide, c.playerSide);
  EXPECT_EQ(StateOf(view->BT_Left), c.left);
  EXPECT_EQ(StateOf(view->BT_Right), c.right);
  EXPECT_EQ(Shown(view->Player_Left), c.playerSide == kLeft);
  EXPECT_EQ(Shown(view->Player_Right), c.playerSide == kRight);
  // Without a bet there is no row of the player to look at, and both side buttons are open, so the
  // remaining checks do not apply.
  if (c.playerSide < 0) return;
  Object* mine = c.playerSide == kLeft ? view->Player_Left : view->Player_Right;
  EXPECT_EQ(mine->Parent()->Children().front(), mine) << "the player's row leads its side";
  EXPECT_EQ(LabelAt(mine, "LB_Name"), "Rook");
  EXPECT_EQ(LabelAt(mine, "LB_TotalMoney"), "500");
  EXPECT_EQ(LabelAt(mine, "LB_PourMoney"), "50");
  EXPECT_FALSE(Shown(mine->Find("LB_Level")));
  auto* head = mine->Find("SP_HeroHead")->GetComponent<UISprite>();
  EXPECT_EQ(head->spriteName(), "player");
  EXPECT_EQ(head->Width(), 58);
  EXPECT_EQ(head->Height(), 58);
  // The other side's button takes no touch while the bet stands.
  Object* other = c.playerSide == kLeft ? view->BT_Right : view->BT_Left;
  // Tap reports false when the touch does not reach the button, so the shut side cannot open the
  // picker while a bet stands on the other.
  EXPECT_FALSE(driver.Tap(other));
  EXPECT_FALSE(Shown(view->FR_Slider));
}

INSTANTIATE_TEST_SUITE_P(Bets, GambleSides,
                         ::testing::Values(SideCase{"none", -1, 1, 1}, SideCase{"left", kLeft, 2, 3},
                                           SideCase{"right", kRight, 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The stake picker ----

TEST_F(GambleScreen, TheSliderPicksItsFractionOfThePlayersMoneyRoundedDown) {
  ASSERT_NE(Open(false), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Left));
  ASSERT_TRUE(Shown(view->FR_Slider));
  EXPECT_EQ(view->MaxMoney, 500);
  // The text is compared with its colour tags: the stake stands between "[DCA200]" and "[-]",
  // followed by the bound.
  EXPECT_EQ(view->LB_SliderNum->text(), "[DCA200]0[-]/500");
  // The stake is cut, not rounded: 0.333 * 500 = 166.5 gives 166, and 0.999 * 500 = 499.5 gives
  // 499. Ending on 0 checks the way back down from the full amount.
  for (auto [fraction, stake] : {std::pair{0.25f, 125}, {0.333f, 166}, {0.999f, 499}, {1.0f, 500}, {0.0f, 0}}) {
    SCOPED_TRACE(fraction);
    view->SL_Money->SetValue(fraction);
    EXPECT_EQ(view->PourCost, stake);
    EXPECT_EQ(view->LB_SliderNum->text(), "[DCA200]" + std::to_string(stake) + "[-]/500");
  }
  // A press on the track goes through the same change.
  ASSERT_TRUE(driver.Tap(view->SL_Money->GetObject()));
  const float at = view->SL_Money->value();
  EXPECT_GT(at, 0.0f);
  EXPECT_EQ(view->PourCost, static_cast<int32_t>(at * 500.0f));
}

TEST_F(GambleScreen, ThePlusAndMinusButtonsStepTheStakeWithinItsBounds) {
  // 1/41 of the track times 41 falls just short of 1 in floats.
  PlayerData::Instance()->BasicData.Money(41);
  ASSERT_NE(Open(false), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Left));
  // The stake already stands at its lower bound, so minus must neither make it negative nor move
  // the slider.
  ASSERT_TRUE(driver.Tap(view->BT_SliderLeft));
  EXPECT_EQ(view->PourCost, 0) << "nothing below 0";
  EXPECT_EQ(view->SL_Money->value(), 0.0f);
  ASSERT_TRUE(driver.Tap(view->BT_SliderRight));
  // The step sets the stake to 1 and then moves the slider to 1/41. If the slider's change handler
  // recomputed the stake from there, the product just short of 1 would be cut to 0 and the button
  // would seem dead.
  EXPECT_EQ(view->PourCost, 1) << "the slider's move does not recompute a stepped stake";
  EXPECT_FLOAT_EQ(view->SL_Money->value(), 1.0f / 41.0f);
  EXPECT_EQ(view->LB_SliderNum->text(), "[DCA200]1[-]/41");
  // The mark for a stepped change must be cleared again after the step, or the next real move of
  // the slider would not set the stake. The SetValue(1.0f) below relies on that.
  EXPECT_FALSE(view->changeByHand);
  // The slider still sets the stake after a step.
  view->SL_Money->SetValue(1.0f);
  EXPECT_EQ(view->PourCost, 41);
  ASSERT_TRUE(driver.Tap(view->BT_SliderRight));
  EXPECT_EQ(view->PourCost, 41) << "nothing above the bound";
  ASSERT_TRUE(driver.Tap(view->BT_SliderLeft));
  EXPECT_EQ(view->PourCost, 40);
  EXPECT_FLOAT_EQ(view->SL_Money->value(), 40.0f / 41.0f);
}

TEST_F(GambleScreen, WithoutMoneyThePickerStaysAtZero) {
  // With a bound of 0 the slider's position, stake divided by bound, would be 0 / 0. The stake and
  // the label have to stay at 0 whichever way the picker is used.
  PlayerData::Instance()->BasicData.Money(0);
  ASSERT_NE(Open(false), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Right));
  ASSERT_TRUE(driver.Tap(view->BT_SliderRight));
  EXPECT_EQ(view->PourCost, 0);
  EXPECT_EQ(view->LB_SliderNum->text(), "[DCA200]0[-]/0");
  view->SL_Money->SetValue(1.0f);
  EXPECT_EQ(view->PourCost, 0);
}

TEST_F(GambleScreen, AWalletBeyondTheStakesRangeBetsUpToTheLargestStake) {
  // The wallet is a 64-bit amount but a stake is 32-bit, so the bound has to be cut to INT32_MAX
  // before it is stored. Plain narrowing would give an unrelated number.
  PlayerData::Instance()->BasicData.Money(int64_t{5'000'000'000});
  ASSERT_NE(Open(false), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Left));
  EXPECT_EQ(view->MaxMoney, INT32_MAX);
  // INT32_MAX has no exact float; the nearest one is 2147483648, one above the largest stake. The
  // full slider therefore needs a limit before the conversion back to an integer.
  view->SL_Money->SetValue(1.0f);
  EXPECT_EQ(view->PourCost, INT32_MAX);
}

// ---- Placing and withdrawing ----

TEST_F(GambleScreen, OkPlacesTheStakeOnThePressedSideAndZeroPlacesNothing) {
  ASSERT_NE(Open(false), nullptr);
  // A stake of 0 only closes the picker.
  ASSERT_TRUE(driver.Tap(view->BT_Right));
  // The picker opens at 0 and nothing was chosen, so OK has no stake to place. Neither the record
  // nor PlayerSide may change.
  ASSERT_TRUE(driver.Tap(view->BT_SliderOK));
  EXPECT_FALSE(Shown(view->FR_Slider));
  EXPECT_FALSE(bets->GambleDateDic.Contains(kPlayer));
  EXPECT_EQ(screen->PlayerSide, -1);

  // Closing the picker keeps the stake; OK after opening again starts from 0.
  Pick(view->BT_Right, 0.5f);
  ASSERT_TRUE(driver.Tap(view->BT_SliderClose));
  EXPECT_FALSE(Shown(view->FR_Slider));
  // Half of 500. The amount stays in the view after closing, but nothing has been placed: that
  // takes the OK button.
  EXPECT_EQ(view->PourCost, 250);

  Pick(view->BT_Right, 0.5f);
  ASSERT_TRUE(driver.Tap(view->BT_SliderOK));
  EXPECT_FALSE(Shown(view->FR_Slider));
  const GambleManager::GambleHero* mine = bets->GambleDateDic.Find(kPlayer);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->PourSide, kRight);
  EXPECT_EQ(mine->PourMoney, 250);
  EXPECT_EQ(screen->PlayerSide, kRight);
  // tempSide is the side whose button was pressed last, PlayerSide the side of the standing bet.
  // They agree after placing and differ after a withdrawal.
  EXPECT_EQ(screen->tempSide, kRight);
  // Without this flush the file could be read before the pending write has reached it.
  eng::files::FlushPendingWrites();  // the bet is written off the frame
  std::ifstream saved(eng::Application::PersistentDataPath() + bets->LocalGuessDataPath());
  const std::string file((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // Compared as a part of the text, since the saved file can hold more than the player's entry.
  EXPECT_THAT(file, ::testing::HasSubstr(R"({"ID":-1,"PourSide":0,"PourMoney":250})")) << "the bet is saved";
  EXPECT_EQ(StateOf(view->BT_Left), 3);
  EXPECT_EQ(StateOf(view->BT_Right), 2);
  EXPECT_TRUE(Shown(view->Player_Right));
  EXPECT_FALSE(Shown(view->Player_Left));
  EXPECT_EQ(LabelAt(view->Player_Right, "LB_PourMoney"), "250");
  // The player's 250 joins the 100 already on the right, which makes 350. The right side is now
  // the larger pool.
  EXPECT_EQ(view->LB_TotalMoneyRight->text(), "350");
  EXPECT_EQ(view->LB_TotalMoneyLeft->text(), "300");
  // The pools changed: the left side now stakes the smaller pool.
  EXPECT_EQ(LabelAt(Row(view->GD_Left, 1001), "LB_ExpectEarn"), "60");
  // Bettor 1001 now stands to win the whole 60 instead of 20. The player's share is 250 / 350 *
  // 300 = 214.28, cut to 214; the expected value is computed in floats and cut in the same way.
  EXPECT_EQ(LabelAt(view->Player_Right, "LB_ExpectEarn"), std::to_string(int(250.0f / 350.0f * 300.0f)));
}

TEST_F(GambleScreen, PressingTheChosenSideWithdrawsTheBet) {
  Bet(kPlayer, kLeft, 80);
  ASSERT_NE(Open(false), nullptr);
  ASSERT_EQ(StateOf(view->BT_Left), 2);
  EXPECT_EQ(view->LB_TotalMoneyLeft->text(), "380");
  ASSERT_TRUE(driver.Tap(view->BT_Left));
  EXPECT_FALSE(bets->GambleDateDic.Contains(kPlayer));
  EXPECT_FALSE(Shown(view->FR_Slider)) << "a withdrawal opens no picker";
  EXPECT_EQ(screen->PlayerSide, -1);
  // The press is remembered although the bet is gone, so whether a bet stands must be read from
  // PlayerSide and not from tempSide.
  EXPECT_EQ(screen->tempSide, kLeft);
  EXPECT_FALSE(Shown(view->Player_Left));
  EXPECT_EQ(StateOf(view->BT_Left), 1);
  EXPECT_EQ(StateOf(view->BT_Right), 1);
  EXPECT_EQ(view->LB_TotalMoneyLeft->text(), "300");
  EXPECT_THAT(Rows(view->GD_Left), ElementsAre("1001", "1020")) << "the mercenaries' rows stay, made once";
  // Now the other side takes the bet.
  Pick(view->BT_Right, 0.2f);
  ASSERT_TRUE(driver.Tap(view->BT_SliderOK));
  EXPECT_EQ(bets->GambleDateDic.Find(kPlayer)->PourSide, kRight);
  EXPECT_EQ(bets->GambleDateDic.Find(kPlayer)->PourMoney, 100);
}

// `bettors` replaces the fixture's own bets. The arrows point across: a long left list shows
// AR_Right and a long right list AR_Left.
struct ArrowCase {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> bettors;  // id, side
  bool arrowLeft, arrowRight;
};

class GambleArrows : public GambleScreen, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(GambleArrows, MoreThanTwoRowsOnASideShowTheArrow) {
  const ArrowCase& c = GetParam();
  // Drops the fixture's three bettors, so a case has exactly the rows it lists.
  bets->GambleDateDic.clear();
  for (auto [id, side] : c.bettors) Bet(id, side, 10);
  ASSERT_NE(Open(false), nullptr);
  EXPECT_EQ(Shown(view->AR_Left), c.arrowLeft) << "the right side overflows";
  EXPECT_EQ(Shown(view->AR_Right), c.arrowRight) << "the left side overflows";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GambleArrows,
    ::testing::Values(ArrowCase{"twoLeft", {{1001, kLeft}, {1020, kLeft}, {1002, kRight}}, false, false},
                      ArrowCase{"threeLeft", {{1001, kLeft}, {1020, kLeft}, {1002, kLeft}, {kPlayer, kRight}}, false,
                                true},
                      ArrowCase{"playerMakesThree", {{1001, kLeft}, {kPlayer, kLeft}, {1020, kLeft}, {1002, kRight}},
                                false, true},
                      ArrowCase{"threeRight", {{1001, kRight}, {1020, kRight}, {1002, kRight}, {kPlayer, kLeft}},
                                true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GambleScreen, AWithdrawnRowNoLongerCountsForTheArrow) {
  // The player's row is the third on the left beside 1001 and 1020, which brings up the arrow.
  // After the withdrawal two rows remain, so a row that is merely hidden must not be counted.
  Bet(kPlayer, kLeft, 10);
  ASSERT_NE(Open(false), nullptr);
  ASSERT_TRUE(Shown(view->AR_Right));
  ASSERT_TRUE(driver.Tap(view->BT_Left));
  EXPECT_FALSE(Shown(view->AR_Right));
}

// ---- Result mode ----

struct ResultCase {
  const char* name;
  GambleManager::EGambleReslt result;
  int32_t men, women;
  int32_t titleText;  // 0: the question's filled result text
  const char* title;
  bool marker;
  // Compared when `marker` is true; the cases without a marker carry a 0 here that is not looked
  // at.
  float markerX;
};

class GambleResults : public GambleScreen, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(GambleResults, ResultModeShowsTheOutcomeAndTheWinnerOverItsSide) {
  const ResultCase& c = GetParam();
  // The outcome is written straight into the manager, so no fight has to run. The two counts feed
  // both the filled result text and the choice of the winning side.
  bets->GambleReslt = c.result;
  bets->ManNum = c.men;
  bets->WomanNum = c.women;
  // Settled: gains are positive, losses negative.
  bets->GambleDateDic.Find(1001)->WillGetMoney = 20;
  bets->GambleDateDic.Find(1002)->WillGetMoney = -100;
  bets->GambleDateDic.Find(1020)->WillGetMoney = 0;
  // Taken in the callback before SetUIState, because that call moves the marker. Comparing y and z
  // with it shows that the move to a side changes x alone.
  eng::Vec3 before{};
  ui->AddUI<UI_Gamble>([&](UI_Gamble* g) {
    before = g->spui->EFT_Win->transform().localPosition;
    g->SetUIState(true);
  });
  screen = ui->GetUI<UI_Gamble>();
  ASSERT_NE(screen, nullptr);
  view = screen->spui;
  EXPECT_TRUE(view->ACCOUNT);
  EXPECT_EQ(view->LB_Title->text(), c.titleText ? Word(c.titleText) : std::string(c.title));
  for (Object* o : {view->BT_Left, view->BT_Right, view->BT_Fight}) EXPECT_FALSE(Shown(o)) << o->Name();
  ASSERT_EQ(Shown(view->EFT_Win), c.marker);
  if (c.marker) {
    const eng::Vec3 at = view->EFT_Win->transform().localPosition;
    EXPECT_EQ(at.x, c.markerX);
    EXPECT_EQ(at.y, before.y);
    EXPECT_EQ(at.z, before.z);
  }
  EXPECT_EQ(LabelAt(Row(view->GD_Left, 1001), "inf_Gold/ExpectEarnLb"), Word(1001215));
  // A gain gets an explicit plus, a loss its own minus, and 0 has no sign.
  EXPECT_EQ(LabelAt(Row(view->GD_Left, 1001), "LB_ExpectEarn"), "+20");
  EXPECT_EQ(LabelAt(Row(view->GD_Right, 1002), "LB_ExpectEarn"), "-100");
  EXPECT_EQ(LabelAt(Row(view->GD_Left, 1020), "LB_ExpectEarn"), "0");
}

using R = GambleManager::EGambleReslt;
// The left side wins when men outnumber women, which puts the marker at -130; otherwise it stands
// at 130, so an even 3 to 3 counts for the right. A lost or unstarted fight shows no marker, even
// with counts of 5 and 2.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, GambleResults,
    ::testing::Values(ResultCase{"leftWins", R::BatttleWin, 5, 2, 0, "Male 5, female 2.", true, -130},
                      ResultCase{"rightWins", R::BatttleWin, 2, 5, 0, "Male 2, female 5.", true, 130},
                      ResultCase{"evenGoesRight", R::BatttleWin, 3, 3, 0, "Male 3, female 3.", true, 130},
                      ResultCase{"lostWithPlayer", R::BatttleLoseWithPlayer, 5, 2, 1002102, "", false, 0},
                      ResultCase{"lostWithoutPlayer", R::BatttleLoseWithOutPlayer, 5, 2, 1002101, "", false, 0},
                      ResultCase{"notStarted", R::NotStart, 5, 2, 0, "", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Leaving ----

TEST_F(GambleScreen, CloseAndFightCloseTheScreenWithoutAPreBattleScreen) {
  // The loop goes through pointers to members because the view is a new object each time the
  // screen is opened. Opening it a second time also shows that the first closing left nothing in
  // the way.
  for (Object* SPUI_Gamble::*button : {&SPUI_Gamble::BT_Close, &SPUI_Gamble::BT_Fight}) {
    ASSERT_NE(Open(false), nullptr);
    ASSERT_TRUE(driver.Tap(view->*button));
    Frames(1);
    EXPECT_EQ(ui->GetUI<UI_Gamble>(), nullptr);
    EXPECT_EQ(UI("UI_Gamble"), nullptr);
  }
}

// ---- Faults in the surroundings ----

TEST_F(GambleScreen, WithoutTheBettingServiceTheScreenIsEmptyAndSaysSoOnce) {
  // The hook is shared by the whole client, so the installed service is remembered here and put
  // back at the end.
  IBetting* installed = IBetting::Get();
  IBetting::Install(nullptr);
  // Opening, picking and pressing OK all happen without the service, yet the message may appear
  // just once.
  ExpectError("no betting service", 1);
  ASSERT_NE(Open(false), nullptr);
  EXPECT_EQ(view->LB_Title->text(), "");
  EXPECT_THAT(Rows(view->GD_Left), ::testing::IsEmpty());
  Pick(view->BT_Left, 0.5f);
  ASSERT_TRUE(driver.Tap(view->BT_SliderOK));
  EXPECT_FALSE(bets->GambleDateDic.Contains(kPlayer));
  IBetting::Install(installed);
}

TEST_F(GambleScreen, AnUnknownQuestionOrMercenaryIsLoggedOnce) {
  bets->TitleID = 99;
  // This mercenary belongs to the player but has no configuration row. The row on the screen must
  // still appear with its stake of 5; what is missing is reported instead of stopping the fill.
  MercenaryData& stranger = PlayerData::Instance()->MercenaryDic[1999];
  stranger.ID = 1999;
  stranger.Money(50);
  Bet(1999, kRight, 5);
  ExpectError("no betting question 99", 1);
  ExpectError("mercenary 1999 has no MercenaryConfig row", 1);
  ASSERT_NE(Open(false), nullptr);
  EXPECT_EQ(view->LB_Title->text(), "");
  EXPECT_EQ(LabelAt(Row(view->GD_Right, 1999), "LB_PourMoney"), "5");
  // Another fill of the rows says nothing new.
  Pick(view->BT_Left, 0.1f);
  // Placing the bet fills the rows again and meets mercenary 1999 a second time. The expected
  // count of 1 holds only if the screen remembers what it has already reported.
  ASSERT_TRUE(driver.Tap(view->BT_SliderOK));
  EXPECT_TRUE(bets->GambleDateDic.Contains(kPlayer));
}

// ---- With the pre-battle screen ----

// The label inside an object, however deep.
UILabel* LabelIn(Object* o) {
  // Searches depth first and takes an object's own label before those of its children, so with
  // several labels the first in child order wins. Null comes back for a null object or when no
  // label is found.
  if (!o) return nullptr;
  if (auto* l = o->GetComponent<UILabel>()) return l;
  for (Object* c : o->Children())
    if (UILabel* l = LabelIn(c)) return l;
  return nullptr;
}

TEST_F(GambleScreen, WorksTheBetButtonAndTheFightOfTheOpenPreBattleScreen) {
  if (!eng::Resources::TemplateExists(UIManager::uiPfbPath + UI_Unlimited::ClassName))
    GTEST_SKIP() << "the pre-battle screen has no template in this tree";
  constexpr int32_t kPoint = 3000004;
  PlayerData* pd = PlayerData::Instance();
  ResourcePoint& p = pd->ResourcePointDic[kPoint];
  p.id = kPoint;
  p.resPoinType = static_cast<int32_t>(EResPointType::Secondary);
  p.resPoinStatus = static_cast<int32_t>(EResPointStatus::Red);
  MercenaryData& ada = pd->MercenaryDic[1001];
  ada.SetMercenaryData(1001, 0, 0, 1, 100, 0, 0, 0, {});
  ada.MercenaryStates = EMercenaryStates::ACTIVE;
  ada.Money(400);
  // Five places, of which the first holds mercenary 1001 and the zeros are empty. The Fight button
  // at the end sends this team into battle.
  pd->Teams[0] = {1001, 0, 0, 0, 0};
  pd->SelectedTeam(0);
  ui->AddUI<UI_Unlimited>([](UI_Unlimited* u) { u->SetBaseInfo(kPoint); });
  UI_Unlimited* pre = ui->GetUI<UI_Unlimited>();
  ASSERT_NE(pre, nullptr);
  SPUI_Unlimited* preView = pre->GetObject()->GetComponent<SPUI_Unlimited>();
  ASSERT_NE(preView, nullptr);
  // The pre-battle set-up reads the stored bet; the bettors are put back after it.
  bets->GambleDateDic.clear();
  Bet(1001, kLeft, 60);
  Bet(1002, kRight, 100);
  bets->CanPlay = true;
  // The effect on the bet button depends on the state just put back, an open bet without one of
  // the player's, so it has to be worked out again before the check.
  pre->SetGuessState();
  ASSERT_TRUE(Shown(preView->EFT_GBUT));

  ASSERT_NE(Open(false), nullptr);
  EXPECT_FALSE(Shown(preView->EFT_GBUT)) << "the betting screen hides the bet effect";
  Pick(view->BT_Left, 0.2f);
  // Places 0.2 * 500 = 100 on the left. Closing the screen afterwards must bring the pre-battle
  // button up to date, which is what the text below proves.
  ASSERT_TRUE(driver.Tap(view->BT_SliderOK));
  ASSERT_TRUE(driver.Tap(view->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Gamble>(), nullptr);
  ASSERT_NE(LabelIn(preView->BT_Guess), nullptr);
  EXPECT_EQ(LabelIn(preView->BT_Guess)->text(), Word(1001203)) << "the bet button shows the bet";

  ASSERT_NE(Open(false), nullptr);
  // Empties the queue of outgoing messages, so that the count below covers what the Fight button
  // sends and nothing from the set-up.
  Globals::MNetManager->sendListTemp.clear();
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Gamble>(), nullptr);
  int starts = 0;
  // The queue can hold messages of other kinds, for which the cast gives null. Exactly one start
  // for this point is expected; two would mean that both screens had sent their own.
  for (const auto& m : Globals::MNetManager->sendListTemp)
    if (auto* s = dynamic_cast<const CMsgBattleStart*>(m.get()); s && s->nRespointID == kPoint) ++starts;
  EXPECT_EQ(starts, 1) << "Fight on the betting screen is the pre-battle screen's Fight";
}

}  // namespace
