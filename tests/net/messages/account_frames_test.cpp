// Every push of the scripted account, laid out by hand from the server's
// side, read through the id-to-class table: the message class must take the
// whole frame, no byte more or less.
#include <gmock/gmock.h>

#include <set>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "support/CatalogueProbe.h"
#include "support/ScriptedAccount.h"

namespace {

int32_t Consumed(const mftest::ByteVec& frame) {
  const mftest::ByteVec body = mftest::Body(frame);
  auto m = MsgClassTable::Catalogue().Create(mftest::ReadU16(body, 0), kFromGameServer);
  if (!m) return -2;
  return m->ParseBytes(body, 0);
}

TEST(AccountFrames, EveryLoginPushIsReadWholeByItsMessageClass) {
  const auto account = mftest::ScriptedAccount::Default();
  auto frames = account.LoginPushes();
  frames.push_back(account.DeadTideFrame());
  ASSERT_GE(frames.size(), 20u);
  for (const auto& f : frames) {
    const auto body = mftest::Body(f);
    SCOPED_TRACE("message " + std::to_string(mftest::ReadU16(body, 0)));
    EXPECT_EQ(Consumed(f), static_cast<int32_t>(body.size()));
  }
}

TEST(AccountFrames, RecordSizesFollowTheLayouts) {
  const auto account = mftest::ScriptedAccount::Default();
  const auto& doc = account.Doc();
  // Basic info: count and one 137-byte record.
  EXPECT_EQ(account.BasicInfoPayload().size(), 139u);
  // Resource points: 138 bytes each.
  EXPECT_EQ(account.ResourcePointPayload().size(), 2 + 138 * doc.at("resourcePoints").size());
  // Formations: 26 bytes each.
  EXPECT_EQ(account.FormationPayload().size(), 2 + 26 * doc.at("formations").size());
  // Mercenaries: 143 fixed bytes each, then their two texts.
  size_t texts = 0;
  for (const auto& m : doc.at("mercenaries"))
    texts += m.at("usedWeapons").get<std::string>().size() + m.at("emotionData").get<std::string>().size();
  EXPECT_EQ(account.MercenaryPayload().size(), 2 + 143 * doc.at("mercenaries").size() + texts);
  // Resource boxes: 73 bytes each.
  EXPECT_EQ(account.ResourceBoxPayload().size(), 2 + 73 * doc.at("resourceBoxes").size());
}

TEST(AccountFrames, ABrokenAccountFileIsRefusedWithItsReason) {
  auto doc = mftest::ScriptedAccount::Default().Doc();
  doc.at("basic").erase("oil");
  try {
    mftest::ScriptedAccount bad(doc);
    FAIL() << "accepted an account without the oil stock";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("'oil'"));
  }
  EXPECT_THROW(mftest::ScriptedAccount::Load("/nonexistent/account.json"), std::runtime_error);
}

}  // namespace

// The benchmarks' large account: each list as long as asked, no id twice,
// the default's entries first and unchanged, and every push still read whole.
TEST(AccountFrames, AGrownAccountHoldsTheAskedEntriesUnderNewIds) {
  const auto base = mftest::ScriptedAccount::Default();
  const auto grown = mftest::ScriptedAccount::Grown({.mercenaries = 25, .bagEntries = 200, .resourcePoints = 60,
                                                     .radio = 30, .notices = 10});
  const std::pair<const char*, size_t> lists[] = {
      {"mercenaries", 25}, {"bag", 200}, {"resourcePoints", 60}, {"radio", 30}, {"notices", 10}};
  for (const auto& [name, count] : lists) {
    SCOPED_TRACE(name);
    const auto& list = grown.Doc().at(name);
    const auto& before = base.Doc().at(name);
    ASSERT_EQ(list.size(), count);
    std::set<int64_t> ids;
    for (const auto& e : list) ids.insert(e.is_array() ? e.at(0).get<int64_t>() : e.at("id").get<int64_t>());
    EXPECT_EQ(ids.size(), count);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(list[i], before[i]);
  }
  EXPECT_EQ(grown.Doc().at("mercenaries").back().at("id"), 1025);
  auto frames = grown.LoginPushes();
  frames.push_back(grown.DeadTideFrame());
  for (const auto& f : frames) EXPECT_EQ(Consumed(f), static_cast<int32_t>(mftest::Body(f).size()));
}
