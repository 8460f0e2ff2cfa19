// Formation, role and administration messages, against frames written by
// hand from their layouts.
#include <gmock/gmock.h>

#include <string>

#include "net/messages/RoleMessages.h"
#include "support/CatalogueProbe.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::Received;
using mftest::Written;

Bytes Formation(int32_t first, int32_t battle, uint8_t type, uint8_t key) {
  Bytes b;
  // The third position is fixed at zero to stand for an empty slot, and the others count up from
  // first: 1001 gives 1001, 1002, 0, 1004, 1005. Six i32 values and two bytes make a 26-byte
  // record.
  b.i32(first).i32(first + 1).i32(0).i32(first + 3).i32(first + 4).i32(battle).u8(type).u8(key);
  return b;
}

TEST(RoleRequests, SetNameCarriesAStr16) {
  CMsgSetName m;
  EXPECT_EQ(Written(m), (ByteVec{8, 0, 0, 0, 25, 0, 0, 0}));  // the constructor's empty name
  // The accented letter takes two bytes, so six characters give a length of 7: the prefix counts
  // bytes, not characters. The hex escape ends at the r because that is not a hex digit; a letter
  // from a to f there would be absorbed into it.
  m.m_sName = "Ash\xC3\xA9ra";                                // 7 UTF-8 bytes
  const ByteVec f = Written(m);
  ASSERT_EQ(f.size(), 15u);
  EXPECT_EQ(mftest::ReadU16(f, 6), 7);
  EXPECT_EQ(f, (ByteVec{15, 0, 0, 0, 25, 0, 7, 0, 'A', 's', 'h', 0xC3, 0xA9, 'r', 'a'}));
}

TEST(RoleRequests, FormationsAreStoredWithoutAwaitingAReply) {
  CMsgSetFormation set;
  EXPECT_FALSE(set.needResponse);
  set.wIndex = 2;
  // Empty slots are sent as zeros in place, so the position of an id is its slot. The frame is 6 +
  // 2 + 5 * 4 = 28 bytes, which happens to equal the message id.
  set.m_Formation = {1001, 0, 1003, 0, 1005};
  EXPECT_EQ(Written(set), Frame(28, Bytes().u16(2).i32(1001).i32(0).i32(1003).i32(0).i32(1005)));
  EXPECT_EQ(Written(set).size(), 28u);

  CMsgSetCurrentFormationReq current;
  EXPECT_FALSE(current.needResponse);
  current.wIndex = 1;
  EXPECT_EQ(Written(current), (ByteVec{8, 0, 0, 0, 109, 0, 1, 0}));
}

TEST(RoleRequests, TestConsoleParametersFollowTheirCount) {
  CMsgGMReq m;
  m.wCmdType = 12;
  // With no parameters given, the count is still written as zero, so the frame is 6 + 2 + 2 bytes.
  EXPECT_EQ(Written(m), (ByteVec{10, 0, 0, 0, 122, 0, 12, 0, 0, 0}));
  m.fPrams = std::vector<float>{1.0f, -2.5f, 100.0f};
  const ByteVec f = Written(m);
  // Three four-byte floats follow the ten bytes of header, command and count, so they start at 10,
  // 14 and 18.
  ASSERT_EQ(f.size(), 22u);
  EXPECT_EQ(mftest::ReadU16(f, 8), 3);
  EXPECT_EQ(f, (ByteVec{22,   0,    0,    0,    122, 0, 12, 0, 3, 0,  //
                        0x00, 0x00, 0x80, 0x3F,                       // 1.0 at 10
                        0x00, 0x00, 0x20, 0xC0,                       // -2.5 at 14
                        0x00, 0x00, 0xC8, 0x42}));                    // 100.0 at 18
  // A list that is present but empty gives the same size as no list at all with a zero length
  // field.
  m.fPrams = std::vector<float>{};
  EXPECT_EQ(Written(m).size(), 10u);
}

TEST(RoleRequests, AbsentParametersSendTheLengthFieldWithThatManyZeros) {
  CMsgGMReq m;
  m.wCmdType = 3;
  // The length field matters only while no list has been assigned. A value of 2 is then sent as
  // the count, followed by two zero floats, so the frame stays consistent with its own count.
  m.length = 2;
  EXPECT_EQ(Written(m), Frame(122, Bytes().u16(3).u16(2).fill(8, 0)));
}

TEST(RoleRequests, BindAccountKeepsAtMost63BytesOfTheUserId) {
  CMsgBindAccountReq m;
  m.wPlatform = 6;
  const std::string seventy(70, 'g');
  m.SetPlatformUid(ByteVec(seventy.begin(), seventy.end()));
  const ByteVec f = Written(m);
  // The user id field is fixed at 64 bytes whatever the input, so the frame is 6 + 2 + 64. Of the
  // 70 bytes given, 63 are kept and the last byte of the field is the terminating zero.
  ASSERT_EQ(f.size(), 72u);
  EXPECT_EQ(f, Frame(136, Bytes().u16(6).raw(std::string(63, 'g')).u8(0)));
  // Setting a short id after a long one also shows that nothing of the earlier 63 letters remains
  // in the field.
  m.SetPlatformUid(ByteVec{'i', 'd'});
  EXPECT_EQ(Written(m), Frame(136, Bytes().u16(6).text(64, "id")));
}

TEST(RoleRequests, DeleteRoleIsABareFrame) {
  CMsgDeleteRole m;
  EXPECT_FALSE(m.needResponse);
  // The id is 0x1FFF, low byte first, and the length of 6 covers the header alone.
  EXPECT_EQ(Written(m), (ByteVec{6, 0, 0, 0, 0xFF, 0x1F}));
}

TEST(FormationPush, TwoRecordsFillTwoRowsAndKeepTheLast) {
  const ByteVec payload = Bytes().u16(2).raw(Formation(1001, 7, 1, 2).data()).raw(Formation(2001, 8, 3, 4).data());
  ASSERT_EQ(payload.size(), 2u + 2 * 26);
  const auto m = Received<CMsgFormation>(Frame(16390, payload));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->confirmRev);
  EXPECT_EQ(m->m_wCount, 2);
  // A row takes only the five positions of its record. The battle id, type and key are kept just
  // in m_Formation, which each record overwrites, so after the loop it describes the second one.
  EXPECT_THAT(m->fromation[0], ::testing::ElementsAre(1001, 1002, 0, 1004, 1005));
  EXPECT_THAT(m->fromation[1], ::testing::ElementsAre(2001, 2002, 0, 2004, 2005));
  // Rows beyond the received count stay at zero.
  EXPECT_THAT(m->fromation[2], ::testing::ElementsAre(0, 0, 0, 0, 0));
  EXPECT_EQ(m->m_Formation.nBattleID, 8);
  EXPECT_EQ(m->m_Formation.byCryptType, 3);
  EXPECT_EQ(m->m_Formation.byCryptKey, 4);
}

TEST(FormationPush, RecordsPastTheThirdAreReadButHaveNoRow) {
  Bytes payload;
  payload.u16(5);
  for (int i = 1; i <= 5; ++i) payload.raw(Formation(i * 1000, i, 0, 0).data());
  int32_t used = 0;
  // All five records must be consumed although there are three rows: 2 for the id, 2 for the count
  // and 5 * 26 for the records give 134. The third record fills the last row with 3000 first,
  // while m_Formation moves on to the fifth.
  const auto m = Received<CMsgFormation>(Frame(16390, payload), kFromGameServer, &used);
  ASSERT_TRUE(m);
  EXPECT_EQ(used, static_cast<int32_t>(2 + payload.size()));
  EXPECT_EQ(m->fromation[2][0], 3000);
  EXPECT_EQ(m->m_Formation.nPos1, 5000);
  EXPECT_EQ(m->m_Formation.nBattleID, 5);
  // A count past the records that follow drops the push.
  EXPECT_FALSE(Received<CMsgFormation>(Frame(16390, Bytes().u16(2).raw(Formation(1, 1, 1, 1).data()))));
}

TEST(RoleReplies, NameReplyHasNoResultCode) {
  int32_t used = 0;
  const auto empty = Received<CMsgSetNameRes>(Frame(16417, Bytes().u16(0)), kFromGameServer, &used);
  ASSERT_TRUE(empty);
  EXPECT_EQ(used, 4);
  // The payload is only a string, so the result is not on the wire and keeps its initial zero. An
  // empty name uses 2 id bytes and 2 length bytes.
  EXPECT_EQ(empty->m_nResult, 0);
  EXPECT_EQ(empty->m_sName, "");
  const auto named = Received<CMsgSetNameRes>(Frame(16417, Bytes().str16("Rook")));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->m_sName, "Rook");
  // The prefix claims five bytes but four follow, so the name is refused instead of being
  // shortened.
  EXPECT_FALSE(Received<CMsgSetNameRes>(Frame(16417, Bytes().u16(5).raw("Rook"))));
}

TEST(RoleReplies, DataBlockTestConsoleDeleteAndBind) {
  // The byte count follows the i32 result, and the block is copied out by that count; a count of
  // zero gives an empty block, not a failure.
  const auto data = Received<CMsgClientResponseData>(Frame(16420, Bytes().i32(1).u16(3).raw({9, 8, 7})));
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->confirmRev);
  EXPECT_EQ(data->m_nReslut, 1);
  EXPECT_EQ(data->m_szData, (ByteVec{9, 8, 7}));
  const auto noData = Received<CMsgClientResponseData>(Frame(16420, Bytes().i32(0).u16(0)));
  ASSERT_TRUE(noData);
  EXPECT_TRUE(noData->m_szData.empty());

  int32_t used = 0;
  const auto gmEmpty = Received<CMsgGMRes>(Frame(16517, Bytes().u16(0).u16(0)), kFromGameServer, &used);
  ASSERT_TRUE(gmEmpty);
  EXPECT_EQ(used, 6);
  EXPECT_TRUE(gmEmpty->fPrams.empty());
  const auto gm = Received<CMsgGMRes>(Frame(16517, Bytes().u16(0).u16(2).f32(0.5f).f32(3.0f)));
  ASSERT_TRUE(gm);
  EXPECT_THAT(gm->fPrams, ::testing::ElementsAre(0.5f, 3.0f));
  // The count promises two floats and one is present, so the reply is dropped with the first value
  // too.
  EXPECT_FALSE(Received<CMsgGMRes>(Frame(16517, Bytes().u16(0).u16(2).f32(0.5f))));

  const auto del = Received<CMsgDeleteRoleRes>(Frame(16533, Bytes().u8(4)));
  ASSERT_TRUE(del);
  EXPECT_EQ(del->byResult, 4);
  const auto bind = Received<CMsgBindAccountRes>(Frame(16536, Bytes().u8(1)));
  ASSERT_TRUE(bind);
  EXPECT_EQ(bind->byResult, 1);
  // With no payload at all, the single result byte is missing, and the parser reports failure
  // instead of a default result.
  EXPECT_FALSE(Received<CMsgBindAccountRes>(Frame(16536)));
}

}  // namespace
