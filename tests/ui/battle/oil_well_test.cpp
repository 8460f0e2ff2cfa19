// The oil-well screen on its shipped template over a running client: the
// layer column, the two faces, and what digging, finishing and giving up ask
// before any request goes out.
#include <gmock/gmock.h>

#include <string>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "core/SoundManager.h"
#include "platform/audio.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/ScreenFixture.h"
#include "ui/battle/SPUI_OilWell.h"
#include "ui/battle/UI_OilWell.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_AmountSet.h"
#include "ui/social/UI_Trade.h"

namespace mftest {
namespace {

using ::testing::ElementsAre;

// Each test writes the well into the player's data first and opens the screen after, because the
// checks read what the screen built from that data. A change made while the screen is open takes
// effect through an OilWell::Fresh notification, not by itself.
class OilWellTest : public ScreenTest {
 protected:
  // A dig begun at server time 1 that has `left` seconds to go.
  void Digging(int32_t left) {
    // The end of the dig is start plus duration: (now - 100) + (100 + left) = now + left. With
    // left = 3500 the duration is 3600 s, of which 100 s have passed.
    const auto now = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow());
    Well().StartDigTime = now - 100;
    Well().KeepDigTime = 100 + left;
  }
  WellData& Well() { return PlayerData::Instance()->OilWellData; }
  // Limits and prices are read from the same parameter table the client uses, so the expectations
  // follow the table when its numbers change.
  int32_t Tuning(int32_t id) { return Globals::MDataTableManager->GetFuncParaInt(id); }
  UI_OilWell* Open() {
    ui->AddUI<UI_OilWell>();
    Frames(1);
    return ui->GetUI<UI_OilWell>();
  }
  // One string per row whose "L" label is active, as depth|amount. A layer without oil ends at the
  // bar, as in "300M|"; rows with the label hidden are skipped.
  std::vector<std::string> Depths(const UI_OilWell& well) const {
    std::vector<std::string> out;
    for (eng::Object* item : well.spui->itemsObj)
      if (item->Find("L")->ActiveSelf()) out.push_back(LabelOf(item->Find("L")) + "|" + LabelOf(item->Find("L2")));
    return out;
  }
  // The assertion leaves this helper alone, not the calling test, so a failed tap is recorded and
  // the test runs on. The frame lets the effects of the click happen before the caller looks.
  void Tap(eng::Object* bt) {
    ASSERT_TRUE(driver.Tap(bt));
    Frames(1);
  }
};

TEST_F(OilWellTest, TheColumnFillsTheEmptyLayerAboveEachOilLayerAndEndsAtTheDepth) {
  // Depth 600 gives four rows: 100 with its oil, 300 as the empty layer just above 400 (400 -
  // 100), 400 with its oil, and 600 for the bottom of the well.
  Well().well = {{100, 40}, {400, 70}};
  Well().CurrentDepth = 600;
  UI_OilWell* well = Open();
  ASSERT_NE(well, nullptr);
  EXPECT_THAT(Depths(*well), ElementsAre("100M|40", "300M|", "400M|70", "600M|"));
  EXPECT_FALSE(well->spui->itemsObj[1]->Find("Amounts")->ActiveSelf()) << "an empty layer shows no oil bar";
  EXPECT_TRUE(well->spui->itemsObj[2]->Find("Amounts")->ActiveSelf());
  EXPECT_EQ(well->spui->ItemLast->Parent(), well->spui->Grid) << "the tail closes the column";
  EXPECT_EQ(well->spui->Grid->Children().back(), well->spui->ItemLast);
}

TEST_F(OilWellTest, OpeningRunsTheOilWellTutorialBranchOnce) {
  // The login's data may already hold branch 15 as done; erasing it makes the record found below
  // the work of this opening.
  PlayerData::Instance()->Guidance.BranchRecord.erase(15);
  Open();
  const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  ASSERT_TRUE(record.count(15));
  EXPECT_TRUE(record.at(15)) << "branch 15 ran and is recorded";
}

TEST_F(OilWellTest, AnOilBarFillsByAmountUpToItsFullWidth) {
  const int32_t full = Tuning(86);
  ASSERT_GT(full, 0);
  // Parameter 86 is the amount that fills a bar of width 128. Half of it gives 64, the whole gives
  // 128, and three times as much is clamped to 128 instead of 384.
  Well().well = {{100, full / 2}, {200, full}, {300, full * 3}};
  Well().CurrentDepth = 300;
  UI_OilWell* well = Open();
  const auto width = [&](size_t i) { return well->spui->itemsObj[i]->Find("Amounts")->GetComponent<eng::ui::UIWidget>()->Width(); };
  EXPECT_EQ(width(0), 64);
  EXPECT_EQ(width(1), 128);
  EXPECT_EQ(width(2), 128) << "more oil than a full bar stops at 128";
}

TEST_F(OilWellTest, TheColumnScrollsOnlyAboveTwelveChildren) {
  UI_OilWell* well = Open();
  auto* sv = well->spui->SV->GetComponent<eng::ui::UIScrollView>();
  struct Case {
    int layers;
    bool scrolls;
  };
  // The grid holds at least ten rows plus the tail: 10 layers make 11 children, 11 make 12, and 12
  // make 13, the first count above twelve and so the first that scrolls.
  for (const Case c : {Case{10, false}, Case{11, false}, Case{12, true}}) {
    Well().well.clear();
    for (int i = 1; i <= c.layers; ++i) Well().well.push_back({i * 100, 5});
    // The depth equals the deepest oil layer, so no empty row is added at the bottom and the child
    // count depends on the layers alone.
    Well().CurrentDepth = c.layers * 100;
    EventManager::Notify(EventNames::OilWell::Fresh);
    EXPECT_EQ(well->spui->Grid->ChildCount(), static_cast<size_t>(std::max(c.layers, 10) + 1)) << c.layers;
    EXPECT_EQ(sv->Enabled(), c.scrolls) << c.layers << " layers";
  }
}

TEST_F(OilWellTest, DiggingAsksForFoodByTheLayer) {
  const int32_t perLayer = Tuning(61);
  ASSERT_GT(perLayer, 1);
  struct Case {
    int32_t food;
    bool dialog;
    int32_t steps;
  };
  // The number of layers on offer is food divided by the price of a layer, rounded down. At a
  // price of 30, 75 food offers 2, 30 offers 1, and 29 offers none and brings up the message box
  // instead of the picker.
  for (const Case c : {Case{perLayer * 2 + perLayer / 2, true, 2}, Case{perLayer, true, 1}, Case{perLayer - 1, false, 0}}) {
    PlayerData::Instance()->BasicData.Food(c.food);
    UI_OilWell* well = Open();
    Tap(well->spui->BT_Mine);
    UI_AmountSet* picker = ui->GetUI<UI_AmountSet>();
    EXPECT_EQ(picker != nullptr, c.dialog) << c.food;
    if (picker) {
      EXPECT_EQ(picker->spui->_minNum, 0);
      EXPECT_EQ(picker->spui->_maxNum, c.steps) << c.food;
      EXPECT_EQ(picker->_foodPerUnit, perLayer);
      EXPECT_EQ(picker->spui->_digDepthPerUnit, 100);
      ui->DeleteUI("UI_AmountSet");
    } else {
      EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), Language::Instance.GetWord(1001027));
      ASSERT_EQ(BoxButtons().size(), 2u);
      Tap(BoxButtons()[1]);
      auto* trade = ui->GetUI<UI_Trade>();
      ASSERT_NE(trade, nullptr) << "the trade screen is offered";
      EXPECT_EQ(trade->flag, 3);
    }
    // The screen goes before the next case, so that case opens a new one against its own amount of
    // food.
    ui->DeleteUI("UI_OilWell");
    Frames(1);
  }
}

TEST_F(OilWellTest, AWellAtTheCentreOfTheEarthDigsNoFurther) {
  // Plenty of food keeps the lack of it from being the reason for the refusal; the toast must come
  // from the depth.
  PlayerData::Instance()->BasicData.Food(100000);
  Well().CurrentDepth = 6300000;
  UI_OilWell* well = Open();
  Tap(well->spui->BT_Mine);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
  EXPECT_THAT(Toasts(), ElementsAre(Language::Instance.GetWord(1001024)));
}

TEST_F(OilWellTest, ARunningDigShowsItsFaceAndThePriceTheFinishBoxAsks) {
  Digging(3500);
  // With this much oil the tap on BT_Done gets past the check for enough oil and reaches the box
  // that asks for confirmation.
  PlayerData::Instance()->BasicData.Oil(1000000);
  UI_OilWell* well = Open();
  EXPECT_TRUE(well->spui->Runing->ActiveSelf());
  EXPECT_FALSE(well->spui->Start->ActiveSelf());
  const std::string shown = LabelOf(well->spui->LB_Num->GetObject());
  EXPECT_EQ(shown, std::to_string(UI_OilWell::FinishPrice(3500)));
  Tap(well->spui->BT_Done);
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"),
            FormatText(Language::Instance.GetWord(1001022), {shown}));
}

TEST_F(OilWellTest, NotEnoughOilToFinishIsToldFirst) {
  Digging(3500);
  PlayerData::Instance()->BasicData.Oil(0);
  UI_OilWell* well = Open();
  // A price of 0 could be paid with 0 oil, and the toast below would then have no cause.
  ASSERT_GT(UI_OilWell::FinishPrice(3500), 0);
  Tap(well->spui->BT_Done);
  EXPECT_THAT(Toasts(), ElementsAre(Language::Instance.GetWord(1001025)));
}

TEST_F(OilWellTest, ARefreshDuringADigKeepsOneDisplayRoutine) {
  Digging(3500);
  UI_OilWell* well = Open();
  ASSERT_EQ(well->spui->RunningRoutineCount(), 1);
  for (int i = 0; i < 3; ++i) EventManager::Notify(EventNames::OilWell::Fresh);
  Frames(2);
  EXPECT_EQ(well->spui->RunningRoutineCount(), 1) << "each refresh replaces the routine";
  EXPECT_TRUE(well->spui->DigRoutineRunning());
  // A start time of 0 means no dig is running. The refresh switches to the Start face and stops
  // the routine within the notification, so no frame is needed before the checks.
  Well().StartDigTime = 0;
  EventManager::Notify(EventNames::OilWell::Fresh);
  EXPECT_TRUE(well->spui->Start->ActiveSelf());
  EXPECT_FALSE(well->spui->DigRoutineRunning());
  EXPECT_EQ(well->spui->RunningRoutineCount(), 0);
}

TEST_F(OilWellTest, TheDigLoopsOnTheSecondMusicChannelUntilTheScreenCloses) {
  Digging(3500);
  UI_OilWell* well = Open();
  eng::AudioSource* bgm2 = Globals::MSoundManager->BGMAudio2.Get();
  ASSERT_NE(bgm2, nullptr);
  EXPECT_TRUE(bgm2->IsPlaying());
  ASSERT_NE(bgm2->Clip(), nullptr);
  EXPECT_THAT(bgm2->Clip()->name, ::testing::EndsWith("SoundDig"));
  EXPECT_TRUE(bgm2->Loop());
  Tap(well->spui->BT_Close);
  EXPECT_FALSE(bgm2->IsPlaying());
  EXPECT_EQ(ui->GetUI<UI_OilWell>(), nullptr);
  // The screen is deleted by now, so a subscription left behind would call into a dead object
  // here.
  EventManager::Notify(EventNames::OilWell::Fresh);  // ended with the screen
}

TEST_F(OilWellTest, AWellGivenUpClosesTheScreen) {
  Open();
  EventManager::Notify(EventNames::OilWell::GiveUp);
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_OilWell>(), nullptr);
}

TEST_F(OilWellTest, APendingTipIsShownOnceInAOneButtonBox) {
  struct Case {
    int32_t message;
    const char* text;  // empty: the box carries no text
    bool box;
  };
  for (const Case c : {Case{1, "The drill struck oil: the layer's oil is in your stores.", true},
                       Case{2, "The drill found only rock this time.", true}, Case{3, "", true}, Case{0, "", false}}) {
    // The message is set before opening because the opening takes it: it shows the box and puts
    // the field back to 0, which keeps the tip from showing twice.
    Well().message = c.message;
    Open();
    EXPECT_EQ(Well().message, 0) << c.message;
    EXPECT_EQ(UI("UI_MessageBox") != nullptr && UI("UI_MessageBox")->ActiveSelf(), c.box) << c.message;
    if (c.box) {
      EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), c.text) << c.message;
    }
    EventManager::Notify(EventNames::OilWell::ShowTip);
    // Both screens are removed between cases. The last case expects no box, and one left over from
    // the case before would fail it.
    ui->DeleteUI("UI_MessageBox");
    ui->DeleteUI("UI_OilWell");
    Frames(1);
  }
}

}  // namespace
}  // namespace mftest
