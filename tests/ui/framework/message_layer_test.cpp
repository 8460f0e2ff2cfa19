// The message layer: toasts, the tip box, the masks, the flash and the
// shutdown countdown in real time.
#include <gmock/gmock.h>

#include <map>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/TextFormat.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Layer() is looked up on each call, so no pointer is held across a restart.
class MessageLayerTest : public mftest::ScreenTest {
 protected:
  UI_Message* Layer() const { return ui->GetUI<UI_Message>(); }
};

// At 30 frames per second the second toast starts 1 s after the first. After 80 frames the first
// is 2.67 s old and gone, while the second is 1.67 s old and still up; 30 frames later it has gone
// too.
TEST_F(MessageLayerTest, ToastsStackWithoutMovingAndGoAfterTwoAndAHalfSeconds) {
  ui->CreatMessageLabel("Not enough oil");
  Frames(30);
  ui->CreatMessageLabel(1000001);
  EXPECT_THAT(Toasts(), ElementsAre("Not enough oil", Language::Instance.GetWord(1000001)));
  eng::Object* pfb = UI("UI_Message/Anchor_Top/FR_MessageLabel");
  // Toasts keep the template's name and parent, so the template has to be left out by pointer.
  for (eng::Object* c : UI("UI_Message/Anchor_Top")->Children())
    if (c != pfb && c->Name() == "FR_MessageLabel") {
      EXPECT_EQ(c->transform().localPosition, pfb->transform().localPosition);
      auto* label = c->Find("Label")->GetComponent<eng::ui::UILabel>();
      // The background follows the text, with 100 units of width added.
      EXPECT_EQ(c->GetComponent<eng::ui::UISprite>()->Width(), label->Width() + 100);
    }
  Frames(50);  // 2.67 s after the first
  EXPECT_THAT(Toasts(), ElementsAre(Language::Instance.GetWord(1000001)));
  Frames(30);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_FALSE(pfb->ActiveSelf()) << "the template itself stays hidden";
}

TEST_F(MessageLayerTest, TheSecondTemplateCarriesItsOwnToasts) {
  ui->CreatMessageLabel2("Shutdown soon");
  EXPECT_THAT(Toasts("FR_MessageLabel2"), ElementsAre("Shutdown soon"));
  EXPECT_TRUE(Toasts().empty());
}

// Steps through depth 0, 60 and 0 again: the parent has no panel, then one at depth 60, then none.
// A panel left behind would keep later tips at the wrong depth.
TEST_F(MessageLayerTest, TipBoxFitsItsTextAndTakesAPanelDepthOnlyWhenAsked) {
  ui->CreatTips("Canned food", {0.25f, -0.5f, 0}, 0);
  eng::Object* tip = UI("UI_Message/Anchor_Center/FR_Tip");
  ASSERT_TRUE(tip->ActiveSelf());
  auto* label = tip->Find("SP_BG/Label")->GetComponent<eng::ui::UILabel>();
  auto* bg = tip->Find("SP_BG")->GetComponent<eng::ui::UISprite>();
  EXPECT_EQ(label->text(), "Canned food");
  EXPECT_EQ(bg->Width(), label->Width() + 28);
  EXPECT_EQ(bg->Height(), label->Height() + 28);
  EXPECT_NEAR(tip->transform().Position().x, 0.25f, 1e-5);
  EXPECT_NEAR(tip->transform().Position().y, -0.5f, 1e-5);
  EXPECT_EQ(tip->Parent()->GetComponent<eng::ui::UIPanel>(), nullptr);
  ui->CreatTips("Rifle", {0, 0, 0}, 60);
  ASSERT_NE(tip->Parent()->GetComponent<eng::ui::UIPanel>(), nullptr);
  EXPECT_EQ(tip->Parent()->GetComponent<eng::ui::UIPanel>()->depth, 60);
  ui->CreatTips("Rifle", {0, 0, 0}, 0);
  // The panel is checked a frame later, so its removal need not happen inside CreatTips.
  Frames(1);
  EXPECT_EQ(tip->Parent()->GetComponent<eng::ui::UIPanel>(), nullptr) << "a depth of 0 removes the panel";
  ui->HideTips();
  EXPECT_FALSE(tip->ActiveSelf());
}

// The flag must not outlive the mask it was set for, or the next mask would start with it already
// raised.
TEST_F(MessageLayerTest, HidingTheMaskClearsTheByHandFlag) {
  Layer()->ShowMask(true);
  Layer()->CloseMaskByHand(true);
  EXPECT_TRUE(UI("UI_Message/Anchor_Center/FR_Mask")->ActiveSelf());
  Layer()->ShowMask(false);
  EXPECT_FALSE(UI("UI_Message/Anchor_Center/FR_Mask")->ActiveSelf());
  EXPECT_FALSE(Layer()->CloseMaskByHand());
}

TEST_F(MessageLayerTest, LightPointFlashesAtTheTargetAndDropsTheMask) {
  eng::Object* target = UI("UI_Message/Anchor_Center/FR_Tip/SP_BG");
  // Moved off the centre so that a light left at its default place would fail the check.
  target->transform().localPosition = {100, 50, 0};
  Layer()->ShowMask(true);
  Layer()->CreatLightPoint(target->GetComponent<eng::ui::UIWidget>());
  eng::Object* light = Layer()->lightPfb.Get();
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(light->ActiveSelf());
  eng::Object* parent = light->Parent();
  // The target's world position is turned into the light's parent space, as the two need not share
  // a parent. The light sits 0.5 to the right of that point.
  const eng::Vec3 expected = parent->transform().InverseTransformPoint(target->transform().Position());
  EXPECT_NEAR(light->transform().localPosition.x, expected.x + 0.5f, 1e-3);
  EXPECT_NEAR(light->transform().localPosition.y, expected.y, 1e-3);
  Frames(18);  // 0.6 s
  EXPECT_TRUE(UI("UI_Message/Anchor_Center/FR_Mask")->ActiveSelf());
  // The mask is still up at 0.6 s and down by 0.7 s. The light lives longer and is gone when
  // checked at 1.1 s.
  Frames(3);
  EXPECT_FALSE(UI("UI_Message/Anchor_Center/FR_Mask")->ActiveSelf());
  Frames(12);
  EXPECT_FALSE(Layer()->lightPfb) << "gone after 1 s";
}

// Shutdown countdown: toasts by real time, then a restart.
class CountdownTest : public MessageLayerTest {
 protected:
  // Sends the remaining seconds as the event's only argument, the way the countdown receives them.
  void Announce(int32_t seconds) { EventManager::Notify(EventNames::Other::CloseServer, {seconds}); }
  // Steps whole seconds of real time; returns each new toast with the second it appeared.
  void Run(int seconds) {
    for (int f = 0; f < seconds * 10; ++f) {
      // Ten frames of 0.1 s make up each second, so event times are known to about a tenth of a
      // second.
      Frames(1, 0.1);
      // A new object in Main::GO means the game has restarted. The run stops there, before reading
      // the layer, and keeps the time since start.
      if (Main::GO.Get() != holder) {
        restartAt = eng::Time::RealtimeSinceStartup() - start;
        return;
      }
      for (eng::Object* c : UI("UI_Message/Anchor_Top")->Children())
        if (c->Name() == "FR_MessageLabel2" && c->ActiveSelf() && seen.insert({c->Id(), 0}).second)
          toasts.push_back(LabelOf(c->Find("Label")));
    }
  }
  static std::string Min(int n) { return FormatText(Language::Instance.GetWord(1004007), {std::to_string(n)}); }
  static std::string Sec(int n) { return FormatText(Language::Instance.GetWord(1004008), {std::to_string(n)}); }
  eng::Object* holder = Main::GO.Get();
  // Taken when the fixture is built; a test that does other work first sets it again just before
  // announcing.
  double start = eng::Time::RealtimeSinceStartup();
  // Stays negative until a restart is seen.
  double restartAt = -1;
  std::map<uint64_t, int> seen;
  std::vector<std::string> toasts;
};

// With the time scale at 0 only real time moves, so any toast proves the countdown ignores the
// pause. From 75 s the first toast comes at 60 left, then every ten seconds down to 10, then each
// second. The restart follows about one second after zero, at 76 s.
TEST_F(CountdownTest, SeventyFiveSecondsToastsByTensThenEachSecondAndRestartsEvenWhenPaused) {
  eng::Time::SetTimeScale(0);
  start = eng::Time::RealtimeSinceStartup();
  Announce(75);
  Run(80);
  EXPECT_THAT(toasts, ElementsAreArray({Min(1), Sec(50), Sec(40), Sec(30), Sec(20), Sec(10), Sec(9), Sec(8), Sec(7),
                                        Sec(6), Sec(5), Sec(4), Sec(3), Sec(2), Sec(1)}));
  EXPECT_NEAR(restartAt, 76, 0.25);
  EXPECT_NE(Main::GO.Get(), nullptr) << "a fresh holder";
}

TEST_F(CountdownTest, ZeroOrLessRestartsAtOnce) {
  for (int32_t s : {0, -5}) {
    // Read anew in each round, because the restart in the round before replaced the object.
    holder = Main::GO.Get();
    Announce(s);
    EXPECT_NE(Main::GO.Get(), holder) << s;
    Frames(1);
  }
}

// 700 - 600 = 100 s pass before the ten-minute toast. The mark at 660 s left, 40 s in, gives none.
// The two runs stop at 99 s and 101 s, on either side of the moment.
TEST_F(CountdownTest, SevenHundredSecondsFirstToastsTenMinutesAHundredSecondsLater) {
  Announce(700);
  Run(99);
  EXPECT_TRUE(toasts.empty());
  Run(2);
  EXPECT_THAT(toasts, ElementsAre(Min(10)));
}

// The first countdown would reach 60 s left 5 s in, but it is replaced after 3 s. The new one has
// 185 s left when the run ends, so no toast is due from it.
TEST_F(CountdownTest, ASecondAnnouncementReplacesTheRunningCountdown) {
  Announce(65);
  Run(3);
  Announce(200);
  Run(15);  // the first countdown would have toasted "1 min" at its 5th second
  EXPECT_TRUE(toasts.empty());
  // No restart was seen, so neither countdown ran out.
  EXPECT_LT(restartAt, 0);
}

}  // namespace
