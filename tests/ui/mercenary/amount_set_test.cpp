// The amount dialog's digging mode: the slider's steps, what they cost, the
// food check before the request, and closing when the dig is accepted.
#include <gmock/gmock.h>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_AmountSet.h"

namespace mftest {
namespace {

using ::testing::ElementsAre;

class AmountSetTest : public ScreenTest {
 protected:
  UI_AmountSet* Open(int32_t max) {
    ui->AddUI<IDigPicker>([max](IDigPicker* p) { p->ShowDigInfo(0, max, 1, 250, 100, 30, 100); });
    Frames(1);
    return ui->GetUI<UI_AmountSet>();
  }
};

TEST_F(AmountSetTest, TheSliderPicksWholeStepsAndShowsWhatTheyCost) {
  UI_AmountSet* dig = Open(2);
  ASSERT_NE(dig, nullptr);
  struct Case {
    float slider;
    int32_t steps;
  };
  for (const Case c : {Case{0, 0}, Case{0.3f, 1}, Case{0.5f, 1}, Case{0.8f, 2}, Case{1, 2}}) {
    dig->spui->SL_Amount->SetValue(c.slider);
    EXPECT_EQ(dig->Steps(), c.steps) << c.slider;
  }
  dig->SetSteps(2);
  EXPECT_EQ(dig->spui->LB_Num->text(), "2");
  EXPECT_EQ(dig->spui->LB_Info->text(), "200 / 60min / 200M");
  dig->SetSteps(9);
  EXPECT_EQ(dig->Steps(), 2) << "no more steps than the food allows";
}

TEST_F(AmountSetTest, AHugeLarderOffersNoDeeperDigThanADepthCanSay) {
  ui->AddUI<IDigPicker>([](IDigPicker* p) { p->ShowDigInfo(0, INT32_MAX, 1, INT32_MAX, 1, 200, 100); });
  Frames(1);
  UI_AmountSet* dig = ui->GetUI<UI_AmountSet>();
  ASSERT_NE(dig, nullptr);
  dig->SetSteps(INT32_MAX);
  EXPECT_EQ(dig->Steps(), INT32_MAX / 100) << "n x 100 metres still fits the request";
  EXPECT_EQ(dig->spui->LB_Info->text(), "21474836 / 2147483647min / 2147483600M") << "the minutes saturate";
}

TEST_F(AmountSetTest, FoodShortOfTheStepsIsToldInsteadOfDigging) {
  UI_AmountSet* dig = Open(2);
  PlayerData::Instance()->BasicData.Food(150);
  dig->SetSteps(2);
  ASSERT_TRUE(driver.Tap(dig->spui->BT_OK));
  Frames(1);
  EXPECT_THAT(Toasts(), ElementsAre("The food isn't enough"));
  EXPECT_NE(ui->GetUI<UI_AmountSet>(), nullptr) << "the dialog stays open";
}

TEST_F(AmountSetTest, OnlyTheAcceptedDigClosesTheDialog) {
  Open(2);
  EventManager::Notify(EventNames::Amount::Close, 1);
  Frames(1);
  EXPECT_NE(ui->GetUI<UI_AmountSet>(), nullptr) << "another picker's kind";
  EventManager::Notify(EventNames::Amount::Close, 3);
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
}

}  // namespace
}  // namespace mftest
