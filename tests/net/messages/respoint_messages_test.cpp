// Resource-point messages: the point list at login, actions at the main
// point and at gathering points, against frames written by hand from their
// layouts.
#include <gmock/gmock.h>

#include "net/messages/ResPointMessages.h"
#include "support/CatalogueProbe.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::Received;
using mftest::Written;

// One 138-byte TableResourcePoint; `id` seeds the values.
ByteVec Point(int32_t id) {
  Bytes b;
  // Fields are packed without padding, so several start at odd offsets: the float at 7, the first
  // time at 15. The last field starts at 134 and takes four bytes, giving 138. Only the id, the
  // stage (id + 10) and the food (id * 2) vary between points. The six times differ in their last
  // digit, so a reader that swaps two of them is caught.
  b.i32(id)             // 0 nResPointID
      .u8(1)            // 4 byType
      .u8(4)            // 5 status
      .u8(1)            // 6 byAttackedOnce
      .f32(1.25f)       // 7 fFCwhenFall
      .i32(id + 10)     // 11 nCurrentStage
      .i64(1700000001)  // 15 tmSafeStartTime
      .i32(600)         // 23 nSafeTime
      .i32(2)           // 27 nActivePice
      .i32(14)          // 31 nPeopleCount
      .i64(1700000002)  // 35 tmUpgradeStartTime
      .i32(900)         // 43 nUpgradeTime
      .u16(5)           // 47 dbLevel
      .i64(1700000003)  // 49 tmTrainStartTime
      .i32(1800)        // 57 nTrainTime
      .i32(1001)        // 61 nTrainId
      .u8(1)            // 65 byTrainSpeedUp
      .i64(1700000004)  // 66 tmRecoverStartTime
      .i32(2400)        // 74 nRecoverTime
      .i32(1002)        // 78 nRecoverId
      .i32(1003)
      .i32(1004)
      .i32(0)
      .i32(0)
      .i32(-1)          // 82 nMer1..nMer5
      .i64(1700000005)  // 102 tmGatherStartTime
      .i32(3000)        // 110 nGatherTime
      .i32(75)          // 114 nStageGatherVal
      .i32(6)           // 118 nResourceId
      .i32(12345)       // 122 nBestBattlePoint
      .i64(1700000006)  // 126 tmPreGetFoodTime
      .i32(id * 2);     // 134 nFinishUpgradeFood
  return b;
}

// One 32-byte GatheredHero.
Bytes Hero(int32_t id, uint16_t bullion, std::array<uint32_t, 5> coll, int32_t money) {
  Bytes b;
  // The second u16 is wCount, fixed at 3 whatever coll holds, so it does not tell how many of the
  // five collection slots are filled. The record is 4 + 2 + 2 + 5 * 4 + 4 = 32 bytes.
  b.i32(id).u16(bullion).u16(3);
  for (uint32_t c : coll) b.u32(c);
  b.i32(money);
  return b;
}

TEST(ResPointRequests, EachWritesItsLayout) {
  CMsgResPointUpgradeReq up;
  up.m_nResPointId = 4001;
  // The first four bytes are the frame's whole length, low byte first and counting themselves; the
  // next two are the message id. Here 6 header bytes plus a four-byte point id give 10, and 4001
  // is 0x0FA1, sent as A1 0F 00 00.
  EXPECT_EQ(Written(up), (ByteVec{10, 0, 0, 0, 14, 0, 0xA1, 0x0F, 0, 0}));

  CMsgResPointUpgradeCompleteReq upDone;
  upDone.m_nResPointId = 4001;
  upDone.m_wBuyOil = 1;
  // The oil flag is a u16, so it adds two bytes and the length rises from 10 to 12.
  EXPECT_EQ(Written(upDone), (ByteVec{12, 0, 0, 0, 15, 0, 0xA1, 0x0F, 0, 0, 1, 0}));

  CMsgResPointTrainReq train;
  train.m_nResPointId = 4001;
  train.m_nMercenaryId = 1001;
  train.m_nTrainTime = 3600;
  train.m_wDoubleExp = 1;
  EXPECT_EQ(Written(train), Frame(16, Bytes().i32(4001).i32(1001).i32(3600).u16(1)));
  // The payload is 4 + 4 + 4 + 2 = 14 bytes, and the header adds 6. The check on size is separate
  // because Frame would follow a wrong hand-written payload.
  EXPECT_EQ(Written(train).size(), 20u);

  CMsgResPointTrainCompleteReq trainDone;
  trainDone.m_nResPointId = 4001;
  // Only the point id is assigned, so the trailing u16 zero pins the default of the remaining
  // field, which must still be written.
  EXPECT_EQ(Written(trainDone), Frame(17, Bytes().i32(4001).u16(0)));

  CMsgResPointRecoverReq heal;
  heal.m_nResPointId = 4001;
  heal.m_nMercenaryId = 1002;
  EXPECT_EQ(Written(heal), Frame(18, Bytes().i32(4001).i32(1002)));

  CMsgResPointRecoverCompleteReq healDone;
  healDone.m_nResPointId = 4001;
  healDone.m_wBuyOil = 1;
  EXPECT_EQ(Written(healDone), Frame(19, Bytes().i32(4001).u16(1)));

  CMsgResPointGatherCompleteReq gatherDone;
  gatherDone.m_nResPointId = 4002;
  // As with training, the unset trailing u16 goes out as zero instead of being left off.
  EXPECT_EQ(Written(gatherDone), Frame(22, Bytes().i32(4002).u16(0)));

  CMsgDrivePeople drive;
  drive.m_nPeopleCount = 5;
  EXPECT_EQ(Written(drive), (ByteVec{10, 0, 0, 0, 23, 0, 5, 0, 0, 0}));
}

TEST(ResPointRequests, GatheringWithTwoMercenariesLeavesThreeEmptySlots) {
  CMsgResPointGatherReq m;
  m.m_nResPointId = 4002;
  // Slots 3 to 5 are left at their defaults on purpose. They must still be sent as zeros, because
  // the people count comes after them and would otherwise move forward by 12 bytes. Seven i32
  // values and the header make 6 + 28 = 34.
  m.m_nMercId1 = 1001;
  m.m_nMercId2 = 1002;
  m.m_nPeopleNum = 6;
  const ByteVec f = Written(m);
  EXPECT_EQ(f.size(), 34u);
  EXPECT_EQ(f, Frame(21, Bytes().i32(4002).i32(1001).i32(1002).i32(0).i32(0).i32(0).i32(6)));
}

TEST(ResPointList, SecondPointStartsAt140AndItsFoodIsAt274) {
  const ByteVec payload = Bytes().u16(2).raw(Point(4001)).raw(Point(4002));
  // The three assertions before parsing check the hand-made bytes themselves, so a mistake in
  // Point shows up here and not as a parser failure. The second record starts at 2 + 138 = 140,
  // and its food at 140 + 134 = 274.
  ASSERT_EQ(payload.size(), 2u + 2 * 138);
  ASSERT_EQ(mftest::ReadU32(payload, 140), 4002u);
  ASSERT_EQ(mftest::ReadU32(payload, 274), 8004u);
  const auto m = Received<CMsgResourcePoint>(Frame(16393, payload));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->confirmRev);
  ASSERT_EQ(m->m_listResPoint.size(), 2u);
  // A wrong size for the first record would shift this id, and a wrong field width inside the
  // second would shift the food, so these two values cover the stride and the record's tail.
  EXPECT_EQ(m->m_listResPoint[1].nResPointID, 4002);
  EXPECT_EQ(m->m_listResPoint[1].nFinishUpgradeFood, 8004);

  // The first record is then compared field by field with the values Point wrote, in layout order,
  // so the first mismatch points at the field where the offsets begin to drift.
  const TableResourcePoint& p = m->m_listResPoint[0];
  EXPECT_EQ(p.nResPointID, 4001);
  EXPECT_EQ(p.byType, 1);
  EXPECT_EQ(p.status, 4);
  EXPECT_EQ(p.byAttackedOnce, 1);
  EXPECT_FLOAT_EQ(p.fFCwhenFall, 1.25f);
  // Derived in Point as 4001 + 10.
  EXPECT_EQ(p.nCurrentStage, 4011);
  EXPECT_EQ(p.tmSafeStartTime, 1700000001);
  EXPECT_EQ(p.nSafeTime, 600);
  EXPECT_EQ(p.nActivePice, 2);
  EXPECT_EQ(p.nPeopleCount, 14);
  EXPECT_EQ(p.tmUpgradeStartTime, 1700000002);
  EXPECT_EQ(p.nUpgradeTime, 900);
  EXPECT_EQ(p.dbLevel, 5);
  EXPECT_EQ(p.tmTrainStartTime, 1700000003);
  EXPECT_EQ(p.nTrainTime, 1800);
  EXPECT_EQ(p.nTrainId, 1001);
  EXPECT_EQ(p.byTrainSpeedUp, 1);
  EXPECT_EQ(p.tmRecoverStartTime, 1700000004);
  EXPECT_EQ(p.nRecoverTime, 2400);
  EXPECT_EQ(p.nRecoverId, 1002);
  EXPECT_EQ(p.nMer1, 1003);
  EXPECT_EQ(p.nMer2, 1004);
  EXPECT_EQ(p.nMer3, 0);
  EXPECT_EQ(p.nMer4, 0);
  // The negative value shows that the slot is read as signed and kept as sent, while the two slots
  // before it stay zero.
  EXPECT_EQ(p.nMer5, -1);
  EXPECT_EQ(p.tmGatherStartTime, 1700000005);
  EXPECT_EQ(p.nGatherTime, 3000);
  EXPECT_EQ(p.nStageGatherVal, 75);
  EXPECT_EQ(p.nResourceId, 6);
  EXPECT_EQ(p.nBestBattlePoint, 12345);
  EXPECT_EQ(p.tmPreGetFoodTime, 1700000006);
  EXPECT_EQ(p.nFinishUpgradeFood, 8002);
}

TEST(ResPointList, EmptyAndShortLists) {
  // A zero count with nothing after it is a valid list, so the message is returned with no points
  // instead of being rejected.
  const auto empty = Received<CMsgResourcePoint>(Frame(16393, Bytes().u16(0)));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->m_listResPoint.empty());
  ByteVec cut = Bytes().u16(2).raw(Point(4001)).raw(Point(4002));
  // The count still promises two records, or 276 bytes, but 275 follow. The whole message is
  // refused, even though the first point is complete.
  cut.pop_back();
  EXPECT_FALSE(Received<CMsgResourcePoint>(Frame(16393, cut)));
}

TEST(Gathering, CompletionWithNoItemsIs194BytesAndReadsEveryHeroSlot) {
  Bytes payload;
  // The leading zero is the i32 that comes before the point id. With both, the heroes start at
  // offset 8 and their five 32-byte records end at 168, where the people count begins.
  payload.i32(0)
      .i32(4002)
      .raw(Hero(1001, 2, {501, 0, 502, 0, 0}, 300).data())
      .raw(Hero(1002, 0, {0, 0, 0, 0, 0}, 50).data())
      .raw(Hero(0, 0, {0, 0, 0, 0, 0}, 0).data())
      .raw(Hero(0, 0, {0, 0, 0, 0, 0}, 0).data())
      .raw(Hero(0, 0, {0, 0, 0, 0, 0}, 0).data())
      .i32(6)           // 168 m_nPeopleNum
      .i64(1700004000)  // 172 m_lStartGatherTime
      .i32(3600)        // 180 m_nGatherTime
      .i32(40)          // 184 m_nOil
      .i32(80)          // 188 m_nGatherVal
      .u16(0);          // 192 m_wCount
  ASSERT_EQ(payload.size(), 194u);
  int32_t used = 0;
  const auto m = Received<CMsgResPointGatherCompleteRes>(Frame(16413, payload), kFromGameServer, &used);
  ASSERT_TRUE(m);
  // The consumed count includes the two-byte message id but not the four-byte length, hence 2 +
  // 194.
  EXPECT_EQ(used, 196);
  EXPECT_EQ(m->m_nResPointId, 4002);
  EXPECT_EQ(m->m_listHero[0].nMercId, 1001);
  EXPECT_EQ(m->m_listHero[0].wBullion, 2);
  // The count reads 3 although only two collection ids are non-zero. The parser must take all five
  // slots regardless, or the money after them would be read from the wrong place.
  EXPECT_EQ(m->m_listHero[0].wCount, 3);
  EXPECT_THAT(m->m_listHero[0].m_listCollection, ::testing::ElementsAre(501, 0, 502, 0, 0));
  EXPECT_EQ(m->m_listHero[0].nMoney, 300);
  EXPECT_EQ(m->m_listHero[1].nMoney, 50);
  // Unused hero slots are kept as zero records, so the index of a hero is its place on the wire.
  EXPECT_EQ(m->m_listHero[4].nMercId, 0);
  EXPECT_EQ(m->m_nPeopleNum, 6);
  EXPECT_EQ(m->m_lStartGatherTime, 1700004000);
  EXPECT_EQ(m->m_nGatherTime, 3600);
  EXPECT_EQ(m->m_nOil, 40);
  EXPECT_EQ(m->m_nGatherVal, 80);
  EXPECT_TRUE(m->m_listItem.empty());
}

TEST(Gathering, CompletionItemsFollowTheCountAndTrailingBytesAreIgnored) {
  Bytes payload;
  payload.i32(0).i32(4002);
  for (int i = 0; i < 5; ++i) payload.raw(Hero(0, 0, {0, 0, 0, 0, 0}, 0).data());
  // The u16 announces two items, each a type and a number of four bytes: 120 of type 3 and 2 of
  // type 9901. That makes the payload 194 + 16 = 210 bytes.
  payload.i32(0).i64(0).i32(0).i32(0).i32(0).u16(2).i32(3).i32(120).i32(9901).i32(2);
  // Four extra bytes lie inside the frame but past the last item. Parsing must stop where the
  // layout ends, so the consumed count is 212 and leaves them out.
  const ByteVec withTail = Bytes().raw(payload.data()).raw("junk");
  int32_t used = 0;
  const auto m = Received<CMsgResPointGatherCompleteRes>(Frame(16413, withTail), kFromGameServer, &used);
  ASSERT_TRUE(m);
  EXPECT_EQ(used, static_cast<int32_t>(2 + payload.size()));
  ASSERT_EQ(m->m_listItem.size(), 2u);
  EXPECT_EQ(m->m_listItem[1].nItemType, 9901);
  EXPECT_EQ(m->m_listItem[1].nItemNum, 2);
  // Surplus bytes are accepted but missing ones are not: without its last byte the second item is
  // incomplete and the message is dropped.
  ByteVec cut = payload;
  cut.pop_back();
  EXPECT_FALSE(Received<CMsgResPointGatherCompleteRes>(Frame(16413, cut)));
}

TEST(ResPointReplies, StartAndFinishReplies) {
  // The replies in this test open with an i32, zero here, followed by the point id; the remaining
  // fields differ by message.
  const auto up = Received<CMsgResPointUpgradeRes>(Frame(16406, Bytes().i32(0).i32(4001).i64(1700005000).i32(900)));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->m_lStartUpgradTime, 1700005000);
  EXPECT_EQ(up->m_nUpgradTime, 900);

  // The i64 zero between the point id and the level has no check of its own, but it must be
  // consumed for 6 and 15 to land in their fields.
  const auto upDone =
      Received<CMsgResPointUpgradeCompleteRes>(Frame(16407, Bytes().i32(0).i32(4001).i64(0).i32(6).i32(15)));
  ASSERT_TRUE(upDone);
  EXPECT_EQ(upDone->m_nResPointLv, 6);
  EXPECT_EQ(upDone->m_nOil, 15);

  // The u16 in the middle leaves the two costs after it unaligned; reading it as four bytes would
  // spoil both.
  const auto train = Received<CMsgResPointTrainRes>(
      Frame(16408, Bytes().i32(0).i32(4001).i32(1001).i64(1700005100).i32(3600).u16(1).i32(500).i32(200)));
  ASSERT_TRUE(train);
  EXPECT_EQ(train->m_nMercenaryId, 1001);
  EXPECT_EQ(train->m_lStartTrainTime, 1700005100);
  EXPECT_EQ(train->m_nTrainTime, 3600);
  EXPECT_EQ(train->m_wDoubleExp, 1);
  EXPECT_EQ(train->m_nFood, 500);
  EXPECT_EQ(train->m_nBullets, 200);

  const auto trainDone = Received<CMsgResPointTrainCompleteRes>(
      Frame(16409, Bytes().i32(0).i32(4001).i32(1001).i64(0).i32(3600).i32(8800).i32(3)));
  ASSERT_TRUE(trainDone);
  EXPECT_EQ(trainDone->m_nMercenary, 1001);
  EXPECT_EQ(trainDone->m_nExp, 8800);
  EXPECT_EQ(trainDone->m_nOil, 3);

  const auto heal =
      Received<CMsgResPointRecoverRes>(Frame(16410, Bytes().i32(0).i32(4001).i32(1002).i64(1700005200).i32(1200)));
  ASSERT_TRUE(heal);
  EXPECT_EQ(heal->m_lStartRecoverTime, 1700005200);
  EXPECT_EQ(heal->m_nRecoverAllTime, 1200);

  const auto healDone =
      Received<CMsgResPointRecoverCompleteRes>(Frame(16411, Bytes().i32(0).i32(4001).i32(1002).i64(0).i32(300).i32(9)));
  ASSERT_TRUE(healDone);
  EXPECT_EQ(healDone->m_nHp, 300);
  EXPECT_EQ(healDone->m_nOil, 9);

  // The five ids are 1 to 5 and the people count is 7, so a swapped or skipped slot changes a
  // checked value.
  const auto gather = Received<CMsgResPointGatherRes>(
      Frame(16412, Bytes().i32(0).i32(4002).i32(1).i32(2).i32(3).i32(4).i32(5).i32(7).i64(1700005300).i32(1800)));
  ASSERT_TRUE(gather);
  EXPECT_EQ(gather->m_nMercId1, 1);
  EXPECT_EQ(gather->m_nMercId5, 5);
  EXPECT_EQ(gather->m_nPeopleNum, 7);
  EXPECT_EQ(gather->m_lStartGatherTime, 1700005300);
  EXPECT_EQ(gather->m_nGatherTime, 1800);
  // The payload ends after the second mercenary id, so the fixed layout cannot be filled and no
  // message is returned.
  EXPECT_FALSE(Received<CMsgResPointGatherRes>(Frame(16412, Bytes().i32(0).i32(4002).i32(1).i32(2))));
}

TEST(ResPointReplies, DrivePeopleAnswerIsReadByTheRequestClass) {
  // This payload has no leading result, only the count. One class serves both directions: it goes
  // out with id 23, and after parsing holds the id found in the frame.
  const auto m = Received<CMsgDrivePeople>(Frame(16415, Bytes().i32(21)));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->m_wMsgId, 16415);
  EXPECT_EQ(m->m_nPeopleCount, 21);
}

TEST(ResPointReplies, StatusChangeIs30Bytes) {
  const ByteVec payload = Bytes().i32(4003).u8(2).f32(1.5f).u8(3).i64(1700006000).i32(7200).i32(60).i32(4);
  // The sum is 4 + 1 + 4 + 1 + 8 + 4 + 4 + 4. The single bytes put the float at offset 5 and the
  // time at 10.
  ASSERT_EQ(payload.size(), 30u);
  const auto m = Received<CMsgResPointChangeStatus>(Frame(16439, payload));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->confirmRev);
  EXPECT_EQ(m->m_nResPointID, 4003);
  EXPECT_EQ(m->m_byStatus, 2);
  EXPECT_FLOAT_EQ(m->m_fFCwhenFall, 1.5f);
  EXPECT_EQ(m->m_byActivePice, 3);
  EXPECT_EQ(m->m_lSafeStartTime, 1700006000);
  EXPECT_EQ(m->m_nSafeTime, 7200);
  EXPECT_EQ(m->m_nStageGatherVal, 60);
  EXPECT_EQ(m->nResPrefer, 4);
  // Dropping the last byte cuts into the final i32, which is enough to lose the message.
  EXPECT_FALSE(Received<CMsgResPointChangeStatus>(Frame(16439, ByteVec(payload.begin(), payload.end() - 1))));
}

}  // namespace
