// The pre-battle view on its shipped template: the point and endless frames,
// the count-down, the hero list, the five slots of a formation and the
// formation editor driven by real pointer gestures, one frame at a time.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/Language.h"
#include "core/GameDefine.h"
#include "state/HelpUtil.h"
#include "core/Main.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/MercenaryData.h"
#include "support/ScreenFixture.h"
#include "ui/battle/SPUI_Unlimited.h"
#include "ui/framework/UIManager.h"

namespace {

using eng::Color;
using eng::Object;
using eng::Vec2;
using eng::ui::UILabel;
using eng::ui::UISprite;
using ::testing::ElementsAre;

// Tint the tests expect on "SP_Hero" for a mercenary with 0 hit points: on its list head, on the
// copy in a formation slot, and again after a drag or a swap.
const Color kDead = Color::FromBytes(255, 123, 123, 255);

// Expected texts are read from the same Language table, so a test that uses this checks which word
// id the view picks, not the wording behind it.
std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

// Name, icon and level follow from the id, so an expectation can be read off it: 1004 gives
// "Merc1004", "hero_1004" and level 4 (1004 % 100). The formation flag and the mood fields keep
// their defaults; a test that needs them sets them on the result.
UIHeroHead Merc(int32_t id, int32_t fc, float hp = 1, EMercenaryStates state = EMercenaryStates::ACTIVE) {
  UIHeroHead h;
  h.id = id;
  h.name = "Merc" + std::to_string(id);
  h.icon = "hero_" + std::to_string(id);
  h.level = id % 100;
  h.hp = hp;
  h.fc = fc;
  h.state = static_cast<int32_t>(state);
  return h;
}

// The view's template under the interface root of a running client, with
// the start screen closed; the screen's logic is not part of it.
class UnlimitedView : public mftest::ScreenTest {
 protected:
  // The member `ui` declared below hides the base class's `ui`, so the base one needs its
  // qualified name here. Inside the tests a plain `ui` is the pointer driver.
  UnlimitedView() : root(Main::UIROOT.Get()), ui(driver) {
    mftest::ScreenTest::ui->DeleteAllUI();
    Frames(1);
    screen = Open();
  }
  // A test may assign the global GameDefine::Language. Without putting the old value back, the
  // last language set would carry over into the tests that run after it.
  ~UnlimitedView() override { GameDefine::Language = language_; }

  // Leaves `view` null when the template cannot be instantiated or carries no SPUI_Unlimited. The
  // other helpers use `view` and `screen` unchecked, so they need a successful Open first.
  Object* Open() {
    Object* s = eng::Instantiate(std::string("UI/UIPerfab/UI_Unlimited"), root);
    view = s ? s->GetComponent<SPUI_Unlimited>() : nullptr;
    Frames(1);  // the anchor places the screen
    return s;
  }

  Object* At(const std::string& path) const { return screen->Find("Anchor_Center/" + path); }
  static std::string TextOf(Object* o) {
    auto* l = o ? o->GetComponent<UILabel>() : nullptr;
    return l ? l->text() : "<none>";
  }
  // An empty path means the object itself; the tests use that to read the sprite of a formation
  // button rather than of one of its children.
  static UISprite* SpriteAt(Object* o, const std::string& path) {
    Object* c = o ? o->Find(path) : nullptr;
    return c ? c->GetComponent<UISprite>() : nullptr;
  }
  static std::string SpriteName(Object* o, const std::string& path) {
    UISprite* s = SpriteAt(o, path);
    return s ? s->spriteName() : "<none>";
  }
  // A missing sprite gives the clear colour, which no test here expects, so it cannot pass for
  // white, black or kDead.
  static Color TintOf(Object* o, const std::string& path) {
    UISprite* s = SpriteAt(o, path);
    return s ? s->color : Color::Clear();
  }
  // Looks only at the child's own active flag, not at its parents'. A child that is not found
  // counts as hidden.
  static bool ShownAt(Object* o, const std::string& path) {
    Object* c = o ? o->Find(path) : nullptr;
    return c && c->ActiveSelf();
  }
  std::string Text(const std::string& path) const { return TextOf(At(path)); }

  // Looks the head up on every call, because a rebuilt list replaces the head objects and a kept
  // pointer would refer to an old one. An id that is not in the list gives null.
  Object* Head(int32_t id) const {
    auto it = view->buttons.find(id);
    return it == view->buttons.end() ? nullptr : it->second;
  }
  bool Selected(int32_t id) const { return ShownAt(Head(id), "SP_Select"); }
  // "Pos" holds the slot's name, which counts from 1, or "0" for no slot: a mercenary at index 2
  // reads "3". The id must be in the list, since the head is used without a check.
  std::string PosOf(int32_t id) const { return TextOf(Head(id)->Find("Pos")); }
  Object* Slot(size_t i) const { return view->fivePos[i]; }
  // Asked of the view each time rather than kept, because a swap changes which hero object belongs
  // to a slot.
  Object* Hero(size_t i) const { return view->SlotHero(i); }
  // The id a slot shows, 0 when its "Hero" is hidden.
  int32_t Shows(size_t i) const {
    Object* h = Hero(i);
    return h && h->ActiveSelf() ? std::stoi(TextOf(h->Find("ID"))) : 0;
  }

  // Builds a list of `n` mercenaries 1001.. with falling strength and shows `team`.
  void List(int n, const std::map<int32_t, int32_t>& team = {}) {
    std::vector<UIHeroHead> list;
    // Strength falls by one per id, so sorting by strength keeps the id order: List(3) gives 1001,
    // 1002 and 1003 with strengths 1000, 999 and 998.
    for (int i = 0; i < n; ++i) list.push_back(Merc(1001 + i, 1000 - i));
    Fill(list, team);
  }
  // The heads have to be in place before the team is set, because a formation entry whose id has
  // no head leaves its slot empty and logs an error. `team` maps slot indices from 0 to ids.
  void Fill(const std::vector<UIHeroHead>& list, const std::map<int32_t, int32_t>& team) {
    view->SetMercenaryHead(list);
    view->SetDefaultFormation(team);
    view->ClickFormation(view->BT_Formation1);
    Frames(1);  // the grid and the copies settle
  }

  // The driver's result is dereferenced without a check, so the object must have a point on the
  // screen.
  Vec2 PointOf(Object* o) const { return *ui.ScreenPointOf(o); }
  // A finger's gesture from a head: first `start` (the move the view judges),
  // then on to `to`, then released.
  void Gesture(Object* from, Vec2 start, Vec2 to) {
    // A fatal assertion leaves only this function, not the calling test. After a press that
    // missed, the test goes on and its later expectations fail too, so the first message is the
    // one to read.
    ASSERT_TRUE(ui.Press(from)) << "the press does not land on " << from->Name();
    // `start` is relative to the pointer and made in a single step, so the view judges exactly
    // this direction. `to` is an absolute screen point, reached in four steps.
    ui.MoveTo(ui.Pointer() + start, 1);
    ui.MoveTo(to, 4);
    ui.Release();
    Frames(1);
  }
  // A head dragged onto a slot, starting straight up as a player does.
  void DragHeadTo(int32_t id, size_t slot) { Gesture(Head(id), {0, 20}, PointOf(Slot(slot))); }

  Object* root;
  eng::ui::UIDriver& ui;
  Object* screen = nullptr;
  SPUI_Unlimited* view = nullptr;

 private:
  // Initialised while the fixture is built, before a test body can change the language; the
  // destructor writes it back.
  ELanguage language_ = GameDefine::Language;
};

// ---- Set-up and information ----

TEST_F(UnlimitedView, TemplateGivesEveryWidgetTheSlotsAndTheGhost) {
  ASSERT_NE(view, nullptr);
  std::vector<std::string> slots;
  for (Object* s : view->fivePos) {
    ASSERT_NE(s, nullptr);
    slots.push_back(s->Name());
    EXPECT_NE(s->GetComponent<eng::ui::BoxCollider>(), nullptr) << s->Name();
  }
  EXPECT_THAT(slots, ElementsAre("1", "2", "3", "4", "5")) << "a slot's name is what a head's Pos shows";
  ASSERT_NE(view->Temp, nullptr);
  EXPECT_FALSE(view->Temp->ActiveSelf());
  EXPECT_EQ(view->EFT_GBUT, At("Normal/BT_Guess/T_UI_anniu_faqi_dubo ")) << "the effect's name ends in a blank";
  for (Object* o : {view->FR_Left_MainResType, view->FR_Left_SecondaryResType, view->BT_Left, view->BT_Right,
                    view->BT_Close, view->BT_Fight, view->BT_Formation1, view->BT_Formation2, view->BT_Formation3,
                    view->BT_Rank, view->BT_Reset, view->BT_Guess, view->Finger})
    EXPECT_NE(o, nullptr);
  EXPECT_EQ(view->BT_Formation2->Name(), "2");
  EXPECT_NE(view->LB_Time, nullptr);
  EXPECT_NE(view->GD_Hero, nullptr);
  EXPECT_NE(view->LB_Difficulty, nullptr);
}

// Builds a damaged copy of the shipped template and checks that the view logs each gap once and
// still answers its calls: a list of one mercenary yields no heads, and the formation reads as
// five empty slots.
TEST_F(UnlimitedView, ATemplateWithoutSlotsOrGhostSaysSo) {
  ExpectError("UI_Broken: the template names no drag ghost (field \"Temp\")", 1);
  ExpectError("UI_Broken: the template names 0 formation slots (field \"fivePos\"), not 5", 1);
  ExpectError("UI_Broken: no object", 1);  // the one widget the stub has not
  auto tmpl = eng::Resources::LoadTemplate("UI/UIPerfab/UI_Unlimited");
  // A copy by value, so that the edits below do not reach the loaded template.
  eng::TemplateNode broken = tmpl->root;
  broken.name = "UI_Broken";
  // The component stays and only its fields are emptied. The view is therefore still created, but
  // with nothing wired to it.
  for (auto& c : broken.components)
    if (c.type == "SPUI_Unlimited") c.fields = nlohmann::json::object();
  // Everything else is there but the list's template item.
  std::function<void(eng::TemplateNode&)> drop = [&](eng::TemplateNode& n) {
    // Matching children are erased before the walk goes down into the rest, so no removed node is
    // visited and the item is found at any depth.
    std::erase_if(n.children, [](const eng::TemplateNode& c) { return c.name == "FightingItem"; });
    for (auto& c : n.children) drop(c);
  };
  drop(broken);
  auto t = std::make_shared<eng::Template>();
  t->path = "broken";
  t->root = broken;
  Object* o = eng::Instantiate(*t, root);
  auto* v = o->GetComponent<SPUI_Unlimited>();
  EXPECT_EQ(v->Temp, nullptr);
  EXPECT_TRUE(v->SetMercenaryHead({Merc(1001, 1)}).empty());
  EXPECT_THAT(v->GetFormation(), ElementsAre(0, 0, 0, 0, 0));
}

// Only flag 1 selects the endless frame. Showing it first makes the loop's first call, with 0,
// prove that the view really switches back.
TEST_F(UnlimitedView, ShowUIShowsOneFrame) {
  view->ShowUI(1);
  EXPECT_TRUE(At("Unlimited")->ActiveSelf());
  EXPECT_FALSE(At("Normal")->ActiveSelf());
  for (int flag : {0, 2, 3}) {
    view->ShowUI(flag);
    EXPECT_FALSE(At("Unlimited")->ActiveSelf()) << flag;
    EXPECT_TRUE(At("Normal")->ActiveSelf()) << flag;
  }
}

// The caption is chosen while the view is set up, so each case sets the language first and then
// instantiates a new copy. The fixture's own screen was opened under the earlier language and
// would not show the change.
TEST_F(UnlimitedView, SafeTimeCaptionFollowsTheLanguage) {
  struct Case {
    ELanguage language;
    std::string sprite;
  };
  const std::string shipped = "safeTime";  // the template's own picture
  for (const Case& c :
       {Case{ELanguage::en_US, "safeTime_1"}, Case{ELanguage::zh_TW, "safeTime_2"}, Case{ELanguage::zh_CH, shipped}}) {
    GameDefine::Language = c.language;
    Object* copy = eng::Instantiate(std::string("UI/UIPerfab/UI_Unlimited"), root);
    EXPECT_EQ(SpriteName(copy->Find("Anchor_Center/Unlimited/BG/SP_Time"), ""), c.sprite)
        << static_cast<int>(c.language);
    eng::DestroyImmediate(copy);
  }
}

// The total's word is 1003514 plus the value held between 1 and 4: 0 and 1 both give 1003515, 4
// and 9 both give 1003518. Difficulty 0 has no word, so the title ends after the dot, and no star
// is lit; difficulty 2 lights stars 1 and 2.
TEST_F(UnlimitedView, PointInformationShowsNameDifficultyAmountsAndStars) {
  struct Case {
    bool main;
    int32_t dif;
    int32_t wordId;  // 0: no word
    int32_t totVal;
    int32_t totText;
  };
  for (const Case& c : {Case{true, 1, 1000908, 1, 1003515}, Case{false, 2, 1000909, 0, 1003515},
                        Case{false, 3, 1000910, 4, 1003518}, Case{true, 0, 0, 9, 1003518}}) {
    SCOPED_TRACE("difficulty " + std::to_string(c.dif));
    view->SetBattleInfo(c.main, "Rail yard", 2130, c.dif, c.totVal);
    EXPECT_EQ(view->FR_Left_MainResType->ActiveSelf(), c.main);
    EXPECT_EQ(view->FR_Left_SecondaryResType->ActiveSelf(), !c.main);
    EXPECT_EQ(Text("Normal/Title/LB_Name"), "Rail yard · " + (c.wordId ? Word(c.wordId) : std::string()));
    EXPECT_EQ(Text("Normal/ResourseAmount/LB_Va_T"), Word(c.totText));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(At("Normal/Stars/" + std::to_string(i))->ActiveSelf(), i <= c.dif) << i;
    EXPECT_TRUE(view->LB_Difficulty->Enabled());
  }
  // One amount word per digit, thousands first; 0 counts as the lowest.
  EXPECT_EQ(Text("Normal/ResourseAmount/LB_Val"), HelpUtil::GetAmounts(2) + "\n" + HelpUtil::GetAmounts(1) + "\n" +
                                                      HelpUtil::GetAmounts(3) + "\n" + HelpUtil::GetAmounts(1));
  // A backslash followed by an n in the word table is two characters, and the label must show a
  // real line break instead. The expected text gets the same replacement before it is compared.
  std::string caption = Word(1000470);
  for (size_t at = caption.find("\\n"); at != std::string::npos; at = caption.find("\\n", at))
    caption.replace(at, 2, "\n");
  EXPECT_EQ(Text("Normal/ResourseAmount/LB_Name"), caption);
}

// The arguments are the player's score and rank, then the leader's score and name. A score of 0
// means there is none: the leader's lines keep the template's text even though a name is passed,
// and the player's "LB3" objects stay visible until a score of their own arrives.
TEST_F(UnlimitedView, RankLinesChangeOnlyForScoresThatExist) {
  Object* sec = view->FR_Left_SecondaryResType;
  auto line = [&](const std::string& p) { return TextOf(sec->Find(p)); };
  const std::string shipped = line("1/Line1/LB2");
  view->SetRankInfo(0, 0, 0, "Nobody");
  EXPECT_EQ(line("1/Line1/LB2"), shipped);
  EXPECT_TRUE(ShownAt(sec, "2/Line1/LB3"));
  EXPECT_TRUE(ShownAt(sec, "2/Line2/LB3"));

  view->SetRankInfo(0, 0, 900, "Vera");
  EXPECT_EQ(line("1/Line1/LB2"), "Vera");
  EXPECT_EQ(line("1/Line2/LB2"), "900");
  EXPECT_TRUE(ShownAt(sec, "2/Line1/LB3")) << "the player has no score yet";

  view->SetRankInfo(450, 7, 900, "Vera");
  EXPECT_EQ(line("2/Line1/LB2"), "7");
  EXPECT_EQ(line("2/Line2/LB2"), "450");
  EXPECT_FALSE(ShownAt(sec, "2/Line1/LB3"));
  EXPECT_FALSE(ShownAt(sec, "2/Line2/LB3"));
}

TEST_F(UnlimitedView, CountersShowTheFourCounts) {
  // Four different counts, so that two swapped labels would be noticed. The text is "X" and the
  // plain number, without padding.
  view->SetMercenaryState(1, 2, 3, 14);
  EXPECT_EQ(Text("BottomInfo/tansuo/Label"), "X1");
  EXPECT_EQ(Text("BottomInfo/xunlian/Label"), "X2");
  EXPECT_EQ(Text("BottomInfo/yangshang/Label"), "X3");
  EXPECT_EQ(Text("BottomInfo/pinsi/Label"), "X14");
}

TEST_F(UnlimitedView, CountDownShowsZeroForOneSecondThenStops) {
  view->SetInfo(4, 3, 9, 12, 1);
  EXPECT_EQ(Text("Unlimited/GD/Current/Val"), "4");
  EXPECT_EQ(Text("Unlimited/GD/Recent/Val"), "3");
  EXPECT_EQ(Text("Unlimited/GD/Best/Val"), "9");
  EXPECT_EQ(Text("Unlimited/GD/Next/Val"), "12");
  EXPECT_TRUE(view->BT_Reset->ActiveSelf());
  std::vector<std::string> shown;
  // Each sample is taken before its frame, so the first one is the text SetInfo wrote itself.
  // Samples one to four cover 0 to 0.75 seconds and read 1; the fifth, at one second, reads 0.
  // Quarters add up exactly in binary, so no rounding moves the change to a neighbouring sample.
  for (int i = 0; i < 12; ++i) {  // three seconds in quarters
    shown.push_back(view->LB_Time->text());
    Frames(1, 0.25);
  }
  EXPECT_THAT(shown, ElementsAre("00:00:01", "00:00:01", "00:00:01", "00:00:01", "00:00:00", "00:00:00", "00:00:00",
                                 "00:00:00", "00:00:00", "00:00:00", "00:00:00", "00:00:00"));
  EXPECT_FALSE(view->IsRoutineRunning(view->routine));
  EXPECT_TRUE(view->BT_Reset->ActiveSelf()) << "reaching 0 hides nothing";
}

TEST_F(UnlimitedView, NewSafeTimeReplacesTheRunningCountDown) {
  // 3661 seconds are 3600 + 60 + 1, which puts a 1 in each of the three fields.
  view->SetInfo(0, 0, 0, 0, 3661);
  EXPECT_EQ(view->LB_Time->text(), "01:01:01");
  // One and a half seconds, so the first count-down is replaced in the middle of a second and not
  // on a tick.
  Frames(6, 0.25);
  view->SetInfo(0, 0, 0, 0, 10);
  Frames(8, 0.25);  // two seconds: one count-down, not two
  EXPECT_EQ(view->LB_Time->text(), "00:00:08");

  // A safe time of 0 shows zero at once, starts no routine and hides the reset button. That
  // differs from a count-down that runs out, which leaves the button visible.
  view->SetInfo(0, 0, 0, 0, 0);
  EXPECT_EQ(view->LB_Time->text(), "00:00:00");
  EXPECT_FALSE(view->BT_Reset->ActiveSelf());
  EXPECT_FALSE(view->IsRoutineRunning(view->routine));
  Frames(8, 0.25);
  EXPECT_EQ(view->LB_Time->text(), "00:00:00");
}

// ---- Hero list ----

TEST_F(UnlimitedView, HeroListPutsTheTeamFirstAndFillsEachHead) {
  // With strength 300 this mercenary would come fourth; only the formation flag puts it first.
  // 1002 and 1005 tie at 900 and keep the order in which they were passed. Having no hit points
  // does not move 1002 down.
  UIHeroHead rec = Merc(1004, 300, 0.5f, EMercenaryStates::TRAIN);
  rec.inFormation = true;
  UIHeroHead dead = Merc(1002, 900, 0, EMercenaryStates::DYING);
  UIHeroHead mood = Merc(1003, 500, 1, EMercenaryStates::GATHER);
  mood.emoIcon = "emo_happy";
  mood.emoRestTime = 2;
  const auto heads =
      view->SetMercenaryHead({Merc(1001, 100, 1, EMercenaryStates::RECOVER), dead, mood, rec, Merc(1005, 900, 1)});
  Frames(1);

  std::vector<std::string> order;
  for (Object* c : view->GD_Hero->GetChildList()) order.push_back(c->Name());
  EXPECT_THAT(order, ElementsAre("1004", "1002", "1005", "1003", "1001")) << "team first, then strength, ties kept";
  EXPECT_EQ(heads.size(), 5u);
  EXPECT_EQ(heads, view->buttons);

  Object* h = Head(1004);
  EXPECT_EQ(TextOf(h->Find("LB_Level")), "4");
  EXPECT_EQ(TextOf(h->Find("txtName")), "Merc1004");
  EXPECT_EQ(TextOf(h->Find("ID")), "1004");
  EXPECT_EQ(TextOf(h->Find("Pos")), "0");
  EXPECT_EQ(SpriteName(h, "SP_Hero"), "hero_1004");
  EXPECT_FLOAT_EQ(h->Find("PG_HP")->GetComponent<eng::ui::UIProgressBar>()->value(), 0.5f);
  EXPECT_EQ(TintOf(h, "SP_Hero"), Color::White());
  EXPECT_EQ(TintOf(Head(1002), "SP_Hero"), kDead) << "no hit points";
  EXPECT_TRUE(h->ActiveSelf());
  EXPECT_FALSE(ShownAt(h, "SP_Select"));

  struct StateCase {
    int32_t id;
    const char* sprite;  // null: hidden
  };
  // A state picture appears for RECOVER, TRAIN and GATHER, while DYING and ACTIVE hide it. For a
  // hidden picture the sprite name is not checked.
  for (const StateCase& c : {StateCase{1001, "jiahao"}, StateCase{1004, "xunlian"}, StateCase{1003, "tansuo"},
                             StateCase{1002, nullptr}, StateCase{1005, nullptr}}) {
    EXPECT_EQ(ShownAt(Head(c.id), "SP_State"), c.sprite != nullptr) << c.id;
    if (c.sprite) {
      EXPECT_EQ(SpriteName(Head(c.id), "SP_State"), c.sprite) << c.id;
    }
  }

  // The mood icon shows for its rest time of game time.
  EXPECT_TRUE(ShownAt(Head(1003), "SP_Emotion"));
  EXPECT_EQ(SpriteName(Head(1003), "SP_Emotion/E"), "emo_happy");
  EXPECT_FALSE(ShownAt(Head(1001), "SP_Emotion"));
  // Seven quarters make 1.75 seconds, short of the rest time of 2; the two frames below bring it
  // to 2.25, past it. The margins leave room for the frame already run after the list was built.
  Frames(7, 0.25);
  EXPECT_TRUE(ShownAt(Head(1003), "SP_Emotion"));
  Frames(2, 0.25);
  EXPECT_FALSE(ShownAt(Head(1003), "SP_Emotion"));
}

TEST_F(UnlimitedView, ScrollButtonsShowFromEightHeadsAndSpringTheList) {
  for (int n : {0, 7, 8, 12}) {
    List(n);
    EXPECT_EQ(view->BT_Left->ActiveSelf(), n > 7) << n;
    EXPECT_EQ(view->BT_Right->ActiveSelf(), n > 7) << n;
    EXPECT_EQ(view->GD_Hero->GetObject()->ChildCount(), static_cast<size_t>(n + 1)) << "a rebuild replaces the copies";
  }
  Object* sv = At("FR_HeroList/SV_Hero");
  // The list still holds the twelve heads of the loop's last round, so both buttons are visible
  // and can be tapped.
  ASSERT_TRUE(ui.Tap(view->BT_Right));
  auto* spring = sv->GetComponent<eng::ui::SpringPanel>();
  EXPECT_TRUE(spring->Enabled());
  // The target works out as 790 - 1222 = -432. It is set by the tap itself; the sixty frames after
  // it only let the list travel there.
  EXPECT_FLOAT_EQ(spring->target.x, 790 - 13 * 94);  // twelve copies and the template item
  Frames(60);
  EXPECT_NEAR(sv->transform().localPosition.x, 790 - 13 * 94, 1);
  ASSERT_TRUE(ui.Tap(view->BT_Left));
  EXPECT_FLOAT_EQ(spring->target.x, 42);
  Frames(60);
  EXPECT_NEAR(sv->transform().localPosition.x, 42, 1);
  EXPECT_NEAR(sv->transform().localPosition.y, 2, 1e-3);
}

// ---- Formations ----

TEST_F(UnlimitedView, DefaultFormationFillsTheSlotsAndMarksTheHeads) {
  std::vector<UIHeroHead> list{Merc(1001, 50), Merc(1002, 40, 0, EMercenaryStates::RECOVER), Merc(1003, 30)};
  // Keys are slot indices from 0, and an id of 0 means an empty slot, so the entry for index 4
  // places nobody and logs nothing.
  Fill(list, {{0, 1001}, {2, 1002}, {4, 0}});
  EXPECT_THAT(view->GetFormation(), ElementsAre(1001, 0, 1002, 0, 0));
  // The map starts with a stale entry to show that this overload empties it first. It then lists
  // occupied slots only, whereas the other overload returns all five with 0 for the empty ones.
  std::map<int32_t, int32_t> team{{3, 77}};
  view->GetFormation(team);
  EXPECT_EQ(team, (std::map<int32_t, int32_t>{{0, 1001}, {2, 1002}}));

  Object* e = Hero(2);
  EXPECT_EQ(TextOf(e->Find("LB_Level")), "2");
  EXPECT_EQ(TextOf(e->Find("txtName")), "Merc1002");
  EXPECT_EQ(SpriteName(e, "SP_Hero"), "hero_1002");
  EXPECT_EQ(TintOf(e, "SP_Hero"), kDead) << "a slot shows the list's tint";
  EXPECT_TRUE(ShownAt(e, "SP_State"));
  EXPECT_EQ(SpriteName(e, "SP_State"), "jiahao");
  EXPECT_FALSE(ShownAt(Hero(0), "SP_State"));
  EXPECT_FALSE(Hero(1)->ActiveSelf());
  EXPECT_EQ(TextOf(Hero(1)->Find("ID")), "0");
  EXPECT_TRUE(Selected(1001));
  EXPECT_EQ(PosOf(1001), "1");
  EXPECT_EQ(PosOf(1002), "3");
  EXPECT_FALSE(Selected(1003));
  EXPECT_EQ(PosOf(1003), "0");

  // Another formation: the slots are emptied first, the marks follow the slots.
  view->SetDefaultFormation({{1, 1003}});
  // Picking a formation sets "Pos" back to "0" on heads that are no longer in it. Taking a
  // mercenary out with a tap does not.
  view->ClickFormation(view->BT_Formation2);
  EXPECT_THAT(view->GetFormation(), ElementsAre(0, 1003, 0, 0, 0));
  EXPECT_FALSE(Selected(1001));
  EXPECT_EQ(PosOf(1001), "0");
  EXPECT_TRUE(Selected(1003));
  EXPECT_EQ(PosOf(1003), "2");
}

// The chosen button shows "wjh-d1" and a number sprite starting "sz-s", the others "wjh-d2" and
// "sz-x". Choosing another button must return the earlier one to its unchosen pair, and
// `lastFormation` then names the new one.
TEST_F(UnlimitedView, FormationButtonsMarkTheChosenOne) {
  view->ClickFormation(view->BT_Formation2);
  EXPECT_EQ(SpriteName(view->BT_Formation2, ""), "wjh-d1");
  EXPECT_EQ(SpriteName(view->BT_Formation2, "Num"), "sz-s2");
  EXPECT_EQ(SpriteName(view->BT_Formation1, ""), "wjh-d2") << "as shipped";
  view->ClickFormation(view->BT_Formation3);
  EXPECT_EQ(SpriteName(view->BT_Formation2, ""), "wjh-d2");
  EXPECT_EQ(SpriteName(view->BT_Formation2, "Num"), "sz-x2");
  EXPECT_EQ(SpriteName(view->BT_Formation3, "Num"), "sz-s3");
  EXPECT_EQ(view->lastFormation, view->BT_Formation3);
}

// Both bad entries are skipped with one error each, and the good one is still placed. The slot
// numbers in the messages are the map's keys, counted from 0, unlike the "Pos" texts.
TEST_F(UnlimitedView, AFormationNamingAnUnlistedMercenaryLeavesItsSlotEmpty) {
  ExpectError("UI_Unlimited: mercenary 4242 in formation slot 1 has no head in the hero list", 1);
  ExpectError("UI_Unlimited: formation slot 7 does not exist (mercenary 1001)", 1);
  List(2);
  view->SetDefaultFormation({{0, 1002}, {1, 4242}, {7, 1001}});
  EXPECT_THAT(view->GetFormation(), ElementsAre(1002, 0, 0, 0, 0));
}

// ---- The formation editor ----

TEST_F(UnlimitedView, HeadDraggedOntoAnEmptySlotJoinsTheFormation) {
  List(3);
  int dropped = 0;
  view->OnDragOver.Add([&] { ++dropped; });
  Object* head = Head(1002);
  ASSERT_TRUE(ui.Press(head));
  // One upward step is enough to start the drag. The head in the list goes dark while the ghost
  // carries its name, level and picture.
  ui.MoveTo(ui.Pointer() + Vec2{0, 20}, 1);
  ASSERT_TRUE(view->Temp->ActiveSelf()) << "the ghost shows at the first upward move";
  EXPECT_EQ(TextOf(view->Temp->Find("txtName")), "Merc1002");
  EXPECT_EQ(TextOf(view->Temp->Find("LB_Level")), "2");
  EXPECT_EQ(SpriteName(view->Temp, "SP_Hero"), "hero_1002");
  EXPECT_EQ(TintOf(head, "SP_Hero"), Color::Black());
  EXPECT_EQ(TintOf(head, "SP_Level"), Color::Black());
  EXPECT_FALSE(view->SV_Hero->Enabled()) << "the list does not scroll under a drag";

  const Vec2 target = PointOf(Slot(3));
  ui.MoveTo(target, 4);
  const Vec2 ghost = PointOf(view->Temp);
  EXPECT_NEAR(ghost.x, target.x, 1);
  EXPECT_NEAR(ghost.y, target.y, 1);
  // Moving over a slot does not raise OnDragOver; it comes with the release.
  EXPECT_EQ(dropped, 0);
  ui.Release();
  Frames(1);

  EXPECT_THAT(view->GetFormation(), ElementsAre(0, 0, 0, 1002, 0));
  EXPECT_TRUE(Selected(1002));
  EXPECT_EQ(PosOf(1002), "4");
  EXPECT_EQ(TextOf(Hero(3)->Find("txtName")), "Merc1002");
  EXPECT_EQ(TintOf(Hero(3), "SP_Hero"), Color::White());
  EXPECT_FALSE(view->Temp->ActiveSelf());
  EXPECT_EQ(TintOf(head, "SP_Hero"), Color::White());
  EXPECT_EQ(TintOf(head, "SP_Level"), Color::White());
  EXPECT_TRUE(view->SV_Hero->Enabled());
  EXPECT_GE(dropped, 1) << "the tutorial hears of the drop";
}

TEST_F(UnlimitedView, HeadDroppedOnAnOccupiedSlotReplacesItsMercenary) {
  // 1001 is in the slot at index 1. The drop must change that slot and both heads, or 1001 would
  // stay marked without being in the formation.
  List(3, {{1, 1001}});
  DragHeadTo(1003, 1);
  EXPECT_THAT(view->GetFormation(), ElementsAre(0, 1003, 0, 0, 0));
  EXPECT_TRUE(Selected(1003));
  EXPECT_EQ(PosOf(1003), "2");
  EXPECT_FALSE(Selected(1001)) << "the replaced mercenary's head loses its mark";
}

TEST_F(UnlimitedView, TheFirstMoveDecidesBetweenDragAndScroll) {
  struct Case {
    const char* name;
    Vec2 step;  // per frame, kept up for five frames
    bool drags;
  };
  // Positive y is up. A drag needs an upward move that does not lean right: (-6, 6) and (0, 8)
  // start one, while (6, 6) and (8, 1) go up as well and still leave the list to scroll.
  const Case cases[] = {
      {"up and left", {-6, 6}, true},    {"straight up", {0, 8}, true},     {"up and right", {6, 6}, false},
      {"sideways left", {-8, 0}, false}, {"sideways right", {8, 1}, false}, {"down and left", {-6, -6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List(12);
    Frames(1);
    Object* sv = view->SV_Hero->GetObject();
    const float x0 = sv->transform().localPosition.x;
    Object* head = Head(1003);
    ASSERT_TRUE(ui.Press(head));
    // These remember whether a sign appeared in any of the five frames, so one that shows up late,
    // or only briefly, is still counted.
    bool ghost = false, black = false, scrollOff = false;
    for (int i = 0; i < 5; ++i) {
      ui.MoveTo(ui.Pointer() + c.step, 1);
      ghost = ghost || view->Temp->ActiveSelf();
      black = black || TintOf(head, "SP_Hero") == Color::Black();
      scrollOff = scrollOff || !view->SV_Hero->Enabled();
    }
    // Read before the release, so it covers only the movement made under the finger.
    const float moved = sv->transform().localPosition.x - x0;
    ui.Release();
    Frames(2);
    EXPECT_EQ(ghost, c.drags);
    EXPECT_EQ(black, c.drags);
    EXPECT_EQ(scrollOff, c.drags);
    // Holds for the two sideways cases alone. The product is positive when the list and the finger
    // moved the same way: a finger step of -8 needs a negative `moved`.
    if (std::abs(c.step.y) <= 1) {
      EXPECT_GT(moved * c.step.x, 0) << "the list scrolled with the finger";
    }
    EXPECT_FALSE(view->Temp->ActiveSelf());
    EXPECT_EQ(TintOf(head, "SP_Hero"), Color::White());
    EXPECT_TRUE(view->SV_Hero->Enabled());
    EXPECT_THAT(view->GetFormation(), ElementsAre(0, 0, 0, 0, 0)) << "released away from the slots";
  }
}

// The head's tint must be saved before it is darkened. If the second press routine saved it again,
// black would come back at the end. The case with 0 hit points also rules out simply resetting the
// head to white.
TEST_F(UnlimitedView, AHeldPressThatHasNotMovedStartsTheDragAndKeepsTheHeadsTint) {
  struct Case {
    float hp;
    Color slotTint;
  };
  for (const Case& c : {Case{1, Color::White()}, Case{0, kDead}}) {
    SCOPED_TRACE(c.hp);
    Fill({Merc(1001, 10, c.hp), Merc(1002, 5)}, {});
    Object* head = Head(1001);
    const Color before = TintOf(head, "SP_Hero");
    ASSERT_TRUE(ui.Press(head));
    Frames(1);  // held, not moved
    ASSERT_TRUE(view->Temp->ActiveSelf());
    EXPECT_EQ(TintOf(head, "SP_Hero"), Color::Black());
    // The move that follows starts the toolkit's drag: a second press routine,
    // begun while the head is dark.
    ui.MoveTo(PointOf(Slot(0)), 4);
    ui.Release();
    Frames(1);
    EXPECT_THAT(view->GetFormation(), ElementsAre(1001, 0, 0, 0, 0));
    EXPECT_EQ(TintOf(Hero(0), "SP_Hero"), c.slotTint);
    EXPECT_EQ(TintOf(head, "SP_Hero"), before) << "the head comes back as it was, not dark";
    EXPECT_EQ(TintOf(head, "SP_Level"), Color::White());
  }
}

TEST_F(UnlimitedView, AHeadInTheFormationCannotBeDraggedAndATapTakesItOut) {
  List(3, {{0, 1001}});
  Gesture(Head(1001), {0, 20}, PointOf(Slot(2)));
  EXPECT_THAT(view->GetFormation(), ElementsAre(1001, 0, 0, 0, 0));
  EXPECT_FALSE(Selected(1001) && view->Temp->ActiveSelf());

  ASSERT_TRUE(ui.Tap(Head(1001)));
  Frames(1);
  EXPECT_THAT(view->GetFormation(), ElementsAre(0, 0, 0, 0, 0));
  EXPECT_FALSE(Selected(1001));
  // After a tap, "Pos" no longer tells whether a mercenary is in the formation; the slots and the
  // selection mark do.
  EXPECT_EQ(PosOf(1001), "1") << "the tap leaves Pos as it was";
  EXPECT_FALSE(view->isDraging);

  ASSERT_TRUE(ui.Tap(Head(1002)));  // not in the formation: nothing happens
  EXPECT_THAT(view->GetFormation(), ElementsAre(0, 0, 0, 0, 0));
}

// 1002 has no hit points, so its tint shows whether the colour travels with the mercenary or stays
// with the slot. The second swap starts from 1002, 1001, 0, 0, 0 and moves 1002 to index 3.
TEST_F(UnlimitedView, SwappingSlotsKeepsEachHeadsPosOnItsMercenary) {
  Fill({Merc(1001, 30), Merc(1002, 20, 0), Merc(1003, 10)}, {{0, 1001}, {1, 1002}});
  ASSERT_TRUE(ui.Press(Slot(0)));
  ui.MoveTo(PointOf(Slot(1)), 4);
  EXPECT_TRUE(view->Temp->ActiveSelf());
  EXPECT_EQ(TextOf(view->Temp->Find("txtName")), "Merc1001");
  EXPECT_EQ(TintOf(Hero(0), "SP_Hero"), Color::Black());
  const Vec2 ghost = PointOf(view->Temp);
  EXPECT_NEAR(ghost.x, PointOf(Slot(1)).x, 1) << "the ghost follows the finger";
  ui.Release();
  Frames(1);

  EXPECT_THAT(view->GetFormation(), ElementsAre(1002, 1001, 0, 0, 0));
  EXPECT_EQ(PosOf(1001), "2");
  EXPECT_EQ(PosOf(1002), "1");
  // The hero object must be a child of the slot it now belongs to and sit at its centre, not at
  // the offset it had under the other slot.
  EXPECT_EQ(Hero(0)->Parent(), Slot(0));
  EXPECT_EQ(Hero(0)->transform().localPosition.x, 0);
  EXPECT_FALSE(view->Temp->ActiveSelf());
  EXPECT_EQ(TintOf(Hero(1), "SP_Hero"), Color::White());
  EXPECT_EQ(TintOf(Hero(0), "SP_Hero"), kDead) << "the dead mercenary keeps its tint through the swap";
  EXPECT_EQ(TintOf(Hero(0), "SP_Level"), Color::White());

  // With an empty slot: the empty one stays hidden where the mercenary was.
  ui.DragTo(Slot(0), Slot(3));
  Frames(1);
  EXPECT_THAT(view->GetFormation(), ElementsAre(0, 1001, 0, 1002, 0));
  EXPECT_FALSE(Hero(0)->ActiveSelf());
  EXPECT_EQ(TextOf(Hero(0)->Find("ID")), "0");
  EXPECT_EQ(PosOf(1002), "4");
  EXPECT_EQ(PosOf(1001), "2");
}

TEST_F(UnlimitedView, SlotDroppedOnTheListLeavesTheFormation) {
  List(3, {{0, 1001}, {2, 1003}});
  // The drop lands on the head of 1002, but it is the dragged slot's mercenary, 1003, that leaves.
  ui.DragTo(Slot(2), Head(1002));
  Frames(1);
  EXPECT_THAT(view->GetFormation(), ElementsAre(1001, 0, 0, 0, 0));
  EXPECT_FALSE(Selected(1003));
  EXPECT_TRUE(Selected(1001));
  EXPECT_FALSE(view->Temp->ActiveSelf());
  // The slot's hero is hidden by now, yet its tint has to be reset, or the next mercenary placed
  // there could appear black.
  EXPECT_EQ(TintOf(Hero(2), "SP_Hero"), Color::White());

  // An empty slot dropped on the list removes nothing and only hides the ghost.
  ASSERT_TRUE(ui.Press(Slot(4)));
  ui.MoveTo(PointOf(Head(1001)), 4);
  EXPECT_TRUE(view->Temp->ActiveSelf());
  ui.Release();
  Frames(1);
  EXPECT_THAT(view->GetFormation(), ElementsAre(1001, 0, 0, 0, 0));
  EXPECT_TRUE(Selected(1001));
  EXPECT_FALSE(view->Temp->ActiveSelf());
}

// The formation runs through 1001, 1002, 0, 0, 0; then 0, 1002, 1001, 0, 0; then 1002, 0, 1001, 0,
// 0; and ends with 1002 alone. If the emptied slot still carried the id 1001, the drop on the list
// or the swap would change the mark of a mercenary who is now in another slot.
TEST_F(UnlimitedView, AnEmptiedSlotNamesNobodyInALaterSwap) {
  List(3, {{0, 1001}, {1, 1002}});
  ASSERT_TRUE(ui.Tap(Head(1001)));  // slot 1 empties
  DragHeadTo(1001, 2);              // and 1001 comes back in slot 3
  ASSERT_THAT(view->GetFormation(), ElementsAre(0, 1002, 1001, 0, 0));
  ui.DragTo(Slot(0), Head(1003));  // the emptied slot dropped on the list
  Frames(1);
  EXPECT_TRUE(Selected(1001)) << "an emptied slot does not take 1001's mark away";
  ui.DragTo(Slot(0), Slot(1));  // the emptied slot trades with 1002
  Frames(1);
  EXPECT_THAT(view->GetFormation(), ElementsAre(1002, 0, 1001, 0, 0));
  EXPECT_EQ(PosOf(1001), "3") << "the hidden placeholder does not move 1001's mark";
  EXPECT_EQ(PosOf(1002), "1");
  ASSERT_TRUE(ui.Tap(Head(1001)));
  EXPECT_THAT(view->GetFormation(), ElementsAre(1002, 0, 0, 0, 0)) << "the tap empties the slot 1001 is in";
}

TEST_F(UnlimitedView, ADragCutShortGivesBackTheHeadAndTheList) {
  struct Case {
    const char* name;
    std::function<void()> cut;
  };
  // Each cut also releases the pointer, while the screen is hidden or after the pressed head has
  // been replaced, so no press is left over for the next gesture.
  const Case cases[] = {
      {"screen hidden",
       [&] {
         screen->SetActive(false);
         ui.Release();
         screen->SetActive(true);
       }},
      {"list rebuilt",
       [&] {
         List(3);
         ui.Release();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also clears the formation the previous case left behind, since List shows an empty team by
    // default.
    List(3);
    ASSERT_TRUE(ui.Press(Head(1001)));
    ui.MoveTo(ui.Pointer() + Vec2{0, 20}, 1);
    ASSERT_TRUE(view->Temp->ActiveSelf());
    c.cut();
    Frames(2);
    EXPECT_FALSE(view->Temp->ActiveSelf());
    // Head looks the id up again, so after a rebuild this is the new head and not the one that was
    // pressed.
    EXPECT_EQ(TintOf(Head(1001), "SP_Hero"), Color::White());
    EXPECT_EQ(TintOf(Head(1001), "SP_Level"), Color::White());
    EXPECT_TRUE(view->SV_Hero->Enabled());
    EXPECT_FALSE(view->isDraging);
    EXPECT_THAT(view->GetFormation(), ElementsAre(0, 0, 0, 0, 0));
    // The next gesture works as usual.
    DragHeadTo(1002, 0);
    EXPECT_THAT(view->GetFormation(), ElementsAre(1002, 0, 0, 0, 0));
    EXPECT_EQ(TintOf(Head(1002), "SP_Hero"), Color::White());
  }
}

}  // namespace
