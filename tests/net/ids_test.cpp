// The id and result-code enumerations: completeness, uniqueness, ranges.
#include <gmock/gmock.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/MsgId.h"
#include "net/NetError.h"

namespace {

// Expands the id and result-code list macros into name and value pairs, so the tests walk the rows
// of the lists themselves and a failure can print the name at fault. Loops check the rules that
// hold across a list, and literal values then pin chosen members. The row counts are literals too,
// so adding or removing a row means changing the count in its test.
std::vector<std::pair<std::string, unsigned>> AllIds() {
  return {
#define MF_ID_ROW(name, value) {#name, value},
      MF_MSGID_LIST(MF_ID_ROW)
#undef MF_ID_ROW
  };
}

std::vector<std::pair<std::string, int>> AllCodes() {
  return {
#define MF_CODE_ROW(name, value) {#name, value},
      MF_NET_ERROR_LIST(MF_CODE_ROW)
#undef MF_CODE_ROW
  };
}

// Searching backwards from position 0 can match only at the start, so "CS2C_" does not pass for
// "S2C_".
bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(MessageIds, AllMembersAreThereOnceEachInIdOrder) {
  const auto ids = AllIds();
  EXPECT_EQ(ids.size(), 197u);
  std::set<unsigned> values;
  std::set<std::string> names;
  unsigned previous = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    values.insert(ids[i].second);
    names.insert(ids[i].first);
    // The first row has no predecessor; an id of 0 there would fail against the initial 0. Gaps
    // between ids are allowed, equal or falling ids are not.
    if (i) {
      EXPECT_GT(ids[i].second, previous) << ids[i].first;
    }
    previous = ids[i].second;
  }
  EXPECT_EQ(values.size(), ids.size());
  EXPECT_EQ(names.size(), ids.size());
}

TEST(MessageIds, EachDirectionStaysInItsRange) {
  for (const auto& [name, id] : AllIds()) {
    if (Starts(name, "C2LS_") || Starts(name, "C2GS_")) {
      EXPECT_TRUE(id >= 1 && id <= 0x1FFF) << name;
    } else if (Starts(name, "LS2C_") || Starts(name, "GS2C_") || Starts(name, "S2C_")) {
      EXPECT_TRUE(id >= 0x4000 && id <= 0x7FFF) << name;
    } else if (Starts(name, "C2CS_")) {
      // The upper bound is exclusive: 0xD501 already belongs to the replies, whose own range stops
      // short of the heartbeat's 61442 (0xF002).
      EXPECT_TRUE(id >= 0xD401 && id < 0xD501) << name;
    } else if (Starts(name, "CS2C_")) {
      EXPECT_TRUE(id >= 0xD501 && id < 0xF002) << name;
    } else {
      // A name with any other prefix fails here, so a new prefix needs its own branch.
      EXPECT_TRUE(name == "MSGID_UNKNOWN" || name == "MSGID_HEART_BEAT" || name == "MSGID_MAX") << name;
    }
  }
}

// A run of ids shifted by one could still pass the order and range checks; these fixed values
// catch it.
TEST(MessageIds, LandmarksHaveTheirValues) {
  EXPECT_EQ(MSGID_UNKNOWN, 0);
  EXPECT_EQ(C2LS_SERVER_LIST_REQ, 1);
  EXPECT_EQ(C2GS_RESPOINT_GATHER_REQ, 21);
  EXPECT_EQ(C2GS_CONNECT_REQ, 133);
  EXPECT_EQ(C2GS_SEND_AES_KEY, 134);
  EXPECT_EQ(C2GS_DELETE_ROLE, 0x1FFF);
  EXPECT_EQ(S2C_MESSAGE_RESPONSE, 0x4000);
  EXPECT_EQ(GS2C_RESPOINT_GATHER_RES, 16412);
  EXPECT_EQ(GS2C_RESOURCE_POINT_INFO, 0x4028);
  EXPECT_EQ(GS2C_FRESH_DEAD_TIDE, 16444);
  EXPECT_EQ(GS2C_RETURN_RSA_PUBLIC_KEY, 16534);
  EXPECT_EQ(GS2C_ROLE_BASIC_OIL, 0x5000);
  EXPECT_EQ(GS2C_ILLEGUAL_MSG, 0x7FFF);
  EXPECT_EQ(C2CS_MA_CHAT_REQ, 0xD403);
  EXPECT_EQ(CS2C_MA_CHAT_RES, 0xD504);
  EXPECT_EQ(MSGID_HEART_BEAT, 61442);
  EXPECT_EQ(MSGID_MAX, 0xFFFF);
  static_assert(sizeof(MSGID_ENUM_TYPE) == 2);
}

TEST(ResultCodes, AllCodesAreThereOnceEachGroupedByHighByte) {
  const auto codes = AllCodes();
  EXPECT_EQ(codes.size(), 74u);
  std::set<int> values;
  for (const auto& [name, code] : codes) {
    values.insert(code);
    // These three have a high byte of 0 or 0xFF, outside the groups.
    if (code == 0 || code == 1 || code == 0xFFFF) continue;
    // For example, 0x0D07 gives group 0x0D and low byte 7; 0x0D00 would fail the low-byte check.
    const int group = code >> 8;
    EXPECT_TRUE(group >= 0x01 && group <= 0x0F) << name;
    EXPECT_NE(code & 0xFF, 0) << name;
  }
  // A repeated code collapses in the set and leaves it smaller; unlike the ids, codes may come in
  // any order.
  EXPECT_EQ(values.size(), codes.size());
  EXPECT_EQ(MSG_SUCCESS, 0);
  EXPECT_EQ(DB_SERVER_NOEXIST_ERROR, 1);
  EXPECT_EQ(ITEM_ERROR_NOT_EXIST, 0x0102);
  EXPECT_EQ(WEAPON_STRENGTH_LOST, 0x0205);
  EXPECT_EQ(HEAD_SHORT_TRAIN_NO_START, 0x0606);
  EXPECT_EQ(RES_POINT_RECOVER_COMPLETE_NO_OIL, 0x0D07);
  EXPECT_EQ(RES_POINT_GATHER_COMPLETE_NO_OIL, 0x0F04);
  EXPECT_EQ(MSG_FAILED, 65535);
}

}  // namespace
