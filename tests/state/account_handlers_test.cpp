// Account binding, notice, sign-in and gift-code replies handed to the
// game-server dispatch as bytes.
#include <gmock/gmock.h>

#include <any>
#include <array>

#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/OrderedMap.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using DropMap = OrderedMap<int32_t, int32_t>;

// 16541 / 16542 / 16545: result byte, count, then (item, amount) pairs.
ByteVec Rewards(uint8_t result, std::initializer_list<std::pair<int32_t, int32_t>> items) {
  Bytes b;
  // The count is taken from the list itself, so it cannot disagree with the number of pairs that
  // follow.
  b.u8(result).u16(static_cast<uint16_t>(items.size()));
  for (const auto& [id, n] : items) b.i32(id).i32(n);
  return b;
}

// 16540: id, 64-byte title, time, 32-bit byte count and the text.
ByteVec Notice(int32_t id, const std::string& title, int64_t time, const std::string& content) {
  // The length sent ahead of the text is content.size(), which counts bytes, not characters.
  return Bytes().i32(id).text(64, title).i64(time).i32(static_cast<int32_t>(content.size())).raw(content);
}

class AccountReplies : public mftest::HandlerTest {
 protected:
  AccountReplies() {
    // Recording is switched on in the constructor, before a test pushes its packet, so that
    // Events() can return the arguments of each raise afterwards.
    Record(EventNames::Other::Sign);
    Record(EventNames::Other::Exchange);
    Record(EventNames::SDK::UWP_BIND_ACCOUNT);
  }
  // This is the singleton that the handlers change, so tests set up state and read results through
  // the same object.
  PlayerData& p = *PlayerData::Instance();
};

// One accepted sign-in: the packet id, the pending day as an index into the eight-slot record, the
// record expected afterwards, and the flag expected as the event's second argument.
struct SignCase {
  const char* name;
  uint16_t id;
  int32_t day;
  std::array<uint8_t, 8> signedAfter;
  bool madeUp;
};

class SignReplies : public AccountReplies, public ::testing::WithParamInterface<SignCase> {};

TEST_P(SignReplies, MarkThePendingDayCreditTheRewardsAndReport) {
  const SignCase& c = GetParam();
  // Slots 2, 6 and 7 start unmarked, which leaves room for the made-up and day 6 cases. Slot 0 is
  // already 1, so the day 0 case leaves the record as it was.
  p.SignUp.Signed = {1, 1, 0, 1, 1, 1, 0, 0};
  p.SignUp.sigingDay = c.day;
  // Starting from 10 shows that the reward is added and does not replace the balance: item 3 with
  // amount 5 gives 15. Item 401 goes to the item counts instead.
  p.BasicData.Food(10);
  Push(c.id, Rewards(0, {{3, 5}, {401, 2}}));
  EXPECT_EQ(p.SignUp.Signed, c.signedAfter);
  // 255 means that no day is pending, so the same answer arriving again would be turned down, as
  // the NoDayPending case below shows.
  EXPECT_EQ(p.SignUp.sigingDay, 255);
  EXPECT_EQ(p.BasicData.Food(), 15);
  EXPECT_EQ(p.GetItemNum(401), 2);
  const auto& got = Events(EventNames::Other::Sign);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 2u);
  const auto& drops = std::any_cast<const DropMap&>(got[0][0]);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(*drops.Find(3), 5);
  EXPECT_EQ(*drops.Find(401), 2);
  EXPECT_EQ(std::any_cast<bool>(got[0][1]), c.madeUp);
}

// A normal sign-in writes 1 in the pending slot and a made-up one writes 2. Day 6 also sets slot 7
// to 1 in both forms, so a made-up day 6 ends in 2, 1.
INSTANTIATE_TEST_SUITE_P(
    Days, SignReplies,
    ::testing::Values(SignCase{"NormalDay6AlsoMarksDay7", 16541, 6, {1, 1, 0, 1, 1, 1, 1, 1}, false},
                      SignCase{"MadeUpDay2", 16542, 2, {1, 1, 2, 1, 1, 1, 0, 0}, true},
                      SignCase{"NormalDay0", 16541, 0, {1, 1, 0, 1, 1, 1, 0, 0}, false},
                      SignCase{"MadeUpDay6", 16542, 6, {1, 1, 0, 1, 1, 1, 2, 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SignRefusal {
  const char* name;
  uint16_t id;
  uint8_t result;
  int32_t day;
  const char* logged;
};

class SignRefusals : public AccountReplies, public ::testing::WithParamInterface<SignRefusal> {};

TEST_P(SignRefusals, ChangeNothing) {
  const SignRefusal& c = GetParam();
  // A nonzero result is expected as a logged error holding the code as four hex digits, so 0x1F
  // appears as 001F. The expectation is set before the packet is pushed. A zero result with an
  // unusable day is checked only by the log search at the end.
  if (c.result != 0) ExpectError(c.logged);
  const std::array<uint8_t, 8> before{1, 0, 0, 0, 0, 0, 0, 0};
  p.SignUp.Signed = before;
  p.SignUp.sigingDay = c.day;
  Push(c.id, Rewards(c.result, {{3, 5}}));
  EXPECT_EQ(p.SignUp.Signed, before);
  EXPECT_EQ(p.SignUp.sigingDay, c.day);
  EXPECT_EQ(p.BasicData.Food(), 0);
  EXPECT_TRUE(Events(EventNames::Other::Sign).empty());
  EXPECT_TRUE(log->Contains(c.logged));
}

// The record has eight slots, so valid days run from 0 to 7. The cases try -1 just below, 8 just
// past the end, and 255, the value for no pending day.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignRefusals,
    ::testing::Values(SignRefusal{"Refused", 16541, 4, 3, "0004"}, SignRefusal{"RefusedMadeUp", 16542, 0x1F, 3, "001F"},
                      SignRefusal{"NoDayPending", 16541, 0, 255, "OnSignBack: no sign-in day pending"},
                      SignRefusal{"NegativeDay", 16542, 0, -1, "OnSignMissingBack: no sign-in day pending"},
                      SignRefusal{"PastTheRecord", 16541, 0, 8, "OnSignBack: no sign-in day pending"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountReplies, AGiftCodeAnswerCreditsItsRewardsWhateverTheResult) {
  // Result 3 would stop a sign-in answer, but here the rewards are still credited. The event also
  // carries its arguments in another order: the result byte first, then the drops.
  Push(16545, Rewards(3, {{3, 7}, {401, 1}}));
  EXPECT_EQ(p.BasicData.Food(), 7);
  EXPECT_EQ(p.GetItemNum(401), 1);
  const auto& got = Events(EventNames::Other::Exchange);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 2u);
  EXPECT_EQ(std::any_cast<uint8_t>(got[0][0]), 3);
  const auto& drops = std::any_cast<const DropMap&>(got[0][1]);
  EXPECT_EQ(drops.size(), 2u);
  EXPECT_EQ(*drops.Find(3), 7);
}

TEST_F(AccountReplies, ABindingAnswerIsPassedOnAsItsByte) {
  Push(16536, Bytes().u8(2));
  const auto& got = Events(EventNames::SDK::UWP_BIND_ACCOUNT);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 1u);
  // any_cast needs the exact stored type, so this also fails if the handler passes the value on as
  // an int.
  EXPECT_EQ(std::any_cast<uint8_t>(got[0][0]), 2);
}

TEST_F(AccountReplies, TheMainGuideAcknowledgementIsHandledWithoutEffect) {
  // The packet has no body. The test shows only that the dispatch knows the id.
  Push(16465);
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

class NoticePushes : public AccountReplies {
 protected:
  // Ids 5 and 9 count as already read in these tests, while 7 does not. The list outlives the
  // fixture, so the destructor empties it to keep it from reaching later tests.
  NoticePushes() { GameDefine::NoticeIDs() = {5, 9, 0, 0}; }
  ~NoticePushes() override { GameDefine::NoticeIDs() = {}; }
};

TEST_F(NoticePushes, ANoticeIsKeptOncePerId) {
  Push(16540, Notice(7, "Maintenance", 1700000000, "Down at noon."));
  // Every field but the id differs, so the checks below show that the first copy is kept and the
  // later one is dropped whole.
  Push(16540, Notice(7, "Changed", 1700000100, "Other text."));
  ASSERT_EQ(p.AllSystemNotice.size(), 1u);
  const SystemNoticeItem& n = p.AllSystemNotice[0];
  EXPECT_EQ(n.ID, 7);
  EXPECT_EQ(n.Title, "Maintenance");
  EXPECT_EQ(n.Time, 1700000000);
  EXPECT_EQ(n.Content, "Down at noon.");
}

TEST_F(NoticePushes, TheNewMarkStaysWhileAnyHeldNoticeIsUnread) {
  Push(16540, Notice(9, "Read before", 1, "a"));
  EXPECT_FALSE(p.HasNewNotice);
  Push(16540, Notice(7, "Unread", 2, "b"));
  EXPECT_TRUE(p.HasNewNotice);
  // A read notice arriving later does not hide the unread one.
  Push(16540, Notice(5, "Read before too", 3, "c"));
  EXPECT_TRUE(p.HasNewNotice);
  ASSERT_EQ(p.AllSystemNotice.size(), 3u);
  // Notices that were already read are stored too, and in order of arrival, so the last one pushed
  // sits at index 2.
  EXPECT_EQ(p.AllSystemNotice[2].ID, 5);
}

}  // namespace
