// The helicopter upgrade screen: the level panel from the helicopter's level
// row and the next one's, the plane oil split between tank and depot, the
// parts held, the upgrade request and its confirmation applied here, buying
// plane oil through the trade, and where closing goes.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "config/ArmedHelicopterConfig.h"
#include "config/DataTableManager.h"
#include "config/GuidanceConfig.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "platform/effects.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "support/MapServicesFake.h"
#include "support/ScreenFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_AirportRemould.h"
#include "ui/mercenary/UI_Backpack.h"
#include "ui/social/UI_Trade.h"

namespace mftest {
namespace {

using ::testing::ElementsAre;

constexpr int32_t kPart = 1401;

// Requests held while the client has no connection: id and payload each.
std::vector<ByteVec> HeldRequests() { return mftest::HeldRequests(); }

// Each test seeds the plane and the parts first and then calls Open, so the screen meets finished
// data. The constructor supplies the level table and 1500 plane oil, and a test that needs another
// amount sets it before opening.
class AirportRemouldTest : public ScreenTest {
 protected:
  // Every column follows its own formula, so a label fed from the wrong column or row shows a
  // wrong number: level 2 is 40, 1200 and 28, and the top row, level 10, is 120, 2000 and 20.
  AirportRemouldTest() {
    // Levels 0 to 10: attack 20 + 10 n, tank 1000 + 100 n, ready 30 - n.
    std::string rows = "<Items>";
    for (int n = 0; n <= 10; ++n)
      rows += "<Item ID=\"" + std::to_string(n) + "\" Atk=\"" + std::to_string(20 + 10 * n) + "\" MaxOil=\"" +
              std::to_string(1000 + 100 * n) + "\" ReadyTime=\"" + std::to_string(30 - n) + "\" MonsterPara=\"0\" />";
    OverrideTable<ArmedHelicopterConfig>(Globals::MDataTableManager.Get(), rows + "</Items>");
    PlayerData::Instance()->BasicData.PlaneOil(1500);
  }
  // Replaces whatever is stored under plane 1, the id that the upgrade request names. MaxOIl is
  // not set here, because opening the screen is expected to fill it in from the level's row.
  void Helicopter(int32_t level) {
    Airport::FightPlane plane;
    plane.ID = 1;
    plane.Level = level;
    PlayerData::Instance()->AirportData.Planes[1] = plane;
  }
  // Sets the whole stack, so the count is absolute and not added to what was held. A test that
  // skips this call holds no parts.
  void Parts(int32_t count) {
    ItemData item(kPart, kPart, 0, 255, "");
    item.Count = count;
    PlayerData::Instance()->ItemDic.insert_or_assign(kPart, item);
  }
  // The frame lets the queued screen come up before it is looked up. The result can be null, so
  // callers assert on it before using it.
  UI_AirportRemould* Open() {
    ui->AddUI<UI_AirportRemould>();
    Frames(1);
    return ui->GetUI<UI_AirportRemould>();
  }
  std::string Panel(const std::string& label) const { return Text("UI_AirportRemould/Anchor_Center/" + label); }
  // The upgrade button is switched off through its collider, so its object's active state would
  // not show the difference.
  bool RemouldEnabled(const UI_AirportRemould& s) const {
    return s.spui->BT_Remould->GetComponent<eng::ui::BoxCollider>()->Enabled();
  }
  // The server's confirmation of an upgrade: result 0.
  void Confirm() { DeliverBody(*Globals::MNetManager.Get(), GS2C_UPGRADE_PLANE_RES, Bytes().u16(0)); }

  BranchRecorder tutorial;
};

TEST_F(AirportRemouldTest, ThePlaneOilFillsTheLevelsTankAndTheDepotTakesTheRest) {
  struct Case {
    int32_t planeOil, level;
    const char* tank;
    const char* depot;
  };
  // The tank holds the smaller of the oil and 1000 + 100 x level, and the depot holds what is
  // left. 1500 at level 0 splits into 1000 and 500, while at level 5 the tank is exactly 1500 and
  // the depot gets 0. 1000 at level 0 is the same edge from the oil's side.
  for (const Case c : {Case{1500, 0, "1000", "500"}, Case{800, 0, "800", "0"}, Case{1500, 5, "1500", "0"},
                       Case{1000, 0, "1000", "0"}, Case{0, 3, "0", "0"}}) {
    PlayerData::Instance()->BasicData.PlaneOil(c.planeOil);
    Helicopter(c.level);
    UI_AirportRemould* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Panel("FR_Left/LB_FuelTank"), c.tank) << c.planeOil << " at level " << c.level;
    EXPECT_EQ(Panel("FR_Left/LB_ReserveDepot"), c.depot) << c.planeOil << " at level " << c.level;
    EXPECT_EQ(PlayerData::Instance()->AirportData.Planes[1].MaxOIl, 1000 + 100 * c.level) << "the tank is stored";
    // Closing and running a frame makes the next case open a new screen, which reads the new oil
    // and level.
    screen->Close();
    Frames(1);
  }
}

// The second column holds the next row's full figures and not the gain: from level 2 the attack
// reads 50, not 10.
TEST_F(AirportRemouldTest, ThePanelShowsTheLevelAndTheNextLevelsOwnFigures) {
  Helicopter(2);
  UI_AirportRemould* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Panel("FR_Right/LB_Level"), "Lv.2");
  EXPECT_EQ(Panel("FR_Right/LB_Attack"), "40");
  EXPECT_EQ(Panel("FR_Right/LB_Oil"), "1200");
  EXPECT_EQ(Panel("FR_Right/LB_PlanTime"), "28");
  EXPECT_EQ(Panel("FR_Right/LB_AmmoExpend"), "1") << "tuning parameter 1812";
  EXPECT_TRUE(screen->spui->UpObj->ActiveSelf());
  EXPECT_EQ(Panel("FR_Right/UpObj/LB_AttackAdd"), "50");
  EXPECT_EQ(Panel("FR_Right/UpObj/LB_OilAdd"), "1300");
  EXPECT_EQ(Panel("FR_Right/UpObj/LB_PlanTimeAdd"), "27");
  EXPECT_FALSE(screen->spui->BT_Left->ActiveSelf());
  EXPECT_FALSE(screen->spui->BT_Right->ActiveSelf());
  EXPECT_EQ(tutorial.asked, std::vector<int>{26});
  // The recorder only notes that branch 26 was asked for, so the guidance table is checked
  // separately for that branch's first step.
  const GuidanceConfig* steps = Globals::MDataTableManager->GetConfig<GuidanceConfig>();
  EXPECT_NE(steps->GetConfigElementByID(202600), nullptr) << "the lesson has its first step";
}

TEST_F(AirportRemouldTest, AnUpgradeAsksForPlaneOneAndTheConfirmationRaisesTheLevelAndSpendsAPart) {
  Helicopter(0);
  Parts(3);
  UI_AirportRemould* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Panel("FR_Right/LB_Num"), "[DCA200]3[-]/1");
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Remould));
  // The held request is a 16-bit id, 113, followed by the plane's id as 32 bits. It carries no
  // level.
  EXPECT_THAT(HeldRequests(), ElementsAre(ByteVec(Bytes().u16(113).i32(1))));
  EXPECT_EQ(PlayerData::Instance()->AirportData.Planes[1].Level, 0) << "nothing changes before the server says so";

  // The reply holds only a result code, so the client itself raises the level from 0 to 1 and
  // takes one part off the three.
  Confirm();
  EXPECT_EQ(PlayerData::Instance()->AirportData.Planes[1].Level, 1);
  EXPECT_EQ(screen->curlevel, 1);
  EXPECT_EQ(PlayerData::Instance()->GetItemNum(kPart), 2);
  EXPECT_EQ(Panel("FR_Right/LB_Num"), "[DCA200]2[-]/1");
  EXPECT_EQ(Panel("FR_Right/LB_Level"), "Lv.1");
  // The new level's tank splits the same plane oil anew.
  EXPECT_EQ(PlayerData::Instance()->AirportData.Planes[1].MaxOIl, 1100);
  // 1500 oil against the level 1 tank of 1100 leaves 400 for the depot.
  EXPECT_EQ(Panel("FR_Left/LB_FuelTank"), "1100");
  EXPECT_EQ(Panel("FR_Left/LB_ReserveDepot"), "400");
  // No frame has run since the confirmation, so the sound, the effect and the clip must all start
  // inside its handler.
  EXPECT_THAT(Globals::MSoundManager->played, ::testing::Contains("ToUpgradeThePlane"));
  EXPECT_TRUE(screen->spui->LevelUpEft->ActiveSelf()) << "the upgrade effect plays";
  eng::Animation* plane = screen->spui->PlaneAnimation;
  ASSERT_NE(plane, nullptr);
  EXPECT_TRUE(plane->IsPlaying("UI_APQ_GZ_GZ"));
  Frames(60);  // the 1.5 s upgrade clip, then back to idle
  EXPECT_TRUE(plane->IsPlaying("UI_APQ_GZ_FJ"));
}

// Level 9 is the last one with a row after it, so one confirmation reaches the top and a second
// tries to pass it.
TEST_F(AirportRemouldTest, TheTopLevelShowsMaxDisablesTheButtonAndIgnoresAConfirmation) {
  Helicopter(9);
  Parts(2);
  UI_AirportRemould* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Panel("FR_Right/UpObj/LB_AttackAdd"), "120") << "level 10's own figures";
  EXPECT_EQ(Panel("FR_Right/UpObj/LB_OilAdd"), "2000");
  EXPECT_EQ(Panel("FR_Right/UpObj/LB_PlanTimeAdd"), "20");
  EXPECT_TRUE(RemouldEnabled(*screen));
  Confirm();
  EXPECT_EQ(Panel("FR_Right/LB_Level"), "Max");
  EXPECT_FALSE(RemouldEnabled(*screen));
  EXPECT_FALSE(screen->spui->UpObj->ActiveSelf());
  EXPECT_EQ(Panel("FR_Right/LB_Attack"), "120");
  // Two parts were held and the first confirmation spent one. The count staying at 1 shows that an
  // ignored confirmation costs nothing.
  Confirm();
  EXPECT_EQ(PlayerData::Instance()->AirportData.Planes[1].Level, 10) << "no level beyond the table";
  EXPECT_EQ(PlayerData::Instance()->GetItemNum(kPart), 1);
  EXPECT_FALSE(RemouldEnabled(*screen)) << "still disabled";
}

// With no parts the button still takes the tap, and the refusal comes as a toast in place of a
// request.
TEST_F(AirportRemouldTest, WithoutAPartTheButtonSaysSoAndSendsNothing) {
  Helicopter(0);
  UI_AirportRemould* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Panel("FR_Right/LB_Num"), "[DCA200]0[-]/1");
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Remould));
  Frames(1);
  EXPECT_THAT(Toasts(), ElementsAre("You have no helicopter parts to fit."));
  EXPECT_TRUE(HeldRequests().empty());
}

// A helicopter the airport lacks, or a level the table has no row for, shows
// no panel and offers no upgrade.
TEST_F(AirportRemouldTest, AMissingHelicopterOrLevelRowGivesNoPanelAndNoUpgrade) {
  struct Case {
    const char* name;
    int32_t level;  // -100: no plane 1
    bool logged;
  };
  // Only a plane whose level has no row logs an error, and it does so once. A missing plane is an
  // ordinary state and stays silent.
  for (const Case c :
       {Case{"no plane 1", -100, false}, Case{"level past the table", 11, true}, Case{"negative level", -1, true}}) {
    PlayerData::Instance()->AirportData.Planes.clear();
    if (c.level != -100) Helicopter(c.level);
    // With three parts in hand, a lack of parts cannot be the reason that nothing is sent or
    // spent.
    Parts(3);
    if (c.logged) ExpectError("no ArmedHelicopterConfig level " + std::to_string(c.level), 1);
    UI_AirportRemould* screen = Open();
    ASSERT_NE(screen, nullptr) << c.name;
    EXPECT_EQ(Panel("FR_Right/LB_Level"), "") << c.name;
    EXPECT_EQ(Panel("FR_Left/LB_FuelTank"), "") << c.name;
    ASSERT_TRUE(driver.Tap(screen->spui->BT_Remould)) << c.name;
    Confirm();
    EXPECT_TRUE(HeldRequests().empty()) << c.name;
    EXPECT_EQ(PlayerData::Instance()->GetItemNum(kPart), 3) << c.name;
    screen->Close();
    Frames(1);
  }
}

TEST_F(AirportRemouldTest, TheAddButtonBuysPlaneOilAndTheTradesCloseRefreshesTheTank) {
  Helicopter(0);
  UI_AirportRemould* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Add));
  Frames(1);
  UI_Trade* trade = ui->GetUI<UI_Trade>();
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->flag, 2);
  EXPECT_EQ(trade->TradeType, 5) << "plane oil";
  // Setting the oil directly stands in for a completed purchase. When the trade closes, the
  // helicopter screen must read it again: 2600 fills the 1000 tank and leaves 1600.
  PlayerData::Instance()->BasicData.PlaneOil(2600);
  ASSERT_TRUE(driver.Tap(trade->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_AirportRemould>(), screen) << "the helicopter screen stays";
  EXPECT_EQ(Panel("FR_Left/LB_FuelTank"), "1000");
  EXPECT_EQ(Panel("FR_Left/LB_ReserveDepot"), "1600");
}

TEST_F(AirportRemouldTest, OpenedFromTheBackpackClosingShowsTheBackpackAgain) {
  Helicopter(0);
  ui->AddUI<UI_Backpack>();
  Frames(1);
  UI_Backpack* pack = ui->GetUI<UI_Backpack>();
  ASSERT_NE(pack, nullptr);
  pack->Hide(true);
  // ComePage(1) tells the new screen that it was reached from the backpack, which was hidden and
  // not closed. Closing can therefore show the same backpack object again.
  ui->AddUI<UI_AirportRemould>([](UI_AirportRemould* s) { s->ComePage(1); });
  Frames(1);
  UI_AirportRemould* screen = ui->GetUI<UI_AirportRemould>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AirportRemould>(), nullptr);
  EXPECT_TRUE(pack->GetObject()->ActiveSelf());
}

}  // namespace
}  // namespace mftest
