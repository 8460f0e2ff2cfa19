// Bag and item messages handed to the game-server dispatch as bytes, laid
// out by hand from the message layouts.
#include <gmock/gmock.h>

#include <any>

#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/OrderedMap.h"
#include "core/SoundManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "support/MessageLayer.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

using Gained = OrderedMap<int32_t, int32_t>;

// 16391: count, then (item id, number) records.
mftest::Bytes BagPush(std::initializer_list<std::pair<int32_t, int32_t>> items) {
  mftest::Bytes b;
  // The count goes first, as 16 bits, and comes from the list itself, so it agrees with the
  // records that follow. The cast narrows the size_t of size().
  b.u16(static_cast<uint16_t>(items.size()));
  for (auto [id, n] : items) b.i32(id).i32(n);
  return b;
}

// The id is the positive number the server uses, while the bag keys the box by its negation. In
// the pushes below, type 0 becomes item 1501 and type 1 becomes item 1309 with its own name.
struct Box {
  int32_t id;
  int32_t resPoint;
  uint8_t type;
  std::string name;
};

// One 73-byte box record: id, point, kind, 64-byte NUL-padded name.
void AppendBox(mftest::Bytes& b, const Box& box) { b.i32(box.id).i32(box.resPoint).u8(box.type).text(64, box.name); }

// 16418: result, item type, box id (u16), count, drop records.
mftest::Bytes UseReply(int32_t result, int32_t itemType, uint16_t boxId,
                       std::initializer_list<std::pair<int32_t, int32_t>> drops) {
  mftest::Bytes b;
  // The box id is 16 bits wide between 32-bit fields. It is 0 in the replies for ordinary items,
  // and then the item type says what was used.
  b.i32(result).i32(itemType).u16(boxId).u16(static_cast<uint16_t>(drops.size()));
  for (auto [id, n] : drops) b.i32(id).i32(n);
  return b;
}

// Bytes go in through Push, and the results are read back from the player's bag and counters, the
// recorded events, the played sounds, the toasts and the log. Hold and HoldBox write straight into
// the bag, so a test can set its start state without a message.
class ItemHandlers : public mftest::HandlerTest {
 protected:
  ItemHandlers() {
    sound = holder->AddComponent<SoundManager>();
    // The buy tests read sound->played, so the global has to point at this same component before a
    // message is pushed.
    Globals::MSoundManager = sound;
    // Event names are registered here, ahead of the pushes, so that Events can return what was
    // raised for them.
    Record(EventNames::Package::FreshUI);
    Record(EventNames::Package::GiftUse);
    Record(EventNames::Amount::Close);
  }
  void Hold(int32_t id, int32_t count) {
    // The count is set apart because it is not among the constructor arguments. The id serves as
    // both the bag key and the LogicID, and an entry already held under it is replaced.
    ItemData item(id, 1, 0, 255, "");
    item.Count = count;
    bag().insert_or_assign(id, item);
  }
  void HoldBox(int32_t boxId, uint8_t type) {
    ItemData box(p.DataReadOnly.ResourceBoxID, boxId, 0, type, "box");
    box.Count = 1;
    // The key is taken from LogicID, which the constructor derives as the negated box id:
    // HoldBox(43, 1) ends up under -43. This keeps a box apart from an ordinary item with the same
    // number.
    bag().insert_or_assign(box.LogicID, box);
  }
  std::map<int32_t, ItemData>& bag() { return p.ItemDic; }
  std::vector<std::pair<int32_t, int32_t>> Counts() {
    std::vector<std::pair<int32_t, int32_t>> out;
    // The map is walked in ascending key order, so boxes with negated keys come before ordinary
    // items. Expected lists must follow that order, for example -43, 42, 401.
    for (auto& [key, item] : bag()) out.emplace_back(key, item.Count);
    return out;
  }
  // The toasts standing on the message layer.
  std::vector<std::string> Toasts() const { return mftest::ToastTexts(); }

  PlayerData& p = *PlayerData::Instance();
  SoundManager* sound = nullptr;
};

// ---- Login pushes ----

TEST_F(ItemHandlers, BagPushReplacesTheWholeBagBoxesIncluded) {
  HoldBox(42, 0);
  Hold(402, 9);
  // Item 777777 has no row in the item table, so it is logged and left out while the other two
  // records are stored. The box -42 and item 402 vanish because the push carries neither.
  Push(16391, BagPush({{401, 3}, {101, 7}, {777777, 2}}));
  EXPECT_THAT(Counts(), ElementsAre(Pair(101, 7), Pair(401, 3)));
  const ItemData& med = bag().at(401);
  EXPECT_EQ(med.LogicID, 401);
  EXPECT_EQ(med.TypeID, 401);
  EXPECT_EQ(med.Price, 100);
  EXPECT_EQ(med.Tpye, static_cast<int32_t>(ItemData::EType::Drug));
  EXPECT_TRUE(log->Contains("OnBagInfo: item 777777"));
  EXPECT_TRUE(Events(EventNames::Package::FreshUI).empty()) << "a login push notifies nothing";
}

TEST_F(ItemHandlers, BoxPushesAddBoxesUnderTheNegatedServerId) {
  Hold(401, 2);
  mftest::Bytes list;
  list.u16(3);
  AppendBox(list, {42, 3000001, 0, "ignored"});
  AppendBox(list, {43, 0, 1, "Winter pack"});
  // Kind 7 is neither of the two known kinds. The entry lands under the positive key 1501 instead
  // of -44.
  AppendBox(list, {44, 0, 7, "odd"});
  Push(16519, list);
  mftest::Bytes one;
  AppendBox(one, {77, 3000002, 1, "Spring pack"});
  Push(16520, one);

  EXPECT_THAT(Counts(), ElementsAre(Pair(-77, 1), Pair(-43, 1), Pair(-42, 1), Pair(401, 2), Pair(1501, 1)))
      << "the bag is kept; an unknown kind is stored under the box item itself";
  EXPECT_EQ(bag().at(-42).TypeID, 1501);
  EXPECT_EQ(bag().at(-43).TypeID, 1309);
  EXPECT_EQ(bag().at(-43).Name, "Winter pack") << "the name ends at the first NUL of its field";
  EXPECT_EQ(bag().at(-77).Name, "Spring pack");
  EXPECT_EQ(p.GetResourceBoxNum(), 2);
}

TEST_F(ItemHandlers, ALaterBagPushDropsBoxesUntilTheBoxPushComesAgain) {
  mftest::Bytes boxes;
  boxes.u16(1);
  AppendBox(boxes, {42, 3000001, 0, ""});
  Push(16519, boxes);
  // A bag push lists no boxes yet replaces the whole map, so the box push has to come after it. In
  // the other order the boxes would be lost.
  Push(16391, BagPush({{401, 1}}));
  EXPECT_FALSE(bag().contains(-42));
  Push(16519, boxes);
  EXPECT_THAT(Counts(), ElementsAre(Pair(-42, 1), Pair(401, 1)));
}

// ---- Single entry changes ----

TEST_F(ItemHandlers, RefreshSetsOrRemovesTheEntryAndAlwaysNotifies) {
  Hold(401, 2);
  Hold(402, 5);
  // The number is the new count and not a change: 401 goes from 2 to 9. A count of 0 erases 402,
  // and 403 is not created because it was not held.
  Push(16396, mftest::Bytes().i32(0).i32(401).u16(9));
  Push(16396, mftest::Bytes().i32(0x0202).i32(402).u16(0));  // the result field is not looked at
  Push(16396, mftest::Bytes().i32(0).i32(403).u16(4));
  EXPECT_THAT(Counts(), ElementsAre(Pair(401, 9)));
  EXPECT_TRUE(log->Contains("OnRefreshItem: item 403 is not in the bag"));
  // Three pushes give three events, the one for the missing item 403 included, and the first is
  // checked to carry no arguments.
  ASSERT_EQ(Events(EventNames::Package::FreshUI).size(), 3u);
  EXPECT_TRUE(Events(EventNames::Package::FreshUI)[0].empty());
}

// A row holds the state before the reply and the state expected after it: countAfter is held plus
// bought, and moneyAfter is moneyBefore less one price, with 0 as the floor.
struct BuyCase {
  const char* name;
  int32_t item;
  int32_t held;  // 0: not in the bag before
  uint16_t bought;
  int64_t moneyBefore;
  int32_t countAfter;
  int64_t moneyAfter;
};

class BuyReplies : public ItemHandlers, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyReplies, AddTheItemsAndPayThePriceOnce) {
  const BuyCase& c = GetParam();
  // With held at 0 the entry is left out altogether, so the handler has to create it and cannot
  // just raise a count of zero.
  if (c.held) Hold(c.item, c.held);
  p.BasicData.Money(c.moneyBefore);
  Push(16419, mftest::Bytes().i32(0).i32(c.item).u16(c.bought));
  ASSERT_TRUE(bag().contains(c.item));
  EXPECT_EQ(bag().at(c.item).Count, c.countAfter);
  EXPECT_EQ(bag().at(c.item).LogicID, c.item);
  EXPECT_EQ(p.BasicData.Money(), c.moneyAfter);
  EXPECT_THAT(sound->played, ElementsAre("SoundPurchaseItems"));
  EXPECT_THAT(Toasts(), ElementsAre("Thank you for your patronage!"));
}

// ExistingEntryGrows shows that the price is taken once per reply: three more of item 401 make 2 +
// 3 = 5, but the money drops by a single price of 100, from 500 to 400. In the last case the price
// exceeds the 20 held, and the money stops at 0.
INSTANTIATE_TEST_SUITE_P(Store, BuyReplies,
                         ::testing::Values(BuyCase{"NewEntry", 401, 0, 1, 500, 1, 400},
                                           BuyCase{"ExistingEntryGrows", 401, 2, 3, 500, 5, 400},
                                           BuyCase{"FreeItemCostsNothing", 1201, 0, 2, 500, 2, 500},
                                           BuyCase{"PriceAboveMoneyLeavesZero", 101, 0, 1, 20, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemHandlers, BuyingAnItemWithoutARowChangesNothingButIsStillThanked) {
  p.BasicData.Money(500);
  // Without a table row there is neither a price nor an entry to build, so bag and money stay as
  // they were. The purchase sound is still played.
  Push(16419, mftest::Bytes().i32(0).i32(777777).u16(1));
  EXPECT_TRUE(bag().empty());
  EXPECT_EQ(p.BasicData.Money(), 500);
  EXPECT_TRUE(log->Contains("OnBuyItem: item 777777"));
  EXPECT_THAT(sound->played, ElementsAre("SoundPurchaseItems"));
}

// ---- Use ----

TEST_F(ItemHandlers, UsingAResourceBoxConsumesItsNegativeKeyAndCreditsTheContents) {
  HoldBox(42, 0);
  HoldBox(43, 0);
  Hold(42, 6);  // an ordinary item that shares the number
  p.BasicData.Food(10);
  // Drop 3 is food and adds 5. Item 1201 is a food pack worth 50, so two add 100. Item 401 is no
  // counter and goes into the bag.
  Push(16418, UseReply(0, 1501, 42, {{3, 5}, {1201, 2}, {401, 1}}));
  // Only -42 is gone. The ordinary item 42 keeps all 6, which shows that the lookup went by the
  // negated box id.
  EXPECT_THAT(Counts(), ElementsAre(Pair(-43, 1), Pair(42, 6), Pair(401, 1)));
  EXPECT_EQ(p.BasicData.Food(), 10 + 5 + 2 * 50) << "food packs count as food";
  const auto& uses = Events(EventNames::Package::GiftUse);
  ASSERT_EQ(uses.size(), 1u);
  ASSERT_EQ(uses[0].size(), 2u);
  const auto gained = std::any_cast<Gained>(uses[0][0]);
  ASSERT_NE(gained.Find(3), nullptr);
  // The food packs are folded into id 3 in the reported gains: 5 + 2 * 50 = 105. The 10 held
  // before the use is not part of it.
  EXPECT_EQ(*gained.Find(3), 105);
  ASSERT_NE(gained.Find(401), nullptr);
  EXPECT_EQ(*gained.Find(401), 1);
  // The second argument is the item type from the reply, not the box id 42.
  EXPECT_EQ(std::any_cast<int32_t>(uses[0][1]), 1501);
}

TEST_F(ItemHandlers, AUsedUpGiftBoxLeavesTheBagUnderItsNegativeKey) {
  HoldBox(43, 1);
  HoldBox(44, 1);
  ASSERT_TRUE(bag().contains(-43));
  Push(16418, UseReply(0, 1309, 43, {{2, 30}}));
  // Box 44 was held as kind 1 while this reply names item type 1501. It is still removed, because
  // the entry is found by the box id.
  Push(16418, UseReply(0, 1501, 44, {}));
  EXPECT_TRUE(bag().empty());
  EXPECT_EQ(p.BasicData.Oil(), 30);
  // The reply with no drops raises the event as well.
  ASSERT_EQ(Events(EventNames::Package::GiftUse).size(), 2u);
  EXPECT_EQ(std::any_cast<int32_t>(Events(EventNames::Package::GiftUse)[0][1]), 1309);
}

TEST_F(ItemHandlers, UsingAnOrdinaryItemTakesOneOfIt) {
  Hold(401, 2);
  // With box id 0 the used item is found by its type. The first use leaves 1 of 2, and the second
  // erases the entry instead of keeping it at 0.
  Push(16418, UseReply(0, 401, 0, {}));
  EXPECT_THAT(Counts(), ElementsAre(Pair(401, 1)));
  Push(16418, UseReply(0, 401, 0, {}));
  EXPECT_TRUE(bag().empty());
  // Nothing is left to take, so this use is logged. Its 4 food is credited and the event is raised
  // all the same.
  Push(16418, UseReply(0, 401, 0, {{3, 4}}));
  EXPECT_TRUE(log->Contains("OnUseItem: item 401 is not in the bag"));
  EXPECT_EQ(p.BasicData.Food(), 4) << "what the server gave is still credited";
  EXPECT_EQ(Events(EventNames::Package::GiftUse).size(), 3u);
}

// ---- Sale ----

TEST_F(ItemHandlers, SaleSetsWhatIsLeftAndTakesTheServersMoney) {
  Hold(401, 5);
  Hold(402, 1);
  p.BasicData.Money(10);
  // The 4 is what remains after the sale, not the number sold, and 1234 is the new money total. It
  // replaces the 10 held before and is not added to it.
  Push(16395, mftest::Bytes().i32(0).i32(401).i32(4).i64(1234));
  EXPECT_EQ(p.BasicData.Money(), 1234);
  // Nothing remains of item 402, so its entry is removed.
  Push(16395, mftest::Bytes().i32(0).i32(402).i32(0).i64(-5));
  EXPECT_THAT(Counts(), ElementsAre(Pair(401, 4)));
  EXPECT_EQ(p.BasicData.Money(), 0) << "a negative total is stored as 0";
  const auto& closes = Events(EventNames::Amount::Close);
  ASSERT_EQ(closes.size(), 2u);
  ASSERT_EQ(closes[0].size(), 1u);
  // A sale closes the amount picker with the value 2. The any_cast needs the exact type int32_t
  // and would throw on another integer type.
  EXPECT_EQ(std::any_cast<int32_t>(closes[0][0]), 2);
}

// ---- Failed replies ----

struct FailedReply {
  // The payload is complete and well formed apart from its result code, so a rejected reply
  // differs from a good one in that code alone.
  const char* name;
  uint16_t id;
  mftest::ByteVec payload;
};

class FailedItemReplies : public ItemHandlers, public ::testing::WithParamInterface<FailedReply> {};

TEST_P(FailedItemReplies, AreLoggedAndChangeNothing) {
  ExpectError("0202");
  // The start values are all non-zero and differ from what the payloads carry, so a partial update
  // by any of the three handlers would show in the checks.
  HoldBox(42, 0);
  Hold(401, 5);
  p.BasicData.Money(300);
  p.BasicData.Food(7);
  Push(GetParam().id, GetParam().payload);
  EXPECT_THAT(Counts(), ElementsAre(Pair(-42, 1), Pair(401, 5)));
  EXPECT_EQ(p.BasicData.Money(), 300);
  EXPECT_EQ(p.BasicData.Food(), 7);
  EXPECT_TRUE(Events(EventNames::Package::GiftUse).empty());
  EXPECT_TRUE(Events(EventNames::Amount::Close).empty());
  EXPECT_TRUE(sound->played.empty());
  EXPECT_TRUE(log->Contains("0202"));
}

// Had the results been 0, these replies would have used up box 42 for 5 food, raised item 401 to 6
// for 100 money, or removed 401 and set the money to 999.
INSTANTIATE_TEST_SUITE_P(Bag, FailedItemReplies,
                         ::testing::Values(FailedReply{"Use", 16418, UseReply(0x0202, 1501, 42, {{3, 5}})},
                                           FailedReply{"Buy", 16419, mftest::Bytes().i32(0x0202).i32(401).u16(1)},
                                           FailedReply{"Sale", 16395,
                                                       mftest::Bytes().i32(0x0202).i32(401).i32(0).i64(999)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
