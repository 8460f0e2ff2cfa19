// The one message box: its variants, which label goes with which handler,
// close-before-handler, the no-close box, the close-only box and the skins.
#include <gmock/gmock.h>

#include "config/Language.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"

namespace {

using ::testing::ElementsAre;

// Each test opens boxes through UIManager and taps their buttons by position, so the order of
// BoxButtons() is part of what is checked.
class MessageBoxTest : public mftest::ScreenTest {
 protected:
  UI_MessageBox* Box() const { return ui->GetUI<UI_MessageBox>(); }
  // A box that has been removed and one that is merely hidden both count as closed.
  bool BoxShown() const { return Box() && Box()->GetObject()->ActiveInHierarchy(); }
  std::vector<std::string> ButtonLabels() const {
    std::vector<std::string> out;
    for (eng::Object* b : BoxButtons()) out.push_back(LabelOf(b->Find("Label")));
    return out;
  }
  static std::string Word(int id) { return Language::Instance.GetWord(id); }
  std::vector<std::string> calls;
  // Notes the state of the box at the moment the handler runs. The suffix in the recorded text is
  // therefore the proof that the box closed before the handler was called.
  UIManager::ClickHandler Record(std::string name) {
    return [this, name](eng::Object*) { calls.push_back(name + (BoxShown() ? " (box open)" : " (box closed)")); };
  }
};

// Cancel is the first button and confirm the second. Cancel must leave calls empty; confirm must
// add exactly one entry, made with the box already closed.
TEST_F(MessageBoxTest, SureDoCancelOnlyClosesAndConfirmClosesThenRunsOnce) {
  ui->CreatMBSuerDo(Record("handler"), "Delete it?", 0);
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), "Delete it?");
  EXPECT_THAT(ButtonLabels(), ElementsAre(Word(1000002), Word(1000001)));
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  EXPECT_FALSE(BoxShown());
  EXPECT_TRUE(calls.empty());

  ui->CreatMBSuerDo(Record("handler"), "Delete it?", 0);
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_FALSE(BoxShown());
  EXPECT_THAT(calls, ElementsAre("handler (box closed)"));
}

// Labels and handlers are paired crosswise. Tapping "Cancel download", the first label, runs
// sectEvt, and tapping "Retry" runs fbtEvt. A caller who passes them in matching order gets the
// actions swapped.
TEST_F(MessageBoxTest, LabelledTwoButtonBoxPairsTheFirstLabelWithTheSecondHandler) {
  ui->CreatMessageBox(Record("fbtEvt"), Record("sectEvt"), "Cancel download", "Retry", "It failed", 1);
  EXPECT_THAT(ButtonLabels(), ElementsAre("Cancel download", "Retry"));
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  // Opened again because the first tap closed the box and its handlers.
  ui->CreatMessageBox(Record("fbtEvt"), Record("sectEvt"), "Cancel download", "Retry", "It failed", 1);
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_THAT(calls, ElementsAre("sectEvt (box closed)", "fbtEvt (box closed)"));
}

// Without labels the box supplies its own two words, and the crosswise pairing stays: the first
// button, cancel, belongs to the second handler.
TEST_F(MessageBoxTest, StandardTwoButtonBoxPutsCancelFirstWithTheSecondHandler) {
  ui->CreatMessageBox(Record("fbtEvt"), Record("sectEvt"), "Sure?", 0);
  EXPECT_THAT(ButtonLabels(), ElementsAre(Word(1000002), Word(1000001)));
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  EXPECT_THAT(calls, ElementsAre("sectEvt (box closed)"));
}

// If the close ran after the handler, it would take down the box the handler had just opened, and
// the player would never see the second message.
TEST_F(MessageBoxTest, AHandlerMayOpenTheNextBoxBecauseTheCloseRunsFirst) {
  ui->CreatMessageBox(
      [this](eng::Object*) { ui->CreatMessageBox(Record("second"), "Quit", "Connection lost again", 0); }, "Retry",
      "Connection lost", 0);
  EXPECT_THAT(ButtonLabels(), ElementsAre("Retry"));
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  ASSERT_TRUE(BoxShown()) << "the handler's box stays up";
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), "Connection lost again");
  EXPECT_THAT(ButtonLabels(), ElementsAre("Quit")) << "the first box's button is gone";
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  EXPECT_THAT(calls, ElementsAre("second (box closed)"));
}

// The second tap shows that the button still works after the first, so the handler may run many
// times and must bear that.
TEST_F(MessageBoxTest, NoCloseBoxStaysOpenAfterItsButton) {
  int taps = 0;
  ui->CreatMessageBoxNoClose([&](eng::Object*) { ++taps; }, "Restart", "Logged out", 0);
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  EXPECT_EQ(taps, 2);
  EXPECT_TRUE(BoxShown());
}

TEST_F(MessageBoxTest, ANullHandlerOnlyCloses) {
  ui->CreatMessageBox(nullptr, "OK", "Note", 0);
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  EXPECT_FALSE(BoxShown());
}

// Starts with skin 1 and then passes 0, which shows that the close-only box leaves the current
// skin alone.
TEST_F(MessageBoxTest, CloseOnlyBoxReturnsItsCloseButtonAndKeepsTheSkin) {
  ui->CreatMessageBox(nullptr, "OK", "first", 1);
  eng::Object* close = ui->CreatOneBtMessageBox("A notice", 0);
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(BoxButtons().empty());
  EXPECT_EQ(Box()->skin, 1) << "the skin argument is ignored";
  EXPECT_FALSE(UI("UI_MessageBox/Anchor_Center/FR_MessageBox/Close")->ActiveSelf()) << "the template stays hidden";
  bool own = false;
  // The caller's handler is added beside the box's own, so one tap both runs it and closes the
  // box.
  eng::ui::UIEventListener::Get(close)->onClick.Add([&](eng::Object*) { own = true; });
  ASSERT_TRUE(driver.Tap(close));
  EXPECT_TRUE(own);
  EXPECT_FALSE(BoxShown());
  // A second close-only box replaces the first close button.
  eng::Weak<eng::Object> first = close;
  ui->CreatOneBtMessageBox("Another", 0);
  EXPECT_FALSE(first);
}

// Skin 0 shows SP_BG; skins 1 and 2 both show SP_BG2. Setting the current skin again returns
// without touching either one.
TEST_F(MessageBoxTest, SkinsPickTheBackgroundAndRepeatNothing) {
  ui->CreatMessageBox(nullptr, "OK", "x", 1);
  eng::Object* bg = UI("UI_MessageBox/Anchor_Center/FR_MessageBox/SP_BG");
  eng::Object* bg2 = UI("UI_MessageBox/Anchor_Center/FR_MessageBox/SP_BG2");
  EXPECT_FALSE(bg->ActiveSelf());
  EXPECT_TRUE(bg2->ActiveSelf());
  bg2->SetActive(false);  // a repeat of skin 1 must not touch the backgrounds
  Box()->SetSkin(1);
  EXPECT_FALSE(bg2->ActiveSelf());
  // The change from 1 to 2 needs the same background, yet it counts as a new skin and so switches
  // SP_BG2 back on.
  Box()->SetSkin(2);
  EXPECT_TRUE(bg2->ActiveSelf());
  EXPECT_FALSE(bg->ActiveSelf());
  EXPECT_EQ(Box()->skin, 2);
  Box()->SetSkin(0);
  EXPECT_TRUE(bg->ActiveSelf());
  EXPECT_FALSE(bg2->ActiveSelf());
}

TEST_F(MessageBoxTest, ANewBoxReplacesTextAndButtonsAndPopsIn) {
  ui->CreatMBSuerDo(nullptr, "one", 0);
  ui->CreatMessageBox(nullptr, "OK", "two", 0);
  EXPECT_THAT(ButtonLabels(), ElementsAre("OK"));
  auto* tween = UI("UI_MessageBox/Anchor_Center/FR_MessageBox")->GetComponent<eng::ui::TweenScale>();
  ASSERT_NE(tween, nullptr);
  EXPECT_TRUE(tween->Enabled());
  // Half a second at the fixture's 30 frames per second, enough for the opening tween to end at
  // full scale.
  Frames(15);
  EXPECT_EQ(UI("UI_MessageBox/Anchor_Center/FR_MessageBox")->transform().localScale, (eng::Vec3{1, 1, 1}));
  // The second call reuses the registered box instead of adding another under the same name.
  EXPECT_EQ(ui->existingUI.count("UI_MessageBox"), 1u);
}

}  // namespace
