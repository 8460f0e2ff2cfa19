// The trade screen: the day's money rate, the quick-add buttons of tuning
// parameter 1601, the typed amount and its cap, the confirm box and request
// 101 with the server's number of the good, and where the reply and the
// close button go by the opener's flag.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "config/CashTradeConfig.h"
#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FightViewFake.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "support/MapFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Trade.h"

namespace mftest {
namespace {

using ::testing::ElementsAre;

// Requests held while the client has no connection: id and payload each.
std::vector<ByteVec> HeldRequests() { return mftest::HeldRequests(); }

// A fight display standing in for the battle's, registered as "UI_Fight".
class FightProbe : public RecordingFightView {
 public:
  // The fight test passes this same text to AddUI and GetUI, so a probe registered under another
  // name would not be found there.
  static constexpr const char* ClassName = "UI_Fight";
};

class TradeTest : public MapTest {
 protected:
  // The tables and the oil are in place before a test opens the screen. The expected numbers below
  // rest on them: 25 oil, 10 money as the base rate, and 2 food or 3 bullets a unit of oil.
  TradeTest() {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    // A day between two rows takes the row below it: day 5 uses the 1.2 of day 3, and day 30 stays
    // at the last row's 1.5.
    OverrideTable<CashTradeConfig>(tables, R"(<Items>
      <Item Day="0" TradeRate="1.0" />
      <Item Day="3" TradeRate="1.2" />
      <Item Day="7" TradeRate="1.5" />
    </Items>)");
    OverrideTuning(tables, R"(<Items>
      <Item Id="1601" ParamValue="10,100" />
      <Item Id="1602" ParamValue="2" />
      <Item Id="1603" ParamValue="3" />
      <Item Id="1604" ParamValue="10" />
      <Item Id="1605" ParamValue="1.5" />
    </Items>)");
    StartedDaysAgo(0);
    PlayerData::Instance()->BasicData.Oil(25);
  }
  // Moves the start of the account back by whole periods of 86400 seconds plus one minute. For 5
  // days the start lies 432060 seconds ago, so the fifth day is already complete when the screen
  // works out its rate.
  void StartedDaysAgo(int days) {
    const uint64_t now = Globals::MTimeManager->ServerLongTimeNow();
    PlayerData::Instance()->BasicData.StartGameDate = static_cast<int64_t>(now - days * 86400 - 60);
  }
  // The flag is set before FreshUI runs, and both happen while the screen is being added. One
  // frame then passes before the lookup. The result is null when no such screen is up, so callers
  // assert it before use.
  UI_Trade* Open(int32_t type, uint8_t flag = 3) {
    ui->AddUI<ITradeView>([type, flag](ITradeView* t) {
      t->flag = flag;
      t->FreshUI(type);
    });
    Frames(1);
    return ui->GetUI<UI_Trade>();
  }
  std::string Field(const UI_Trade& t) const { return t.spui->Input->value(); }
  std::string Yield() const { return Text("UI_Trade/Anchor_Center/LB/Label"); }
  // Each button carries its amount as its object name, so the tuning text "10,100" gives pieces
  // named "10" and "100".
  eng::Object* QuickAdd(const std::string& piece) const { return UI("UI_Trade/Anchor_Center/GD/" + piece); }
  // The server's trade reply: the good's server type, the oil left, the units bought.
  void Reply(uint8_t serverType, int32_t oilLeft, uint64_t bought) {
    // The body is 13 bytes: one for the good, four for the oil left and eight for the units
    // bought. The order of the three writes is the wire order.
    DeliverBody(*Globals::MNetManager.Get(), GS2C_TRADE_RES, Bytes().u8(serverType).i32(oilLeft).u64(bought));
  }
};

TEST_F(TradeTest, TheMoneyRateIsTheBaseTimesTheDaysFactorRoundedUp) {
  struct Case {
    int days;
    const char* perOil;
  };
  // With a base of 10, day 5 gives 10 x 1.2 = 12, days 2 and 0 give 10, and days 7 and 30 give 10
  // x 1.5 = 15.
  for (const Case c : {Case{5, "12"}, Case{2, "10"}, Case{0, "10"}, Case{7, "15"}, Case{30, "15"}}) {
    StartedDaysAgo(c.days);
    UI_Trade* trade = Open(1);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(Text("UI_Trade/Anchor_Center/LB_Up"), c.perOil) << "day " << c.days;
    // The screen is closed and a frame run, so that the next case opens a new one and works out
    // its rate from the new start date.
    trade->CloseUI();
    Frames(1);
  }
}

TEST_F(TradeTest, QuickAddButtonsComeFromTheTuningTextAndSumUpToTheOilHeld) {
  UI_Trade* trade = Open(3);  // food, 2 a unit of oil
  ASSERT_NE(trade, nullptr);
  ASSERT_NE(QuickAdd("10"), nullptr);
  ASSERT_NE(QuickAdd("100"), nullptr);
  EXPECT_EQ(Text("UI_Trade/Anchor_Center/GD/10/Label"), "X10");
  EXPECT_EQ(Text("UI_Trade/Anchor_Center/GD/100/Label"), "X100");
  EXPECT_FALSE(trade->spui->Pfb->ActiveSelf()) << "the template stays hidden";
  struct Step {
    const char* field;
    const char* yield;
  };
  // The third press would make 30, but 25 oil is held, so the field stops at 25 and the yield at
  // 25 x 2 = 50.
  for (const Step s : {Step{"10", "20"}, Step{"20", "40"}, Step{"25", "50"}}) {
    ASSERT_TRUE(driver.Tap(QuickAdd("10")));
    EXPECT_EQ(Field(*trade), s.field);
    EXPECT_EQ(Yield(), s.yield);
  }
  ASSERT_TRUE(driver.Tap(UI("UI_Trade/Anchor_Center/BT_Reset")));
  EXPECT_EQ(Field(*trade), "0");
  EXPECT_EQ(Yield(), "0");
  // After the reset the sum starts from 0, and a single press of 100 is cut to the 25 held.
  ASSERT_TRUE(driver.Tap(QuickAdd("100")));
  EXPECT_EQ(Field(*trade), "25") << "one press past the oil held stops at it";
}

// The buttons keep a sum apart from the field. Typing 50 after one press changes the yield to 100
// but not that sum, so the next press shows 10 + 10 = 20 and not 60. A typed 101 is written back
// as 100.
TEST_F(TradeTest, ATypedAmountIsCappedButAQuickAddGoesOnFromItsOwnSum) {
  PlayerData::Instance()->BasicData.Oil(100);
  UI_Trade* trade = Open(3);
  ASSERT_NE(trade, nullptr);
  ASSERT_TRUE(driver.Tap(QuickAdd("10")));
  trade->spui->Input->SetValue("50");
  EXPECT_EQ(Yield(), "100");
  ASSERT_TRUE(driver.Tap(QuickAdd("10")));
  EXPECT_EQ(Field(*trade), "20");
  trade->spui->Input->SetValue("101");
  EXPECT_EQ(Field(*trade), "100") << "the oil held";
  EXPECT_EQ(Yield(), "200");
  trade->spui->Input->SetValue("100");
  EXPECT_EQ(Field(*trade), "100") << "all of it may be entered";
}

// The field holds what the player typed; what is no whole number counts as
// no amount instead of failing inside the handler.
TEST_F(TradeTest, AFieldThatIsNoWholeNumberCountsAsNothing) {
  UI_Trade* trade = Open(3);
  ASSERT_NE(trade, nullptr);
  struct Case {
    const char* field;
    const char* yield;
  };
  // Text with a stray letter and a number too large for 32 bits both yield 0. A minus sign does
  // parse, so "-5" shows -10, yet pressing the trade button with it asks nothing, just as with 0.
  for (const Case c : {Case{"", "0"}, Case{"abc", "0"}, Case{"12x", "0"}, Case{"99999999999", "0"}, Case{"-5", "-10"},
                       Case{"0", "0"}}) {
    trade->spui->Input->SetValue(c.field);
    EXPECT_EQ(Yield(), c.yield) << "'" << c.field << "'";
    ASSERT_TRUE(driver.Tap(UI("UI_Trade/Anchor_Center/BT_Trade"))) << "'" << c.field << "'";
    Frames(1);
    EXPECT_TRUE(BoxButtons().empty()) << "'" << c.field << "' asks nothing";
    EXPECT_TRUE(Toasts().empty()) << "'" << c.field << "'";
  }
  EXPECT_TRUE(HeldRequests().empty());
}

TEST_F(TradeTest, MoreOilThanHeldIsToldAndAllOfItMayBeSpent) {
  UI_Trade* trade = Open(3);
  ASSERT_NE(trade, nullptr);
  // The typed 10 is not cut to the 5 now held, otherwise the press would open the confirm box
  // instead of the "Oil" toast. The button therefore compares with the oil held at the moment of
  // the press.
  PlayerData::Instance()->BasicData.Oil(5);  // spent elsewhere since the rate was shown
  trade->spui->Input->SetValue("10");
  ASSERT_TRUE(driver.Tap(UI("UI_Trade/Anchor_Center/BT_Trade")));
  Frames(1);
  EXPECT_THAT(Toasts(), ElementsAre("Oil"));
  EXPECT_TRUE(BoxButtons().empty());
  PlayerData::Instance()->BasicData.Oil(10);
  ASSERT_TRUE(driver.Tap(UI("UI_Trade/Anchor_Center/BT_Trade")));
  Frames(1);
  EXPECT_EQ(BoxButtons().size(), 2u) << "all the oil held may go";
}

// The client and the server number the goods differently: client types 1, 3, 4 and 5 go out as 3,
// 1, 2 and 4. A case holds both numbers, so a mix-up shows in the request bytes.
struct GoodCase {
  const char* name;
  int32_t type;
  uint8_t serverType;
  const char* confirm;  // 7 oil at the good's rate
};

// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class TradeGoodTest : public TradeTest, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(TradeGoodTest, TheConfirmedTradeGoesOutWithTheServersNumberOfTheGood) {
  const GoodCase& c = GetParam();
  UI_Trade* trade = Open(c.type);
  ASSERT_NE(trade, nullptr);
  trade->spui->Input->SetValue("7");
  ASSERT_TRUE(driver.Tap(UI("UI_Trade/Anchor_Center/BT_Trade")));
  Frames(1);
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), c.confirm);
  ASSERT_EQ(BoxButtons().size(), 2u);
  EXPECT_TRUE(HeldRequests().empty()) << "nothing before the confirmation";
  // Button 1 confirms and button 0 cancels, as the cancelling test below shows. The request then
  // holds id 101, the server's number and the amount of oil, not the yield.
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  Frames(1);
  EXPECT_THAT(HeldRequests(), ElementsAre(ByteVec(Bytes().u16(101).u8(c.serverType).i32(7))));
  EXPECT_EQ(ui->GetUI<UI_Trade>(), trade) << "the screen waits for the reply";
}

// Seven oil gives 7 x 10 = 70 money, 7 x 2 = 14 food, 7 x 3 = 21 bullets and 14 plane oil.
INSTANTIATE_TEST_SUITE_P(Goods, TradeGoodTest,
                         ::testing::Values(GoodCase{"money", 1, 3, "Trade 7 oil for 70 money?"},
                                           GoodCase{"food", 3, 1, "Trade 7 oil for 14 food?"},
                                           GoodCase{"bullets", 4, 2, "Trade 7 oil for 21 bullets?"},
                                           GoodCase{"plane_oil", 5, 4, "Trade 7 oil for 14 plane oil?"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TradeTest, CancellingTheConfirmSendsNothing) {
  UI_Trade* trade = Open(4);
  ASSERT_NE(trade, nullptr);
  trade->spui->Input->SetValue("3");
  ASSERT_TRUE(driver.Tap(UI("UI_Trade/Anchor_Center/BT_Trade")));
  Frames(1);
  ASSERT_EQ(BoxButtons().size(), 2u);
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  Frames(1);
  EXPECT_TRUE(HeldRequests().empty());
  EXPECT_EQ(ui->GetUI<UI_Trade>(), trade);
}

// The units bought are added to the stock, 100 + 20 = 120 food, while the oil is replaced by the
// reply's figure: 25 becomes 15.
TEST_F(TradeTest, TheReplyFromTheMapCreditsTheGoodAndGoesBackToTheMap) {
  ASSERT_NE(OpenMap(), nullptr);
  UI_Trade* trade = Open(3, 0);
  ASSERT_NE(trade, nullptr);
  // The map is hidden by hand, so that its being active afterwards can be put down to the reply.
  map->Hide(true);
  PlayerData::Instance()->BasicData.Food(100);
  Reply(1, 15, 20);
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf()) << "the map shows again";
  EXPECT_EQ(PlayerData::Instance()->BasicData.Food(), 120);
  EXPECT_EQ(PlayerData::Instance()->BasicData.Oil(), 15);
}

TEST_F(TradeTest, TheReplyInAFightRefreshesItsBarAndResumesIt) {
  // The probe has to be registered before AddUI is called with its name, and the registration
  // lasts for the scope of this object.
  ScopedScreen<FightProbe> fightScreen;
  ui->AddUI("UI_Fight");
  Frames(1);
  auto* fight = dynamic_cast<FightProbe*>(ui->GetUI("UI_Fight"));
  ASSERT_NE(fight, nullptr);
  std::vector<bool> pauses;
  // Each pause signal is noted in order. The single false expected at the end means the fight was
  // resumed once and not paused again.
  fight->ClickPause.Add([&pauses](bool p) { pauses.push_back(p); });
  ASSERT_NE(Open(4, 1), nullptr);
  Reply(2, 10, 30);
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
  EXPECT_EQ(fight->resInfo, 1);
  EXPECT_THAT(pauses, ElementsAre(false));
}

// With flag 3 the close button just removes the screen. The reply that comes afterwards must cope
// with a missing screen and must not open a new one.
TEST_F(TradeTest, TheOilWellsTradeOnlyClosesAndALateReplyFindsNoScreen) {
  UI_Trade* trade = Open(3, 3);
  ASSERT_NE(trade, nullptr);
  ASSERT_TRUE(driver.Tap(trade->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
  Reply(1, 15, 20);  // nothing left to close
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
}

}  // namespace
}  // namespace mftest
