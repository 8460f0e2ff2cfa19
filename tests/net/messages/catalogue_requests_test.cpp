// Requests of the battle, aircraft, oil-well, dead-tide, event, tutorial,
// radio, chat, progress, sign-in and bet messages against frames written by
// hand from their layouts: one row per case (message, field values, bytes).
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>

#include "support/CatalogueProbe.h"
#include "net/messages/BattleMessages.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/EventGuideMessages.h"
#include "net/messages/OilWellMessages.h"
#include "net/messages/PlaneMessages.h"
#include "net/messages/ProgressMessages.h"
#include "net/messages/RadioChatMessages.h"
#include "net/messages/SignNoticeMessages.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::Written;

// Each row pairs a factory for one message with the exact frame that message must produce, and a
// single parameterised test builds the message, writes it and compares the bytes and the measured
// length. Expected frames start with a 4-byte little-endian total length that counts itself, then
// a 2-byte message number, then the body, so a message without fields is 6 bytes long. Short
// frames are spelled out byte by byte, while longer ones are assembled from typed appends. Two
// plain tests at the end cover what the table does not: writing a record at a caller's position,
// and the largest bodies that still fit.
struct RequestCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  // A factory rather than a finished message: googletest copies the rows, and a unique_ptr member
  // would make them uncopyable.
  std::function<std::unique_ptr<CGameMessage>()> build;
  // The whole frame, length and message number included, not just the body.
  ByteVec expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RequestCase. It makes a failing row print its name.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// T is always given explicitly, which lets a lambda, even one taking auto&, convert to the
// std::function parameter. Without an argument the message keeps its default field values.
template <class T>
std::function<std::unique_ptr<CGameMessage>()> Make(std::function<void(T&)> fill = {}) {
  // Captured by copy because the returned factory runs long after the parameter is gone.
  return [fill] {
    auto m = std::make_unique<T>();
    // Calling an empty std::function would throw, so rows without a setter skip this step.
    if (fill) fill(*m);
    return std::unique_ptr<CGameMessage>(std::move(m));
  };
}

// Apart from the id, the fields get values that differ from one another, so two fields written in
// the wrong order change the bytes. Keep them in step with MercenaryBytes, which repeats the same
// numbers.
FightedMercenary Mercenary(int32_t id, std::vector<uint8_t> moods) {
  FightedMercenary f;
  f.m_nId = id;
  f.m_nExp = 1500;
  f.m_nHp = 0;
  f.m_nEmotionID = 12;
  f.nKillZombie = 40;
  f.nMaxShot = 9;
  f.nShotHead = 5;
  f.nUseSpecialSkill = 2;
  f.nGamblingWin = 1;
  // Deliberately unequal to the sizes of the mood lists used below (2 and 0): this goes out as its
  // own 32-bit field, while the count byte before the moods follows the list.
  f.nEmotionNum = 3;
  f.m_addedEmotion = std::move(moods);
  return f;
}

// The fixed part of a mercenary record: ten 32-bit values, 40 bytes. The caller appends the
// one-byte mood count and the moods, since those vary per record.
Bytes MercenaryBytes(int32_t id) {
  return std::move(Bytes().i32(id).i32(1500).i32(0).i32(12).i32(40).i32(9).i32(5).i32(2).i32(1).i32(3));
}

// Multi-byte numbers are little-endian throughout, and the first number of a literal frame must
// equal its size. When a body changes length, that number has to be changed along with the bytes.
std::vector<RequestCase> Cases() {
  return {
      // Battle.
      {"BattleResultEmptyIs30Bytes", Make<CMsgBattleResultReq>(),
       ByteVec{30, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"BattleResultCountsFollowTheLists", Make<CMsgBattleResultReq>([](CMsgBattleResultReq& m) {
         m.nResPointID = 101;
         // Sent as 16 bits despite the one-byte look of the value, hence i16(1) in the expected
         // body.
         m.m_byWin = 1;
         m.m_Bullets = 350;
         m.nBattlePoint = 1200;
         m.wDropCount = 2;
         m.nCallPlane = 1;
         m.m_wMonsterGroupCount = 9;  // stale: the writer takes the lists' sizes
         m.m_wMercenaryCount = 9;
         BattleMonsterResultInfo wave;
         wave.wGroupId = 3;
         // The wave is written as its group id, a 16-bit status count and then one byte per
         // status: 3, 3, then 1, 0, 1.
         wave.szMonsterStatus = {1, 0, 1};
         m.m_listMonsterInfo = {wave};
         // The second mercenary has no moods, so its record ends with a zero count byte and
         // nothing after it.
         m.m_listMercenary = {Mercenary(7, {4, 9}), Mercenary(8, {})};
       }),
       Frame(24, Bytes()
                     .i32(101)
                     .i16(1)
                     .i32(350)
                     .i32(1200)
                     .u16(2)
                     .i32(1)
                     .u16(1)
                     .u16(2)
                     .u16(3)
                     .u16(3)
                     .raw({1, 0, 1})
                     .raw(ByteVec(MercenaryBytes(7).u8(2).raw({4, 9})))
                     .raw(ByteVec(MercenaryBytes(8).u8(0))))},
      {"BattleStartIs11Bytes", Make<CMsgBattleStart>([](CMsgBattleStart& m) {
         // Written as 2, which differs from the preset 1 that the next row expects from an
         // untouched message.
         m.byType = static_cast<uint8_t>(EFightType::RESOURCE_POINT);
         m.nRespointID = 101;
       }),
       ByteVec{11, 0, 0, 0, 29, 0, 2, 101, 0, 0, 0}},
      {"BattleStartPresetsEndlessMode", Make<CMsgBattleStart>(), ByteVec{11, 0, 0, 0, 29, 0, 1, 0, 0, 0, 0}},
      {"BattleRankMy", Make<CMsgGetBattleRankMyReq>([](auto& m) { m.nResPointId = 0x01020304; }),
       ByteVec{10, 0, 0, 0, 131, 0, 4, 3, 2, 1}},
      {"BattleRankTop", Make<CMsgGetBattleRankTopReq>([](auto& m) { m.nResPointId = 5; }),
       ByteVec{10, 0, 0, 0, 132, 0, 5, 0, 0, 0}},
      // Aircraft.
      {"PlaneReportWithAndWithoutDrops", Make<CMsgClientPlaneInfo>([](CMsgClientPlaneInfo& m) {
         ClientPlaneInfo bomber;
         bomber.m_byType = 1;
         bomber.m_szStatus = {1, 0};
         ClientPlaneInfo fighter;
         fighter.m_byType = 2;
         // The plane count takes one byte but each status count takes two: 6 + 1 + (1 + 2 + 2) +
         // (1 + 2) = 15 bytes. The fighter has no statuses and still writes its zero count.
         m.m_listPlaneInfo = {bomber, fighter};
       }),
       ByteVec{15, 0, 0, 0, 34, 0, 2, 1, 0, 2, 1, 0, 2, 0, 0}},
      {"PlaneReportEmptyIs7Bytes", Make<CMsgClientPlaneInfo>(), ByteVec{7, 0, 0, 0, 34, 0, 0}},
      {"PlaneOilIs14Bytes", Make<CMsgUpdatePlaneOilReq>([](auto& m) {
         m.nPlaneId = 1;
         // 300 is 0x012C, so the low byte 0x2C comes first.
         m.nUseOil = 300;
       }),
       ByteVec{14, 0, 0, 0, 112, 0, 1, 0, 0, 0, 0x2C, 1, 0, 0}},
      {"UpgradePlane", Make<CMsgUpgradePlane>([](auto& m) { m.nId = 2; }), ByteVec{10, 0, 0, 0, 113, 0, 2, 0, 0, 0}},
      // Oil well.
      {"DigOilWell", Make<CMsgDigOilWellReq>([](auto& m) { m.m_nDepth = 200; }),
       ByteVec{10, 0, 0, 0, 30, 0, 200, 0, 0, 0}},
      {"GiveUpOilWell", Make<CMsgGiveUpOilWell>(), ByteVec{6, 0, 0, 0, 31, 0}},
      {"CompleteOilWell", Make<CMsgCompleteOilWell>(), ByteVec{6, 0, 0, 0, 32, 0}},
      {"OilWellTipsRead", Make<CMsgOilWellTipsRead>(), ByteVec{6, 0, 0, 0, 33, 0}},
      // Dead tide and endless mode.
      {"MapFallByDeadTide", Make<CMsgMapFallByDeadTide>([](auto& m) { m.m_nResPointID = 1003; }),
       ByteVec{10, 0, 0, 0, 36, 0, 0xEB, 3, 0, 0}},
      {"DeadTideDone", Make<CMsgDeadTideDone>(), ByteVec{6, 0, 0, 0, 37, 0}},
      {"DeadTideSetRefuge", Make<CMsgDeadTideSetRefuge>([](auto& m) { m.m_nResPointID = -1; }),
       ByteVec{10, 0, 0, 0, 38, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"DeadTideTest", Make<CMsgDeadTideTest>(), ByteVec{6, 0, 0, 0, 39, 0}},
      {"DeadTideTestFastShow", Make<CMsgDeadTideTestFastShow>(), ByteVec{6, 0, 0, 0, 40, 0}},
      {"DeadTideGetState", Make<CMsgDeadTideGetState>(), ByteVec{6, 0, 0, 0, 41, 0}},
      {"UnlimitedReset", Make<CMsgUnlimitedModeReset>([](auto& m) { m.m_nResPointID = 7; }),
       ByteVec{10, 0, 0, 0, 48, 0, 7, 0, 0, 0}},
      // Events, tutorial, map pieces.
      {"ActiveMapPiece", Make<CMsgActiveMapPiece>([](auto& m) { m.m_pieceId = 0x0BB9; }),
       ByteVec{8, 0, 0, 0, 35, 0, 0xB9, 0x0B}},
      {"ActiveMapPieceReqKeeps16Bits", Make<CMsgActiveMapPieceReq>([](auto& m) { m.m_nID = 0x12345; }),
       ByteVec{8, 0, 0, 0, 35, 0, 0x45, 0x23}},
      {"HandleRandomEvent", Make<CMsgHandleRandomEvent>([](auto& m) {
         // Both fields go out as 16 bits; 2001 is 0x07D1, giving 0xD1, 7.
         m.eventId = 2001;
         m.optionIndex = 2;
       }),
       ByteVec{12, 0, 0, 0, 53, 0, 0xD1, 7, 0, 0, 2, 0}},
      {"GuideMain", Make<CMsgUpdateGuideMainReq>([](auto& m) { m.m_wID = 14; }), ByteVec{8, 0, 0, 0, 64, 0, 14, 0}},
      {"GuideSub", Make<CMsgUpdateGuideSubReq>([](auto& m) { m.m_wID = 3; }), ByteVec{8, 0, 0, 0, 65, 0, 3, 0}},
      // Radio and chat.
      {"RadioReadMessage7", Make<CMsgUpdateRadio>([](auto& m) {
         m.byUpdateType = 1;
         m.id = 7;
       }),
       ByteVec{11, 0, 0, 0, 85, 0, 1, 7, 0, 0, 0}},
      {"RadioMuteKind", Make<CMsgIgnoreRadio>([](auto& m) {
         // The flag is not sent as 1 or 0: true becomes 1 and false becomes 2, as the next row
         // shows.
         m.bIngnore = true;
         m.wType = 4;
       }),
       ByteVec{9, 0, 0, 0, 86, 0, 1, 4, 0}},
      {"RadioUnmuteKind", Make<CMsgIgnoreRadio>([](auto& m) {
         m.bIngnore = false;
         m.wType = 0x0102;
       }),
       ByteVec{9, 0, 0, 0, 86, 0, 2, 2, 1}},
      {"PrivateLine", Make<CMsgChatP2PReq>([](auto& m) {
         m.ddRoleId = 0x0807060504030201ULL;
         // The length prefix counts UTF-8 bytes, not characters: three ASCII bytes plus a
         // three-byte symbol make 6, and the frame is 6 + 8 + 2 + 6 = 22.
         m.strChatInfo = "hi \xE2\x98\x83";
       }),
       ByteVec{22, 0, 0, 0, 128, 0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 0, 'h', 'i', ' ', 0xE2, 0x98, 0x83}},
      {"PrivateLineEmpty", Make<CMsgChatP2PReq>(), ByteVec{16, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"ChatRecord", Make<CMsgChatRecordReq>(), ByteVec{6, 0, 0, 0, 130, 0}},
      {"GroupLine", Make<CMsgChatMilitaryAction>([](auto& m) { m.strChatInfo = "go"; }),
       ByteVec{10, 0, 0, 0, 0x03, 0xD4, 2, 0, 'g', 'o'}},
      // Achievements, rankings, handbook, military action.
      {"AchievementReward", Make<CMsgAchievementGetReward>([](auto& m) { m.nAchievementId = 301; }),
       ByteVec{10, 0, 0, 0, 90, 0, 0x2D, 1, 0, 0}},
      {"AchievementKind3Value250", Make<CMsgAchievementUpdate>([](auto& m) {
         m.wAchievementType = 3;
         m.nValue = 250;
       }),
       ByteVec{12, 0, 0, 0, 91, 0, 3, 0, 250, 0, 0, 0}},
      {"RankReq", Make<CMsgRankReq>([](auto& m) {
         m.byType = 2;
         m.byGetType = static_cast<uint8_t>(RankArrangeType::OrderArrange);
       }),
       ByteVec{8, 0, 0, 0, 96, 0, 2, 1}},
      {"UnlockZombiesEmptyIs8Bytes", Make<CMsgUnlockZombieManual>(), ByteVec{8, 0, 0, 0, 106, 0, 0, 0}},
      {"UnlockZombies", Make<CMsgUnlockZombieManual>([](auto& m) {
         m.wCount = 0;  // stale: written from the list
         // 70001 is 0x00011171, which needs more than 16 bits and so shows that ids are written as
         // 32-bit values.
         m.nZombiedIds = {70001, 3};
       }),
       ByteVec{16, 0, 0, 0, 106, 0, 2, 0, 0x71, 0x11, 1, 0, 3, 0, 0, 0}},
      {"MilitaryActionSign", Make<CMsgMilitaryActApply>(), ByteVec{6, 0, 0, 0, 117, 0}},
      {"MilitaryActionGroup", Make<CMsgGetMAGroupInfo>(), ByteVec{6, 0, 0, 0, 118, 0}},
      {"MilitaryActionReward", Make<CMsgGetMAReward>(), ByteVec{6, 0, 0, 0, 119, 0}},
      {"ReadZombieManual", Make<CMsgC2GSReadZombieManual>(), ByteVec{6, 0, 0, 0, 138, 0}},
      // Sign-in and bets.
      {"BetNoMercenaryIs16Bytes", Make<CMsgGamblingMoney>([](auto& m) { m.llPlayerMoney = 5000; }),
       ByteVec{16, 0, 0, 0, 80, 0, 0x88, 0x13, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"BetTwoMercenaries", Make<CMsgGamblingMoney>([](auto& m) {
         m.llPlayerMoney = -1;
         // The second amount is 2 to the power 32; cut to 32 bits it would become 0, so this row
         // pins the 64-bit width.
         m.m_ListMercenaryMoney = {{11, 300}, {12, 0x100000000LL}};
       }),
       Frame(80, Bytes().i64(-1).u16(2).i32(11).i64(300).i32(12).i64(0x100000000LL))},
      {"SignToday", Make<MsgSignReq>(), ByteVec{6, 0, 0, 0, 139, 0}},
      {"SignThirdDay", Make<MsgSignMissingReq>([](auto& m) { m.byDay = 3; }), ByteVec{7, 0, 0, 0, 140, 0, 3}},
  };
}

class CatalogueRequest : public ::testing::TestWithParam<RequestCase> {};

// Both checks use EXPECT, so one run reports wrong bytes and a wrong measured length together.
TEST_P(CatalogueRequest, WritesTheHandMadeFrame) {
  const auto m = GetParam().build();
  const ByteVec f = Written(*m);
  EXPECT_EQ(f, GetParam().expected);
  // Measure must agree with what is really written, since the length is worked out separately from
  // the comparison above.
  EXPECT_EQ(m->Measure().length, static_cast<int32_t>(GetParam().expected.size()));
}

// The name generator replaces googletest's default numeric suffixes, so adding a row does not
// rename the others.
INSTANTIATE_TEST_SUITE_P(Frames, CatalogueRequest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RequestCase>& i) { return std::string(i.param.name); });

// A record starts at the given position and moves it past its last byte: 1 type byte, 2 count
// bytes and 3 statuses take it from 7 to 13. If the record does not fit, the result is -1 and the
// position stays put.
TEST(CatalogueRequests, PlaneRecordsWriteAtASharedPosition) {
  ClientPlaneInfo p;
  p.m_byType = 2;
  p.m_szStatus = {1, 1, 0};
  // The filler value occurs nowhere in the expected record, so a byte left unwritten would show.
  ByteVec buf(16, 0xEE);
  int32_t pos = 7;
  EXPECT_EQ(p.GetPacketBytes(buf, pos), 13);
  EXPECT_EQ(pos, 13);
  EXPECT_EQ(ByteVec(buf.begin() + 7, buf.begin() + 13), (ByteVec{2, 0, 3, 1, 1, 0}));
  int32_t late = 12;  // 6 bytes do not fit in the 4 left
  EXPECT_EQ(p.GetPacketBytes(buf, late), -1);
  EXPECT_EQ(late, 12);
}

// Each limit is tried at the last size that fits and then at one element more. The fixed parts are
// 6 + 8 + 2 = 16 bytes for the private line and 6 + 2 = 8 for the group line, which leaves 8,176
// and 8,184 for text.
TEST(CatalogueRequests, LongTextsStopAtTheSendBuffer) {
  // 8,192-byte send buffer: 8,176 text bytes for 128, 8,184 for 54275.
  CMsgChatP2PReq line;
  line.strChatInfo.assign(8176, 'a');
  EXPECT_EQ(Written(line).size(), 8192u);
  line.strChatInfo.push_back('a');
  // Exactly the send buffer's size and shared by all three overflow checks, which look only at the
  // returned error.
  ByteVec buf(8192);
  EXPECT_EQ(line.WriteFrame(buf).error, WireError::Overflow);
  CMsgChatMilitaryAction group;
  group.strChatInfo.assign(8184, 'b');
  EXPECT_EQ(Written(group).size(), 8192u);
  group.strChatInfo.push_back('b');
  EXPECT_EQ(group.WriteFrame(buf).error, WireError::Overflow);
  // 106 holds at most 2,046 ids.
  CMsgUnlockZombieManual ids;
  // 6 + 2 + 2046 * 4 = 8192, so the frame is exactly full and one more id would need 8,196 bytes.
  ids.nZombiedIds.assign(2046, 1);
  EXPECT_EQ(Written(ids).size(), 8192u);
  ids.nZombiedIds.push_back(1);
  EXPECT_EQ(ids.WriteFrame(buf).error, WireError::Overflow);
}

}  // namespace
