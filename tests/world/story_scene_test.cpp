// The tutorial's story scene on its shipped template, on a running client
// with frames stepped: the narrator's typing and picture, the name check and
// the bytes the accepted name goes out as, the name card, the option list,
// the hero card and the drop list with its timing.
#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/GuidanceConfig.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "net/GSNetMgr.h"
#include "net/messages/RoleMessages.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/ScreenFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "world/GuidanceManager.h"
#include "world/SPUI_Drama.h"
#include "world/UI_Drama.h"

namespace {

using eng::Object;
using eng::Vec3;
using namespace eng::ui;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Opens the story scene at the first of ten chained steps. Most tests read the current step to see
// whether the scene has asked the tutorial to go on, so the chain must be longer than any test
// walks.
class StoryTest : public mftest::ScreenTest {
 protected:
  StoryTest() {
    // The scene's fades and delays are timed by the game clock, so it has to run at normal speed
    // for the seconds in these tests to hold.
    engine->clock().timeScale = 1;
    std::string rows;
    // Writes nine rows, 100100 to 100900, each leading to the next hundred. The row for 101000 is
    // added after the loop because its NextStep of 0 ends the chain.
    for (int step = 100100; step < 101000; step += 100)
      rows += "<Item Step=\"" + std::to_string(step) + "\" NextStep=\"" + std::to_string(step + 100) +
              "\" Record=\"0\" TeachType=\"2\" Text=\"1000001\"/>";
    rows += R"(<Item Step="101000" NextStep="0" Record="0" TeachType="2" Text="1000001"/>)";
    mftest::OverrideTable<GuidanceConfig>(Globals::MDataTableManager.Get(), "<Items>" + rows + "</Items>");
    guide = Globals::MGuidanceManager.Get();
    guide->CurrentStep(100100);
    ui->AddUI<UI_Drama>();
    drama = ui->GetUI<UI_Drama>();
    view = drama ? drama->spui : nullptr;
  }
  Object* At(const std::string& path) const { return UI("UI_Drama/Anchor_Center/" + path); }
  // Asks for the whole chain of parents to be active, so an element that is on inside a hidden
  // panel does not count as shown. A path that leads nowhere counts as hidden too.
  bool Shown(const std::string& path) const {
    Object* o = At(path);
    return o && o->ActiveInHierarchy();
  }
  // Steps 30 frames for each second, rounded to the nearest frame: 2.3 seconds are 69 frames. The
  // tests keep their checks some frames away from the moment they test, so the rounding does not
  // decide the result.
  void GameSeconds(double s) {
    const int frames = static_cast<int>(s * 30 + 0.5);
    Frames(frames);
  }
  // The names queued for the game server, as the frames they go out as.
  std::vector<std::vector<uint8_t>> NameFrames() const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : Globals::MNetManager->sendListTemp) {
      // Skips whatever else is queued, so the result holds name messages alone.
      if (!dynamic_cast<const CMsgSetName*>(m.get())) continue;
      std::vector<uint8_t> bytes(256);
      // The call returns the number of bytes written. A result of zero or less becomes an empty
      // frame, which then fails the comparison and does not pass on leftover buffer bytes.
      const int32_t n = m->GetPacketBytes(bytes, 0);
      bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
      out.push_back(bytes);
    }
    return out;
  }
  std::vector<std::string> SentNames() const {
    std::vector<std::string> out;
    for (const auto& m : Globals::MNetManager->sendListTemp)
      if (auto* s = dynamic_cast<const CMsgSetName*>(m.get())) out.push_back(s->m_sName);
    return out;
  }
  // Sets the field's value directly and then taps the button. A failed ASSERT leaves this helper
  // but not the test that called it, so the checks after it still run.
  void TypeName(const std::string& name) {
    view->IP_Name->SetValue(name);
    ASSERT_TRUE(driver.Tap(view->BT_Name));
  }

  GuidanceManager* guide = nullptr;
  UI_Drama* drama = nullptr;
  SPUI_Drama* view = nullptr;
};

// Three frames are too few to type this long text, so the first tap meets it half done. That tap
// fills in the rest and uses itself up; the second one moves the tutorial on.
TEST_F(StoryTest, ATapWhileTypingCompletesTheTextAndTheNextTapGoesOn) {
  ASSERT_NE(view, nullptr);
  const std::string text = "The radio crackles. Somewhere north, a voice counts the survivors one by one.";
  drama->ShowText(text, "");
  Frames(3);
  ASSERT_TRUE(Shown("Text"));
  ASSERT_LT(view->LB_Text->text().size(), text.size()) << "still typing";
  ASSERT_TRUE(driver.Tap(view->TR_Text));
  EXPECT_EQ(view->LB_Text->text(), text) << "the first tap shows it all";
  EXPECT_EQ(guide->CurrentStep(), 100100) << "and does not go on";
  Frames(30);
  EXPECT_EQ(view->LB_Text->text(), text) << "the typing does not start again";
  ASSERT_TRUE(driver.Tap(view->TR_Text));
  EXPECT_EQ(guide->CurrentStep(), 100200);
}

TEST_F(StoryTest, ATextTypedToItsEndGoesOnAtTheFirstTap) {
  ASSERT_NE(view, nullptr);
  drama->ShowText("Run.", "");
  // Sixty frames are ample for four letters, so no tap is spent on finishing the text and the
  // first one goes on.
  Frames(60);
  ASSERT_EQ(view->LB_Text->text(), "Run.");
  ASSERT_TRUE(driver.Tap(view->TR_Text));
  EXPECT_EQ(guide->CurrentStep(), 100200);
  // The next narrator types again from the start.
  drama->ShowText("Hide before dark, the dead walk at night.", "");
  Frames(1);
  // A shorter text here means the typing state was reset; had the finished state of "Run." been
  // kept, the whole line would stand there at once.
  EXPECT_LT(view->LB_Text->text().size(), std::string("Hide before dark, the dead walk at night.").size());
}

// Walks through four narrator lines: a new picture, the same one, another one and none. The fade
// runs when the picture changes, so a scene with many lines does not flicker at each of them.
TEST_F(StoryTest, ANewPictureFadesInAndTheSamePictureDoesNotAgain) {
  ASSERT_NE(view, nullptr);
  Object* pic = At("TextureDrama");
  auto* fade = pic->GetComponent<TweenColor>();
  ASSERT_NE(fade, nullptr);
  drama->ShowText("One.", "narrator");
  EXPECT_TRUE(pic->ActiveSelf());
  EXPECT_EQ(view->textureSp->mainTexture, "UI/UIAtlas/UITextrue/Drama/narrator");
  EXPECT_NE(view->textureSp->texture(), nullptr) << "the shipped picture";
  EXPECT_TRUE(fade->Enabled()) << "fades in";
  GameSeconds(2);
  EXPECT_FALSE(fade->Enabled());
  drama->ShowText("Two.", "narrator");
  EXPECT_FALSE(fade->Enabled()) << "the same picture stays";
  // An unchanged picture must also be at the fade's end colour. Resetting the colour without
  // running the fade would leave it at the start colour.
  EXPECT_EQ(view->textureSp->color, fade->to) << "and stays visible";
  drama->ShowText("Three.", "option_yes");
  EXPECT_TRUE(fade->Enabled()) << "another picture fades in";
  drama->ShowText("Four.", "");
  EXPECT_FALSE(pic->ActiveSelf()) << "no picture";
}

// A typed name and its outcome: refusal is the id of the message shown, and sent is compared just
// when refusal is 0.
struct NameCase {
  const char* name;
  const char* typed;
  int32_t refusal;  // 0: accepted
  const char* sent;
};

class StoryNameTest : public StoryTest, public ::testing::WithParamInterface<NameCase> {};

// A refused name sends nothing, shows one message and leaves the input open. An accepted one goes
// out without its outer blanks and shows no message.
TEST_P(StoryNameTest, TheNameIsTrimmedThenCheckedAndSentTrimmed) {
  const NameCase& c = GetParam();
  ASSERT_NE(view, nullptr);
  drama->ShowInputName();
  ASSERT_TRUE(Shown("Name/Show/Input"));
  TypeName(c.typed);
  Frames(1);
  if (c.refusal != 0) {
    EXPECT_THAT(SentNames(), IsEmpty());
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0], Language::Instance.GetWord(c.refusal));
    EXPECT_TRUE(Shown("Name/Show")) << "the input stays open";
  } else {
    EXPECT_THAT(SentNames(), ElementsAre(c.sent));
    EXPECT_THAT(Toasts(), IsEmpty());
  }
}

// Characters up to U+00FF weigh 1 and those above weigh 2, with 14 as the limit. "Marrowfall1234"
// is 10 + 4 = 14 and passes, seven wide ones also make 14, and one narrow more makes 15 and fails.
// Fourteen times U+00FF passes though it takes 28 bytes in UTF-8, so bytes are not what is
// counted. A name both too long and with a dot is refused for the dot, which fixes the order of
// the checks.
INSTANTIATE_TEST_SUITE_P(
    Names, StoryNameTest,
    ::testing::Values(NameCase{"one_character", "a", UI_Drama::kNameTooShort, ""},
                      NameCase{"two_blanks_are_empty", "  ", UI_Drama::kNameTooShort, ""},
                      NameCase{"blanks_round_one_character", "  a  ", UI_Drama::kNameTooShort, ""},
                      NameCase{"weight_14", "Marrowfall1234", 0, "Marrowfall1234"},
                      NameCase{"weight_15", "Marrowfall12345", UI_Drama::kNameTooLong, ""},
                      NameCase{"blanks_round_do_not_weigh", "   Marrowfall1234   ", 0, "Marrowfall1234"},
                      NameCase{"seven_wide_characters", "\u0100\u0101\u0102\u0103\u0104\u0105\u0106", 0,
                               "\u0100\u0101\u0102\u0103\u0104\u0105\u0106"},
                      NameCase{"eight_wide_characters", "\u0100\u0101\u0102\u0103\u0104\u0105\u0106\u0107",
                               UI_Drama::kNameTooLong, ""},
                      NameCase{"seven_wide_and_one_narrow", "\u0100\u0101\u0102\u0103\u0104\u0105\u0106a",
                               UI_Drama::kNameTooLong, ""},
                      NameCase{"fourteen_of_the_last_narrow_character",
                               "\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff", 0,
                               "\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff\u00ff"},
                      NameCase{"a_dot", "Ada.B", UI_Drama::kNameBadChar, ""},
                      NameCase{"a_dot_and_too_long", "Ada.Bbbbbbbbbbbbbbbbb", UI_Drama::kNameBadChar, ""},
                      NameCase{"a_bracket", "Ada[1]", UI_Drama::kNameBadChar, ""},
                      NameCase{"a_quote", "Ada's", UI_Drama::kNameBadChar, ""},
                      NameCase{"a_tab_inside", "Ada\tBo", UI_Drama::kNameBadChar, ""},
                      NameCase{"blank_and_other_marks", "Ada Bo!#", 0, "Ada Bo!#"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoryTest, AnAcceptedNameGoesOutAsItsFrameAndTheCardTakesATapAfter2Point5Seconds) {
  ASSERT_NE(view, nullptr);
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.StartGameDate = 1473076800;  // 2016-09-05 12:00 UTC; the device clock is in UTC
  drama->ShowInputName();
  // The blanks around the name must be gone from the frame. Its length counts the whole frame
  // including the length field itself, 4 + 2 + 2 + 2 = 10, with the low byte first.
  TypeName("  Bo  ");
  // i32 length, u16 id 0x0019, u16 byte count, the bytes.
  EXPECT_THAT(NameFrames(), ElementsAre(std::vector<uint8_t>{10, 0, 0, 0, 0x19, 0, 2, 0, 'B', 'o'}));
  EXPECT_EQ(drama->PlayerName, "Bo");
  EXPECT_TRUE(Shown("Name/Show")) << "waits for the server";

  // Stands in for the server's reply. The typed name is held in PlayerName until then, and the
  // player's data take it over when this event arrives.
  EventManager::Notify(EventNames::LoginGame::CompelteSetName);
  EXPECT_EQ(basic.Name, "Bo");
  EXPECT_FALSE(Shown("Name/Show"));
  ASSERT_TRUE(Shown("Name/Tween"));
  EXPECT_EQ(Text("UI_Drama/Anchor_Center/Name/Tween/LB_Name"), "Bo");
  EXPECT_EQ(Text("UI_Drama/Anchor_Center/Name/Tween/LB_ID"), basic.Code());
  EXPECT_EQ(Text("UI_Drama/Anchor_Center/Name/Tween/LB_Birth"), "5 SEPT 2016");

  GameSeconds(2.3);
  // Tap reports false while the mask cannot be hit. The two waits add up to 2.7 seconds, so the
  // checks lie on both sides of the 2.5 at which it opens.
  EXPECT_FALSE(driver.Tap(view->BT_NameMask)) << "not yet";
  EXPECT_EQ(guide->CurrentStep(), 100100);
  GameSeconds(0.4);
  ASSERT_TRUE(driver.Tap(view->BT_NameMask));
  EXPECT_EQ(guide->CurrentStep(), 100200);
  EventManager::Notify(EventNames::LoginGame::CompelteSetName);
  EXPECT_EQ(guide->CurrentStep(), 100200) << "the subscription ended with the first reply";
}

// One tween serves both ways: tapping the input plays it forward to its end, and tapping beside it
// plays the same tween backward. Thirty frames are enough for either run.
TEST_F(StoryTest, TheNameFrameMovesUpForTheInputAndBackDownWhenTappedBeside) {
  ASSERT_NE(view, nullptr);
  drama->ShowInputName();
  auto* slide = view->TR_Name->GetComponent<TweenPosition>();
  ASSERT_TRUE(driver.Tap(view->IP_Name->GetObject()));
  EXPECT_TRUE(slide->Enabled());
  EXPECT_TRUE(slide->IsForward());
  Frames(30);
  EXPECT_EQ(view->TR_Name->transform().localPosition, slide->to);
  ASSERT_TRUE(driver.TapAt({100, 650}));
  EXPECT_FALSE(slide->IsForward());
  Frames(30);
  EXPECT_EQ(view->TR_Name->transform().localPosition, slide->from);
}

// September is written with four letters, the other months here with three, and the day has no
// leading zero.
TEST_F(StoryTest, BirthDatesNameTheMonth) {
  struct Case {
    eng::WallClock::DateTime d;
    const char* text;
  };
  for (const Case& c : {Case{{2016, 9, 5}, "5 SEPT 2016"}, Case{{2020, 1, 31}, "31 JAN 2020"},
                        Case{{1999, 12, 1}, "1 DEC 1999"}, Case{{2001, 6, 9}, "9 JUN 2001"}})
    EXPECT_EQ(SPUI_Drama::BirthText(c.d), c.text);
}

// The first option hides the narrator and the second joins the same list. Each button is named
// after the step it stands for, so the choice can be read from the object's name.
TEST_F(StoryTest, OptionsBuildOneListThatTheNextElementClears) {
  ASSERT_NE(view, nullptr);
  drama->ShowText("Which way?", "");
  Object* a = drama->AddOption("North", "100500", "option_yes");
  Object* b = drama->AddOption("South", "100600", "");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(Shown("Text")) << "the options replace the narrator";
  EXPECT_TRUE(Shown("Option"));
  EXPECT_EQ(a->Name(), "100500");
  EXPECT_EQ(b->Parent(), At("Option"));
  EXPECT_EQ(LabelOf(a->Find("LB_Text")), "North");
  EXPECT_EQ(LabelOf(b->Find("LB_Text")), "South");
  EXPECT_NE(a->transform().localPosition.y, b->transform().localPosition.y) << "laid out one under the other";
  EXPECT_EQ(At("Option")->ChildCount(), 3u) << "the template and two buttons";
  drama->ShowText("Then north.", "");
  // Old buttons leave at the end of a frame, so the children are counted after one has passed. The
  // template must survive, as later options are copied from it.
  Frames(1);
  EXPECT_FALSE(Shown("Option"));
  EXPECT_EQ(At("Option")->ChildCount(), 1u) << "only the template is left";
}

// Nobody taps here: the card moves the tutorial on by itself between 2.6 and 3 seconds. The
// further three seconds check that the end of the fade is not acted on twice.
TEST_F(StoryTest, TheHeroCardGoesOnOnceItHasFadedOut) {
  ASSERT_NE(view, nullptr);
  drama->ShowHero(1001);
  ASSERT_TRUE(Shown("Hero"));
  EXPECT_EQ(Text("UI_Drama/Anchor_Center/Hero/LB_Name"), "Ada");
  EXPECT_EQ(At("Hero/SP_Icon")->GetComponent<UISprite>()->spriteName(), "hero_ada");
  GameSeconds(2.6);
  EXPECT_EQ(guide->CurrentStep(), 100100);
  GameSeconds(0.4);
  EXPECT_EQ(guide->CurrentStep(), 100200);
  GameSeconds(3);
  EXPECT_EQ(guide->CurrentStep(), 100200) << "once";
}

// Builds the counts by item id. An id given twice keeps its last count and is not added up.
EventNames::ItemCounts Drop(std::initializer_list<std::pair<int32_t, int32_t>> items) {
  EventNames::ItemCounts out;
  for (const auto& [id, count] : items) out[id] = count;
  return out;
}

// Leaves out inactive children, so a hidden template in the grid is not taken for a dropped item.
std::vector<Object*> Items(Object* grid) {
  std::vector<Object*> out;
  for (Object* c : grid->Children())
    if (c->ActiveSelf()) out.push_back(c);
  return out;
}

// The first item shows at once and another follows every 0.8 seconds, at 0.8, 1.6, 2.4 and 3.2. So
// two are there at 0.85, four at 3.1 and five at 3.3. The close button waits one interval more,
// until 5 x 0.8 = 4 seconds. Item 777777 has no row and takes neither a place nor time, while an
// item with count 0 still gets its line.
TEST_F(StoryTest, FiveDropsComeOneEach0Point8SecondsWithScrollButtonsAtTheFifth) {
  ASSERT_NE(view, nullptr);
  Object* grid = At("Drop/Panel/GD");
  drama->ShowDrop(Drop({{1, 100}, {2, 0}, {777777, 5}, {3, 7}, {4, 8}, {5, 9}}));
  ASSERT_TRUE(Shown("Drop"));
  EXPECT_EQ(view->itemCount, 5) << "the item without a row is left out";
  EXPECT_EQ(grid->transform().localPosition, (Vec3{0, -155, 0}));
  ASSERT_EQ(Items(grid).size(), 1u);
  EXPECT_EQ(LabelOf(Items(grid)[0]->Find("Name")), "Money");
  EXPECT_EQ(LabelOf(Items(grid)[0]->Find("Count")), "100");
  EXPECT_EQ(Items(grid)[0]->Find("Icon")->GetComponent<UISprite>()->spriteName(), "money");
  GameSeconds(0.85);
  ASSERT_EQ(Items(grid).size(), 2u);
  EXPECT_EQ(Items(grid)[1]->Find("Count")->GetComponent<UILabel>()->color, (eng::Color{1, 0, 0, 1}))
      << "nothing dropped shows red";
  EXPECT_EQ(Items(grid)[0]->Find("Count")->GetComponent<UILabel>()->color, eng::Color::White());
  GameSeconds(2.25);  // 3.1 s
  EXPECT_EQ(Items(grid).size(), 4u);
  EXPECT_FALSE(Shown("Drop/BT_Up"));
  GameSeconds(0.2);  // 3.3 s
  EXPECT_EQ(Items(grid).size(), 5u);
  EXPECT_TRUE(Shown("Drop/BT_Up"));
  EXPECT_TRUE(Shown("Drop/BT_Down"));
  EXPECT_FALSE(Shown("Drop/PL_Close"));
  GameSeconds(0.8);  // 4.1 s
  ASSERT_TRUE(Shown("Drop/PL_Close"));
  EXPECT_EQ(At("Drop/PL_Close")->transform().localPosition, (Vec3{147, 209, 0}));

  ASSERT_TRUE(driver.Tap(view->BT_Up));
  GameSeconds(2);
  // The Up button slides the panel by the number of items: 402 - 100 x 5 = -98. Down brings it to
  // 8. The tolerance of 1 allows for a slide that stops just short.
  EXPECT_NEAR(At("Drop/Panel")->transform().localPosition.y, 402 - 100 * 5, 1);
  ASSERT_TRUE(driver.Tap(view->BT_Down));
  GameSeconds(2);
  EXPECT_NEAR(At("Drop/Panel")->transform().localPosition.y, 8, 1);
  EXPECT_EQ(guide->CurrentStep(), 100100);
  ASSERT_TRUE(driver.Tap(view->BT_ItemClose));
  EXPECT_EQ(guide->CurrentStep(), 100200);
}

// Two items end after 2 x 0.8 = 1.6 seconds, between the checks at 1.5 and 1.7. A short list needs
// no scroll buttons and has its grid and its close button at other heights than the list of five.
TEST_F(StoryTest, TwoDropsCloseAfter1Point6SecondsLowerDownAndANewListReplacesTheOld) {
  ASSERT_NE(view, nullptr);
  Object* grid = At("Drop/Panel/GD");
  drama->ShowDrop(Drop({{1, 10}, {2, 20}}));
  EXPECT_EQ(grid->transform().localPosition, (Vec3{0, 0, 0}));
  GameSeconds(1.5);
  EXPECT_FALSE(Shown("Drop/PL_Close"));
  GameSeconds(0.2);
  ASSERT_TRUE(Shown("Drop/PL_Close"));
  EXPECT_EQ(At("Drop/PL_Close")->transform().localPosition, (Vec3{147, 101, 0}));
  EXPECT_FALSE(Shown("Drop/BT_Up"));

  // Starts a list while the finished one still stands. The close button has to hide again, or a
  // tap could leave the new list before it is done.
  drama->ShowDrop(Drop({{3, 1}}));
  Frames(1);
  EXPECT_EQ(Items(grid).size(), 1u) << "the old list is gone";
  EXPECT_FALSE(Shown("Drop/PL_Close"));
}

}  // namespace
