// Mercenary messages: the roster and its variable-length records, single
// changes and states, against frames written by hand from their layouts.
#include <gmock/gmock.h>

#include <string>

#include "net/messages/MercenaryMessages.h"
#include "support/CatalogueProbe.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::Received;
using mftest::Written;

// One TableMercenary: 143 fixed bytes, then the two texts. `id` seeds the
// values so that records can be told apart.
ByteVec Mercenary(int32_t id, std::string_view usedWeapons, std::string_view moods, uint16_t collCount = 2) {
  // Both text counts close the fixed part, ahead of both texts, so a reader needs the two lengths
  // before it reaches either text. Only the texts change the record's size: collCount changes a
  // value, not the number of slots written.
  Bytes b;
  // Neighbouring scalar fields hold different values, so a reader that swaps two of the same width
  // fails in ExpectMercenary.
  b.i32(id)               // 0 nMercenaryID
      .i32(id + 1)        // 4 nExp
      .i32(3)             // 8 nBodyLevel
      .i32(250)           // 12 nHP
      .i64(1700000100)    // 16 tmStartHeadShotTrainTime
      .i32(60)            // 24 nWeaponMasterExp
      .i32(4)             // 28 nHeadShotLv
      .i32(3005)          // 32 nWeaponId
      .i32(7)             // 36 nLevel
      .i64(1700000200)    // 40 tmDeathTime
      .i32(12)            // 48 nEmotionId
      .i64(1700000300)    // 52 tmEmotionStartTime
      .i32(3600)          // 60 nKeepOnTime
      .u32(16)            // 64 dwStatus (DYING)
      .u8(9)              // 68 byClue
      .i64(5000000000LL)  // 69 lMoney
      .u32(6)             // 77 dwBullion
      .u16(collCount)     // 81 wCollCount
      .u32(101)
      .u32(102)
      .u32(0)
      .u32(0)
      .u32(105)                                        // 83 m_listCollection
      .i32(900)                                        // 103 nKillZombie
      .i32(33)                                         // 107 nMaxShot
      .i32(120)                                        // 111 nShotHead
      .i32(8)                                          // 115 nUseSpecialSkill
      .i32(2)                                          // 119 nDying
      .i32(41)                                         // 123 nBattleNum
      .i32(5)                                          // 127 nGatherNum
      .i32(3)                                          // 131 nFindCollection
      .i32(1)                                          // 135 nGamblingWin
      .u16(static_cast<uint16_t>(usedWeapons.size()))  // 139
      .u16(static_cast<uint16_t>(moods.size()))        // 141
      .raw(usedWeapons)
      .raw(moods);
  return b;
}

// Checks what Mercenary writes the same way for each record. wCollCount and the two texts are
// arguments there, so the tests that vary them check them on their own. EXPECT rather than ASSERT
// lets a layout shift show as a run of failures from the first misplaced field on.
void ExpectMercenary(const TableMercenary& m, int32_t id) {
  EXPECT_EQ(m.nMercenaryID, id);
  EXPECT_EQ(m.nExp, id + 1);
  EXPECT_EQ(m.nBodyLevel, 3);
  EXPECT_EQ(m.nHP, 250);
  EXPECT_EQ(m.tmStartHeadShotTrainTime, 1700000100);
  EXPECT_EQ(m.nWeaponMasterExp, 60);
  EXPECT_EQ(m.nHeadShotLv, 4);
  EXPECT_EQ(m.nWeaponId, 3005);
  EXPECT_EQ(m.nLevel, 7);
  EXPECT_EQ(m.tmDeathTime, 1700000200);
  EXPECT_EQ(m.nEmotionId, 12);
  EXPECT_EQ(m.tmEmotionStartTime, 1700000300);
  EXPECT_EQ(m.nKeepOnTime, 3600);
  EXPECT_EQ(m.dwStatus, 16u);
  EXPECT_EQ(m.byClue, 9);
  // Too large for 32 bits: a reader that took only the low four bytes would get 705032704.
  EXPECT_EQ(m.lMoney, 5000000000LL);
  EXPECT_EQ(m.dwBullion, 6u);
  // Zero slots keep their place, so 105 stays fifth although wCollCount is 2 by default.
  EXPECT_THAT(m.m_listCollection, ::testing::ElementsAre(101, 102, 0, 0, 105));
  EXPECT_EQ(m.nKillZombie, 900);
  EXPECT_EQ(m.nMaxShot, 33);
  EXPECT_EQ(m.nShotHead, 120);
  EXPECT_EQ(m.nUseSpecialSkill, 8);
  EXPECT_EQ(m.nDying, 2);
  EXPECT_EQ(m.nBattleNum, 41);
  EXPECT_EQ(m.nGatherNum, 5);
  EXPECT_EQ(m.nFindCollection, 3);
  EXPECT_EQ(m.nGamblingWin, 1);
}

// A request frame is a four-byte total length that counts itself, a two-byte id and the body, low
// byte first: 4 + 2 + 4 = 10. So 1008, which is 0x03F0, goes out as F0 03 00 00, and -1 as four FF
// bytes.
TEST(MercenaryRequests, ClueAndRescueAreTenBytes) {
  CMsgActiveClueReq clue;
  clue.m_nMercenaryId = 1008;
  EXPECT_EQ(Written(clue), (ByteVec{10, 0, 0, 0, 12, 0, 0xF0, 0x03, 0, 0}));
  CMsgRescueMercenaryReq rescue;
  rescue.m_nMercenaryId = -1;
  EXPECT_EQ(Written(rescue), (ByteVec{10, 0, 0, 0, 13, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(MercenaryRecord, TextsFollowBothCounts) {
  const ByteVec rec = Mercenary(1001, "3001,", "1,2");
  ASSERT_EQ(rec.size(), 151u);
  // The first text has 5 bytes, so the second starts at 143 + 5 = 148. This pins the hand-written
  // record before it is used to judge the reader.
  ASSERT_EQ(ByteVec(rec.begin() + 148, rec.end()), (ByteVec{'1', ',', '2'}));  // sEmotionData at 148
  int32_t used = 0;
  const auto m = Received<CMsgMercenaryInfo>(Frame(16423, rec), kFromGameServer, &used);
  ASSERT_TRUE(m);
  // The consumed count starts at the message id: two id bytes plus the record, without the four
  // length bytes.
  EXPECT_EQ(used, 2 + 151);
  ExpectMercenary(m->m_Mercenary, 1001);
  EXPECT_EQ(m->m_Mercenary.sUsedWeapId, "3001,");
  EXPECT_EQ(m->m_Mercenary.sEmotionData, "1,2");
}

TEST(MercenaryRecord, LeadingNulsOfTheTextsAreIgnored) {
  // The explicit lengths 6 and 2 keep the NULs, at which a plain literal would end. The literals
  // are split because an octal escape takes up to three digits: joined, \0 and 3002 would be read
  // as \030 and 02. The counts in the frame include the NULs.
  const auto m = Received<CMsgMercenaryInfo>(Frame(16423, Mercenary(7,
                                                                    std::string_view("\0\0"
                                                                                     "3002",
                                                                                     6),
                                                                    std::string_view("\0"
                                                                                     "4",
                                                                                     2))));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->m_Mercenary.sUsedWeapId, "3002");
  EXPECT_EQ(m->m_Mercenary.sEmotionData, "4");
}

// The five slots take 20 bytes whatever wCollCount says. A reader that skipped them for a count of
// 0 would take 101 for nKillZombie and shift the rest.
TEST(MercenaryRecord, CollectiblesAreReadEvenWhenTheirCountIsZero) {
  const auto m = Received<CMsgMercenaryInfo>(Frame(16423, Mercenary(7, "", "", 0)));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->m_Mercenary.wCollCount, 0);
  EXPECT_THAT(m->m_Mercenary.m_listCollection, ::testing::ElementsAre(101, 102, 0, 0, 105));
}

// Nothing marks where a record starts; it follows from the lengths in the one before. Records of
// 143, 153 and 147 bytes begin at payload offsets 2, 145 and 298, so a miscounted text spoils the
// next record.
TEST(Roster, RecordsFollowEachOtherAfterTheirTexts) {
  const ByteVec first = Mercenary(1001, "", "");
  ASSERT_EQ(first.size(), 143u);
  const ByteVec payload =
      Bytes().u16(3).raw(first).raw(Mercenary(1002, "3001,3002", "5")).raw(Mercenary(1003, "", "9,10"));
  int32_t used = 0;
  const auto m = Received<CMsgMercenary>(Frame(16392, payload), kFromGameServer, &used);
  ASSERT_TRUE(m);
  EXPECT_EQ(used, static_cast<int32_t>(2 + payload.size()));
  EXPECT_FALSE(m->confirmRev);
  ASSERT_EQ(m->m_listMercenary.size(), 3u);
  ExpectMercenary(m->m_listMercenary[0], 1001);
  EXPECT_EQ(m->m_listMercenary[0].sUsedWeapId, "");
  ExpectMercenary(m->m_listMercenary[1], 1002);
  EXPECT_EQ(m->m_listMercenary[1].sUsedWeapId, "3001,3002");
  EXPECT_EQ(m->m_listMercenary[1].sEmotionData, "5");
  ExpectMercenary(m->m_listMercenary[2], 1003);
  EXPECT_EQ(m->m_listMercenary[2].sEmotionData, "9,10");
}

TEST(Roster, AnEmptyRosterIsEmpty) {
  const auto m = Received<CMsgMercenary>(Frame(16392, Bytes().u16(0)));
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->m_listMercenary.empty());
}

TEST(Roster, ARosterCutAnywhereInsideItsSecondRecordIsDropped) {
  const ByteVec full = Bytes().u16(2).raw(Mercenary(1001, "1", "2")).raw(Mercenary(1002, "3001", "7,8"));
  const size_t secondStart = 2 + 145;
  // The second record starts at 147 and the payload ends at 297, so the cuts at 148 to 296 leave
  // at least one byte of that record and lose at least one. The complete first record does not
  // save the message.
  for (size_t cut = secondStart + 1; cut < full.size(); ++cut) {
    const ByteVec part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(Received<CMsgMercenary>(Frame(16392, part))) << "cut at " << cut;
  }
  // The uncut payload must be accepted, or the refusals above would say nothing about the cuts.
  EXPECT_TRUE(Received<CMsgMercenary>(Frame(16392, full)));
}

TEST(Roster, ATextCountPastTheEndDropsTheMessage) {
  ByteVec rec = Mercenary(1001, "12", "3");
  // Offset 141 is the low byte of the mood count and the high byte is already 0, so the count
  // reads 200 where one byte is left.
  rec[141] = 200;  // the mood text claims 200 bytes
  EXPECT_FALSE(Received<CMsgMercenaryInfo>(Frame(16423, rec)));
  EXPECT_FALSE(Received<CMsgMercenary>(Frame(16392, Bytes().u16(1).raw(rec))));
}

TEST(MercenaryReplies, SmallRepliesAndPushes) {
  const auto clue = Received<CMsgActiveClueRes>(Frame(16403, Bytes().i32(1793).i32(1004).i32(-1)));
  ASSERT_TRUE(clue);
  EXPECT_EQ(clue->m_nResult, 1793);
  EXPECT_EQ(clue->m_nMercenaryId, 1004);
  EXPECT_EQ(clue->m_nActivedCluesNum, -1);

  const auto added = Received<CMsgNewMercenaryRes>(Frame(16404, Bytes().i32(1005)));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->m_nMercenaryID, 1005);

  const auto rescue = Received<CMsgRescueMercenaryRes>(Frame(16405, Bytes().i32(0).i32(1006).i32(120)));
  ASSERT_TRUE(rescue);
  EXPECT_EQ(rescue->m_nMercenaryId, 1006);
  EXPECT_EQ(rescue->m_nHp, 120);

  const auto gone = Received<CMsgDeleteMercenary>(Frame(16421, Bytes().i32(1007)));
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->m_nMercenaryId, 1007);

  const auto mood = Received<CMsgEmotionRes>(Frame(16422, Bytes().i32(0).i32(14).i64(1700001000).i32(600)));
  ASSERT_TRUE(mood);
  EXPECT_EQ(mood->m_nEmotionId, 14);
  EXPECT_EQ(mood->m_tmEmotionStartTime, 1700001000);
  EXPECT_EQ(mood->m_nKeepOnTime, 600);

  const auto clues = Received<CMsgMercenaryClueInfo>(Frame(16425, Bytes().i32(1009).i32(2)));
  ASSERT_TRUE(clues);
  EXPECT_EQ(clues->nMercenaryId, 1009);
  EXPECT_EQ(clues->nActivedCluesNum, 2);
}

TEST(MercenaryReplies, StatusIsExactly21Bytes) {
  // The single byClue byte puts the time at offset 9 and the status at 17; no padding aligns them.
  const ByteVec payload = Bytes().i32(1010).i32(55).u8(1).i64(1700002000).u32(32);
  ASSERT_EQ(payload.size(), 21u);
  int32_t used = 0;
  const auto m = Received<CMsgMercenaryStatus>(Frame(16440, payload), kFromGameServer, &used);
  ASSERT_TRUE(m);
  EXPECT_EQ(used, 23);
  EXPECT_FALSE(m->confirmRev);
  EXPECT_EQ(m->m_nMercenaryId, 1010);
  EXPECT_EQ(m->m_nHP, 55);
  EXPECT_EQ(m->m_byClue, 1);
  EXPECT_EQ(m->m_lDeathTime, 1700002000);
  EXPECT_EQ(m->m_dwStatus, 32u);
  // One byte less leaves three of the four status bytes.
  EXPECT_FALSE(Received<CMsgMercenaryStatus>(Frame(16440, ByteVec(payload.begin(), payload.end() - 1))));
}

}  // namespace
