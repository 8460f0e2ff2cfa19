// Weapon, body and head-shot training messages, against frames written by
// hand from their layouts.
#include <gmock/gmock.h>

#include <functional>
#include <memory>

#include "net/messages/TrainingMessages.h"
#include "support/CatalogueProbe.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::Received;
using mftest::Written;

TEST(TrainingRequests, EachWritesItsLayout) {
  CMsgStrengthenWeaponReq strengthen;
  strengthen.m_nMercenaryId = 1001;
  // The length field counts itself: 4 bytes of length, 2 of id and 4 of payload give 10. Numbers
  // go low byte first, so 1001 (0x03E9) is written E9 03 00 00.
  EXPECT_EQ(Written(strengthen), (ByteVec{10, 0, 0, 0, 6, 0, 0xE9, 0x03, 0, 0}));

  CMsgReformWeaponReq reform;
  reform.m_nMercenaryId = 1001;
  reform.m_nWeaponId = 3002;
  // Two ids make the payload 8 bytes and the frame 14; 3002 is 0x0BBA. The two values differ, so a
  // layout that swapped the fields would fail.
  EXPECT_EQ(Written(reform), (ByteVec{14, 0, 0, 0, 7, 0, 0xE9, 0x03, 0, 0, 0xBA, 0x0B, 0, 0}));

  CMsgWeaponMasterReq master;
  master.m_nMercenaryId = 1;
  master.m_nItemId = 2;
  master.m_nItemNum = 3;
  EXPECT_EQ(Written(master), (ByteVec{18, 0, 0, 0, 8, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));

  CMsgBodyLvReq body;
  body.m_nMercenaryId = 1002;
  body.m_nDrugId = 2101;
  EXPECT_EQ(Written(body), Frame(9, Bytes().i32(1002).i32(2101)));
  // Frame builds the expected bytes above, so the size is also pinned as a plain number: 4 + 2 + 4
  // + 4.
  EXPECT_EQ(Written(body).size(), 14u);

  CMsgHeadShotReq headShot;
  headShot.m_nMercenaryId = 1003;
  EXPECT_EQ(Written(headShot), Frame(10, Bytes().i32(1003)));
}

TEST(TrainingRequests, FinishingHeadShotTrainingAlwaysSendsBuyOilOne) {
  // Only the mercenary id is set here, so the 1 in the last two bytes has to come from the message
  // itself.
  CMsgHeadShotCompleteReq m;
  m.m_nMercenaryId = 1004;
  const ByteVec f = Written(m);
  EXPECT_EQ(f, (ByteVec{12, 0, 0, 0, 11, 0, 0xEC, 0x03, 0, 0, 1, 0}));
  EXPECT_EQ(f[10], 1);  // m_wBuyOil at frame offset 10
}

// One reply as the game server sends it. The check takes the base class, which lets replies of
// different classes share one table.
struct ReplyCase {
  const char* name;
  uint16_t id;
  ByteVec payload;
  std::function<void(const CGameMessage&)> check;
};

class TrainingReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TrainingReply, ReadsEveryFieldAndDropsAShortFrame) {
  const ReplyCase& c = GetParam();
  // The message is made from its id through the catalogue, as no case names a constructor; a wrong
  // or absent registration fails here or in the cast inside check.
  auto m = MsgClassTable::Catalogue().Create(c.id, kFromGameServer);
  ASSERT_TRUE(m);
  // Tested before any byte is parsed, so the flag must already be set on a newly created message.
  EXPECT_TRUE(m->confirmRev);
  const ByteVec body = mftest::Body(Frame(c.id, c.payload));
  // ParseBytes returns the bytes it consumed, counting the 2 of the id. Equality with the body's
  // size shows that the layout covers the whole payload: 16 for the strengthening reply, 2 + 14.
  ASSERT_EQ(m->ParseBytes(body, 0), static_cast<int32_t>(body.size()));
  c.check(*m);
  // One byte less leaves the last field incomplete. A fresh message reads it, so no value from the
  // first parse can help.
  const ByteVec cut(body.begin(), body.end() - 1);
  EXPECT_LT(MsgClassTable::Catalogue().Create(c.id, kFromGameServer)->ParseBytes(cut, 0), 0);
}

// Wraps a check on a concrete message as one on the base class. T is named at each call because a
// lambda gives nothing to deduce it from. The cast yields null when the catalogue made another
// class, and the assertion then returns before f would dereference it.
template <class T>
std::function<void(const CGameMessage&)> Check(std::function<void(const T&)> f) {
  return [f](const CGameMessage& m) {
    const T* t = dynamic_cast<const T*>(&m);
    ASSERT_NE(t, nullptr);
    f(*t);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TrainingReply,
    ::testing::Values(
        // A lost strengthening still carries all 14 bytes.
        ReplyCase{"StrengthenLost", 16397, Bytes().i32(517).i32(1001).i32(3001).u16(4),
                  Check<CMsgStrengthenWeaponRes>([](const auto& m) {
                    EXPECT_EQ(m.m_nResult, 517);
                    EXPECT_EQ(m.m_nMercenaryId, 1001);
                    EXPECT_EQ(m.m_nWeaponId, 3001);
                    EXPECT_EQ(m.m_wWeaponLv, 4);
                  })},
        ReplyCase{"Reform", 16398, Bytes().i32(0).i32(1002).i32(3007), Check<CMsgReformWeaponRes>([](const auto& m) {
                    EXPECT_EQ(m.m_nMercenaryId, 1002);
                    EXPECT_EQ(m.m_nWeaponId, 3007);
                  })},
        ReplyCase{"Master", 16399, Bytes().i32(0).i32(1003).i32(2201).i32(0).i32(450),
                  Check<CMsgWeaponMasterRes>([](const auto& m) {
                    EXPECT_EQ(m.m_nItemId, 2201);
                    EXPECT_EQ(m.m_nItemNum, 0);
                    EXPECT_EQ(m.m_nExp, 450);
                  })},
        ReplyCase{"Body", 16400, Bytes().i32(0).i32(1004).i32(2101).i32(3).i32(2102).i32(8).i32(6).i32(330),
                  Check<CMsgBodyLvRes>([](const auto& m) {
                    // The values after the result all differ, so two fields read in the wrong
                    // order cannot pass.
                    EXPECT_EQ(m.m_nMercenaryId, 1004);
                    EXPECT_EQ(m.m_nDrugId, 2101);
                    EXPECT_EQ(m.m_nDrugNum, 3);
                    EXPECT_EQ(m.m_nItemId, 2102);
                    EXPECT_EQ(m.m_nItemNum, 8);
                    EXPECT_EQ(m.m_nBodyLv, 6);
                    EXPECT_EQ(m.m_nHp, 330);
                  })},
        ReplyCase{"HeadShot", 16401, Bytes().i32(0).i32(1005).i64(1700003000).i32(7200).i32(2301).i32(1),
                  Check<CMsgHeadShotRes>([](const auto& m) {
                    EXPECT_EQ(m.m_lStartHeadShotTrainTime, 1700003000);
                    // The start time before it takes 8 bytes. Read as 4, it would leave its zero
                    // upper half to be taken for this field, giving 0 instead of 7200.
                    EXPECT_EQ(m.m_nHeadShotTrainTime, 7200);
                    EXPECT_EQ(m.m_nItemId, 2301);
                    EXPECT_EQ(m.m_nItemNum, 1);
                  })},
        ReplyCase{"HeadShotComplete", 16402, Bytes().i32(0).i32(1006).i32(5).i32(77),
                  Check<CMsgHeadShotCompleteRes>([](const auto& m) {
                    EXPECT_EQ(m.m_nMercenaryId, 1006);
                    EXPECT_EQ(m.m_nHeadShotLv, 5);
                    EXPECT_EQ(m.m_nOil, 77);
                  })}),
    [](const ::testing::TestParamInfo<ReplyCase>& i) { return i.param.name; });

}  // namespace
