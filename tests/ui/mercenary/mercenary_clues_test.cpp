// The mercenary screen's clue page, rescue page and collection slots, driven
// by taps and by the game server's frames handed to the dispatcher; the
// requests are read as the bytes the client holds for the server.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/CollectionConfig.h"
#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "support/HeldRequests.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/MercenaryFixture.h"
#include "ui/social/UI_CollectionDetail.h"

namespace mftest {
namespace {

using eng::Object;
using ::testing::ElementsAre;
using namespace eng::ui;

// These paths start below the UI root, as UI() and Text() take them. Where a path is handed to the
// driver as a string, "UI_Root/" is put in front of it.
constexpr const char* kClue = "UI_Mercenary/Anchor_Center/FR_Other/FR_Clue/";
constexpr const char* kRescue = "UI_Mercenary/Anchor_Center/FR_Other/FR_Rescue/";
// Has no closing slash because it names the parent of the slots as well as being the start of a
// slot's own path.
constexpr const char* kSlots = "UI_Mercenary/Anchor_Center/FR_Other/FR_Main/Colletcion";
constexpr const char* kBox = "UI_MessageBox/Anchor_Center/FR_MessageBox/Label";

class MercenaryCluesTest : public MercenaryScreenTest {
 protected:
  // A bag entry of `id`, made from a shipped item row (clue items have none in the sample pack).
  static void Bag(int32_t id, int32_t count) {
    // The old entry goes first, so the count is set and not added. A count of zero or less leaves
    // no entry at all, which is also how a used-up item looks.
    PlayerData* p = PlayerData::Instance();
    p->ItemDic.erase(id);
    if (count <= 0) return;
    ItemData item(1101, 1101, 0, 255, "");
    // Both ids are moved to the wanted item, so lookups by id find it. Everything else stays as
    // the row of 1101 filled it.
    item.TypeID = id;
    item.LogicID = id;
    item.Count = count;
    p->ItemDic.emplace(id, item);
  }
  // Opens the screen through the map's button and then picks the mercenary, whose state decides
  // the page shown. Data the page depends on must therefore be in place before this call.
  UI_Mercenary* OpenOn(int32_t id) {
    UI_Mercenary* screen = TapMercenaryButton();
    if (!screen) return nullptr;
    screen->ChooseOneMer(id);
    EXPECT_EQ(screen->selected.ID, id);
    return screen;
  }
  // Requests made while the client has no connection wait in the hold list: id, then payload.
  std::vector<std::vector<uint8_t>> Held() const { return mftest::HeldRequests(); }
  // Handled within the call, so what the reply changes at once can be checked on the next line.
  // Only what is animated needs game time to pass.
  void Reply(uint16_t id, const Bytes& payload) { DeliverBody(*Globals::MNetManager.Get(), id, payload.data()); }
  // Slots count from 1, matching the object names Clue1 to Clue3.
  Object* Slot(int i) const { return UI(std::string(kClue) + "Clue" + std::to_string(i)); }
  static bool Clickable(Object* o) { return o->GetComponent<BoxCollider>()->Enabled(); }
  // The pulse is a scale animation on the sprite of the unrevealed side, and its enabled flag
  // tells whether it runs.
  static bool Pulsing(Object* slot) { return slot->Find("None/Sprite")->GetComponent<TweenScale>()->Enabled(); }
  // Asks for both halves, so a slot that shows its two sides together, or neither of them, does
  // not pass as revealed.
  static bool Revealed(Object* slot) { return slot->Find("Info")->ActiveSelf() && !slot->Find("None")->ActiveSelf(); }
  bool Shown(const std::string& path) const { return UI(path)->ActiveSelf(); }
  // Server time in seconds, the clock the time of death is compared with, so the tests do not
  // depend on the device's own clock.
  int64_t Now() const { return static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow()); }
};

// ---- Clue page ----

TEST_F(MercenaryCluesTest, TheStoredCountRevealsSlotsAndAHeldItemMakesTheNextOneClickable) {
  struct Case {
    int32_t stored;
    int32_t items;
    int revealed;   // slots 1..revealed show their clue
    int clickable;  // 0: none
    bool recruit;
  };
  // A count the clue push stored outside 0 to 3 is read as the nearest of them.
  const Case cases[] = {{0, 0, 0, 0, false}, {-2, 1, 0, 1, false}, {1, 2, 1, 2, false},
                        {2, 0, 2, 0, false}, {3, 5, 3, 0, true},   {7, 1, 3, 0, true}};
  // Stored 1 with two items makes slot 2 alone clickable, because clues open one at a time however
  // many items are held. Stored -2 behaves as 0 and opens slot 1, while stored 7 behaves as 3 and
  // leaves nothing to click even with an item in the bag.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", items " << c.items);
    TwoOwnedTwoNot();
    PlayerData::Instance()->MercenaryClues[1001] = c.stored;
    // Item 2001 is the clue item of mercenary 1001, and 2003 that of 1003. An item of someone else
    // would not make the slot clickable.
    Bag(2001, c.items);
    UI_Mercenary* screen = OpenOn(1001);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ShownFrame(*screen), "FR_Clue");
    EXPECT_EQ(Text(std::string(kClue) + "LB_Count"), std::to_string(c.items));
    EXPECT_EQ(Text(std::string(kClue) + "LB_Count/LB_Trace"), "Trail last seen in Riverside.");
    const char* clues[] = {"Last seen near the harbour.", "Carries a red scarf.", "Asked about the old mill."};
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      Object* slot = Slot(i);
      EXPECT_EQ(Revealed(slot), i <= c.revealed);
      // The clue text is compared for revealed slots alone, so the test makes no demand on what a
      // hidden label holds.
      if (i <= c.revealed) {
        EXPECT_EQ(LabelOf(slot->Find("Info/L")), clues[i - 1]);
      }
      EXPECT_EQ(Clickable(slot), i == c.clickable);
      EXPECT_EQ(Pulsing(slot), i == c.clickable);
      // The placeholder with the slot's number belongs to slots that are neither revealed nor next
      // in line. The clickable slot's label is left out of the check.
      if (i > c.revealed && i != c.clickable) {
        EXPECT_EQ(LabelOf(slot->Find("None/LB")), "NO CLUE " + std::to_string(i));
      }
    }
    EXPECT_EQ(Shown(std::string(kClue) + "BT_Get"), c.recruit);
    // The screen is closed so that the next round builds its page from the new counts and does not
    // inherit slots from this one.
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(MercenaryCluesTest, EachRevealPulsesTheNextSlotAndTheThirdShowsTheRecruitButtonAfterTheSlide) {
  TwoOwnedTwoNot();
  PlayerData* p = PlayerData::Instance();
  p->MercenaryClues[1001] = 1;
  Bag(2001, 2);
  UI_Mercenary* screen = OpenOn(1001);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(Pulsing(Slot(2)));
  // Drops the requests made while the screen opened, so the list compared below holds what the tap
  // sent and nothing else.
  Globals::MNetManager->sendListTemp.clear();
  ASSERT_TRUE(driver.Tap(Slot(2)));
  // The request names the mercenary and not the slot. Which clue opens follows from the revealed
  // count that the server sends back.
  EXPECT_THAT(Held(), ElementsAre(Bytes().u16(C2GS_ACTIVE_CLUE_REQ).i32(1001).data()));

  // 16403: result, mercenary, revealed count.
  Reply(GS2C_ACTIVE_CLUE_RES, Bytes().i32(0).i32(1001).i32(2));
  EXPECT_EQ(p->GetItemNum(2001), 1) << "one clue item spent";
  EXPECT_EQ(Text(std::string(kClue) + "LB_Count"), "1");
  // The slot is switched off as soon as the reply arrives, before the slide ends, so a second tap
  // cannot ask for the same clue again.
  EXPECT_FALSE(Clickable(Slot(2)));
  // The two steps of 0.2 s fall on either side of the 0.3 s slide: at 0.2 s nothing has appeared,
  // at 0.4 s the clue is there and the next slot pulses.
  GameSeconds(0.2);
  EXPECT_FALSE(Slot(2)->Find("Info")->ActiveSelf()) << "the clue slides in 0.3 s after the reply";
  EXPECT_FALSE(Pulsing(Slot(3)));
  GameSeconds(0.2);
  EXPECT_TRUE(Revealed(Slot(2)));
  EXPECT_TRUE(Pulsing(Slot(3))) << "one item left";
  EXPECT_TRUE(Clickable(Slot(3)));

  ASSERT_TRUE(driver.Tap(Slot(3)));
  Reply(GS2C_ACTIVE_CLUE_RES, Bytes().i32(0).i32(1001).i32(3));
  EXPECT_EQ(p->GetItemNum(2001), 0);
  EXPECT_FALSE(p->ItemDic.count(2001)) << "the spent-out entry is removed";
  GameSeconds(0.2);
  // The recruit button waits for the slide as well, although the count has been 3 since the reply.
  EXPECT_FALSE(Shown(std::string(kClue) + "BT_Get"));
  GameSeconds(0.2);
  EXPECT_TRUE(Revealed(Slot(3)));
  EXPECT_TRUE(Shown(std::string(kClue) + "BT_Get"));
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Clickable(Slot(i))) << i;
}

TEST_F(MercenaryCluesTest, AnErrorReplyLeavesTheSlotClickableAndAnotherMercenaryStopsTheSlide) {
  TwoOwnedTwoNot();
  PlayerData* p = PlayerData::Instance();
  p->MercenaryClues[1001] = 0;
  Bag(2001, 1);
  // Mercenary 1003 gets no clue item, so nothing but a slide left over from 1001 could make the
  // third slot clickable.
  Bag(2003, 0);
  UI_Mercenary* screen = OpenOn(1001);
  ASSERT_NE(screen, nullptr);
  ExpectError("0005");
  // Result 5 with a count of 1 in the body: the count must be ignored on an error, so the slot
  // stays open for another try and the item is not spent.
  Reply(GS2C_ACTIVE_CLUE_RES, Bytes().i32(5).i32(1001).i32(1));
  EXPECT_TRUE(Clickable(Slot(1)));
  EXPECT_EQ(p->GetItemNum(2001), 1);

  Reply(GS2C_ACTIVE_CLUE_RES, Bytes().i32(0).i32(1001).i32(1));
  // Switches within the 0.3 s of the slide. The slots are shared between mercenaries, so a slide
  // that ran on would change the page of the wrong one.
  screen->ChooseOneMer(1003);  // two clues revealed, no item
  GameSeconds(0.5);
  EXPECT_TRUE(Revealed(Slot(1)));
  EXPECT_TRUE(Revealed(Slot(2)));
  EXPECT_FALSE(Revealed(Slot(3)));
  EXPECT_FALSE(Clickable(Slot(3))) << "the cancelled slide enables nothing";
  EXPECT_FALSE(Shown(std::string(kClue) + "BT_Get"));
}

TEST_F(MercenaryCluesTest, RecruitingSendsTheClueRequestAndTheNewcomerJoinsOnTheMainPage) {
  TwoOwnedTwoNot();
  PlayerData* p = PlayerData::Instance();
  p->MercenaryClues[1001] = 3;
  UI_Mercenary* screen = OpenOn(1001);
  ASSERT_NE(screen, nullptr);
  Globals::MNetManager->sendListTemp.clear();
  ASSERT_TRUE(driver.Tap(std::string("UI_Root/") + kClue + "BT_Get"));
  EXPECT_THAT(Held(), ElementsAre(Bytes().u16(C2GS_ACTIVE_CLUE_REQ).i32(1001).data())) << "the same request";
  // A count of 0 after the three clues means the recruitment went through, and the entry is erased
  // instead of being kept with a zero.
  Reply(GS2C_ACTIVE_CLUE_RES, Bytes().i32(0).i32(1001).i32(0));
  EXPECT_FALSE(p->MercenaryClues.count(1001));

  // The newcomer has to be in the roster before the event goes out, because the join button
  // selects 1001 and shows the main page, which is drawn from this entry.
  p->MercenaryDic[1001].SetMercenaryData(1001, 102, 0, 1, 1000, 0, 0, 1, {});
  EventManager::Notify(EventNames::Mercenary::AddMercenary, int32_t{1001});
  EXPECT_TRUE(Shown(std::string(kClue) + "NewMercenary"));
  EXPECT_EQ(Text(std::string(kClue) + "NewMercenary/LB_Des"), "") << "the welcome types itself out";
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Slot(i)->ActiveSelf()) << i;
  EXPECT_FALSE(Shown(std::string(kClue) + "BT_Get"));
  EXPECT_FALSE(Shown(std::string(kClue) + "LB_Count"));
  ASSERT_TRUE(driver.Tap(std::string("UI_Root/") + kClue + "NewMercenary/BT_Join"));
  EXPECT_EQ(screen->selected.ID, 1001);
  EXPECT_EQ(ShownFrame(*screen), "FR_Main");
  EXPECT_EQ(screen->currentUI, UI_Mercenary::EUIStatus::Main);
}

// ---- Rescue page ----

class RescueTest : public MercenaryCluesTest {
 protected:
  // Cole fell `ago` seconds ago.
  UI_Mercenary* OpenOnFallenCole(int64_t ago, int32_t kits) {
    // The fall is set up before the screen opens, since the rescue page is chosen from the hit
    // points at the moment of the pick.
    TwoOwnedTwoNot();
    MercenaryData& cole = PlayerData::Instance()->MercenaryDic[1020];
    cole.HP(0);
    cole.DeadTime = Now() - ago;
    // Takes away kits left from an earlier round. With kits at 0 the bag then has no entry at all,
    // which is the case the toast is tested on.
    Bag(1101, 0);
    if (kits > 0) PlayerData::Instance()->ItemDic.emplace(1101, ItemData(1101, 1101, 0, 255, ""));
    if (kits > 0) PlayerData::Instance()->ItemDic.at(1101).Count = kits;
    return OpenOn(1020);
  }
};

TEST_F(RescueTest, TheWindowCountsDownOnRealTimeAndARunOutOneReadsZero) {
  struct Case {
    int32_t minutes;
    int64_t ago;
    const char* shown;
  };
  // Thirty minutes less 600 s leaves 20 minutes. At 1800 s the window has just closed, and at 3600
  // s the remainder would be negative and must still read zero. The 600-minute case checks the
  // hours.
  const Case cases[] = {{30, 600, "00:20:00"}, {30, 1800, "00:00:00"}, {30, 3600, "00:00:00"}, {600, 0, "10:00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Goes in before the screen opens, because the label is already expected to show the new
    // window right after the pick.
    OverrideTuning(Globals::MDataTableManager.Get(),
                   "<Items><Item Id=\"87\" ParamValue=\"" + std::to_string(c.minutes) + "\" /></Items>");
    UI_Mercenary* screen = OpenOnFallenCole(c.ago, 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ShownFrame(*screen), "FR_Rescue");
    EXPECT_EQ(Text(std::string(kRescue) + "LB_Time"), c.shown);
    EXPECT_EQ(Text(std::string(kRescue) + "Item/LB_Count"), "1");
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
  OverrideTuning(Globals::MDataTableManager.Get(), "<Items><Item Id=\"87\" ParamValue=\"30\" /></Items>");
  UI_Mercenary* screen = OpenOnFallenCole(600, 1);
  ASSERT_NE(screen, nullptr);
  // With game time stopped, the label can only move if the countdown follows real time. A little
  // over one second takes it from 00:20:00 to 00:19:59.
  eng::Time::SetTimeScale(0);
  Frames(32);  // 1.07 s of real time with the game paused
  EXPECT_EQ(Text(std::string(kRescue) + "LB_Time"), "00:19:59");
  // The time scale is global and outlives the screen, so leaving it at 0 would freeze the
  // animations of later tests.
  eng::Time::SetTimeScale(1);
}

TEST_F(RescueTest, WithoutAKitNothingIsSentAndTheToastSaysSo) {
  UI_Mercenary* screen = OpenOnFallenCole(600, 0);
  ASSERT_NE(screen, nullptr);
  Globals::MNetManager->sendListTemp.clear();
  ASSERT_TRUE(driver.Tap(std::string("UI_Root/") + kRescue + "BT_Rescue"));
  EXPECT_TRUE(Held().empty());
  EXPECT_THAT(Toasts(), ElementsAre("You have no first aid kit."));
}

TEST_F(RescueTest, TheReplyStandsTheMercenaryUpAndTakesTheLastKit) {
  UI_Mercenary* screen = OpenOnFallenCole(600, 1);
  ASSERT_NE(screen, nullptr);
  Globals::MNetManager->sendListTemp.clear();
  ASSERT_TRUE(driver.Tap(std::string("UI_Root/") + kRescue + "BT_Rescue"));
  // Only the mercenary is sent. The kit is not named, and it is taken from the bag when the reply
  // arrives.
  EXPECT_THAT(Held(), ElementsAre(Bytes().u16(C2GS_RESCUE_MERCENARY_REQ).i32(1020).data()));
  // 16405: result, mercenary, hit points.
  Reply(GS2C_RESCUE_MERCENARY_RES, Bytes().i32(0).i32(1020).i32(12));
  PlayerData* p = PlayerData::Instance();
  EXPECT_FALSE(p->ItemDic.count(1101)) << "the last kit leaves the bag";
  EXPECT_EQ(p->MercenaryDic.at(1020).HP(), 12);
  // The label is written to "0" and also hidden itself, separately from the Item object around it
  // that is checked further down.
  EXPECT_EQ(Text(std::string(kRescue) + "Item/LB_Count"), "0");
  EXPECT_FALSE(Shown(std::string(kRescue) + "Item/LB_Count"));
  EXPECT_TRUE(Shown(std::string(kRescue) + "LB_OK"));
  EXPECT_EQ(Text(std::string(kRescue) + "LB_OK"), "Rescued!");
  EXPECT_EQ(Text(std::string(kRescue) + "LB_Des"), "Back on their feet.");
  EXPECT_FALSE(Shown(std::string(kRescue) + "LB_Time"));
  EXPECT_FALSE(Shown(std::string(kRescue) + "BT_Rescue"));
  EXPECT_FALSE(Shown(std::string(kRescue) + "Item"));
  // Well past any short animation, so a page that left by itself after a delay would be caught.
  GameSeconds(3.2);
  EXPECT_EQ(ShownFrame(*screen), "FR_Rescue") << "the rescued page stays until another pick";
}

TEST_F(RescueTest, TheModelLiesInItsRowsPoseWithoutItsWeaponAndStandsArmedOnceRescued) {
  UI_Mercenary* screen = OpenOnFallenCole(600, 2);
  ASSERT_NE(screen, nullptr);
  PlayerData* p = PlayerData::Instance();
  p->MercenaryDic[1002].HP(0);
  p->MercenaryDic[1002].DeadTime = Now();
  // The second fall was written straight into the player data, so the screen has to read the
  // roster again before 1002 can be picked as fallen.
  screen->FreshAllMercenary();
  Object* root = UI(std::string(kRescue) + "Model");
  struct Case {
    int32_t id;
    float x;  // DeadPos 1: the front pose
  };
  // The two rows lie in different poses, and the shared model root is moved to -82 or 82 to suit.
  // Picking one after the other shows that the offset is set anew and not added up.
  for (const Case& c : {Case{1020, -82}, Case{1002, 82}}) {
    SCOPED_TRACE(c.id);
    screen->ChooseOneMer(c.id);
    EXPECT_EQ(ShownFrame(*screen), "FR_Rescue");
    EXPECT_FLOAT_EQ(root->transform().localPosition.x, c.x);
    Object* model = screen->spui->model.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Parent(), root);
    // The model has two weapon nodes, and both must be off while the mercenary lies down.
    EXPECT_FALSE(model->Find("wu_qi")->ActiveSelf());
    EXPECT_FALSE(model->Find("wu_qi1")->ActiveSelf());
    auto* animation = model->GetComponent<eng::Animation>();
    EXPECT_EQ(animation->CurrentClip(), "Die");
    EXPECT_DOUBLE_EQ(animation->NormalizedTime(), 1.0) << "lying still in the last pose";
  }
  // This is for 1002, the last one picked and so the one on show, which is why the model on the
  // page has to change with it.
  Reply(GS2C_RESCUE_MERCENARY_RES, Bytes().i32(0).i32(1002).i32(30));
  // Fetched again because the model may have been replaced by the reply, and the pointer from the
  // loop must not be relied on.
  Object* model = screen->spui->model.Get();
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->Find("wu_qi")->ActiveSelf());
  EXPECT_FLOAT_EQ(root->transform().localPosition.x, 43);
  EXPECT_EQ(model->GetComponent<eng::Animation>()->CurrentClip(), "Idle");
  EXPECT_EQ(p->GetItemNum(1101), 1) << "one of two kits taken";
}

// ---- Collection slots ----

// Collectibles: 1000 the gold bar (value 100), 1003 a cheaper-ranked bar,
// 1001 worth 100 and 1002 worth 1900; Cole holds one of each of 1001 and 1002
// (his collection is worth 2000).
constexpr const char* kCollectibles =
    "<Items>"
    "<Item ID=\"1000\" Icon=\"bullion\" Type=\"1\" Rare=\"5\" RareInt=\"10\" Value=\"100\" />"
    "<Item ID=\"1001\" Icon=\"watch\" Type=\"2\" Rare=\"2\" RareInt=\"2\" Value=\"100\" />"
    "<Item ID=\"1002\" Icon=\"badge\" Type=\"3\" Rare=\"3\" RareInt=\"3\" Value=\"1900\" />"
    "<Item ID=\"1003\" Icon=\"nugget\" Type=\"1\" Rare=\"4\" RareInt=\"5\" Value=\"100\" />"
    "</Items>";

class CollectionSlotsTest : public MercenaryCluesTest {
 protected:
  UI_Mercenary* OpenOnCole(int64_t coleMoney, int64_t ownMoney) {
    // The test's own collectibles replace the shipped ones before the screen opens, so prices,
    // ranks and sprite names below come from known rows.
    OverrideTable<CollectionConfig>(Globals::MDataTableManager.Get(), kCollectibles);
    TwoOwnedTwoNot();
    PlayerData* p = PlayerData::Instance();
    MercenaryData& cole = p->MercenaryDic[1020];
    // Worth 100 + 1900 = 2000 together. That sum is what the mercenary's money is divided by when
    // a price is worked out.
    cole.Collections = {{1001, 1}, {1002, 1}};
    cole.Money(coleMoney);
    p->BasicData.Money(ownMoney);
    UI_Mercenary* screen = OpenOn(1020);
    if (screen) {
      EXPECT_EQ(ShownFrame(*screen), "FR_Main");
    }
    return screen;
  }
  // Gives name and sprite together. The unused slots stay in the parent as inactive objects and
  // are skipped.
  std::vector<std::string> SlotsShown() const {
    std::vector<std::string> out;
    for (Object* s : UI(kSlots)->Children())
      if (s->ActiveSelf()) out.push_back(s->Name() + " " + s->GetComponent<UISprite>()->spriteName());
    return out;
  }
  Object* SlotOf(int32_t id) const { return UI(std::string(kSlots) + "/" + std::to_string(id)); }
  // Taps the slot, then the detail pop-up's buy button.
  void Buy(int32_t id) {
    // The assertions leave this helper only. After a failure here the caller goes on and its check
    // of the message box fails too.
    ASSERT_TRUE(driver.Tap(SlotOf(id)));
    auto* detail = ui->GetUI<UI_CollectionDetail>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->BT_Buy->ActiveSelf());
    ASSERT_TRUE(driver.Tap(detail->BT_Buy));
    Frames(1);
    EXPECT_EQ(ui->GetUI<UI_CollectionDetail>(), nullptr) << "the buy button closes the pop-up";
  }
  // Wire order is the seller (fixed to Cole), the collectible, the money as 64 bits and the number
  // of bars as 32 bits.
  std::vector<uint8_t> BuyBytes(int32_t collectible, int64_t money, int32_t bars) const {
    return Bytes().u16(C2GS_BUY_COLLECTION).i32(1020).i32(collectible).i64(money).i32(bars).data();
  }
};

TEST_F(CollectionSlotsTest, TheSlotsShowAtMostSixCollectiblesAndTheMercenarysMoney) {
  UI_Mercenary* screen = OpenOnCole(3000, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_THAT(SlotsShown(), ElementsAre("1001 watchB", "1002 badgeB"));
  EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Other/FR_Main/LB_PrivateMoney"), "3000");
  // Seven kinds, one held 0 times.
  screen->selected.mercenary->Collections = {{1000, 2}, {1001, 1}, {1002, 1}, {1003, 0},
                                             {7, 1},    {8, 1},    {9, 1},    {10, 1}};
  // The collection was changed without an event, so the slots are redrawn by hand. Of the new
  // entries 1003 is held zero times and 7 to 10 have no row in the table, which leaves three to
  // show.
  screen->FreshCollection(screen->selected);
  EXPECT_THAT(SlotsShown(), ElementsAre("1000 bullionB", "1001 watchB", "1002 badgeB"));
}

TEST_F(CollectionSlotsTest, ASlotOpensTheDetailWithTheBuyButtonAndTheMercenarysCount) {
  UI_Mercenary* screen = OpenOnCole(3000, 0);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(driver.Tap(SlotOf(1001)));
  auto* detail = ui->GetUI<UI_CollectionDetail>();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->FR_Detail->ActiveSelf());
  EXPECT_TRUE(detail->BT_Buy->ActiveSelf());
  EXPECT_TRUE(detail->DT_Icon->Parent()->ActiveSelf()) << "type 2 shows its icon";
  EXPECT_EQ(detail->DT_Icon->GetComponent<UISprite>()->spriteName(), "watchA");
  EXPECT_EQ(Text("UI_CollectionDetail/FR_Detail/TW/LB_Degree"), "Uncommon");
  screen->ClickCollection(SlotOf(1002));  // the pop-up covers the slots
  EXPECT_EQ(ui->GetUI<UI_CollectionDetail>(), detail) << "refilled in place";
  // Type 3 has no icon of this kind, so the one shown for the watch has to be hidden again when
  // the pop-up is refilled.
  EXPECT_FALSE(detail->DT_Icon->Parent()->ActiveSelf());
  EXPECT_EQ(Text("UI_CollectionDetail/FR_Detail/TW/Gold/LB_Num"), "X1");
}

TEST_F(CollectionSlotsTest, ThePriceFollowsHowRichTheMercenaryIsAndARichOneRefuses) {
  struct Case {
    int64_t coleMoney;
    const char* box;  // "" the refusal
    int64_t price;
  };
  // Parameters 301..304 ship as 2, 1000, 1.5 and 0.5; the collection is worth 2000.
  const Case cases[] = {
      {3000, "Cole\nBuy it for 125 money?", 125},  // ratio 1.5: (1.5 - 0.5 x 0.5) x 100
      {800, "Cole\nBuy it for 100 money?", 100},   // at most parameter 302: the plain value
      {1000, "Cole\nBuy it for 100 money?", 100},  // exactly parameter 302, ratio below 2
      {5000, "", 0},                               // ratio 2.5 and rich
      {4000, "", 0},                               // ratio exactly 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coleMoney);
    // The player holds 10000, more than any price here, so no bars are needed and the bar count
    // sent is 0.
    ASSERT_NE(OpenOnCole(c.coleMoney, 10000), nullptr);
    Globals::MNetManager->sendListTemp.clear();
    Buy(1001);
    if (*c.box == '\0') {
      EXPECT_EQ(Text(kBox), "This mercenary is rich enough and will not sell.");
      EXPECT_TRUE(BoxButtons().empty()) << "one button that only closes";
    } else {
      EXPECT_EQ(Text(kBox), c.box);
      ASSERT_EQ(BoxButtons().size(), 2u);
      // The second button confirms. The first one closes the box without buying.
      ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
      EXPECT_THAT(Held(), ElementsAre(BuyBytes(1001, c.price, 0)));
    }
    // The refusal box has not been answered and is still open, so it is removed by name before the
    // next round.
    ui->DeleteUI(std::string("UI_MessageBox"));
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(CollectionSlotsTest, AShortPlayerPaysWithBarsOfEveryKindCountedAndTheTakenReplyMovesThem) {
  // Cole at 800 asks the plain 1900 for the badge; 250 short, the cheaper-ranked
  // bar goes first, then two gold bars.
  ASSERT_NE(OpenOnCole(800, 1650), nullptr);
  PlayerData* p = PlayerData::Instance();
  // Bars are the type 1 collectibles. The watch is type 2, and its zero entry is there to show
  // that it is neither counted nor touched.
  p->Collections = {{1000, 5}, {1003, 1}, {1001, 0}};
  Globals::MNetManager->sendListTemp.clear();
  Buy(1002);
  // The badge costs 1900 and 1650 is at hand, so 250 is missing. Bars are worth 100 apiece, two
  // would fall short, and the third brings 300.
  EXPECT_EQ(Text(kBox), "Cole\nPay with 3 gold bars and all your 1650 money?");
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_THAT(Held(), ElementsAre(BuyBytes(1002, 1650, 3)));

  // 16470: u8 isOk.
  Reply(GS2C_BUY_COLLECTION_RES, Bytes().u8(1));
  EXPECT_EQ(p->BasicData.Money(), 0);
  // The last cheaper bar is used and its entry disappears, the gold bars drop from 5 to 3, and the
  // untouched zero entry of 1001 stays.
  EXPECT_EQ(p->Collections, (std::map<int32_t, uint32_t>{{1000, 3}, {1001, 0}, {1002, 1}}));
  const MercenaryData& cole = p->MercenaryDic.at(1020);
  // Cole receives the money and the bars that were handed over. The part of the bars above the
  // price is not paid back.
  EXPECT_EQ(cole.Money(), 800 + 1650);
  EXPECT_EQ(cole.Collections, (std::map<int32_t, uint32_t>{{1000, 2}, {1001, 1}, {1003, 1}}));
  EXPECT_THAT(SlotsShown(), ElementsAre("1000 bullionB", "1001 watchB", "1003 nuggetB")) << "the badge is gone";
  EXPECT_THAT(Toasts(), ElementsAre("You bought the Police badge."));

  // The purchase is over: a late reply moves nothing more.
  Reply(GS2C_BUY_COLLECTION_RES, Bytes().u8(1));
  EXPECT_EQ(p->Collections.at(1002), 1u);
}

TEST_F(CollectionSlotsTest, TheTopUpSendsTheWholeMoneyHeldAtConfirmation) {
  ASSERT_NE(OpenOnCole(800, 1650), nullptr);
  PlayerData* p = PlayerData::Instance();
  p->Collections = {{1000, 5}};
  Globals::MNetManager->sendListTemp.clear();
  Buy(1002);
  p->BasicData.Money(5000000000);  // more came in while the box was open
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  // The three bars were fixed when the box opened, while the money is read at the moment of
  // confirmation. The amount is larger than 32 bits can hold, so the field's width is tested as
  // well.
  EXPECT_THAT(Held(), ElementsAre(BuyBytes(1002, 5000000000, 3)));
  Reply(GS2C_BUY_COLLECTION_RES, Bytes().u8(1));
  EXPECT_EQ(p->BasicData.Money(), 0);
  EXPECT_EQ(p->MercenaryDic.at(1020).Money(), 800 + 5000000000);
}

TEST_F(CollectionSlotsTest, ARefusedReplyMovesNothing) {
  ASSERT_NE(OpenOnCole(3000, 1000), nullptr);
  Buy(1001);
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  // A zero in the single byte means refused. It also ends the pending purchase, so the accepting
  // reply sent afterwards finds nothing to carry out.
  Reply(GS2C_BUY_COLLECTION_RES, Bytes().u8(0));
  PlayerData* p = PlayerData::Instance();
  EXPECT_EQ(p->BasicData.Money(), 1000);
  EXPECT_FALSE(p->Collections.count(1001));
  EXPECT_EQ(p->MercenaryDic.at(1020).Collections.at(1001), 1u);
  EXPECT_EQ(p->MercenaryDic.at(1020).Money(), 3000);
  Reply(GS2C_BUY_COLLECTION_RES, Bytes().u8(1));
  EXPECT_FALSE(p->Collections.count(1001)) << "the refused purchase ended the wait";
}

TEST_F(CollectionSlotsTest, WhatNothingCoversOrTheGoldBarItselfOnlyShowsTheShortToast) {
  struct Case {
    int32_t collectible;
    std::map<int32_t, uint32_t> bars;
    const char* box;
  };
  const Case cases[] = {
      {1002, {{1000, 2}}, "Cole\nBuy it for 1900 money?"},  // 200 of 1900 - 1650
      {1002, {}, "Cole\nBuy it for 1900 money?"},
  };
  // Two gold bars bring 200 of the missing 250. As that does not cover the price, the box offers
  // no bars and names the plain price, and confirming it sends nothing.
  for (const Case& c : cases) {
    ASSERT_NE(OpenOnCole(800, 1650), nullptr);
    PlayerData::Instance()->Collections = c.bars;
    Globals::MNetManager->sendListTemp.clear();
    Buy(c.collectible);
    EXPECT_EQ(Text(kBox), c.box);
    ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
    EXPECT_TRUE(Held().empty());
    EXPECT_THAT(Toasts(), ::testing::Contains("Not enough money."));
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
  // The gold bar itself cannot be paid for with gold bars.
  ASSERT_NE(OpenOnCole(800, 50), nullptr);
  PlayerData* p = PlayerData::Instance();
  // The bar is added after the screen opened and the slots have to be redrawn, or there would be
  // no slot for Buy to tap.
  p->MercenaryDic[1020].Collections[1000] = 1;
  // Nine bars would easily cover the 50 that are missing from the price of 100. The plain box
  // shows that they are left out because the bar is itself the thing being bought.
  p->Collections = {{1000, 9}};
  ui->GetUI<UI_Mercenary>()->FreshCollection(ui->GetUI<UI_Mercenary>()->selected);
  Globals::MNetManager->sendListTemp.clear();
  Buy(1000);
  EXPECT_EQ(Text(kBox), "Cole\nBuy it for 100 money?");
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_TRUE(Held().empty());
}

}  // namespace
}  // namespace mftest
