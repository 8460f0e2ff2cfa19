// The amount picker in its three modes on the shipped template: the slider
// and arrows, each mode's labels, the request each confirm queues (read back
// as the bytes it goes out as), and which reply closes the dialog with what
// sound and what refresh.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "net/GSNetMgr.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/HolderFixture.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_AmountSet.h"
#include "ui/mercenary/UI_People.h"
#include "world/CivilianAI.h"
#include "world/CivilianManager.h"

namespace mftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The colour tag that opens the chosen amount in a label. The labels close it with [-] before the
// slash.
constexpr const char* kYellow = "[DEA202FF]";

// Each Open helper brings the picker up in one mode with amounts from 0 to max. Tests then move
// the slider or arrows, confirm, read the queued bytes and, where it matters, send the closing
// notification by hand in place of the server's reply.
class AmountSetTest : public ScreenTest {
 protected:
  // Opens the picker through the IDigPicker interface, then finds it as the concrete screen. By
  // default a unit costs 100 food, takes 30 minutes and goes 100 metres deep. The fixed 250 is the
  // figure shown after the slash in the food label.
  UI_AmountSet* OpenDig(int32_t max, int32_t foodPer = 100, int32_t minutes = 30, int32_t depthPer = 100) {
    ui->AddUI<IDigPicker>([=](IDigPicker* p) { p->ShowDigInfo(0, max, 1, 250, foodPer, minutes, depthPer); });
    Frames(1);
    return ui->GetUI<UI_AmountSet>();
  }
  // before is the daily food cost with nobody driven out, and perPerson is what each person driven
  // takes off it.
  UI_AmountSet* OpenDrive(int32_t max, int32_t perPerson, int32_t before) {
    ui->AddUI<UI_AmountSet>([=](UI_AmountSet* p) { p->ShowDriveInfo(0, max, 1, perPerson, before); });
    Frames(1);
    return ui->GetUI<UI_AmountSet>();
  }
  // id is the item id that goes out in the sale request, and a negative one marks a box, which
  // cannot be sold.
  UI_AmountSet* OpenSale(int32_t max, int32_t price, int32_t id) {
    ui->AddUI<UI_AmountSet>([=](UI_AmountSet* p) { p->ShowSaleInfo(0, max, 1, price, "A tin of beans.", "beans", id); });
    Frames(1);
    return ui->GetUI<UI_AmountSet>();
  }
  // A failed ASSERT here leaves only this helper. The test is marked as failed but runs on with
  // fewer taps than it asked for.
  void Right(UI_AmountSet* p, int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(driver.Tap(p->spui->BT_Right));
  }
  // A missing label gives a text of its own, so it is not mistaken for a label that is merely
  // empty.
  std::string Of(eng::ui::UILabel* label) const { return label ? label->text() : "<none>"; }
  // The frames shown, by name.
  std::string ShownFrames(const UI_AmountSet& p) const {
    // Names are joined with a plus sign, so two frames shown at once fail a comparison with a
    // single name.
    std::string out;
    for (eng::Object* f : {p.spui->FR_Sale, p.spui->FR_Dig, p.spui->FR_Drive})
      if (f && f->ActiveSelf()) out += (out.empty() ? "" : "+") + f->Name();
    return out;
  }
  // Id and payload of every request queued since the last call, in order.
  std::vector<ByteVec> TakeSent() { return mftest::TakeHeldRequests(); }
  // Begins an expected request with its 16-bit id, and the caller chains the payload fields after
  // it.
  Bytes Req(uint16_t id) { return std::move(Bytes().u16(id)); }
  // The sounds played, less the taps' own clicks.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    if (SoundManager* sound = Globals::MSoundManager.Get())
      for (const std::string& s : sound->played)
        if (s != "SoundButton") out.push_back(s);
    return out;
  }
  // Drops the requests and sounds left over from the base setup, so that exact comparisons see
  // only what the test itself causes.
  void SetUp() override {
    ScreenTest::SetUp();
    TakeSent();
    if (SoundManager* sound = Globals::MSoundManager.Get()) sound->played.clear();
  }
};

TEST_F(AmountSetTest, TheSliderPicksWholeStepsAndShowsWhatTheyCost) {
  UI_AmountSet* dig = OpenDig(2);
  ASSERT_NE(dig, nullptr);
  EXPECT_EQ(ShownFrames(*dig), "FR_Dig");
  struct Case {
    float slider;
    int32_t amount;
    const char* food;
  };
  // Three steps: the slider snaps to 0, 1/2 and 1.
  for (const Case c : {Case{0.6f, 1, "100"}, Case{0.8f, 2, "200"}, Case{1, 2, "200"}, Case{0.3f, 1, "100"},
                       Case{0, 0, "0"}}) {
    // The amount is the slider's value times max, rounded to the nearest whole step. With max 2,
    // 0.6 gives 1.2 and so 1, 0.8 gives 1.6 and so 2, and 0.3 gives 0.6 and so 1.
    dig->spui->SL->SetValue(c.slider);
    EXPECT_EQ(dig->Amount(), c.amount) << c.slider;
    EXPECT_EQ(Of(dig->spui->LB_DigFood), std::string(kYellow) + c.food + "[-]/250") << c.slider;
  }
}

TEST_F(AmountSetTest, DiggingThreeUnitsShowsTheirDepthAndTimeAndSendsThreeHundredMetres) {
  struct Case {
    int32_t depthPerUnit;
    const char* depth;
  };
  // The request always digs the amount x 100 metres, whatever the label says.
  for (const Case c : {Case{100, "Dig depth: 300M"}, Case{250, "Dig depth: 750M"}}) {
    UI_AmountSet* dig = OpenDig(5, 100, 30, c.depthPerUnit);
    ASSERT_NE(dig, nullptr);
    // The confirm checks this stock and not the 250 given at opening: three units cost 300 and the
    // request still goes out.
    PlayerData::Instance()->BasicData.Food(1000);
    Right(dig, 3);
    EXPECT_EQ(dig->Amount(), 3);
    EXPECT_EQ(Of(dig->spui->LB_DigDepth), c.depth);
    // Three units of 30 minutes make 90 minutes, shown as 01:30:00.
    EXPECT_EQ(Of(dig->spui->LB_DigTime), "Dig time: 01:30:00");
    EXPECT_EQ(Of(dig->spui->LB_DigFood), std::string(kYellow) + "300[-]/250");
    ASSERT_TRUE(driver.Tap(dig->spui->BT_OK));
    EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(30).i32(300)))) << c.depthPerUnit;
    EXPECT_EQ(ui->GetUI<UI_AmountSet>(), dig) << "the dialog waits for the reply";
    ASSERT_TRUE(driver.Tap(dig->spui->BT_Close));
    Frames(1);
  }
}

TEST_F(AmountSetTest, AHugeLarderOffersNoDeeperDigThanADepthCanSay) {
  ui->AddUI<IDigPicker>([](IDigPicker* p) { p->ShowDigInfo(0, INT32_MAX, 1, INT32_MAX, 1, 200, 100); });
  Frames(1);
  UI_AmountSet* dig = ui->GetUI<UI_AmountSet>();
  ASSERT_NE(dig, nullptr);
  dig->spui->SL->SetValue(1);
  // The limit is 21474836 units, since one more would take the metres past a 32-bit integer. At
  // 200 minutes a unit the time would be far more seconds than that type holds, so it stops at
  // 2147483647 seconds, which is 596523:14:07.
  EXPECT_EQ(dig->Amount(), INT32_MAX / 100) << "n x 100 metres still fits the request";
  EXPECT_EQ(Of(dig->spui->LB_DigDepth), "Dig depth: 2147483600M");
  EXPECT_EQ(Of(dig->spui->LB_DigTime), "Dig time: 596523:14:07") << "the seconds saturate";
  PlayerData::Instance()->BasicData.Food(INT32_MAX);
  ASSERT_TRUE(driver.Tap(dig->spui->BT_OK));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(30).i32(2147483600))));
}

TEST_F(AmountSetTest, FoodShortOfTheDigIsToldInsteadOfDigging) {
  UI_AmountSet* dig = OpenDig(2);
  ASSERT_NE(dig, nullptr);
  // Two units cost 200. The 250 passed at opening would cover that, so the refusal shows that the
  // player's current food decides.
  PlayerData::Instance()->BasicData.Food(150);
  Right(dig, 2);
  ASSERT_TRUE(driver.Tap(dig->spui->BT_OK));
  Frames(1);
  EXPECT_THAT(Toasts(), ElementsAre("The food isn't enough"));
  EXPECT_THAT(TakeSent(), IsEmpty());
  EXPECT_NE(ui->GetUI<UI_AmountSet>(), nullptr) << "the dialog stays open";
  // Food that just covers the dig is enough.
  PlayerData::Instance()->BasicData.Food(200);
  ASSERT_TRUE(driver.Tap(dig->spui->BT_OK));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(30).i32(200))));
}

TEST_F(AmountSetTest, OnlyTheReplyOfItsOwnModeClosesTheDialog) {
  OpenDig(2);
  EventManager::Notify(EventNames::Amount::Close, 1);
  EventManager::Notify(EventNames::Amount::Close, 2);
  Frames(1);
  EXPECT_NE(ui->GetUI<UI_AmountSet>(), nullptr) << "another picker's kind";
  EXPECT_THAT(Played(), IsEmpty());
  // The notification's number says which mode was answered: 1 for a drive, 2 for a sale and 3 for
  // a dig.
  EventManager::Notify(EventNames::Amount::Close, 3);
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
  EXPECT_THAT(Played(), IsEmpty()) << "a dig reply has no sound";
}

TEST_F(AmountSetTest, DrivingTenOfADailyCostOf440At4EachLeaves400) {
  UI_AmountSet* drive = OpenDrive(20, 4, 440);
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(ShownFrames(*drive), "FR_Drive");
  EXPECT_EQ(Of(drive->spui->LB_PeopleFoodBefore), "440");
  Right(drive, 10);
  // Ten of twenty people at 4 food each take 40 off the daily 440, which leaves 400.
  EXPECT_EQ(Of(drive->spui->LB_PeopleCount), std::string(kYellow) + "10[-]/20");
  EXPECT_EQ(Of(drive->spui->LB_PeopleFood), "400");
  EXPECT_FLOAT_EQ(drive->spui->SL->value(), 0.5f) << "the slider follows the arrows";
  // A drag after the arrows is the slider's again.
  drive->spui->SL->SetValue(0.25f);
  EXPECT_EQ(Of(drive->spui->LB_PeopleCount), std::string(kYellow) + "5[-]/20");
  EXPECT_EQ(Of(drive->spui->LB_PeopleFood), "420");
  ASSERT_TRUE(driver.Tap(drive->spui->BT_OK));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(23).i32(5))));
}

TEST_F(AmountSetTest, TheArrowsStopAtTheBounds) {
  struct Case {
    int32_t max;
    int rights, lefts;
    int32_t amount;
  };
  // Taps past a bound are dropped, neither wrapped nor remembered. Five rights with max 3 stay at
  // 3, and two rights then four lefts end at 0. With max 0 there is no step to take, so the amount
  // stays at 0.
  for (const Case c : {Case{3, 5, 0, 3}, Case{3, 2, 4, 0}, Case{3, 0, 1, 0}, Case{0, 2, 0, 0}, Case{3, 3, 1, 2}}) {
    UI_AmountSet* sale = OpenSale(c.max, 25, 1201);
    ASSERT_NE(sale, nullptr);
    Right(sale, c.rights);
    for (int i = 0; i < c.lefts; ++i) ASSERT_TRUE(driver.Tap(sale->spui->BT_Left));
    EXPECT_EQ(sale->Amount(), c.amount) << c.max << " " << c.rights << " " << c.lefts;
    EXPECT_EQ(Of(sale->spui->LB_SaleCount), kYellow + std::to_string(c.amount) + "[-]/" + std::to_string(c.max));
    ASSERT_TRUE(driver.Tap(sale->spui->BT_Close));
    Frames(1);
  }
}

TEST_F(AmountSetTest, SellingFourAtTwentyFiveBrings100AndNamesTheItem) {
  UI_AmountSet* sale = OpenSale(9, 25, 1201);
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(ShownFrames(*sale), "FR_Sale");
  EXPECT_EQ(Of(sale->spui->LB_SalePrice), "25");
  EXPECT_EQ(Of(sale->spui->LB_SaleDes), "A tin of beans.");
  EXPECT_EQ(sale->spui->SP_SaleIcon->spriteName(), "beans");
  // Confirming at 0 comes first, while nothing is chosen, to show that an empty sale is never
  // queued.
  ASSERT_TRUE(driver.Tap(sale->spui->BT_OK));
  EXPECT_THAT(TakeSent(), IsEmpty()) << "nothing chosen";
  Right(sale, 4);
  EXPECT_EQ(Of(sale->spui->LB_SaleMoney), "100");
  ASSERT_TRUE(driver.Tap(sale->spui->BT_OK));
  // The sale goes out as the item id in 32 bits and the count in 16 bits.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(5).i32(1201).u16(4))));
  EventManager::Notify(EventNames::Amount::Close, 2);
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
  EXPECT_THAT(Played(), ElementsAre("SoundPurchaseItems"));
}

TEST_F(AmountSetTest, ABoxIsNeverSoldAndASaleFitsItsSixteenBitCount) {
  UI_AmountSet* box = OpenSale(3, 25, -7);
  ASSERT_NE(box, nullptr);
  Right(box, 2);
  ASSERT_TRUE(driver.Tap(box->spui->BT_OK));
  EXPECT_THAT(TakeSent(), IsEmpty());
  ASSERT_TRUE(driver.Tap(box->spui->BT_Close));
  Frames(1);
  // The request's count has 16 bits, so the picker caps the amount at 65535. Without the cap,
  // 70000 would go out as 4464.
  UI_AmountSet* many = OpenSale(70000, 1, 1201);
  ASSERT_NE(many, nullptr);
  many->spui->SL->SetValue(1);
  EXPECT_EQ(many->Amount(), 65535);
  ASSERT_TRUE(driver.Tap(many->spui->BT_OK));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(5).i32(1201).u16(65535))));
}

TEST_F(AmountSetTest, EveryOpeningStartsAtNothing) {
  UI_AmountSet* first = OpenSale(9, 25, 1201);
  ASSERT_NE(first, nullptr);
  Right(first, 4);
  ASSERT_TRUE(driver.Tap(first->spui->BT_Close));
  Frames(1);
  // Reopening in another mode shows that neither the 4 chosen for the sale nor the slider's
  // position carries over.
  UI_AmountSet* again = OpenDrive(9, 4, 440);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Amount(), 0);
  EXPECT_FLOAT_EQ(again->spui->SL->value(), 0);
  EXPECT_EQ(Of(again->spui->LB_PeopleCount), std::string(kYellow) + "0[-]/9");
  EXPECT_EQ(Of(again->spui->LB_PeopleFood), "440");
}

// The people screen redraws on its notification; the recorder stands for it.
class DriveTest : public AmountSetTest {
 protected:
  // The people screen is opened after the base setup because it queues a request of its own, which
  // is why the queue is emptied a second time. The screen must exist before its own subscription
  // can be dropped and the counter put in its place.
  void SetUp() override {
    AmountSetTest::SetUp();
    ui->AddUI<UI_People>();
    Frames(1);
    UI_People* people = ui->GetUI<UI_People>();
    ASSERT_NE(people, nullptr);
    // The recorder stands for the screen's own redraw, which would refill the room.
    people->subFreshHungryVal.Reset();
    redraw = EventManager::Subscribe(EventNames::People::FreshUI, [this] { ++redraws; });
    TakeSent();  // the screen's tutorial branch
  }
  int redraws = 0;
  // Held for the whole test so that the counter keeps listening. It is declared after redraws and
  // so is destroyed before the number its handler adds to.
  Subscription redraw;
};

TEST_F(DriveTest, TheDriveReplyPlaysItsSoundClosesRedrawsThePeopleAndStirsTheRoom) {
  UI_AmountSet* drive = OpenDrive(12, 4, 440);
  ASSERT_NE(drive, nullptr);
  Right(drive, 2);
  ASSERT_TRUE(driver.Tap(drive->spui->BT_OK));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(23).i32(2))));
  EXPECT_EQ(redraws, 0) << "not before the reply";
  // One walking civilian in the room; every draw 0, so it takes the order.
  CivilianManager* room = ui->GetUI<UI_People>()->civManger;
  ASSERT_NE(room, nullptr);
  room->FreshRoom(10, 4);
  CivilianAI* walker = nullptr;
  // The prefab that the civilians are copied from is also a child of the room, so it is skipped
  // along with inactive ones.
  for (eng::Object* c : room->GetObject()->Children())
    if (c->ActiveSelf() && c != room->Pfb) walker = c->GetComponent<CivilianAI>();
  ASSERT_NE(walker, nullptr);
  // Puts the civilian in a known walking state, so the later change to speaking can only come from
  // the drive reply.
  walker->ChangeState(walker->stateGotoNextPoint.get());
  // The script is empty, so each draw gives 0. It is installed after the room is filled, which
  // leaves that step on the usual random source.
  engine->SetRandomSource(std::make_unique<ScriptedRandom>(std::deque<uint32_t>{}));
  EventManager::Notify(EventNames::Amount::Close, 1);
  // Checked before a frame runs, so the reaction must happen during the notification itself and
  // not in a later update.
  EXPECT_EQ(walker->CurrentState(), walker->stateSpeak.get()) << "the civilians react to the drive";
  EXPECT_TRUE(walker->stateSpeak->beDrave);
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
  EXPECT_THAT(Played(), ElementsAre("SoundDrive"));
  EXPECT_EQ(redraws, 1);
  EventManager::Notify(EventNames::Amount::Close, 1);
  EXPECT_EQ(redraws, 1) << "a late reply finds no dialog";
  EXPECT_THAT(Played(), ElementsAre("SoundDrive"));
}

// No reply arrives in this test, so a redraw can only come from closing the dialog. The last
// confirm decides: 3 then 0 counts as no drive and gives none.
TEST_F(DriveTest, ClosingRedrawsThePeopleOnlyAfterARealDrive) {
  struct Case {
    int rights;
    bool confirm;
    int lefts;  // then back down, and confirmed again
    int redraws;
  };
  // Nothing confirmed; a confirm of 0; a confirm of 3; a confirm of 3 taken
  // back by a confirm of 0, which clears the drive.
  for (const Case c : {Case{3, false, 0, 0}, Case{0, true, 0, 0}, Case{3, true, 0, 1}, Case{3, true, 3, 0}}) {
    // The counter adds up over the whole test, so each case starts it again from 0.
    redraws = 0;
    UI_AmountSet* drive = OpenDrive(5, 4, 440);
    ASSERT_NE(drive, nullptr);
    Right(drive, c.rights);
    if (c.confirm) {
      ASSERT_TRUE(driver.Tap(drive->spui->BT_OK));
    }
    if (c.lefts > 0) {
      for (int i = 0; i < c.lefts; ++i) ASSERT_TRUE(driver.Tap(drive->spui->BT_Left));
      ASSERT_TRUE(driver.Tap(drive->spui->BT_OK));
    }
    ASSERT_TRUE(driver.Tap(drive->spui->BT_Close));
    Frames(1);
    EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
    EXPECT_EQ(redraws, c.redraws) << c.rights << " " << c.confirm << " " << c.lefts;
  }
  EXPECT_THAT(Played(), IsEmpty()) << "the close button plays nothing";
}

}  // namespace
}  // namespace mftest
