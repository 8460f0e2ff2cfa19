// Bag, item, trade and collection messages, against frames written by hand
// from their layouts.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>

#include "net/messages/ItemMessages.h"
#include "support/CatalogueProbe.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::Received;
using mftest::Written;

// A case keeps a function that makes the message rather than the message itself, so each run gets
// a new object and classes of different types fit in one table through their base.
struct RequestCase {
  const char* name;
  std::function<std::unique_ptr<CGameMessage>()> make;
  ByteVec expected;
};

class ItemRequest : public ::testing::TestWithParam<RequestCase> {};

// The message made here is a temporary that lives until the end of the whole expression, long
// enough for Written to use it.
TEST_P(ItemRequest, WritesItsLayout) {
  const RequestCase& c = GetParam();
  EXPECT_EQ(Written(*c.make()), c.expected);
}

// Turns a filling function into a maker for class T. The returned lambda keeps its own copy of
// fill and runs it when the test runs, not when the table is built.
template <class T, class F>
std::function<std::unique_ptr<CGameMessage>()> Make(F fill) {
  return [fill] {
    auto m = std::make_unique<T>();
    fill(*m);
    return std::unique_ptr<CGameMessage>(std::move(m));
  };
}

// Frames are little-endian: four bytes of total length, two bytes of id, then the payload without
// padding. For Sale that is 4 + 2 + 4 + 2 = 12 bytes, with id 5, 2001 as D1 07 00 00 and the count
// 3 in two bytes.
INSTANTIATE_TEST_SUITE_P(Requests, ItemRequest,
                         ::testing::Values(RequestCase{"Sale",
                                                       Make<CMsgSaleItemReq>([](auto& m) {
                                                         m.m_nID = 2001;
                                                         m.m_wCount = 3;
                                                       }),
                                                       {12, 0, 0, 0, 5, 0, 0xD1, 0x07, 0, 0, 3, 0}},
                                           RequestCase{"UsePackage",
                                                       Make<CMsgUseItemReq>([](auto& m) {
                                                         m.m_nID = 1501;
                                                         // 70000 does not fit in 16 bits. It is 0x11170 and
                                                         // goes out as 70 11 01 00, so this count takes four
                                                         // bytes and the frame is 14 long, where Sale and Buy
                                                         // use two bytes for theirs.
                                                         m.m_wCount = 70000;
                                                       }),
                                                       {14, 0, 0, 0, 26, 0, 0xDD, 0x05, 0, 0, 0x70, 0x11, 0x01, 0}},
                                           RequestCase{"Buy",
                                                       Make<CMsgBuyItemReq>([](auto& m) {
                                                         m.m_nID = 1309;
                                                         m.m_wCount = 1;
                                                       }),
                                                       {12, 0, 0, 0, 27, 0, 0x1D, 0x05, 0, 0, 1, 0}},
                                           RequestCase{"BuyCollection", Make<CMsgBuyCollectionReq>([](auto& m) {
                                                         m.nMercenaryId = 1003;
                                                         m.nCollectionId = 5;
                                                         // Five different bytes in an eight-byte field: a
                                                         // value cut to 32 bits or written in the wrong order
                                                         // would show in the comparison.
                                                         m.llMoney = 0x0102030405LL;
                                                         m.nBullion = 2;
                                                       }),
                                                       Frame(70, Bytes().i32(1003).i32(5).i64(0x0102030405LL).i32(2))},
                                           RequestCase{"Trade",
                                                       Make<CMsgTradeReq>([](auto& m) {
                                                         // The type takes one byte and the count four bytes
                                                         // straight after it, which makes 4 + 2 + 1 + 4 = 11.
                                                         m.byType = 3;
                                                         m.wCount = 250;
                                                       }),
                                                       {11, 0, 0, 0, 101, 0, 3, 250, 0, 0, 0}},
                                           RequestCase{"LongGiftCode", Make<MsgExchangeCodeReq>([](auto& m) {
                                                         // Twenty letters, of which the first 16 are sent.
                                                         // The shorter code below is filled up with ten zero
                                                         // bytes to the same width.
                                                         m.code = "ABCDEFGHIJKLMNOPQRST";
                                                       }),
                                                       Frame(142, Bytes().raw("ABCDEFGHIJKLMNOP"))},
                                           RequestCase{"ShortGiftCode",
                                                       Make<MsgExchangeCodeReq>([](auto& m) { m.code = "GIFT42"; }),
                                                       Frame(142, Bytes().raw("GIFT42").fill(10, 0))}),
                         [](const ::testing::TestParamInfo<RequestCase>& i) { return i.param.name; });

// The code field has a fixed width, so the frame is 4 + 2 + 16 = 22 bytes whether the code is
// empty, short or too long.
TEST(GiftCode, AlwaysA22ByteFrameAndNeverHalfACharacter) {
  MsgExchangeCodeReq m;
  EXPECT_EQ(m.CodeLength, 16);
  for (const char* code : {"", "X", "ABCDEFGHIJKLMNOPQRST"}) {
    m.code = code;
    EXPECT_EQ(Written(m).size(), 22u) << code;
  }
  // 15 ASCII bytes and a two-byte character: the character does not fit.
  m.code = "ABCDEFGHIJKLMNO\xC3\xA9";
  // The character would need the 16th and 17th bytes, but the field ends at the 16th. Both of its
  // bytes are left out and a zero takes the free place.
  EXPECT_EQ(Written(m), Frame(142, Bytes().raw("ABCDEFGHIJKLMNO").u8(0)));
}

// An empty list is a 16-bit count of zero with nothing after it, and it must parse as a valid
// message. The confirmRev checks pin a difference between the three: the collection list has it
// set, the bag and the package list do not.
TEST(Bag, EmptyListsAreTwoPayloadBytes) {
  const auto bag = Received<CMsgItem>(Frame(16391, Bytes().u16(0)));
  ASSERT_TRUE(bag);
  EXPECT_TRUE(bag->m_listItem.empty());
  EXPECT_FALSE(bag->confirmRev);
  const auto coll = Received<CMsgCollection>(Frame(16469, Bytes().u16(0)));
  ASSERT_TRUE(coll);
  EXPECT_TRUE(coll->m_listItem.empty());
  EXPECT_TRUE(coll->confirmRev);
  const auto pkgs = Received<CMsgResourceItem>(Frame(16519, Bytes().u16(0)));
  ASSERT_TRUE(pkgs);
  EXPECT_TRUE(pkgs->m_listItem.empty());
  EXPECT_FALSE(pkgs->confirmRev);
}

TEST(Bag, EntriesAreReadInOrderAndAShortListIsDropped) {
  // The amount -1 shows that amounts are read as signed values.
  const auto bag = Received<CMsgItem>(Frame(16391, Bytes().u16(2).i32(2001).i32(5).i32(1309).i32(-1)));
  ASSERT_TRUE(bag);
  // Has to hold before the entries are indexed below.
  ASSERT_EQ(bag->m_listItem.size(), 2u);
  EXPECT_EQ(bag->m_listItem[0].nItemType, 2001);
  EXPECT_EQ(bag->m_listItem[0].nItemNum, 5);
  EXPECT_EQ(bag->m_listItem[1].nItemType, 1309);
  EXPECT_EQ(bag->m_listItem[1].nItemNum, -1);
  // The count says three but two records follow. The whole message is refused; the caller does not
  // get the two that could be read.
  EXPECT_FALSE(Received<CMsgItem>(Frame(16391, Bytes().u16(3).i32(2001).i32(5).i32(1309).i32(1))));
  const auto coll = Received<CMsgCollection>(Frame(16469, Bytes().u16(1).i32(7).i32(2)));
  ASSERT_TRUE(coll);
  EXPECT_EQ(coll->m_listItem.at(0).nCollectionId, 7);
  EXPECT_EQ(coll->m_listItem.at(0).nCollectionNum, 2);
}

TEST(ItemPackages, NamesKeepTheirNulsAndRecordsAre73Bytes) {
  const ByteVec payload =
      Bytes().u16(2).i32(11).i32(4001).u8(0).text(64, "crate").i32(12).i32(4002).u8(1).text(64, "abc");
  // One record is 4 + 4 + 1 + 64 = 73 bytes, so two of them after the 16-bit count make 148.
  ASSERT_EQ(payload.size(), 2u + 2 * 73);
  ASSERT_EQ(mftest::ReadU32(payload, 75), 12u);  // the second record starts at 75
  const auto m = Received<CMsgResourceItem>(Frame(16519, payload));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->m_listItem.size(), 2u);
  EXPECT_EQ(m->m_listItem[0].nItemID, 11);
  EXPECT_EQ(m->m_listItem[0].nResPointId, 4001);
  EXPECT_EQ(m->m_listItem[0].nType, 0);
  // All 64 bytes of the name field are kept: five letters and 59 zero bytes. Code that compares
  // the name with plain "crate" gets no match unless it cuts the name at the first zero byte.
  EXPECT_EQ(m->m_listItem[0].szName, "crate" + std::string(59, '\0'));
  EXPECT_EQ(m->m_listItem[0].szName.size(), 64u);
  EXPECT_EQ(m->m_listItem[1].nItemID, 12);
  EXPECT_EQ(m->m_listItem[1].nType, 1);
  EXPECT_EQ(m->m_listItem[1].szName, "abc" + std::string(61, '\0'));

  // The single-package message has the same fields as one list record, without a count in front.
  const auto one = Received<CMsgResourceItemOne>(Frame(16520, Bytes().i32(13).i32(4003).u8(1).text(64, "gift")));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->nId, 13);
  EXPECT_EQ(one->nResPointId, 4003);
  EXPECT_EQ(one->nType, 1);
  EXPECT_EQ(one->szName, "gift" + std::string(60, '\0'));
  // The name is one byte short, 72 payload bytes in place of 73, and the message is dropped rather
  // than padded.
  EXPECT_FALSE(Received<CMsgResourceItemOne>(Frame(16520, Bytes().i32(13).i32(4003).u8(1).text(63, "gift"))));
}

TEST(ItemReplies, UseReplyWithAndWithoutItems) {
  // The last two 16-bit values are the item id and the record count, so a reply without items
  // still carries both.
  const auto none = Received<CMsgUseItemRes>(Frame(16418, Bytes().i32(0).i32(2001).u16(0).u16(0)));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->m_nItemType, 2001);
  EXPECT_TRUE(none->m_listItem.empty());

  const auto some =
      Received<CMsgUseItemRes>(Frame(16418, Bytes().i32(0).i32(1501).u16(12).u16(2).i32(1).i32(500).i32(3).i32(40)));
  ASSERT_TRUE(some);
  // The item id 12 stands right before the count 2; reading the two in the wrong order would give
  // an id of 2.
  EXPECT_EQ(some->m_wItemID, 12);
  ASSERT_EQ(some->m_listItem.size(), 2u);
  EXPECT_EQ(some->m_listItem[0].nItemType, 1);
  EXPECT_EQ(some->m_listItem[0].nItemNum, 500);
  EXPECT_EQ(some->m_listItem[1].nItemType, 3);
  EXPECT_EQ(some->m_listItem[1].nItemNum, 40);
  // A count larger than the records that follow drops the reply.
  EXPECT_FALSE(Received<CMsgUseItemRes>(Frame(16418, Bytes().i32(0).i32(1501).u16(12).u16(3).i32(1).i32(500))));
}

TEST(ItemReplies, SaleFreshBuyCollectionAndTrade) {
  // The money needs more than 32 bits, so it would come out wrong if it were read as a four-byte
  // value.
  const auto sale = Received<CMsgSaleItemRes>(Frame(16395, Bytes().i32(0).i32(2001).i32(0).i64(123456789012LL)));
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->m_wID, 2001);
  EXPECT_EQ(sale->m_nCount, 0);
  EXPECT_EQ(sale->lMoney, 123456789012LL);

  // 65535 must stay positive; read as a signed 16-bit number it would be -1.
  const auto fresh = Received<CMsgFreshItem>(Frame(16396, Bytes().i32(0x0102).i32(2002).u16(65535)));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->m_nResult, 0x0102);
  EXPECT_EQ(fresh->m_wID, 2002);
  EXPECT_EQ(fresh->m_wCount, 65535);

  // 259 is 0x0103, so a result read from a single byte would come out as 3.
  const auto buy = Received<CMsgBuyItemRes>(Frame(16419, Bytes().i32(259).i32(1309).u16(1)));
  ASSERT_TRUE(buy);
  EXPECT_EQ(buy->m_nResult, 259);
  EXPECT_EQ(buy->m_nID, 1309);

  const auto coll = Received<CMsgBuyCollectionRes>(Frame(16470, Bytes().u8(1)));
  ASSERT_TRUE(coll);
  EXPECT_EQ(coll->isOk, 1);
  // A frame with no payload lacks the single byte of the result, so no message comes back.
  EXPECT_FALSE(Received<CMsgBuyCollectionRes>(Frame(16470)));

  // The value has a bit above the lower 32; taking the lower half alone would give 5.
  const auto trade = Received<CMsgTradeRes>(Frame(16493, Bytes().u8(3).i32(90).u64(0x1'0000'0005ULL)));
  ASSERT_TRUE(trade);
  EXPECT_EQ(trade->byType, 3);
  EXPECT_EQ(trade->wCurOil, 90);
  EXPECT_EQ(trade->llCurValue, 0x1'0000'0005ULL);
  // Four of the eight bytes of the value are present, so the reply is refused.
  EXPECT_FALSE(Received<CMsgTradeRes>(Frame(16493, Bytes().u8(3).i32(90).u32(5))));
}

TEST(GiftCodeReply, RefusedIsThreeBytesAndTheReaderSetsTheId) {
  EXPECT_EQ(MsgExchangeCodeRes().m_wMsgId, 0);  // left to the reader
  int32_t used = 0;
  const auto refused = Received<MsgExchangeCodeRes>(Frame(16545, Bytes().u8(1).u16(0)), kFromGameServer, &used);
  ASSERT_TRUE(refused);
  // The count covers the two id bytes and the three payload bytes; the four length bytes in front
  // are not part of it.
  EXPECT_EQ(used, 5);
  // The constructor left 0, so this id can come only from the frame.
  EXPECT_EQ(refused->m_wMsgId, 16545);
  EXPECT_EQ(refused->byResult, 1);
  EXPECT_TRUE(refused->m_listItem.empty());

  const auto ok = Received<MsgExchangeCodeRes>(Frame(16545, Bytes().u8(0).u16(1).i32(2).i32(100)));
  ASSERT_TRUE(ok);
  ASSERT_EQ(ok->m_listItem.size(), 1u);
  EXPECT_EQ(ok->m_listItem[0].nItemType, 2);
  EXPECT_EQ(ok->m_listItem[0].nItemNum, 100);
  // The record ends after its type, with the amount missing, and the whole reply is dropped.
  EXPECT_FALSE(Received<MsgExchangeCodeRes>(Frame(16545, Bytes().u8(0).u16(1).i32(2))));
}

}  // namespace
