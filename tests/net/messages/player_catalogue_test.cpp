// The player-state message groups as a whole: one row per message with its
// class, sender and flags, and a round trip of every message through its
// writer and its reader with random field values.
#include <gmock/gmock.h>

#include <random>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>

#include "net/messages/ItemMessages.h"
#include "net/messages/MercenaryMessages.h"
#include "net/messages/MsgCatalogue.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/ResPointMessages.h"
#include "net/messages/RoleMessages.h"
#include "net/messages/TrainingMessages.h"
#include "support/CatalogueProbe.h"

namespace {

using mftest::ByteVec;

// What one catalogue row must say. The defaults are the common case, so a row in kRows spells out
// flags only where it differs: a lone false clears needResponse, and true, false clears
// confirmRev. No row changes needEncrypt.
struct RowCase {
  uint16_t id;
  MsgSender from;
  const char* className;
  bool needResponse = true, confirmRev = true, needEncrypt = true;
};

constexpr MsgSender C = kFromClient;
constexpr MsgSender G = kFromGameServer;

// The expected catalogue, keyed by id and sender. CMsgDrivePeople stands here twice, as request 23
// and as push 16415. A message added to one of the six groups needs a row here, or
// TheGroupsAddExactlyTheseRowsOnceEach fails.
const RowCase kRows[] = {
    // Player resources
    {137, C, "CMsgC2GSGetResFoodReq"},
    {16389, G, "CMsgBasicRes", true, false},
    {16414, G, "CMsgSetHungryVal"},
    {16518, G, "CMsgAccountInfoRes", true, false},
    {16539, G, "MsgGetResourceFoodRes"},
    {20480, G, "CMsgRoleOil"},
    {20481, G, "CMsgRoleMoney"},
    {20482, G, "CMsgRoleBullet"},
    {20483, G, "CMsgRoleFood"},
    {20484, G, "CMsgRoleMoneyBullet"},
    {20485, G, "CMsgRoleMoneyFood"},
    {20486, G, "CMsgRoleBulletFood"},
    {20487, G, "CMsgRoleMoneyBulletFood"},
    // Bag, items, trade, collectibles
    {5, C, "CMsgSaleItemReq"},
    {26, C, "CMsgUseItemReq"},
    {27, C, "CMsgBuyItemReq"},
    {70, C, "CMsgBuyCollectionReq"},
    {101, C, "CMsgTradeReq"},
    {142, C, "MsgExchangeCodeReq"},
    {16391, G, "CMsgItem", true, false},
    {16395, G, "CMsgSaleItemRes"},
    {16396, G, "CMsgFreshItem"},
    {16418, G, "CMsgUseItemRes"},
    {16419, G, "CMsgBuyItemRes"},
    {16469, G, "CMsgCollection"},
    {16470, G, "CMsgBuyCollectionRes"},
    {16493, G, "CMsgTradeRes"},
    {16519, G, "CMsgResourceItem", true, false},
    {16520, G, "CMsgResourceItemOne"},
    {16545, G, "MsgExchangeCodeRes"},
    // Mercenaries
    {12, C, "CMsgActiveClueReq"},
    {13, C, "CMsgRescueMercenaryReq"},
    {16392, G, "CMsgMercenary", true, false},
    {16403, G, "CMsgActiveClueRes"},
    {16404, G, "CMsgNewMercenaryRes"},
    {16405, G, "CMsgRescueMercenaryRes"},
    {16421, G, "CMsgDeleteMercenary"},
    {16422, G, "CMsgEmotionRes"},
    {16423, G, "CMsgMercenaryInfo"},
    {16425, G, "CMsgMercenaryClueInfo"},
    {16440, G, "CMsgMercenaryStatus", true, false},
    // Weapon, body and head-shot training
    {6, C, "CMsgStrengthenWeaponReq"},
    {7, C, "CMsgReformWeaponReq"},
    {8, C, "CMsgWeaponMasterReq"},
    {9, C, "CMsgBodyLvReq"},
    {10, C, "CMsgHeadShotReq"},
    {11, C, "CMsgHeadShotCompleteReq"},
    {16397, G, "CMsgStrengthenWeaponRes"},
    {16398, G, "CMsgReformWeaponRes"},
    {16399, G, "CMsgWeaponMasterRes"},
    {16400, G, "CMsgBodyLvRes"},
    {16401, G, "CMsgHeadShotRes"},
    {16402, G, "CMsgHeadShotCompleteRes"},
    // Resource points
    {14, C, "CMsgResPointUpgradeReq"},
    {15, C, "CMsgResPointUpgradeCompleteReq"},
    {16, C, "CMsgResPointTrainReq"},
    {17, C, "CMsgResPointTrainCompleteReq"},
    {18, C, "CMsgResPointRecoverReq"},
    {19, C, "CMsgResPointRecoverCompleteReq"},
    {21, C, "CMsgResPointGatherReq"},
    {22, C, "CMsgResPointGatherCompleteReq"},
    {23, C, "CMsgDrivePeople"},
    {16393, G, "CMsgResourcePoint", true, false},
    {16406, G, "CMsgResPointUpgradeRes"},
    {16407, G, "CMsgResPointUpgradeCompleteRes"},
    {16408, G, "CMsgResPointTrainRes"},
    {16409, G, "CMsgResPointTrainCompleteRes"},
    {16410, G, "CMsgResPointRecoverRes"},
    {16411, G, "CMsgResPointRecoverCompleteRes"},
    {16412, G, "CMsgResPointGatherRes"},
    {16413, G, "CMsgResPointGatherCompleteRes"},
    {16415, G, "CMsgDrivePeople"},
    {16439, G, "CMsgResPointChangeStatus", true, false},
    // Formations, role, administration
    {25, C, "CMsgSetName"},
    {28, C, "CMsgSetFormation", false},
    {109, C, "CMsgSetCurrentFormationReq", false},
    {122, C, "CMsgGMReq"},
    {136, C, "CMsgBindAccountReq"},
    {8191, C, "CMsgDeleteRole", false},
    {16390, G, "CMsgFormation", true, false},
    {16417, G, "CMsgSetNameRes"},
    {16420, G, "CMsgClientResponseData", true, false},
    {16517, G, "CMsgGMRes"},
    {16533, G, "CMsgDeleteRoleRes"},
    {16536, G, "CMsgBindAccountRes"},
};

// Holds no state of its own; it gives each row of kRows a separate test, so one wrong row does not
// hide the others.
class PlayerRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(PlayerRow, ConstructsItsClassWithItsIdAndFlags) {
  const RowCase& c = GetParam();
  const MsgClassRow* row = MsgClassTable::Catalogue().Find(c.id, c.from);
  // ASSERT, because the lines below dereference the row.
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->className, c.className);
  EXPECT_EQ(row->senders, c.from) << "each of these ids has one sender";
  // The flags and the id are checked on a newly created message, before any parsing, so they are
  // the values its constructor sets.
  const auto m = row->create();
  // 16415 shares the request's class; 16545's reader sets the id.
  const uint16_t presetId = c.id == 16415 ? 23 : c.id == 16545 ? 0 : c.id;
  EXPECT_EQ(m->m_wMsgId, presetId);
  EXPECT_EQ(m->needResponse, c.needResponse);
  EXPECT_EQ(m->confirmRev, c.confirmRev);
  EXPECT_EQ(m->needEncrypt, c.needEncrypt);
}

// Test names must be unique and may hold no punctuation, hence names such as id16389. This relies
// on no id appearing twice in kRows, whatever the sender.
INSTANTIATE_TEST_SUITE_P(Rows, PlayerRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& i) { return "id" + std::to_string(i.param.id); });

TEST(PlayerRows, TheGroupsAddExactlyTheseRowsOnceEach) {
  // A table of its own, filled by these six groups alone, so that rows other groups may put in the
  // shared catalogue cannot upset the comparison.
  MsgClassTable t;
  AddPlayerResourceMessages(t);
  AddItemMessages(t);
  AddMercenaryMessages(t);
  AddTrainingMessages(t);
  AddResPointMessages(t);
  AddRoleMessages(t);
  std::set<std::pair<uint16_t, uint8_t>> expected, seen;
  for (const RowCase& c : kRows) expected.insert({c.id, c.from});
  // A set would swallow a row added twice, so the result of each insert is checked as well. The
  // comparison of the two sets then finds both missing and surplus rows.
  for (const MsgClassRow& row : t.Rows()) EXPECT_TRUE(seen.insert({row.id, row.senders}).second) << row.id;
  EXPECT_EQ(seen, expected);
  // No class for the resource-point info push.
  EXPECT_EQ(MsgClassTable::Catalogue().Find(16424, kFromGameServer), nullptr);
}

// ---- Round trip with random values ----

class Filler {
 public:
  // The seed fixes the generator's sequence, so a failing seed can be run again with the same
  // values. The distributions behind Int may differ between standard libraries, so the values need
  // not match across platforms.
  explicit Filler(uint32_t seed) : rng_(seed) {}

  // Fills a record from its own field list, the tuple that Fields() returns. The type of each
  // descriptor selects a Field overload, so a new kind of descriptor does not compile here until
  // it gets one.
  template <class R>
  void Record(R& rec) {
    // The fold over the comma operator runs left to right, so the fields draw their random values
    // in list order. Adding or moving a field changes what a given seed produces for those after
    // it.
    std::apply([&](const auto&... f) { (Field(f, rec), ...); }, R::Fields());
  }

 private:
  // Fills one value by kind: floating point, integer, or a nested record, which goes back through
  // Record.
  template <class E>
  void Element(E& e) {
    if constexpr (std::is_floating_point_v<E>) {
      // Multiples of 1/8 between -12500 and 12500, such as 12345 / 8 = 1543.125, are exact in a
      // float, so no rounding or NaN can disturb the comparison.
      e = static_cast<E>(Int(-100000, 100000)) / 8;
    } else if constexpr (std::is_arithmetic_v<E>) {
      // The generator yields 32 bits. Narrower types keep the low ones, and a 64-bit integer gets
      // a value from 0 to 4294967295.
      e = static_cast<E>(rng_());
    } else {
      Record(e);
    }
  }
  // Gives a text of 0 to maxLen characters, so empty texts occur too. It holds no NUL, since
  // readers drop leading NULs and such a text would not come back as written.
  std::string Ascii(size_t maxLen, bool digitsAndCommas = false) {
    std::string s(static_cast<size_t>(Int(0, static_cast<int>(maxLen))), 'a');
    // The literal has 11 characters, so 10 is the last index that gives a digit or the comma; 11
    // would be its terminator.
    for (char& c : s) c = digitsAndCommas ? "0123456789,"[Int(0, 10)] : static_cast<char>(Int(0x20, 0x7E));
    return s;
  }
  // Both ends are included, which the index and length limits of the callers count on.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  template <class T, class M, class W>
  void Field(const wire::Num<T, M, W>& f, T& o) {
    // The value is drawn in the wire type W and then converted to the member's type. If the member
    // is wider than its wire form, it still gets only values that fit the frame, and nothing is
    // lost in writing.
    W w;
    Element(w);
    o.*f.member = static_cast<M>(w);
  }
  // A time a server keeps (the reader bounds the rest), so it reads back as written.
  template <class T, class M>
  void Field(const wire::ServerTime<T, M>& f, T& o) {
    // The modulo keeps the time at or below kLatestServerTime; the + 1 keeps the limit itself from
    // being ruled out.
    o.*f.member = static_cast<M>(rng_() % (wire::kLatestServerTime + 1));
  }
  // A string member may fill the whole width N. A byte-array member is cleared first and then gets
  // at most 40 non-zero bytes, stopping early enough to leave a zero at the end: N = 8 gives 7
  // bytes, N = 64 gives 40.
  template <class T, class M, size_t N, wire::TextRead Mode>
  void Field(const wire::Text<T, M, N, Mode>& f, T& o) {
    if constexpr (std::is_same_v<M, std::string>) {
      o.*f.member = Ascii(N);
    } else {
      (o.*f.member).fill(0);
      for (size_t i = 0; i + 1 < N && i < 40; ++i) (o.*f.member)[i] = static_cast<uint8_t>(Int(1, 255));
    }
  }
  template <class T, class CountT>
  void Field(const wire::Str<T, CountT>& f, T& o) {
    o.*f.member = Ascii(40);
  }
  // Only the entries are filled, 0 to 4 of them. The count is left alone because the writer takes
  // it from the list's size, as the m_wCount check in the last test shows.
  template <class T, class CountT, class R, class CM, class L>
  void Field(const wire::List<T, CountT, R, CM, L>& f, T& o) {
    (o.*f.member).resize(static_cast<size_t>(Int(0, 4)));
    for (R& r : o.*f.member) Element(r);
  }
  template <class T, class E, size_t N>
  void Field(const wire::Array<T, E, N>& f, T& o) {
    for (E& e : o.*f.member) Element(e);
  }
  template <class T, class R>
  void Field(const wire::Record<T, R>& f, T& o) {
    Record(o.*f.member);
  }
  // Raw data of 0 to 30 bytes. Unlike the texts it may hold zeros anywhere, as its length alone
  // says where it ends.
  template <class T, class M, bool Omit>
  void Field(const wire::Bytes16<T, M, Omit>& f, T& o) {
    (o.*f.data).resize(static_cast<size_t>(Int(0, 30)));
    for (uint8_t& b : o.*f.data) b = static_cast<uint8_t>(rng_());
  }
  // Up to twice the width N, so some texts fit and some lose their end. A message read back can
  // then differ from the one filled, while its frame stays the same.
  template <class T, size_t N>
  void Field(const wire::TextCut<T, N>& f, T& o) {
    o.*f.member = Ascii(2 * N);  // longer codes are cut
  }
  // The member holds digit values 0 to 9, not characters. Clearing the whole array first matters
  // where it is longer than N, as with the eight-entry szSignRecord for seven days.
  template <class T, size_t N>
  void Field(const wire::SignDigits<T, N>& f, T& o) {
    (o.*f.member).fill(0);
    for (size_t i = 0; i < N; ++i) (o.*f.member)[i] = static_cast<uint8_t>(Int(0, 9));
  }
  // Digits and commas give both texts the look of the lists in the mercenary records, such as
  // 3001,3002.
  template <class T>
  void Field(const wire::Str16PairCountsFirst<T>& f, T& o) {
    o.*f.first = Ascii(30, true);
    o.*f.second = Ascii(30, true);
  }
  template <class T>
  void Field(const wire::FormationRecords<T>& f, T& o) {
    // The count is 0 to 3, but the whole grid is filled, so rows beyond the count hold values as
    // well.
    o.*f.count = static_cast<uint16_t>(Int(0, 3));
    for (auto& row : o.*f.grid)
      for (int32_t& slot : row) Element(slot);
    // This must come before the slots are copied below, since it fills the last record's slots
    // with values of their own.
    Record(o.*f.last);
    // What a reader keeps of the last record: the slots of its row.
    if (o.*f.count > 0) {
      const auto& row = (o.*f.grid)[o.*f.count - 1u];
      (o.*f.last).nPos1 = row[0];
      (o.*f.last).nPos2 = row[1];
      (o.*f.last).nPos3 = row[2];
      (o.*f.last).nPos4 = row[3];
      (o.*f.last).nPos5 = row[4];
    }
  }
  template <class T>
  void Field(const wire::GmParams<T>& f, T& o) {
    // The length is drawn apart from the vector, so the two may disagree: a length of 5 can go
    // with no parameters.
    o.*f.length = static_cast<uint16_t>(Int(0, 5));
    // One time in four the parameters are absent. Otherwise there are 0 to 6 of them, so absent,
    // present but empty, and filled are all tried.
    if (Int(0, 3) == 0) {
      (o.*f.params).reset();
    } else {
      std::vector<float> v(static_cast<size_t>(Int(0, 6)));
      for (float& x : v) Element(x);
      o.*f.params = std::move(v);
    }
  }

  // The one source of randomness for all Field overloads, so each draw depends on those before it.
  std::mt19937 rng_;
};

// Fills a message, writes it, reads it back and writes the result again. The two frames must match
// byte for byte, which allows for readers and writers that normalise a field. A failed ASSERT ends
// the run for this message only, and the caller goes on to the next.
template <class T>
void RoundTrip(uint16_t id, MsgSender from) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    T m;
    // Mixing in the id gives messages different data for the same seed number: seed 1 with id 137
    // starts from 7919 + 137 = 8056.
    Filler(seed * 7919u + id).Record(m);
    // The preset id is not enough for each class: CMsgDrivePeople starts with 23 even when it is
    // sent as 16415, and the class of 16545 starts with 0.
    m.m_wMsgId = id;
    const ByteVec frame = mftest::Written(m);
    ASSERT_FALSE(frame.empty()) << typeid(T).name() << " seed " << seed;
    // Measure must agree with what was really written, and its length counts the frame's own four
    // length bytes.
    ASSERT_EQ(static_cast<int32_t>(frame.size()), m.Measure().length);
    int32_t used = 0;
    const auto back = mftest::Received<T>(frame, from, &used);
    ASSERT_TRUE(back) << typeid(T).name() << " seed " << seed;
    // The reader starts after the four length bytes and must use up the rest: 6 of the 10 bytes of
    // a small request.
    EXPECT_EQ(used, static_cast<int32_t>(frame.size() - 4)) << typeid(T).name();
    EXPECT_EQ(mftest::Written(*back), frame) << typeid(T).name() << " seed " << seed;
  }
}

// The ids and senders repeat those of kRows, but nothing compares the two lists, so a message
// added there needs its own line here.
TEST(PlayerRoundTrip, EveryMessageReadsBackWhatItWrites) {
  // Player resources
  RoundTrip<CMsgC2GSGetResFoodReq>(137, C);
  RoundTrip<CMsgBasicRes>(16389, G);
  RoundTrip<CMsgSetHungryVal>(16414, G);
  RoundTrip<CMsgAccountInfoRes>(16518, G);
  RoundTrip<MsgGetResourceFoodRes>(16539, G);
  RoundTrip<CMsgRoleOil>(20480, G);
  RoundTrip<CMsgRoleMoney>(20481, G);
  RoundTrip<CMsgRoleBullet>(20482, G);
  RoundTrip<CMsgRoleFood>(20483, G);
  RoundTrip<CMsgRoleMoneyBullet>(20484, G);
  RoundTrip<CMsgRoleMoneyFood>(20485, G);
  RoundTrip<CMsgRoleBulletFood>(20486, G);
  RoundTrip<CMsgRoleMoneyBulletFood>(20487, G);
  // Bag, items, trade, collectibles
  RoundTrip<CMsgSaleItemReq>(5, C);
  RoundTrip<CMsgUseItemReq>(26, C);
  RoundTrip<CMsgBuyItemReq>(27, C);
  RoundTrip<CMsgBuyCollectionReq>(70, C);
  RoundTrip<CMsgTradeReq>(101, C);
  RoundTrip<MsgExchangeCodeReq>(142, C);
  RoundTrip<CMsgItem>(16391, G);
  RoundTrip<CMsgSaleItemRes>(16395, G);
  RoundTrip<CMsgFreshItem>(16396, G);
  RoundTrip<CMsgUseItemRes>(16418, G);
  RoundTrip<CMsgBuyItemRes>(16419, G);
  RoundTrip<CMsgCollection>(16469, G);
  RoundTrip<CMsgBuyCollectionRes>(16470, G);
  RoundTrip<CMsgTradeRes>(16493, G);
  RoundTrip<CMsgResourceItem>(16519, G);
  RoundTrip<CMsgResourceItemOne>(16520, G);
  RoundTrip<MsgExchangeCodeRes>(16545, G);
  // Mercenaries
  RoundTrip<CMsgActiveClueReq>(12, C);
  RoundTrip<CMsgRescueMercenaryReq>(13, C);
  RoundTrip<CMsgMercenary>(16392, G);
  RoundTrip<CMsgActiveClueRes>(16403, G);
  RoundTrip<CMsgNewMercenaryRes>(16404, G);
  RoundTrip<CMsgRescueMercenaryRes>(16405, G);
  RoundTrip<CMsgDeleteMercenary>(16421, G);
  RoundTrip<CMsgEmotionRes>(16422, G);
  RoundTrip<CMsgMercenaryInfo>(16423, G);
  RoundTrip<CMsgMercenaryClueInfo>(16425, G);
  RoundTrip<CMsgMercenaryStatus>(16440, G);
  // Weapon, body and head-shot training
  RoundTrip<CMsgStrengthenWeaponReq>(6, C);
  RoundTrip<CMsgReformWeaponReq>(7, C);
  RoundTrip<CMsgWeaponMasterReq>(8, C);
  RoundTrip<CMsgBodyLvReq>(9, C);
  RoundTrip<CMsgHeadShotReq>(10, C);
  RoundTrip<CMsgHeadShotCompleteReq>(11, C);
  RoundTrip<CMsgStrengthenWeaponRes>(16397, G);
  RoundTrip<CMsgReformWeaponRes>(16398, G);
  RoundTrip<CMsgWeaponMasterRes>(16399, G);
  RoundTrip<CMsgBodyLvRes>(16400, G);
  RoundTrip<CMsgHeadShotRes>(16401, G);
  RoundTrip<CMsgHeadShotCompleteRes>(16402, G);
  // Resource points
  RoundTrip<CMsgResPointUpgradeReq>(14, C);
  RoundTrip<CMsgResPointUpgradeCompleteReq>(15, C);
  RoundTrip<CMsgResPointTrainReq>(16, C);
  RoundTrip<CMsgResPointTrainCompleteReq>(17, C);
  RoundTrip<CMsgResPointRecoverReq>(18, C);
  RoundTrip<CMsgResPointRecoverCompleteReq>(19, C);
  RoundTrip<CMsgResPointGatherReq>(21, C);
  RoundTrip<CMsgResPointGatherCompleteReq>(22, C);
  RoundTrip<CMsgDrivePeople>(23, C);
  RoundTrip<CMsgResourcePoint>(16393, G);
  RoundTrip<CMsgResPointUpgradeRes>(16406, G);
  RoundTrip<CMsgResPointUpgradeCompleteRes>(16407, G);
  RoundTrip<CMsgResPointTrainRes>(16408, G);
  RoundTrip<CMsgResPointTrainCompleteRes>(16409, G);
  RoundTrip<CMsgResPointRecoverRes>(16410, G);
  RoundTrip<CMsgResPointRecoverCompleteRes>(16411, G);
  RoundTrip<CMsgResPointGatherRes>(16412, G);
  RoundTrip<CMsgResPointGatherCompleteRes>(16413, G);
  RoundTrip<CMsgDrivePeople>(16415, G);
  RoundTrip<CMsgResPointChangeStatus>(16439, G);
  // Formations, role, administration
  RoundTrip<CMsgSetName>(25, C);
  RoundTrip<CMsgSetFormation>(28, C);
  RoundTrip<CMsgSetCurrentFormationReq>(109, C);
  RoundTrip<CMsgGMReq>(122, C);
  RoundTrip<CMsgBindAccountReq>(136, C);
  RoundTrip<CMsgDeleteRole>(8191, C);
  RoundTrip<CMsgFormation>(16390, G);
  RoundTrip<CMsgSetNameRes>(16417, G);
  RoundTrip<CMsgClientResponseData>(16420, G);
  RoundTrip<CMsgGMRes>(16517, G);
  RoundTrip<CMsgDeleteRoleRes>(16533, G);
  RoundTrip<CMsgBindAccountRes>(16536, G);
}

TEST(PlayerRoundTrip, ReadersKeepTheFieldsTheWriterWasGiven) {
  // Byte equality above could hide a field that neither side touches; spot
  // check the variable parts field by field.
  CMsgMercenary roster;
  Filler(3).Record(roster);
  // The random list may hold 0 to 4 entries; the indices 0 and 1 used below need two.
  roster.m_listMercenary.resize(2);
  roster.m_listMercenary[1].sUsedWeapId = "3001,3002";
  // An empty text after a filled one: its count of 0 must not disturb the text before it.
  roster.m_listMercenary[1].sEmotionData = "";
  roster.m_listMercenary[1].m_listCollection = {1, 2, 3, 4, 5};
  const auto back = mftest::Received<CMsgMercenary>(mftest::Written(roster));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->m_listMercenary.size(), 2u);
  // The test never sets m_wCount; it comes from the two entries in the list.
  EXPECT_EQ(back->m_wCount, 2);
  EXPECT_EQ(back->m_listMercenary[1].sUsedWeapId, "3001,3002");
  EXPECT_EQ(back->m_listMercenary[1].sEmotionData, "");
  EXPECT_THAT(back->m_listMercenary[1].m_listCollection, ::testing::ElementsAre(1, 2, 3, 4, 5));
  EXPECT_EQ(back->m_listMercenary[0].lMoney, roster.m_listMercenary[0].lMoney);

  CMsgGMReq gm;
  // Both values are exact in binary, so they can be compared without a tolerance.
  gm.fPrams = std::vector<float>{0.25f, 8.0f};
  const auto gmBack = mftest::Received<CMsgGMReq>(mftest::Written(gm), kFromClient);
  ASSERT_TRUE(gmBack);
  // Reading an empty optional is undefined, so the test stops here if the parameters were lost.
  ASSERT_TRUE(gmBack->fPrams.has_value());
  EXPECT_THAT(*gmBack->fPrams, ::testing::ElementsAre(0.25f, 8.0f));
}

}  // namespace
