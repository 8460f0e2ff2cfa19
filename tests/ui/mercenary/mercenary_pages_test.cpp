// The mercenary screen's pages drawn from the player model: main, fighting
// level, moods, summary, statistics and exploration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/TableOverride.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/mercenary/MercenaryFixture.h"

namespace mftest {
namespace {

using View = SPUI_Mercenary;
// Each prefix ends in a slash so a widget's path can follow directly. They are plain pointers, so
// one side of the join has to be made a std::string first.
constexpr const char* kMain = "UI_Mercenary/Anchor_Center/FR_Other/FR_Main/";
constexpr const char* kFightLv = "UI_Mercenary/Anchor_Center/FR_Other/FR_FightLv/";
constexpr const char* kEmotion = "UI_Mercenary/Anchor_Center/FR_Other/FR_Emotion/";
constexpr const char* kExploration = "UI_Mercenary/Anchor_Center/FR_Other/FR_Exploration/";

// The tests write the player's record first and open the screen afterwards, because the pages take
// their figures from the record when they are drawn. A test that changes the record later has to
// cause a redraw before it checks.
class MercenaryPagesTest : public MercenaryScreenTest {
 protected:
  // Cole (1020) is the only mercenary, so the screen opens on him.
  MercenaryData& Cole() {
    PlayerData* p = PlayerData::Instance();
    // Clearing also drops the record handed out by an earlier call, so a test that loops takes a
    // new reference each round and does not keep the old one.
    p->MercenaryDic.clear();
    MercenaryData& m = p->MercenaryDic[1020];
    m.SetMercenaryData(1020, 101, 0, 1, 1000, 0, 0, 1, {});
    return m;
  }
  // May return null, which the caller has to assert on; a selection other than 1020 is reported
  // without ending the test.
  UI_Mercenary* Open() {
    UI_Mercenary* screen = TapMercenaryButton();
    if (screen) {
      EXPECT_EQ(screen->selected.ID, 1020);
    }
    return screen;
  }
  void Tab(const UI_Mercenary& screen, eng::Object* View::*tab) {
    (screen.spui->*tab)->SetActive(true);  // scrolled into the column's window
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_TRUE(driver.Tap(screen.spui->*tab));
  }
  // Places the record inside a level that starts at 1000 total experience. From 150 with span 600
  // gives 1150 between 1000 and 1600, which the pages should show as 150/600. The level and its
  // bounds are written after the Exp() call, so the values given here are the ones that stand.
  static void ExpAt(MercenaryData& m, int32_t lv, int32_t from, int32_t span) {
    m.Exp(1000 + from);
    m.Lv = lv;
    m.ThisLevelExp = 1000;
    m.NextLevelExp = 1000 + span;
  }
  float Bar(const std::string& path) const { return UI(path)->GetComponent<eng::ui::UIProgressBar>()->value(); }
  bool Shown(const std::string& path) const { return UI(path)->ActiveSelf(); }
  eng::Object* Tip() const { return ui->GetUI<UI_Message>()->spui->Tip; }
  uint64_t Now() const { return Globals::MTimeManager->ServerLongTimeNow(); }
  // The start time is worked back from the seconds left: with 20 lasting and 0 left it is 20
  // seconds ago, and with -500 left it is 520 seconds ago. The server time is cast to a signed
  // type before the subtraction.
  void Mood(MercenaryData& m, int32_t id, int32_t left, int32_t lasts = 20) {
    m.CurrentEmotion = id;
    m.CurrentEmotionContinueTime = lasts;
    m.CurrentEmotionStartTime = static_cast<int64_t>(Now()) - (lasts - left);
  }
};

// ---- Main and fighting level ----

TEST_F(MercenaryPagesTest, ExperienceReadsTheSameOnBothPagesAndTheTopLevelReadsMax) {
  struct Case {
    int32_t lv, from, span;
    const char* label;
    float bar;
    bool top;
  };
  // The bar is the gained part over the span, 150/600 = 0.25. Level 5 reads MAX because of the
  // level, not the empty span: level 4 with the same span of 0 still shows its numbers.
  const Case cases[] = {
      {3, 150, 600, "150/600", 0.25f, false},
      {5, 0, 0, "MAX", 1.0f, true},  // the top of the level table
      {4, 50, 0, "50/0", 0.0f, false},  // a span of 0 below the top fills nothing, with no NaN
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The record is rebuilt and filled before the screen opens, so each round's first drawing
    // already has the case's numbers.
    ExpAt(Cole(), c.lv, c.from, c.span);
    UI_Mercenary* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(std::string(kMain) + "PB_Exp/Label"), c.label);
    EXPECT_FLOAT_EQ(Bar(std::string(kMain) + "PB_Exp"), c.bar);
    Tab(*screen, &View::BT_FightLv);
    EXPECT_EQ(Text(std::string(kFightLv) + "LB_Exp"), c.label);
    EXPECT_FLOAT_EQ(Bar(std::string(kFightLv) + "EXP_bar"), c.bar);
    EXPECT_EQ(Text(std::string(kFightLv) + "LB_Lv"), std::to_string(c.lv));
    EXPECT_EQ(Shown(std::string(kFightLv) + "Max"), c.top);
    EXPECT_EQ(Shown(std::string(kFightLv) + "NextData"), !c.top);
    const MercenaryData& m = PlayerData::Instance()->MercenaryDic[1020];
    EXPECT_EQ(Text(std::string(kFightLv) + "LB_Hit"), std::to_string(m.HitValue()));
    // At the top level the next value is written as -1, but the block that holds it is hidden by
    // then, so a player does not see it.
    EXPECT_EQ(Text(std::string(kFightLv) + "NextData/NextHit"), c.top ? "-1" : std::to_string(m.NextHitValue()));
    // The next round opens the screen from the map again, so this one has to be closed and a frame
    // run first.
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(MercenaryPagesTest, TheMainPageShowsTheStatsOfTheRecord) {
  MercenaryData& m = Cole();
  ExpAt(m, 2, 10, 200);
  // Health is set low so that current value and ceiling differ, and a label or bar that mixed them
  // up would fail.
  m.HP(7);
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  auto text = [&](const std::string& path) { return Text(std::string(kMain) + path); };
  EXPECT_EQ(text("LB_Lv"), "Lv.2");
  EXPECT_EQ(text("PB_Hp/Label"), "7/" + std::to_string(m.HPCeiling()));
  EXPECT_FLOAT_EQ(Bar(std::string(kMain) + "PB_Hp"), 7.0f / static_cast<float>(m.HPCeiling()));
  // The keys are object names in the scene, spelled as they are there, Cirit included. The
  // expected numbers come from the record's own getters, so a change in the balance tables does
  // not break this test.
  const std::pair<const char*, std::pair<const char*, int32_t>> rows[] = {
      {"DMG", {"Attack", m.WeaponAttack()}},           {"Hit", {"Hit rate", m.HitValue()}},
      {"Dodge", {"Dodge rate", m.Dodge()}},            {"Cirit", {"Critical rate", m.CritlcalValue()}},
      {"HeadShot", {"Head-shot rate", m.HeadShotValue()}},
  };
  for (const auto& [row, expected] : rows) {
    EXPECT_EQ(text(std::string("GD/") + row + "/LB_Name"), expected.first) << row;
    EXPECT_EQ(text(std::string("GD/") + row + "/LB_Val"), std::to_string(expected.second)) << row;
  }
  // Only the name is checked for this row; its figure depends on a table scale and has a test of
  // its own below.
  EXPECT_EQ(text("GD/SP/LB_Name"), "Attack speed");
  EXPECT_EQ(text("LB_Skill"), "Skill:Signal");
  EXPECT_EQ(text("LB_SkillInf"), "Calls in help from above.");
  EXPECT_EQ(UI(std::string(kMain) + "SP_Icon")->GetComponent<eng::ui::UISprite>()->spriteName(), "hero_coleSkill");
}

TEST_F(MercenaryPagesTest, AttackSpeedIsTheRangedSpeedOverItsScaleCutTowardZero) {
  struct Case {
    float speed, scale;
    const char* shown;
  };
  // A scale of 0 in the table gives no figure to show, not an undefined one.
  const Case cases[] = {{2.9f, 1, "2"}, {5.9f, 2, "2"}, {3, 0.5f, "6"}, {0.9f, 1, "0"}, {2.9f, 0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Row 7 holds the divisor for the displayed speed. With it 5.9 over 2 is 2.95 and shows as 2,
    // and 3 over 0.5 shows as 6; rounding to nearest would give 3 in the first case.
    OverrideTuning(Globals::MDataTableManager.Get(),
                   "<Items><Item Id=\"7\" ParamValue=\"" + std::to_string(c.scale) + "\" /></Items>");
    MercenaryData& m = Cole();
    // The factor is set to 1 to read the unscaled speed, then to the wanted speed over that
    // reading. If the base were 1.45, a wanted 2.9 would give a factor of 2. The ASSERT after it
    // confirms that the speed really follows the factor.
    m.val_attackspeedC = 1;
    m.val_attackspeedC = c.speed / m.AttackSpeed(false);
    ASSERT_NEAR(m.AttackSpeed(false), c.speed, 1e-5);
    UI_Mercenary* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(std::string(kMain) + "GD/SP/LB_Val"), c.shown);
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(MercenaryPagesTest, OnlyTheDesignerSettingWritesTheStrengthFigure) {
  for (bool designer : {false, true}) {
    SCOPED_TRACE(designer);
    // Set before the screen opens, because the figure is written or left out when the main page is
    // drawn.
    GameDefine::Setting_IsDesinger = designer;
    MercenaryData& m = Cole();
    UI_Mercenary* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Shown(std::string(kMain) + "LB_FC"), designer);
    // Without the setting the label must be empty as well as hidden, so the figure is not left
    // lying in the scene.
    EXPECT_EQ(Text(std::string(kMain) + "LB_FC"), designer ? std::to_string(m.FC()) : "");
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(MercenaryPagesTest, TheModelIsKeptForTheSameMercenaryAndHoldsAWeaponInEachHand) {
  TwoOwnedTwoNot();
  UI_Mercenary* screen = TapMercenaryButton();
  ASSERT_NE(screen, nullptr);
  eng::Object* model = screen->spui->model.Get();
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->Name().find("hero_cole"), std::string::npos);
  EXPECT_EQ(model->Parent(), UI(std::string(kMain) + "Model"));
  EXPECT_EQ(model->transform().localScale, (eng::Vec3{8138, 8138, 8138}));
  eng::Object* weapon = screen->spui->weaponModel.Get();
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(screen->spui->weaponModel2.Get(), nullptr);
  EXPECT_EQ(weapon->Parent()->Name(), "wu_qi");
  EXPECT_EQ(screen->spui->weaponModel2->Parent()->Name(), "wu_qi1");
  EXPECT_TRUE(model->GetComponent<eng::Animation>()->IsPlaying("Idle"));

  // A redraw for the same mercenary keeps the model but puts new weapons in its hands.
  screen->RefreshMainUI(screen->selected);
  Frames(1);
  EXPECT_EQ(screen->spui->model.Get(), model);
  // The old weapon may be gone by now, so its pointer is only compared, not followed.
  EXPECT_NE(screen->spui->weaponModel.Get(), weapon);
  // The frame run above lets the replaced weapon leave the hand; a second child here would mean
  // that weapons pile up with each redraw.
  EXPECT_EQ(model->Find("wu_qi")->ChildCount(), 1u);

  screen->ChooseOneMer(1002);
  Frames(1);
  ASSERT_NE(screen->spui->model.Get(), nullptr);
  EXPECT_NE(screen->spui->model->Name().find("hero_bram"), std::string::npos);
}

TEST_F(MercenaryPagesTest, TheModelSaysOneLineFiveToTenGameSecondsAfterADrawingOfTheMainPage) {
  Cole();
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  // Just short of the shortest wait of 5 seconds, so a line shown by now would have come too
  // early.
  GameSeconds(4.9);
  EXPECT_FALSE(Tip()->ActiveSelf());
  // The wait is drawn from 5 to 10 s; the draw depends on what else drew first.
  double waited = 4.9;
  // Steps of a tenth find the moment the line appears. The limit of 10.5 leaves some room past the
  // longest wait and ends the loop if no line comes.
  while (!Tip()->ActiveSelf() && waited < 10.5) {
    GameSeconds(0.1);
    waited += 0.1;
  }
  ASSERT_TRUE(Tip()->ActiveSelf()) << "after " << waited << " s";
  EXPECT_EQ(LabelOf(Tip()), "Stay close, keep moving.");
  // The tip stays five game seconds, and no second line follows.
  GameSeconds(5.2);
  EXPECT_FALSE(Tip()->ActiveSelf());
  GameSeconds(11);
  EXPECT_FALSE(Tip()->ActiveSelf());
}

TEST_F(MercenaryPagesTest, ATapOnTheModelSaysALineAndATapDuringItRestartsItsFiveSeconds) {
  Cole();
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  // The longest wait of 10 seconds plus the 5 seconds of the tip, with half a second to spare, so
  // the taps below start with no tip showing and no line due.
  GameSeconds(15.5);  // past the line said after the drawing, and its tip
  ASSERT_FALSE(Tip()->ActiveSelf());
  // Taps are taken by the Message object of the main page, not by the mercenary's model itself.
  eng::Object* model = UI(std::string(kMain) + "Message");
  ASSERT_TRUE(driver.Tap(model));
  ASSERT_TRUE(Tip()->ActiveSelf());
  EXPECT_EQ(LabelOf(Tip()), "Stay close, keep moving.");
  GameSeconds(3);
  ASSERT_TRUE(driver.Tap(model));
  GameSeconds(3);
  // Six seconds after the first tap but only three after the second: the tip would be gone if the
  // second tap had not restarted its time.
  EXPECT_TRUE(Tip()->ActiveSelf());
  GameSeconds(2.5);
  // Now 5.5 seconds after the second tap, so the restarted time has run out as well.
  EXPECT_FALSE(Tip()->ActiveSelf());
}

TEST_F(MercenaryPagesTest, LeavingTheMainPageBeforeTheLineIsSaidKeepsItUnsaid) {
  Cole();
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  // One second is below the shortest wait of five, so the page is left while its line is still
  // pending.
  GameSeconds(1);
  Tab(*screen, &View::BT_FightLv);
  GameSeconds(11);
  EXPECT_FALSE(Tip()->ActiveSelf());
}

// ---- Moods ----

TEST_F(MercenaryPagesTest, TheMoodPageCountsDownOnRealTimeWhileTheGameIsPaused) {
  Mood(Cole(), 2, 20);
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  // With the time scale at 0 game time stands still, so a countdown that moves at all must be
  // running on real time.
  eng::Time::SetTimeScale(0);
  // Drawn now, so the frames below are all the time that passes.
  screen->ClickButton(screen->spui->BT_Emotion);
  auto text = [&](const char* path) { return Text(std::string(kEmotion) + path); };
  EXPECT_EQ(text("LB_Name"), "Eager");
  EXPECT_EQ(text("LB_Info"), "Attack speed+15%\nAttack+5%");
  EXPECT_EQ(text("LB_Time"), "00:00:20");
  EXPECT_TRUE(Shown(std::string(kEmotion) + "Line"));
  EXPECT_TRUE(Shown(std::string(kEmotion) + "LB_Des"));
  // Quarter seconds add up exactly: 40 of them are 10 s.
  Frames(40, 0.25);
  // Forty quarter seconds are 10 of the 20 seconds. The step is exact in binary, so no rounding
  // error can push the label over to the next second.
  EXPECT_EQ(text("LB_Time"), "00:00:10");
  Frames(40, 0.25);  // 20 s have passed, not more: the last second reads 0
  EXPECT_EQ(text("LB_Time"), "00:00:00");
  EXPECT_EQ(text("LB_Name"), "Eager");
  // One more quarter makes 20.25 seconds. The mood is cleared only once its time is exceeded, not
  // at exactly 20, where the label still read zero.
  Frames(1, 0.25);
  EXPECT_EQ(text("LB_Time"), "");
  EXPECT_EQ(text("LB_Name"), "");
  EXPECT_EQ(text("LB_Info"), "");
  EXPECT_FALSE(Shown(std::string(kEmotion) + "Line"));
  EXPECT_FALSE(Shown(std::string(kEmotion) + "LB_Des"));
}

TEST_F(MercenaryPagesTest, TheMainPageMoodIconGoesOnRealTimeAndTheHeadIconWaitsForGameTime) {
  Mood(Cole(), 2, 20);
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  const std::string mainIcon = std::string(kMain) + "EMO";
  const std::string headIcon = "UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1020/SP_Emotion";
  EXPECT_TRUE(Shown(mainIcon));
  EXPECT_EQ(UI(mainIcon)->GetComponent<eng::ui::UISprite>()->spriteName(), "mood_eager");
  EXPECT_TRUE(Shown(headIcon));
  eng::Time::SetTimeScale(0);
  // Drawn again now, so the frames below are all the time that passes.
  screen->RefreshMainUI(screen->selected);
  // Eighty quarter seconds are exactly 20, the mood's full length, and the icon still shows; the
  // next frame takes it past the end.
  Frames(80, 0.25);
  EXPECT_TRUE(Shown(mainIcon));
  Frames(1, 0.25);
  EXPECT_FALSE(Shown(mainIcon));
  // Another 20 real seconds make more than twice the mood's length, and the head icon must ignore
  // them all.
  Frames(80, 0.25);
  EXPECT_TRUE(Shown(headIcon));  // no game time has passed
  eng::Time::SetTimeScale(1);
  // The head icon counts game time only, so its 20 seconds begin to pass here: it is still shown
  // after 19 and gone after 20.5.
  GameSeconds(19);
  EXPECT_TRUE(Shown(headIcon));
  GameSeconds(1.5);
  EXPECT_FALSE(Shown(headIcon));
}

TEST_F(MercenaryPagesTest, AMoodUnderASecondOrWithoutARowShowsAsNone) {
  struct Case {
    const char* what;
    int32_t id, left;
  };
  // The first two cases have a valid mood with no time left, the last two have the full 20 seconds
  // but no usable mood. Each condition alone must be enough to show nothing.
  const Case cases[] = {{"under a second", 2, 0}, {"ended long ago", 2, -500}, {"no row", 42, 20}, {"none", 0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mood(Cole(), c.id, c.left);
    UI_Mercenary* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Shown(std::string(kMain) + "EMO"));
    EXPECT_FALSE(Shown("UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1020/SP_Emotion"));
    Tab(*screen, &View::BT_Emotion);
    for (const char* label : {"LB_Name", "LB_Time", "LB_Info"}) EXPECT_EQ(Text(std::string(kEmotion) + label), "");
    EXPECT_EQ(UI(std::string(kEmotion) + "SP_Icon")->GetComponent<eng::ui::UISprite>()->spriteName(), "");
    EXPECT_FALSE(Shown(std::string(kEmotion) + "Line"));
    // With no mood to count down, the page must not start its countdown routine either.
    EXPECT_FALSE(screen->spui->IsRoutineRunning(screen->spui->RoutineDesEmotion));
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(MercenaryPagesTest, MoodsHadAreBrightAndShowATipWhilePressedTheOthersAreDarkAndDeaf) {
  // The moods are listed out of order and include one without an icon, so icons must be matched by
  // ID and not by position in the list.
  Cole().ActivedEmontion = {3, 1, 99};  // 99 has no icon
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  Tab(*screen, &View::BT_Emotion);
  Frames(1);
  eng::Object* icons = UI(std::string(kEmotion) + "Emotions");
  const eng::Color dark = eng::Color::FromBytes(0, 0, 0, 128);
  for (int32_t id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    eng::Object* icon = icons->Find(std::to_string(id));
    ASSERT_NE(icon, nullptr);
    const bool had = id == 1 || id == 3;
    EXPECT_EQ(icon->Find("Pfb_Icon")->GetComponent<eng::ui::UIWidget>()->color, had ? eng::Color::White() : dark);
    // Press reports whether the icon took the press, so for a dark one the expected result is
    // false.
    EXPECT_EQ(driver.Press(icon), had);
    if (had) {
      ASSERT_TRUE(screen->spui->FR_Tip->ActiveSelf());
      // All icons share one tip, which is moved under the one being pressed; checking the parent
      // catches a tip left at the previous icon.
      EXPECT_EQ(screen->spui->FR_Tip->Parent(), icon);
      EXPECT_EQ(screen->spui->LB_EmotionTipName->text(), id == 1 ? "Focused" : "Scared");
      EXPECT_EQ(screen->spui->LB_EmotionTipInfo->text(), id == 1 ? "Hit rate+10%" : "Hit rate-20%");
    } else {
      EXPECT_FALSE(screen->spui->FR_Tip->ActiveSelf());
    }
    // Released after a refused press too, so that each icon starts with the pointer up.
    driver.Release();
    Frames(1);
    EXPECT_FALSE(screen->spui->FR_Tip->ActiveSelf());
  }
  EXPECT_EQ(icons->Find("99"), nullptr);
}

// ---- Summary, statistics, exploration ----

TEST_F(MercenaryPagesTest, EachSpokeIsItsStatOverItsScaleAndAZeroScaleLeavesItAtTheCentre) {
  MercenaryData& m = Cole();
  // Hit over 1703 is 2 (above the rim), the survival scale 1706 is 0.
  OverrideTuning(Globals::MDataTableManager.Get(),
                 "<Items><Item Id=\"1703\" ParamValue=\"" + std::to_string(m.HitValue() / 2.0f) +
                     "\" /><Item Id=\"1706\" ParamValue=\"0\" /></Items>");
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  Tab(*screen, &View::BT_Summary);
  EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Other/FR_Summary/LB_Name"), "Cole");
  EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Other/FR_Summary/LB_Info"), "Cole has seen the worst of the dead tide.");
  const std::vector<float>& v = screen->spui->Poly_Summarry->value();
  ASSERT_EQ(v.size(), 8u);
  DataTableManager* t = Globals::MDataTableManager.Get();
  // Listed in the order of the polygon's corners. The first is the hit value over half of itself,
  // so 2, which shows that a spoke is not capped at the rim. The fourth is the survival value over
  // 0, which must stay at the centre.
  const float expected[] = {
      2.0f,
      m.AttackSpeedPercent() / t->GetFuncPara(1702),
      m.WeaponAttackPercent() / t->GetFuncPara(1701),
      0.0f,
      static_cast<float>(m.HPCeiling()) / t->GetFuncPara(1708),
      static_cast<float>(m.Dodge()) / t->GetFuncPara(1707),
      static_cast<float>(m.HeadShotValue()) / t->GetFuncPara(1705),
      m.CritlcalValuePercent() / t->GetFuncPara(1704),
  };
  for (size_t k = 0; k < 8; ++k) {
    // Checked separately so that a division by zero shows up by name as a value that is not
    // finite.
    EXPECT_TRUE(std::isfinite(v[k])) << "spoke " << k;
    EXPECT_FLOAT_EQ(v[k], expected[k]) << "spoke " << k;
  }
}

// The quotient is tested as well as the scale: 1e30 over 1e-30 is too large for a float and
// becomes infinite, so it gives 0 although both inputs are finite. A plain 300 over 100 stays 3,
// without a cap.
TEST(MercenarySummarySpoke, ScaleCases) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float stat, scale, spoke;
  } cases[] = {{50, 100, 0.5f}, {300, 100, 3}, {0, 100, 0}, {50, 0, 0}, {0, 0, 0}, {-5, 0, 0}, {inf, 1, 0},
               {1e30f, 1e-30f, 0}};
  for (const auto& c : cases) EXPECT_EQ(UI_Mercenary::SummarySpoke(c.stat, c.scale), c.spoke) << c.stat << "/" << c.scale;
}

TEST_F(MercenaryPagesTest, TheSummaryScalesAreReadOncePerScreen) {
  MercenaryData& m = Cole();
  // Goes to another page first, so that the summary is drawn anew each time and does not just keep
  // its old polygon.
  auto spoke0 = [&](UI_Mercenary& screen) {
    Tab(screen, &View::BT_FightLv);
    Tab(screen, &View::BT_Summary);
    return screen.spui->Poly_Summarry->value().at(0);
  };
  auto scale = [&](float s) {
    OverrideTuning(Globals::MDataTableManager.Get(),
                   "<Items><Item Id=\"1703\" ParamValue=\"" + std::to_string(s) + "\" /></Items>");
  };
  const float hit = static_cast<float>(m.HitValue());
  scale(hit);
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_FLOAT_EQ(spoke0(*screen), 1.0f);
  // The table now holds four times the scale, but the open screen goes on using what it read
  // before, so the spoke stays at 1. A new screen reads the table again and gives 1/4 = 0.25.
  scale(hit * 4);
  EXPECT_FLOAT_EQ(spoke0(*screen), 1.0f);
  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
  Frames(1);
  screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_FLOAT_EQ(spoke0(*screen), 0.25f);
}

TEST_F(MercenaryPagesTest, StatisticsFillTheRowsInOrderAndAShortGridTakesTheFirst) {
  MercenaryData::MercenaryStatisitcs& s = *Cole().StatisitcsData;
  // The values are numbered by the row each counter belongs to, while the fields follow their
  // order of declaration, as designated initializers require. The 99 belongs to a counter without
  // a row and must appear nowhere.
  s = {.killNum = 2, .maxCIR = 3, .headShotCount = 4, .skillCount = 5, .guessWinCount = 8, .deadCount = 9,
       .battleCount = 1, .exporCount = 6, .collectionCount = 7, .emotionInBattle = 99};
  UI_Mercenary* screen = Open();
  ASSERT_NE(screen, nullptr);
  Tab(*screen, &View::BT_Statistics);
  eng::Object* grid = screen->spui->GD_Statistics;
  auto values = [&] {
    std::vector<std::string> out;
    for (eng::Object* row : grid->Children()) out.push_back(LabelOf(row->Find("LB_Val")));
    return out;
  };
  EXPECT_EQ(values(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  // Rows 6 to 8 gone: the first six counters still land in order.
  for (int i = 0; i < 3; ++i) eng::DestroyImmediate(grid->Child(grid->ChildCount() - 1));
  // A changed first counter proves that the rows were written again; without it the six labels
  // left from the first drawing would pass.
  s.battleCount = 10;
  // Leaving the page and coming back makes the screen draw the rows again from the record.
  Tab(*screen, &View::BT_FightLv);
  Tab(*screen, &View::BT_Statistics);
  EXPECT_EQ(values(), (std::vector<std::string>{"10", "2", "3", "4", "5", "6"}));
}

TEST_F(MercenaryPagesTest, ExplorationShowsTheNextSurvivalValueBelowTheCapOnly) {
  // Level 3 is below the cap and level 5 is the cap itself.
  for (int32_t lv : {3, 5}) {
    SCOPED_TRACE(lv);
    MercenaryData& m = Cole();
    // Both rounds get the same span of 100, so the level alone decides whether the page treats the
    // mercenary as capped.
    ExpAt(m, lv, 0, 100);
    UI_Mercenary* screen = Open();
    ASSERT_NE(screen, nullptr);
    Tab(*screen, &View::BT_Exploration);
    const bool cap = lv == 5;
    EXPECT_EQ(Text(std::string(kExploration) + "LB_Lv"), std::to_string(lv));
    EXPECT_EQ(Text(std::string(kExploration) + "Data/Val1"), std::to_string(m.survivalValue()));
    EXPECT_EQ(Shown(std::string(kExploration) + "Data/Max"), cap);
    EXPECT_EQ(Shown(std::string(kExploration) + "Data/NotMax"), !cap);
    // At the cap the next value is written as -1 inside the NotMax block, which is hidden then, as
    // on the fighting level page.
    EXPECT_EQ(Text(std::string(kExploration) + "Data/NotMax/Val2"), cap ? "-1" : std::to_string(m.NextSurvivalValue()));
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

}  // namespace
}  // namespace mftest
