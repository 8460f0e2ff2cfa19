// Player resource messages: the basic state at login, hunger, account
// information, the main point's food and the single-stock pushes, from
// frames written by hand from their layouts.
#include <gmock/gmock.h>

#include <string>

#include "net/messages/PlayerResourceMessages.h"
#include "support/CatalogueProbe.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::Received;
using mftest::Written;

// The 137-byte basic-state record with distinct values in every field.
Bytes BasicRecord(std::string_view name, std::string_view sign) {
  // The offsets noted below count from the start of the payload, where a two-byte count comes
  // first, so each is 2 more than the offset in the record. Both texts have a fixed width and are
  // padded with NULs, which keeps the record at 137 bytes for any name that fits.
  Bytes b;
  b.i32(1200)             // nOil, payload offset 2
      .i64(9876543210LL)  // lMoney, 6
      .i32(-5)            // nBullets, 14
      .i32(777)           // nFood, 18
      .i32(31)            // nPeople, 22
      .f32(0.75f)         // fHungry, 26
      .i64(1700000123)    // tmEnterGameTime, 30
      .text(64, name)     // strName, 38
      .i32(44)            // nMorale, 102
      .u16(2)             // wCurFormationIndex, 106
      .i32(350)           // nPlaneOil, 108
      .i32(9)             // nChatCount, 112
      .i64(1700000999)    // tmChatTimePre, 116
      .i32(3)             // nBuyRewardBag, 124
      .i32(86400)         // nRewardBagTime, 128
      .text(7, sign);     // szSignRecord, 132
  return b;
}

TEST(PlayerRequests, FoodCollectionIsTenBytes) {
  CMsgC2GSGetResFoodReq m;
  m.nResPointId = 0x01020304;
  // The bytes of 0x01020304 all differ, so a wrong byte order could not go unnoticed.
  EXPECT_EQ(Written(m), (ByteVec{10, 0, 0, 0, 137, 0, 4, 3, 2, 1}));
}

TEST(BasicState, EveryFieldAtItsOffset) {
  const ByteVec payload = Bytes().u16(1).raw(BasicRecord("Marrow", "1010000").data());
  ASSERT_EQ(payload.size(), 139u);
  int32_t used = 0;
  const auto m = Received<CMsgBasicRes>(Frame(16389, payload), kFromGameServer, &used);
  ASSERT_TRUE(m);
  // The 139 payload bytes plus the two bytes of the message id.
  EXPECT_EQ(used, 141);
  const TableBasicRes& r = m->m_BasicRes;
  EXPECT_EQ(r.nOil, 1200);
  // Needs more than 32 bits, so a four-byte read would fail here.
  EXPECT_EQ(r.lMoney, 9876543210LL);
  EXPECT_EQ(r.nBullets, -5);  // kept as sent; the client clamps
  EXPECT_EQ(r.nFood, 777);
  EXPECT_EQ(r.nPeople, 31);
  EXPECT_FLOAT_EQ(r.fHungry, 0.75f);
  EXPECT_EQ(r.tmEnterGameTime, 1700000123);
  EXPECT_EQ(r.strName, "Marrow");
  EXPECT_EQ(r.nMorale, 44);
  EXPECT_EQ(r.wCurFormationIndex, 2);
  EXPECT_EQ(r.nPlaneOil, 350);
  EXPECT_EQ(r.nChatCount, 9);
  EXPECT_EQ(r.tmChatTimePre, 1700000999);
  EXPECT_EQ(r.nBuyRewardBag, 3);
  EXPECT_EQ(r.nRewardBagTime, 86400);
  // Seven characters become seven numbers, and the eighth entry stays 0.
  EXPECT_THAT(r.szSignRecord, ::testing::ElementsAre(1, 0, 1, 0, 0, 0, 0, 0));
  EXPECT_FALSE(m->confirmRev);
  EXPECT_EQ(CMsgBasicRes::SIGN_TOTAL_DAY, 7);
}

// The count is stored as sent but does not steer the reading: with 0 the record is still read, and
// with 5 the reader takes one record and leaves the trailing text alone.
TEST(BasicState, ExactlyOneRecordWhateverTheCount) {
  for (uint16_t count : {0, 5}) {
    const ByteVec payload = Bytes().u16(count).raw(BasicRecord("A", "1111111").data()).raw("extra bytes are ignored");
    int32_t used = 0;
    const auto m = Received<CMsgBasicRes>(Frame(16389, payload), kFromGameServer, &used);
    ASSERT_TRUE(m) << count;
    EXPECT_EQ(m->m_wCount, count);
    EXPECT_EQ(used, 141) << "reads 139 payload bytes and stops";
    EXPECT_THAT(m->m_BasicRes.szSignRecord, ::testing::ElementsAre(1, 1, 1, 1, 1, 1, 1, 0));
  }
}

TEST(BasicState, ANameStartingWithNulIsEmptyAndACutRecordIsDropped) {
  const auto m = Received<CMsgBasicRes>(Frame(16389, Bytes().u16(1).raw(BasicRecord("", "0000000").data())));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->m_BasicRes.strName, "");
  ByteVec cut = Bytes().u16(1).raw(BasicRecord("A", "1010000").data());
  // Leaves 138 of the 139 bytes, so a record that lacks only its final byte is refused as a whole.
  cut.pop_back();  // the last sign-in day is missing
  EXPECT_FALSE(Received<CMsgBasicRes>(Frame(16389, cut)));
}

TEST(BasicState, SignDigitsAreCharacterCodesMinusZero) {
  // A NUL day gives 0 - 48 as a byte; a two-byte character counts as one day.
  const auto m = Received<CMsgBasicRes>(Frame(16389, Bytes().u16(1).raw(BasicRecord("A", "").data())));
  ASSERT_TRUE(m);
  // An empty sign text is seven NULs, and 0 - 48 wraps to 208 in a byte. The eighth entry belongs
  // to no day and stays 0.
  EXPECT_THAT(m->m_BasicRes.szSignRecord, ::testing::ElementsAre(208, 208, 208, 208, 208, 208, 208, 0));

  ByteVec payload = Bytes().u16(1).raw(BasicRecord("A", "1").data());
  const ByteVec tail = {'1', 0xC3, 0xA9, '0', '1', '1', '1'};  // 1 é 0 1 1 1: six days
  // The sign text is the last field, so the final seven bytes of the payload are exactly its
  // bytes.
  std::copy(tail.begin(), tail.end(), payload.end() - 7);
  const auto two = Received<CMsgBasicRes>(Frame(16389, payload));
  ASSERT_TRUE(two);
  // C3 A9 is one character with code 0xE9, or 233, which gives 233 - 48 = 185. The seven bytes
  // therefore hold six days, and the seventh entry stays 0 rather than the 208 of a NUL day.
  EXPECT_THAT(two->m_BasicRes.szSignRecord, ::testing::ElementsAre(1, 0xE9 - 48, 0, 1, 1, 1, 0, 0));
}

TEST(PlayerPushes, HungerAccountAndFood) {
  const auto hunger = Received<CMsgSetHungryVal>(Frame(16414, Bytes().f32(12.5f).i32(640)));
  ASSERT_TRUE(hunger);
  EXPECT_FLOAT_EQ(hunger->m_nHungryVal, 12.5f);
  EXPECT_EQ(hunger->currentFood, 640);
  EXPECT_TRUE(hunger->confirmRev);

  // Above the signed 32-bit limit: read as signed, this id would come out as -294967296.
  const auto account = Received<CMsgAccountInfoRes>(Frame(16518, Bytes().u16(3).u32(4000000000u)));
  ASSERT_TRUE(account);
  EXPECT_EQ(account->wGMPrivilege, 3);
  EXPECT_EQ(account->nIncreaseId, 4000000000u);
  // Only two of the id's four bytes are there, so the message is dropped, not filled up with
  // zeros.
  EXPECT_FALSE(Received<CMsgAccountInfoRes>(Frame(16518, Bytes().u16(3).u16(1))));

  // The negative amount must come back as sent, which needs a signed field.
  const auto food = Received<MsgGetResourceFoodRes>(Frame(16539, Bytes().i32(1001).i32(-2).i64(1700000500).i32(88)));
  ASSERT_TRUE(food);
  EXPECT_EQ(food->nResPointId, 1001);
  EXPECT_EQ(food->nGetFood, -2);
  EXPECT_EQ(food->tmGetFoodTime, 1700000500);
  EXPECT_EQ(food->nProduceFood, 88);
}

// One push: its id, its payload and the stocks it should give. Since -1 marks a stock as absent,
// an expected value has to be 0 or more to be checked.
struct StockCase {
  uint16_t id;
  ByteVec payload;
  int64_t money, oil, bullet, food;  // -1: not in the message
};

class SingleStock : public ::testing::TestWithParam<StockCase> {};

// Creates the message through the catalogue by id, so the link from id to class is tested along
// with the reading. The parser must then use up the whole body.
TEST_P(SingleStock, ReadsItsStocksAndDropsAShortFrame) {
  const StockCase& c = GetParam();
  auto m = MsgClassTable::Catalogue().Create(c.id, kFromGameServer);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->confirmRev);
  const ByteVec body = mftest::Body(Frame(c.id, c.payload));
  ASSERT_EQ(m->ParseBytes(body, 0), static_cast<int32_t>(body.size()));
  // Calls get only for a stock the case expects, so an entry of -1 compares nothing.
  auto has = [&](int64_t want, auto get) {
    if (want >= 0) {
      EXPECT_EQ(static_cast<int64_t>(get()), want) << c.id;
    }
  };
  // The catalogue returns a base pointer, so the casts find out which class was made; one that
  // does not match gives null and its block is skipped. A new stock class needs its own block here
  // for its values to be compared.
  if (auto* p = dynamic_cast<CMsgRoleOil*>(m.get())) has(c.oil, [&] { return p->m_nOil; });
  if (auto* p = dynamic_cast<CMsgRoleMoney*>(m.get())) has(c.money, [&] { return p->m_lMoney; });
  if (auto* p = dynamic_cast<CMsgRoleBullet*>(m.get())) has(c.bullet, [&] { return p->m_nBullet; });
  if (auto* p = dynamic_cast<CMsgRoleFood*>(m.get())) has(c.food, [&] { return p->m_nFood; });
  if (auto* p = dynamic_cast<CMsgRoleMoneyBullet*>(m.get())) {
    has(c.money, [&] { return p->m_lMoney; });
    has(c.bullet, [&] { return p->m_nBullet; });
  }
  if (auto* p = dynamic_cast<CMsgRoleMoneyFood*>(m.get())) {
    has(c.money, [&] { return p->m_lMoney; });
    has(c.food, [&] { return p->m_nFood; });
  }
  if (auto* p = dynamic_cast<CMsgRoleBulletFood*>(m.get())) {
    has(c.bullet, [&] { return p->m_nBullet; });
    has(c.food, [&] { return p->m_nFood; });
  }
  if (auto* p = dynamic_cast<CMsgRoleMoneyBulletFood*>(m.get())) {
    has(c.money, [&] { return p->m_lMoney; });
    has(c.bullet, [&] { return p->m_nBullet; });
    has(c.food, [&] { return p->m_nFood; });
  }
  ByteVec shortBody = body;
  shortBody.pop_back();
  // A new message is created for the short body, so nothing from the first reading carries over. A
  // negative result is how ParseBytes reports a frame it cannot read.
  EXPECT_LT(MsgClassTable::Catalogue().Create(c.id, kFromGameServer)->ParseBytes(shortBody, 0), 0);
}

// The numbers after the payload follow the order in StockCase: money, oil, bullet, food. The
// payload follows the wire: 20487 sends money as eight bytes, then bullet and food as four each,
// so 14, 15, 16 is expected as 14, -1, 15, 16.
INSTANTIATE_TEST_SUITE_P(Pushes, SingleStock,
                         ::testing::Values(StockCase{20480, Bytes().i32(15), -1, 15, -1, -1},
                                           StockCase{20481, Bytes().i64(5000000000LL), 5000000000LL, -1, -1, -1},
                                           StockCase{20482, Bytes().i32(60), -1, -1, 60, -1},
                                           StockCase{20483, Bytes().i32(70), -1, -1, -1, 70},
                                           StockCase{20484, Bytes().i64(8).i32(9), 8, -1, 9, -1},
                                           StockCase{20485, Bytes().i64(10).i32(11), 10, -1, -1, 11},
                                           StockCase{20486, Bytes().i32(12).i32(13), -1, -1, 12, 13},
                                           StockCase{20487, Bytes().i64(14).i32(15).i32(16), 14, -1, 15, 16}),
                         [](const ::testing::TestParamInfo<StockCase>& i) {
                           return "id" + std::to_string(i.param.id);
                         });

}  // namespace
