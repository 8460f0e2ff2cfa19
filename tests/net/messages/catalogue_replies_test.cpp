// Replies and pushes of the battle, aircraft, oil-well, dead-tide, event,
// tutorial, radio, chat, progress, sign-in and notice messages, parsed from
// server frames written by hand. Every case is also cut at every byte inside
// its layout, which must drop the message.
#include <gmock/gmock.h>

#include <bit>
#include <functional>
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
using ::testing::ElementsAre;

// Runs a table of server frames through the message catalogue. Cases() pairs each frame with its
// sender and a typed check, and the CatalogueReply tests put every entry through the same steps:
// parse it, cut it short, and add bytes behind it. mftest::Parsed links the two sides: it takes
// the id from the frame, has the catalogue create the class for that id and sender, and gives null
// when parsing fails. The separate tests at the end cover what the table does not, such as counts
// that promise more than the frame holds, very long lists, and a record reader used on its own.
struct ReplyCase {
  // Becomes the test's name, so it must be unique in the table and made of letters, digits or
  // underscores.
  const char* name;
  MsgSender from;
  // The whole frame: 4 bytes of length, 2 of id, and the payload from offset 6.
  ByteVec frame;
  std::function<void(CGameMessage&)> check;
  // Set for messages that read nothing but their id. The number of bytes consumed is then not
  // compared, and a cut frame is expected to parse instead of being dropped.
  bool trailing = false;  // the frame carries bytes after the layout
};

// Found by GoogleTest through the argument's type, so a failing case prints its name instead of
// the raw bytes of the struct.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// Turns a check of one message class into a check of the base class, so that all cases fit one
// table. T has to be written out at the call, as it cannot be deduced from a lambda. On a wrong
// class the ASSERT leaves the wrapper before the check could use a null pointer.
template <class T>
std::function<void(CGameMessage&)> Expect(std::function<void(T&)> check) {
  return [check](CGameMessage& m) {
    T* t = dynamic_cast<T*>(&m);
    ASSERT_NE(t, nullptr) << "wrong class";
    check(*t);
  };
}

constexpr MsgSender GS = kFromGameServer;
constexpr MsgSender CS = kFromChatServer;

// A name field has a fixed 64 bytes on the wire: the text, then NULs up to the end.
ByteVec Name(std::string_view s) { return Bytes().text(64, s).data(); }

// A TableOilWell in its full layout with two layers.
Bytes OilWellFull() {
  // The chained calls yield a reference, so the finished builder is moved out of the temporary.
  // The record is 54 bytes, 50 fixed and 2 for each layer, and neighbouring fields differ so that
  // a swapped pair shows up.
  return std::move(Bytes()
                       .u8(1)
                       .u8(2)
                       .u8(3)
                       .u8(4)
                       .i32(250)
                       .i32(400)
                       .i32(11)
                       .i32(12)
                       .i32(13)
                       .i32(90)
                       .i64(0x1'0000'0001LL)
                       .i32(5000)
                       .f32(1.5f)
                       .f32(-2.25f)
                       .u16(2)
                       .u16(30)
                       .u16(0x8001));
}

// A payload must follow its layout to the byte, because the tests compare the bytes consumed with
// the frame's size. A new message needs a line here and no new test. Lists are usually tried both
// filled and empty, since an empty one must still consume its count.
std::vector<ReplyCase> Cases() {
  return {
      // ---- Battle ----
      {"BattleResultRes", GS, Frame(16416, Bytes().i32(0).i32(101).u8(3).i64(1700000000).i32(3600).i32(77)),
       Expect<CMsgBattleResultRes>([](auto& m) {
         // The payload opens with an i32 of 0 that no check reads. It still counts: without it,
         // 101 would be taken for that field and everything behind it would shift by 4 bytes.
         EXPECT_EQ(m.m_nRespointID, 101);
         EXPECT_EQ(m.m_byStatus, 3);
         EXPECT_EQ(m.m_tmSafeStartTime, 1700000000);
         EXPECT_EQ(m.m_nSafeTime, 3600);
         EXPECT_EQ(m.m_nStageGatherVal, 77);
       })},
      {"BattleStartRes", GS, Frame(16426, Bytes().i32(0xFFFF)),
       Expect<CMsgBattleStartRes>([](auto& m) { EXPECT_EQ(m.m_nResult, 0xFFFF); })},
      {"WavePlanEmpty", GS, Frame(16437, Bytes().u16(0).u16(0)), Expect<CMsgBattleMonsterInfo>([](auto& m) {
         // Both counts are sent even when there is nothing to count, so the smallest wave plan has
         // a payload of 4 bytes.
         EXPECT_TRUE(m.m_listBattleGroupMonsterInfo.empty());
         EXPECT_TRUE(m.Hero1008Drops.empty());
       })},
      {"WavePlanTwoWavesAndDrops", GS,
       Frame(16437, Bytes()
                        .u16(2)
                        .u16(2)
                        // wave 1: two spawns, the first with no drops (14 bytes)
                        .u16(1)
                        .u16(500)
                        .u16(2)
                        .u16(0)
                        .u16(100)
                        .i32(3001)
                        .f32(0.5f)
                        .u8(2)
                        .u8(0)
                        .u16(1)
                        .u16(200)
                        .i32(3002)
                        .f32(1.0f)
                        .u8(1)
                        .u8(2)
                        .i32(1)
                        .i32(50)
                        .i32(2001)
                        .i32(1)
                        // wave 2: no spawns
                        .u16(2)
                        .u16(0)
                        .u16(0)
                        // hero 1008 drop lists: one item, then none
                        .u16(1)
                        .i32(4)
                        .i32(30)
                        .u16(0)),
       Expect<CMsgBattleMonsterInfo>([](auto& m) {
         // Three lists are nested here: waves hold spawns and spawns hold items. Each one starts
         // directly after the one before, so a single misread count spoils everything behind it.
         EXPECT_EQ(m.m_wGroupCount, 2);
         ASSERT_EQ(m.m_listBattleGroupMonsterInfo.size(), 2u);
         const auto& w = m.m_listBattleGroupMonsterInfo[0];
         EXPECT_EQ(w.wPreTime, 500);
         ASSERT_EQ(w.listMonster.size(), 2u);
         EXPECT_EQ(w.listMonster[0].nMonsterId, 3001);
         EXPECT_TRUE(w.listMonster[0].listItem.empty());
         // The first spawn has no drops and ends after 14 bytes. Reading number 1 here shows that
         // the second was started at the right place.
         EXPECT_EQ(w.listMonster[1].wNo, 1);
         EXPECT_EQ(w.listMonster[1].fXPos, 1.0f);
         EXPECT_EQ(w.listMonster[1].byLine, 1);
         ASSERT_EQ(w.listMonster[1].listItem.size(), 2u);
         // An item is an i32 type followed by an i32 amount, so the pairs are 1 with 50 and 2001
         // with 1. They make this spawn 14 + 16 = 30 bytes long.
         EXPECT_EQ(w.listMonster[1].listItem[1].nItemType, 2001);
         // Reached correctly only if the first wave's spawns and items were consumed exactly.
         EXPECT_EQ(m.m_listBattleGroupMonsterInfo[1].wGroup, 2);
         EXPECT_TRUE(m.m_listBattleGroupMonsterInfo[1].listMonster.empty());
         // The number of these lists is the second u16 of the payload, although the lists
         // themselves come after the last wave. Each has a u16 item count, while the drops of a
         // spawn are counted by a u8.
         ASSERT_EQ(m.Hero1008Drops.size(), 2u);
         ASSERT_EQ(m.Hero1008Drops[0].size(), 1u);
         EXPECT_EQ(m.Hero1008Drops[0][0].nItemNum, 30);
         EXPECT_TRUE(m.Hero1008Drops[1].empty());
       })},
      {"BattleRankMy", GS, Frame(16530, Bytes().i32(900).i32(4).i32(2000).raw(Name("top"))),
       Expect<CMsgBattleRankMyRes>([](auto& m) {
         EXPECT_EQ(m.nMyBestScore, 900);
         EXPECT_EQ(m.nMyBestRank, 4);
         EXPECT_EQ(m.nBestScore, 2000);
         // The field is 64 bytes long but the text stops at its first NUL. The next case fills the
         // field without a NUL and gets the full 64 characters.
         EXPECT_EQ(m.nBestName, "top");
       })},
      {"BattleRankMyNameWithoutNulIsWhole", GS, Frame(16530, Bytes().i32(0).i32(0).i32(0).fill(64, 'z')),
       Expect<CMsgBattleRankMyRes>([](auto& m) { EXPECT_EQ(m.nBestName, std::string(64, 'z')); })},
      {"BattleRankTop", GS,
       Frame(16531, Bytes().u16(2).u64(77).raw(Name("ann")).i32(990).i32(1).u64(78).raw(Name("")).i32(5).i32(2)),
       Expect<CMsgBattleRankTopRes>([](auto& m) {
         EXPECT_EQ(m.mCount, 2);
         ASSERT_EQ(m.rankInfoList.size(), 2u);
         EXPECT_EQ(m.rankInfoList[0].roleId, 77u);
         EXPECT_EQ(m.rankInfoList[0].roleName, "ann");
         EXPECT_EQ(m.rankInfoList[0].rankPoint, 990);
         // An empty name still takes its 64 bytes; a reader that skipped them would get the rank
         // below wrong.
         EXPECT_EQ(m.rankInfoList[1].roleName, "");
         EXPECT_EQ(m.rankInfoList[1].rank, 2);
       })},
      {"BattleRankTopEmpty", GS, Frame(16531, Bytes().u16(0)),
       Expect<CMsgBattleRankTopRes>([](auto& m) { EXPECT_TRUE(m.rankInfoList.empty()); })},
      {"RefreshBattleRank", GS, Frame(16532, Bytes().i32(3)),
       Expect<CMsgRefreshBattleRank>([](auto& m) { EXPECT_EQ(m.nMyBestRank, 3); })},
      // ---- Aircraft ----
      {"SupportPlanesEmpty", GS, Frame(16438, Bytes().u8(0)),
       Expect<CMsgServerPlaneInfo>([](auto& m) { EXPECT_TRUE(m.m_listPlaneInfo.empty()); })},
      {"SupportPlanes", GS,
       Frame(16438, Bytes()
                        .u8(2)
                        .u8(0)
                        .u8(1)
                        .u8(2)
                        .u8(0)
                        .u8(2)
                        .u16(1001)
                        .u8(3)
                        .u16(4)
                        .u8(1)
                        .u8(1)
                        .u8(0)  // a drop without items: 2 bytes
                        .u8(2)
                        .u8(0)
                        .u8(0)),  // an aircraft without drops: 3 bytes
       Expect<CMsgServerPlaneInfo>([](auto& m) {
         // An aircraft is 3 bytes plus its drops, a drop is 2 bytes plus its items, and an item is
         // 3 bytes. The counts on every level are single bytes.
         ASSERT_EQ(m.m_listPlaneInfo.size(), 2u);
         const auto& p = m.m_listPlaneInfo[0];
         EXPECT_EQ(p.m_byUseSignalBomb, 1);
         ASSERT_EQ(p.m_listRewardInfo.size(), 2u);
         ASSERT_EQ(p.m_listRewardInfo[0].m_listItem.size(), 2u);
         // Types are 16 bits and amounts 8, so 1001 and 3 together take 3 bytes.
         EXPECT_EQ(p.m_listRewardInfo[0].m_listItem[0].wItemType, 1001);
         EXPECT_EQ(p.m_listRewardInfo[0].m_listItem[0].byItemCount, 3);
         EXPECT_EQ(p.m_listRewardInfo[1].m_byStatus, 1);
         EXPECT_TRUE(p.m_listRewardInfo[1].m_listItem.empty());
         // The second aircraft comes right after a drop without items, so its type 2 is read
         // correctly only if that drop consumed exactly 2 bytes.
         EXPECT_EQ(m.m_listPlaneInfo[1].m_byType, static_cast<uint8_t>(EPlaneType::Fighter));
         EXPECT_TRUE(m.m_listPlaneInfo[1].m_listRewardInfo.empty());
       })},
      {"FightPlanes", GS, Frame(16499, Bytes().u16(2).i32(1).u16(3).i32(500).i32(2).u16(1).i32(100)),
       Expect<CMsgFightPlanetInfo>([](auto& m) {
         ASSERT_EQ(m.m_listItem.size(), 2u);
         EXPECT_EQ(m.m_listItem[0].wLevel, 3);
         EXPECT_EQ(m.m_listItem[0].nOil, 500);
         // A record is 4 + 2 + 4 = 10 bytes without padding, so the second id starts at byte 12 of
         // the payload, behind the u16 count.
         EXPECT_EQ(m.m_listItem[1].nId, 2);
       })},
      {"FightPlanesEmpty", GS, Frame(16499, Bytes().u16(0)),
       Expect<CMsgFightPlanetInfo>([](auto& m) { EXPECT_TRUE(m.m_listItem.empty()); })},
      {"UpgradePlaneResIs16Bits", GS, Frame(16500, Bytes().u16(0x0102)),
       Expect<CMsgUpgradePlanRes>([](auto& m) { EXPECT_EQ(m.wResult, 0x0102); })},
      // ---- Oil well ----
      {"OilWellFreshNoOil", GS, Frame(16428, Bytes().i32(300).u16(0x8000)), Expect<CMsgOilWellFresh>([](auto& m) {
         EXPECT_EQ(m.m_nDepth, 300);
         // The value 0x8000, with the top bit set, stands for a layer without oil. The next case
         // shows that 25 counts as oil.
         EXPECT_FALSE(OilWellLayerHasOil(m.m_wOil));
       })},
      {"OilWellFreshOil", GS, Frame(16428, Bytes().i32(400).u16(25)),
       Expect<CMsgOilWellFresh>([](auto& m) { EXPECT_TRUE(OilWellLayerHasOil(m.m_wOil)); })},
      {"DigOilWellResTimeBeyond32Bits", GS, Frame(16429, Bytes().i32(0).i32(200).i32(880).i64(0x2'0000'0005LL).i32(90)),
       Expect<CMsgDigOilWellRes>([](auto& m) {
         EXPECT_EQ(m.m_nDepth, 200);
         EXPECT_EQ(m.m_nCurrentFood, 880);
         // Needs more than 32 bits: cut down to the low half it would read as 5.
         EXPECT_EQ(m.m_tmStartDigTime, 0x2'0000'0005LL);
         EXPECT_EQ(m.m_nExploitTime, 90);
       })},
      {"GiveUpOilWellResIgnoresPayload", GS, Frame(16430, Bytes().i32(0).u8(9)),
       Expect<CMsgGiveUpOilWell>([](auto& m) { EXPECT_EQ(m.m_wMsgId, 16430); }), true},
      {"CompleteOilWellRes", GS, Frame(16431, Bytes().i32(0).i32(40).u16(2).i32(100).u16(5).i32(200).u16(0)),
       Expect<CMsgCompleteOilWellRes>([](auto& m) {
         EXPECT_EQ(m.m_nOil, 40);
         ASSERT_EQ(m.m_RecoredList.size(), 2u);
         // A layer is an i32 depth and a u16 amount, so 100 with 5 comes first and 200 with 0
         // second.
         EXPECT_EQ(m.m_RecoredList[0].wOil, 5);
         EXPECT_EQ(m.m_RecoredList[1].nDepth, 200);
       })},
      {"CompleteOilWellResNoLayers", GS, Frame(16431, Bytes().i32(0).i32(40).u16(0)),
       Expect<CMsgCompleteOilWellRes>([](auto& m) { EXPECT_TRUE(m.m_RecoredList.empty()); })},
      {"OilWellTipsTakesItsId", GS, Frame(16433, Bytes().u8(6)), Expect<CMsgOilWellTips>([](auto& m) {
         EXPECT_EQ(m.m_wMsgId, 16433);
         EXPECT_EQ(m.m_byTipsID, 6);
       })},
      {"OilWellInfoFull", GS, Frame(16434, Bytes().u16(1).raw(ByteVec(OilWellFull()))),
       Expect<CMsgOilWellInfo>([](auto& m) {
         const TableOilWell& w = m.m_tblOilWell;
         // The last of the four single bytes that open the record. A u16 of 1 stands before the
         // record and is not part of it.
         EXPECT_EQ(w.byOilWellTip, 4);
         EXPECT_EQ(w.nCurDepth, 250);
         EXPECT_EQ(w.nDestDepth, 400);
         // The sixth i32. The three before it carry 11, 12 and 13, so reading one field too early
         // or too late would give another number.
         EXPECT_EQ(w.nExploitTime, 90);
         // Above 32 bits on purpose; a narrow read would give 1.
         EXPECT_EQ(w.tmStartTime, 0x1'0000'0001LL);
         EXPECT_EQ(w.nMaxTotalOil, 5000);
         EXPECT_EQ(w.pos.x, 1.5f);
         EXPECT_EQ(w.pos.y, -2.25f);
         // Layers are kept as sent: 0x8001 still has its top bit, so whoever uses the list has to
         // test for it.
         EXPECT_THAT(w.listRecored, ElementsAre(30, 0x8001));
       })},
      {"OilWellInfoNoLayersIs52Bytes", GS,
       Frame(16434, Bytes().u16(1).u8(1).u8(0).u8(0).u8(0).fill(24, 0).i64(0).i32(0).f32(0).f32(0).u16(0)),
       Expect<CMsgOilWellInfo>([](auto& m) {
         // 2 for the leading u16, 4 single bytes, 24 for six i32, 8 for the time, 4 + 4 + 4 for
         // the total and the position, and 2 for the empty count make 52.
         EXPECT_EQ(m.m_tblOilWell.byStatus, 1);
         EXPECT_TRUE(m.m_tblOilWell.listRecored.empty());
       })},
      {"FreshOilWellShortLayout", GS,
       Frame(16443, Bytes().u8(1).u8(0).u8(0).u8(2).i32(100).i32(300).fill(16, 0).i64(42).u16(1).u16(7)),
       Expect<CMsgFreshOilWell>([](auto& m) {
         // Fills the same TableOilWell from a shorter layout. There is no u16 in front, and the
         // layer count follows the start time directly, so the total oil and the position do not
         // come with this message.
         EXPECT_EQ(m.m_tblOilWell.byOilWellTip, 2);
         EXPECT_EQ(m.m_tblOilWell.nDestDepth, 300);
         EXPECT_EQ(m.m_tblOilWell.tmStartTime, 42);
         EXPECT_THAT(m.m_tblOilWell.listRecored, ElementsAre(7));
       })},
      {"FreshOilWellStatus", GS, Frame(16445, Bytes().u8(1).f32(10.5f).f32(20.0f)),
       Expect<CMsgFreshOilWellStatus>([](auto& m) {
         EXPECT_EQ(m.m_byStatus, 1);
         EXPECT_EQ(m.m_pos.x, 10.5f);
         EXPECT_EQ(m.m_pos.y, 20.0f);
       })},
      // ---- Dead tide and endless mode ----
      {"DeadTideInfoSkipsItsFirstU16", GS, Frame(16435, Bytes().u16(0xBEEF).u8(2).u8(30).u16(600).i64(99).i32(1003)),
       Expect<CMsgDeadTideInfo>([](auto& m) {
         // The leading u16 is read past and kept nowhere that is checked; 0xBEEF is there to be
         // noticed if it leaks into the status, which must be 2.
         EXPECT_EQ(m.m_tblDeadTide.byStatus, DEAD_TIDE_STATUS_SAFE);
         EXPECT_EQ(m.m_tblDeadTide.bySafeTime, 30);
         EXPECT_EQ(m.m_tblDeadTide.wWarningTime, 600);
         EXPECT_EQ(m.m_tblDeadTide.tmBase, 99);
         EXPECT_EQ(m.m_tblDeadTide.nRefugeId, 1003);
       })},
      {"UnlimitedModeFactorBits", GS,
       Frame(16436, Bytes()
                        .u16(1)
                        .i32(5)
                        .i32(6)
                        .i32(7)
                        .i32(8)
                        .i32(9)
                        .u32(std::bit_cast<uint32_t>(1.5f))
                        .i64(1000)
                        .i32(60)
                        .i32(2)),
       Expect<CMsgUnlimitedMode>([](auto& m) {
         EXPECT_EQ(m.m_wCount, 1);
         EXPECT_EQ(m.m_tblUnlimitedMode.nBestKill, 7);
         // The factor travels as the bit pattern of a float inside a 32-bit integer, and
         // StrengthFactor turns the bits back. A numeric conversion would give about 1.07 billion
         // for 1.5.
         EXPECT_EQ(m.m_tblUnlimitedMode.StrengthFactor(), 1.5f);
         EXPECT_EQ(m.m_tblUnlimitedMode.tmStartSafeTime, 1000);
         EXPECT_EQ(m.m_tblUnlimitedMode.nVictoryCount, 2);
       })},
      {"FreshUnlimitedModeFactor", GS,
       Frame(16442, Bytes().i32(5).i32(6).i32(7).i32(8).i32(9).f32(1.5f).i64(1000).i32(60).i32(2)),
       Expect<CMsgFreshUnlimitedMode>([](auto& m) {
         // Carries the fields of 16436 in the same order but without the count in front. The
         // factor is read directly as a float here, and its bytes on the wire are the same.
         EXPECT_EQ(m.m_nPrePlayerKill, 8);
         EXPECT_EQ(m.m_fParam, 1.5f);
         EXPECT_EQ(m.m_lStartSafeTime, 1000);
         EXPECT_EQ(m.m_nSafeTime, 60);
       })},
      {"FreshDeadTideEmptyPathIs19Bytes", GS, Frame(16444, Bytes().u8(4).i32(1800).i64(1700000000).i32(1003).u16(0)),
       Expect<CMsgFreshDeadTide>([](auto& m) {
         EXPECT_EQ(m.m_byStatus, DEAD_TIDE_STATUS_DO);
         // Sent as 4 bytes, whatever the name suggests. The next case uses 100000, which a 16-bit
         // field could not hold.
         EXPECT_EQ(m.m_wKeepTime, 1800);
         EXPECT_EQ(m.m_lBase, 1700000000);
         EXPECT_EQ(m.m_nRefugeId, 1003);
         // A path without points still sends its u16 count, and 1 + 4 + 8 + 4 + 2 gives the 19
         // bytes.
         EXPECT_TRUE(m.m_listPath.empty());
       })},
      {"FreshDeadTidePath", GS,
       Frame(16444, Bytes().u8(3).i32(100000).i64(5).i32(1).u16(2).f32(1).f32(2).f32(3).f32(4)),
       Expect<CMsgFreshDeadTide>([](auto& m) {
         EXPECT_EQ(m.m_wKeepTime, 100000);
         ASSERT_EQ(m.m_listPath.size(), 2u);
         // Points are pairs of floats, x before y, so the second one holds 3 and 4.
         EXPECT_EQ(m.m_listPath[1].x, 3.0f);
         EXPECT_EQ(m.m_listPath[1].y, 4.0f);
       })},
      {"DeadTideDrops", GS, Frame(16446, Bytes().u16(1).i32(9901).i32(-3)), Expect<CMsgFreshDeadTideItems>([](auto& m) {
         ASSERT_EQ(m.m_listItem.size(), 1u);
         EXPECT_EQ(m.m_listItem[0].nItemType, 9901);
         // Amounts are signed and a negative one is passed on unchanged.
         EXPECT_EQ(m.m_listItem[0].nItemNum, -3);
       })},
      {"DeadTideNoDrops", GS, Frame(16446, Bytes().u16(0)),
       Expect<CMsgFreshDeadTideItems>([](auto& m) { EXPECT_TRUE(m.m_listItem.empty()); })},
      {"RefugeWillNotFall", GS, Frame(16447, Bytes().u8(0)),
       Expect<CMsgDeadTideSetRefugeRes>([](auto& m) { EXPECT_FALSE(m.willFall); })},
      {"RefugeWillFall", GS, Frame(16447, Bytes().u8(7)),
       Expect<CMsgDeadTideSetRefugeRes>([](auto& m) { EXPECT_TRUE(m.willFall); })},
      // ---- Events, tutorial, map pieces ----
      {"MapPieceRes", GS, Frame(16441, Bytes().u16(0x0305).u16(12)), Expect<CMsgActiveMapPieceRes>([](auto& m) {
         // Two bytes packed into a u16: 0x0305 has 5 in its low byte.
         EXPECT_EQ(m.m_wLocation & 0xFF, 5);
         EXPECT_EQ(m.m_wPieceCount, 12);
       })},
      {"RandomEvents", GS, Frame(16453, Bytes().u16(2).i32(2001).u8(1).f32(5).f32(6).i32(2002).u8(2).f32(0).f32(0)),
       Expect<CMsgFreshRandomEvent>([](auto& m) {
         ASSERT_EQ(m.eventInfo.size(), 2u);
         EXPECT_EQ(m.eventInfo[0].nEventId, 2001);
         // An event is 4 + 1 + 4 + 4 = 13 bytes, the single byte coming before the two floats.
         EXPECT_EQ(m.eventInfo[0].ptEventLocation.y, 6.0f);
         EXPECT_EQ(m.eventInfo[1].byFreshType, 2);
       })},
      {"RandomEventsNone", GS, Frame(16453, Bytes().u16(0)),
       Expect<CMsgFreshRandomEvent>([](auto& m) { EXPECT_TRUE(m.eventInfo.empty()); })},
      {"RandomEventNode", GS, Frame(16454, Bytes().u16(12).u16(3).u16(1).u16(2).u16(4)),
       Expect<CMsgHandleRandomEventRes>([](auto& m) {
         EXPECT_EQ(m.m_wNodeId, 12);
         // The u16 after the node id counts the options, and each option is a u16 as well.
         EXPECT_THAT(m.optionIds, ElementsAre(1, 2, 4));
       })},
      {"RandomEventNodeWithoutOptions", GS, Frame(16454, Bytes().u16(12).u16(0)),
       Expect<CMsgHandleRandomEventRes>([](auto& m) { EXPECT_TRUE(m.optionIds.empty()); })},
      {"RandomEventItemsRepeatedIdKeepsTheLater", GS,
       Frame(16455, Bytes().u16(3).i32(3).i32(5).i32(1).i32(9).i32(3).i32(7)),
       Expect<CMsgHandRandomEventItem>([](auto& m) {
         // Three pairs are sent but id 3 comes twice, so the map ends with two entries: 3 first
         // gets 5 and then 7. The size of the map is therefore not the count on the wire.
         EXPECT_EQ(m.items.size(), 2u);
         EXPECT_EQ(m.items.at(3), 7);
         EXPECT_EQ(m.items.at(1), 9);
       })},
      {"GuideInfoBranches", GS, Frame(16464, Bytes().u16(0xFFFF).u16(14).raw("1101").fill(60, 0)),
       Expect<CMsgGuideInfo>([](auto& m) {
         EXPECT_EQ(m.m_wGuideMainStep, 14);
         // Kept at its full 64 characters, NULs included, because each position is the flag of one
         // branch.
         EXPECT_EQ(m.m_sName.size(), 64u);
         // From "1101" followed by NULs, branches 0, 1 and 3 are finished. The character '1'
         // counts as finished; both '0' and NUL do not.
         for (size_t i = 0; i < 64; ++i) EXPECT_EQ(m.IsSubGuideFinished(i), i == 0 || i == 1 || i == 3) << i;
       })},
      {"GuideMainResIgnoresPayload", GS, Frame(16465, Bytes().u32(1)),
       Expect<CMsgUpdateMainGuideRes>([](auto& m) { EXPECT_EQ(m.m_wMsgId, 16465); }), true},
      // ---- Radio and chat ----
      {"RadioRecordsWithAndWithoutTitle", GS,
       Frame(16474, Bytes()
                        .u16(2)
                        // no body: 19 bytes plus 4 per parameter, no title
                        .i32(1)
                        .u16(3)
                        .u8(1)
                        .i64(100)
                        .u16(2)
                        .i32(10)
                        .i32(20)
                        .u16(0)
                        // a 10-byte body, then 64 title bytes
                        .i32(2)
                        .u16(4)
                        .u8(0)
                        .i64(200)
                        .u16(0)
                        .str16("0123456789")
                        .text(64, "Title")),
       Expect<CMsgRadioMsgInfo>([](auto& m) {
         ASSERT_EQ(m.m_listItem.size(), 2u);
         const TableRadio& a = m.m_listItem[0];
         EXPECT_THAT(a.arrDetailInfo, ElementsAre(10, 20));
         // The body's length decides whether a title follows. With length 0 the record ends there,
         // 19 + 2 * 4 = 27 bytes in, and the next record begins.
         EXPECT_TRUE(a.des.empty());
         EXPECT_TRUE(a.title.empty());
         const TableRadio& b = m.m_listItem[1];
         EXPECT_EQ(b.nRadioId, 2);
         EXPECT_EQ(b.wType, 4);
         EXPECT_EQ(b.nStartTime, 200);
         EXPECT_EQ(b.des, "0123456789");
         // A body of 10 bytes makes the 64 title bytes part of the record, and the title is cut at
         // its first NUL.
         EXPECT_EQ(b.title, "Title");
       })},
      {"RadioMutedKindsCountedByTheSecondU16", GS, Frame(16475, Bytes().u16(9).u16(2).u16(3).u16(5)),
       Expect<CMsgRadioState>([](auto& m) {
         // The first u16 is stored but steers nothing: 9 is announced here while the second u16
         // says 2, and two kinds are read.
         EXPECT_EQ(m.m_wCount, 9);
         EXPECT_THAT(m.m_listItem, ElementsAre(3, 5));
       })},
      {"ChatLineNameUpToNul", GS,
       Frame(16525, Bytes().u8(1).u16(2).u64(55).raw("abc").fill(61, 0).i64(1700000000).str16("hello")),
       Expect<CMsgRefreshChatRes>([](auto& m) {
         EXPECT_EQ(m.bMyWord, 1);
         EXPECT_EQ(m.wType, 2);
         EXPECT_EQ(m.ddRoleId, 55u);
         // The name is cut at its first NUL, so the 61 bytes of filling are gone.
         EXPECT_EQ(m.strName, "abc");
         EXPECT_EQ(m.tmTime, 1700000000);
         // Counts the bytes of the text that follows.
         EXPECT_EQ(m.wLen, 5);
         EXPECT_EQ(m.strChatInfo, "hello");
         EXPECT_EQ(m.MaxNameLength, 64);
       })},
      {"ChatLineEmptyEndsAfterItsCount", GS, Frame(16525, Bytes().u8(0).u16(1).u64(1).raw(Name("x")).i64(0).u16(0)),
       Expect<CMsgRefreshChatRes>([](auto& m) { EXPECT_TRUE(m.strChatInfo.empty()); })},
      {"MyPrivateLine", GS, Frame(16526, Bytes().u64(9).i64(10).str16("yo")), Expect<CMsgMyP2pChatInfoRes>([](auto& m) {
         // This line carries no name field: the time follows the role id directly, unlike in the
         // line from another player below.
         EXPECT_EQ(m.ddRoleId, 9u);
         EXPECT_EQ(m.tmTime, 10);
         EXPECT_EQ(m.strChatInfo, "yo");
       })},
      {"OtherPrivateLine", GS, Frame(16527, Bytes().u64(9).raw(Name("bob")).i64(10).str16("\xC3\xA9")),
       Expect<CMsgOtherP2pChatInfoRes>([](auto& m) {
         EXPECT_EQ(m.strName, "bob");
         // One accented letter in two UTF-8 bytes. The length in front counts bytes, so it is 2.
         EXPECT_EQ(m.strChatInfo, "\xC3\xA9");
       })},
      {"GroupLineOnTheGameServer", GS, Frame(16528, Bytes().u64(3).raw(Name("cy")).i64(11).str16("")),
       Expect<CMsgMAChatInfoRes>([](auto& m) {
         EXPECT_EQ(m.strName, "cy");
         EXPECT_EQ(m.wLen, 0);
       })},
      {"PrivateLineRes", GS, Frame(16529, Bytes().u8(2)),
       Expect<CMsgChatP2PRes>([](auto& m) { EXPECT_EQ(m.byResult, 2); })},
      {"RelayedLineKeepsAll64NameBytes", CS,
       Frame(54531, Bytes().u8(0).u16(2).u64(55).raw("abc").fill(61, 0).i64(1).str16("hi")),
       Expect<CMsgRefreshMAChatRes>([](auto& m) {
         EXPECT_EQ(m.strName.size(), 64u);
         // The layout matches the game server's chat line, but the NULs are kept here. Comparing
         // this name with plain "abc" would fail, so code that shows or compares it has to cut it
         // first.
         EXPECT_EQ(m.strName, std::string("abc") + std::string(61, '\0'));
         EXPECT_EQ(m.strChatInfo, "hi");
       })},
      {"GroupChatMuted", CS, Frame(54532, Bytes().u16(1).i32(120)), Expect<CMsgMaChatRes>([](auto& m) {
         EXPECT_EQ(m.wResult, 1);
         // The result is a u16 and the remaining time an i32, 6 bytes together.
         EXPECT_EQ(m.RemainTime, 120);
       })},
      // ---- Progress ----
      {"Achievements", GS, Frame(16480, Bytes().u16(2).i32(301).i32(50).u8(1).i32(302).i32(7).u8(2)),
       Expect<CMsgAchievementInfo>([](auto& m) {
         ASSERT_EQ(m.m_listItem.size(), 2u);
         EXPECT_TRUE(m.m_listItem[0].RewardClaimed());
         EXPECT_EQ(m.m_listItem[1].nProgress, 7);
         EXPECT_FALSE(m.m_listItem[1].RewardClaimed());  // 2 is not claimed
       })},
      {"AchievementFreshIs9Bytes", GS, Frame(16481, Bytes().i32(303).i32(99).u8(0)),
       Expect<CMsgAchievementFresh>([](auto& m) {
         // A single record without a count in front, hence 4 + 4 + 1 = 9 bytes.
         EXPECT_EQ(m.ti.nAchievementId, 303);
         EXPECT_EQ(m.ti.nProgress, 99);
       })},
      {"AchievementRewardRes", GS, Frame(16482, Bytes().i32(301)),
       Expect<CMsgAchieveGetRewardRes>([](auto& m) { EXPECT_EQ(m.id, 301); })},
      {"RankRes", GS, Frame(16488, Bytes().u16(1).u64(8).raw(Name("dee")).i32(40).i32(1)),
       Expect<CMsgRankRes>([](auto& m) {
         ASSERT_EQ(m.rankInfoList.size(), 1u);
         // Cut at the first NUL, in contrast to the names of message 16505 below.
         EXPECT_EQ(m.rankInfoList[0].roleName, "dee");
         EXPECT_EQ(m.MAX_RoleName_SUB, 64);
       })},
      {"ZombieManualEmptyIs3Bytes", GS, Frame(16496, Bytes().u16(0).u8(1)), Expect<CMsgZombieManualInfo>([](auto& m) {
         // The flag stands between the count and the ids, so it is present even when the list is
         // empty.
         EXPECT_EQ(m.hasNew, 1);
         EXPECT_TRUE(m.nZombiedIdsList.empty());
       })},
      {"ZombieManualIdsBeyond16Bits", GS, Frame(16496, Bytes().u16(2).u8(0).i32(70001).i32(3)),
       Expect<CMsgZombieManualInfo>([](auto& m) {
         ASSERT_EQ(m.nZombiedIdsList.size(), 2u);
         // Ids are 32 bits wide; read as 16 bits, 70001 would become 4465.
         EXPECT_EQ(m.nZombiedIdsList[0].zombied, 70001);
         EXPECT_EQ(m.nZombiedIdsList[1].zombied, 3);
       })},
      {"MilitaryActionInfo", GS, Frame(16504, Bytes().u8(1).u8(2).i32(3600).u8(1)),
       Expect<CMsgMilitaryActionInfo>([](auto& m) {
         EXPECT_EQ(m.m_byIsApply, 1);
         EXPECT_EQ(m.m_byStatus, MILITARY_ACTION_STATUS_SIGNING);
         EXPECT_EQ(m.m_nRemainSecond, 3600);
         EXPECT_EQ(m.m_byGetAward, 1);
       })},
      {"MilitaryGroupNamesKeepTheirNuls", GS, Frame(16505, Bytes().u16(1).u64(4).raw(Name("eve")).i32(250).i64(77)),
       Expect<CMsgMAGroupInfo>([](auto& m) {
         ASSERT_EQ(m.MilitaryrankInfoList.size(), 1u);
         // The 61 NULs after "eve" stay in the string, so its length is 64.
         EXPECT_EQ(m.MilitaryrankInfoList[0].roleName, std::string("eve") + std::string(61, '\0'));
         EXPECT_EQ(m.MilitaryrankInfoList[0].nKillNum, 250);
         EXPECT_EQ(m.MilitaryrankInfoList[0].tmSignTime, 77);
         EXPECT_EQ(m.MAX_MilRoleName_SUB, 64);
       })},
      {"MilitaryRewardRes", GS, Frame(16512, Bytes().u8(0)),
       Expect<CMsgGetMARewardRes>([](auto& m) { EXPECT_EQ(m.byResult, 0); })},
      // ---- Sign-in and notices ----
      {"Notice300Bytes", GS, Frame(16540, Bytes().i32(5).raw(Name("News")).i64(1700000000).i32(300).fill(300, 'n')),
       Expect<MsgNoticeInfo>([](auto& m) {
         EXPECT_EQ(m.id, 5);
         EXPECT_EQ(m.title, "News");
         EXPECT_EQ(m.time_, 1700000000);
         // The byte count in front of the text is an i32 here, where chat lines use a u16.
         EXPECT_EQ(m.content, std::string(300, 'n'));
       })},
      {"NoticeEmptyText", GS, Frame(16540, Bytes().i32(6).raw(Name("T")).i64(0).i32(0)),
       Expect<MsgNoticeInfo>([](auto& m) { EXPECT_TRUE(m.content.empty()); })},
      {"SignRes", GS, Frame(16541, Bytes().u8(0).u16(2).i32(1).i32(500).i32(2).i32(20)),
       Expect<MsgSignRes>([](auto& m) {
         // One class serves both 16541 and 16542. The id taken from the frame is what tells the
         // two replies apart afterwards.
         EXPECT_EQ(m.m_wMsgId, 16541);
         ASSERT_EQ(m.m_listItem.size(), 2u);
         EXPECT_EQ(m.m_listItem[0].nItemNum, 500);
       })},
      {"SignMissingRes", GS, Frame(16542, Bytes().u8(0).u16(2).i32(1).i32(500).i32(2).i32(20)),
       Expect<MsgSignRes>([](auto& m) {
         EXPECT_EQ(m.m_wMsgId, 16542);
         ASSERT_EQ(m.m_listItem.size(), 2u);
         EXPECT_EQ(m.m_listItem[1].nItemType, 2);
       })},
      {"SignResNoRewards", GS, Frame(16541, Bytes().u8(3).u16(0)), Expect<MsgSignRes>([](auto& m) {
         // A result other than 0 is no reason to leave out the list: its count of 0 is still sent
         // and read.
         EXPECT_EQ(m.byResult, 3);
         EXPECT_TRUE(m.m_listItem.empty());
       })},
  };
}

class CatalogueReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CatalogueReply, ParsesTheHandMadeFrame) {
  const ReplyCase& c = GetParam();
  int32_t used = 0;
  auto m = mftest::Parsed(c.frame, c.from, &used);
  ASSERT_TRUE(m) << "dropped";
  // The id is at offset 4 of the frame, behind the length. Comparing it catches a class that keeps
  // a fixed id of its own.
  EXPECT_EQ(m->m_wMsgId, mftest::ReadU16(c.frame, 4));
  if (!c.trailing) {
    // ParseBytes counts the id but not the length, so a 10-byte frame must report 6. A smaller
    // number would mean that the layout misses fields at the end.
    EXPECT_EQ(used, static_cast<int32_t>(c.frame.size() - 4)) << "the layout ends before the frame";
  }
  c.check(*m);
}

TEST_P(CatalogueReply, ACutAnywhereInsideTheLayoutDropsTheMessage) {
  const ReplyCase& c = GetParam();
  // Starts at 6 because the table needs the whole id to choose a class. A 31-byte frame such as
  // BattleResultRes is cut at 25 places, from the bare id up to one byte short.
  for (size_t len = 6; len < c.frame.size(); ++len) {
    const ByteVec cut(c.frame.begin(), c.frame.begin() + static_cast<ptrdiff_t>(len));
    // A reader of the id alone takes any cut as the bare reply.
    EXPECT_EQ(mftest::Parsed(cut, c.from) != nullptr, c.trailing) << "cut at " << len;
  }
}

TEST_P(CatalogueReply, BytesAfterTheLayoutAreIgnored) {
  const ReplyCase& c = GetParam();
  // Rebuilt from the id and the payload behind offset 6, which gives the same frame to extend.
  ByteVec longer = Frame(mftest::ReadU16(c.frame, 4), ByteVec(c.frame.begin() + 6, c.frame.end()));
  // Appended after the length was written, so the length does not count these three bytes. The
  // same check as before must pass on the longer buffer.
  longer.insert(longer.end(), {0xAB, 0xCD, 0xEF});
  auto m = mftest::Parsed(longer, c.from);
  ASSERT_TRUE(m);
  c.check(*m);
}

// The names come from the table, so a single case can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Frames, CatalogueReply, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReplyCase>& i) { return std::string(i.param.name); });

// Subtracts the 6 bytes of length and id from each frame. This ties the byte counts in the case
// names above to the frames they describe.
TEST(CatalogueReplies, PayloadSizesOfTheFixedLayouts) {
  // Payload bytes after the id, as the layouts give them.
  EXPECT_EQ(
      Frame(16434, Bytes().u16(1).u8(1).u8(0).u8(0).u8(0).fill(24, 0).i64(0).i32(0).f32(0).f32(0).u16(0)).size() - 6,
      52u);
  EXPECT_EQ(Frame(16444, Bytes().u8(4).i32(1800).i64(1700000000).i32(1003).u16(0)).size() - 6, 19u);
  // Body already leaves out the length, so just the 2 bytes of the id are taken off here.
  EXPECT_EQ(mftest::Body(Frame(16496, Bytes().u16(0).u8(1))).size() - 2, 3u);
}

// A count or length that reaches past the end must reject the whole message and not deliver the
// records that did fit. The first entry, for example, announces two ranks and holds one. The
// notice announces 301 bytes and carries 300.
TEST(CatalogueReplies, CountsLargerThanTheRecordsDropTheMessage) {
  struct Bad {
    ByteVec frame;
    MsgSender from;
  };
  const Bad bad[] = {
      {Frame(16531, Bytes().u16(2).u64(1).raw(Name("a")).i32(0).i32(0)), GS},
      {Frame(16437, Bytes().u16(1).u16(0).u16(1).u16(0).u16(5).u16(0).u16(0).i32(1).f32(0).u8(0).u8(0)), GS},
      {Frame(16437, Bytes().u16(0).u16(1).u16(300).i32(1).i32(1)), GS},  // a 16-bit drop count of 300
      {Frame(16438, Bytes().u8(255).u8(0).u8(0).u8(0)), GS},
      {Frame(16474, Bytes().u16(1).i32(1).u16(3).u8(1).i64(100).u16(0).str16("body")), GS},  // title missing
      {Frame(16474, Bytes().u16(1).i32(1).u16(3).u8(1).i64(100).u16(3).i32(1)), GS},
      {Frame(16525, Bytes().u8(0).u16(1).u64(1).raw(Name("x")).i64(0).u16(10).raw("short")), GS},
      {Frame(16540, Bytes().i32(5).raw(Name("N")).i64(0).i32(301).fill(300, 'n')), GS},
      {Frame(16540, Bytes().i32(5).raw(Name("N")).i64(0).i32(-1)), GS},  // a negative byte count
      {Frame(16455, Bytes().u16(2).i32(3).i32(5)), GS},
      {Frame(16496, Bytes().u16(2).u8(0).i32(1)), GS},
      {Frame(16505, Bytes().u16(1).u64(4).raw(Name("eve")).i32(250)), GS},
      {Frame(54531, Bytes().u8(0).u16(2).u64(55).fill(40, 'a')), CS},  // the name runs past the end
  };
  // Every entry fails independently, and the printed id says which one was wrongly accepted.
  for (const Bad& b : bad) EXPECT_FALSE(mftest::Parsed(b.frame, b.from)) << "id " << mftest::ReadU16(b.frame, 4);
}

// 255 is the largest number a one-byte count can state, so a counter that wraps or is read as
// signed would show here.
TEST(CatalogueReplies, A255PlaneCountReads255Records) {
  Bytes payload;
  payload.u8(255);
  // Each aircraft is 3 bytes with no drops, and its type runs 0, 1, 2 and round again, so the last
  // one at index 254 has type 2.
  for (int i = 0; i < 255; ++i) payload.u8(static_cast<uint8_t>(i % 3)).u8(0).u8(0);
  const auto m = mftest::Received<CMsgServerPlaneInfo>(Frame(16438, payload), GS);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->m_listPlaneInfo.size(), 255u);
  EXPECT_EQ(m->m_listPlaneInfo[254].m_byType, 254 % 3);
}

TEST(CatalogueReplies, A300ItemHeroDropListReadsAll) {
  Bytes payload;
  // No waves, one drop list, 300 items in it. The list count comes before the item count.
  payload.u16(0).u16(1).u16(300);
  // Each item has its own index as its type, so checking the last one for 299 also shows that none
  // was skipped.
  for (int i = 0; i < 300; ++i) payload.i32(i).i32(1);
  const auto m = mftest::Received<CMsgBattleMonsterInfo>(Frame(16437, payload), GS);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Hero1008Drops.size(), 1u);
  EXPECT_EQ(m->Hero1008Drops[0].size(), 300u);
  EXPECT_EQ(m->Hero1008Drops[0][299].nItemType, 299);
}

TEST(CatalogueReplies, PlaneRecordsReadAtASharedPosition) {
  // Two bytes of something else, then one aircraft with one drop of one item.
  const ByteVec buf{0xEE, 0xEE, 1, 0, 1, 0, 1, 0x34, 0x12, 2};
  ServerPlaneInfo p;
  // The reader takes the shared position by reference and starts there, not at the beginning of
  // the buffer.
  int32_t pos = 2;
  // The return value is the position after the record and not its size: 3 bytes of aircraft, 2 of
  // drop and 3 of item are 8, and 2 + 8 = 10.
  EXPECT_EQ(p.ParseBytes(buf, pos), 10);
  EXPECT_EQ(pos, 10);
  ASSERT_EQ(p.m_listRewardInfo.size(), 1u);
  EXPECT_EQ(p.m_listRewardInfo[0].m_listItem[0].wItemType, 0x1234);
  ServerPlaneRewardInfo drop;
  const ByteVec shortDrop{0, 1, 5};  // counts one 3-byte item, holds one byte
  int32_t at = 0;
  // Status and count could be read, but the item needs 3 bytes and one is left.
  EXPECT_EQ(drop.ParseBytes(shortDrop, at), -1);
  // A failed read puts the position back where it was, so the two bytes already passed are not
  // lost to the caller.
  EXPECT_EQ(at, 0);
}

TEST(CatalogueReplies, TheTutorialFillsTheItemMessageItself) {
  CMsgHandRandomEventItem m;
  EXPECT_TRUE(m.items.empty());
  // This message is also filled on the client and not just parsed. The count is written from the
  // map's size, giving the same layout that the reader above takes.
  m.items[3] = 7;
  EXPECT_EQ(mftest::Written(m), Frame(16455, Bytes().u16(1).i32(3).i32(7)));
}

}  // namespace
