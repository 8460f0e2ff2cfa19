// The id-to-class rows of the battle, aircraft, oil-well, dead-tide, event,
// tutorial, radio, chat, progress, sign-in and notice messages: each id's
// class, senders and flags; and a round-trip property over every one of
// these classes: random field values written, parsed back and written again
// give the same bytes.
#include <gmock/gmock.h>

#include <random>
#include <set>
#include <string>
#include <type_traits>

#include "support/CatalogueProbe.h"
#include "net/messages/BattleMessages.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/EventGuideMessages.h"
#include "net/messages/MsgCatalogue.h"
#include "net/messages/OilWellMessages.h"
#include "net/messages/PlaneMessages.h"
#include "net/messages/ProgressMessages.h"
#include "net/messages/RadioChatMessages.h"
#include "net/messages/SignNoticeMessages.h"

namespace {

// Short names for the sender column of kRows and for the lookups below. The same id can be looked
// up under different senders, so a sender is part of what Find is asked for.
constexpr MsgSender C = kFromClient;
constexpr MsgSender GS = kFromGameServer;
constexpr MsgSender CS = kFromChatServer;

// Builds a private table from the eight group functions, so the tests can walk exactly the rows
// these groups add. Lookups go to MsgClassTable::Catalogue() instead, where the rows are found by
// id and sender. A group added to these messages has to be added here too, or the count and
// coverage tests will not see its rows.
MsgClassTable GroupTable() {
  MsgClassTable t;
  AddBattleMessages(t);
  AddPlaneMessages(t);
  AddOilWellMessages(t);
  AddDeadTideMessages(t);
  AddEventGuideMessages(t);
  AddRadioChatMessages(t);
  AddProgressMessages(t);
  AddSignNoticeMessages(t);
  return t;
}

// What one catalogue row must hold. The cases are filled by position, so a field moved or inserted
// here shifts the values of every row in kRows.
struct RowCase {
  uint16_t id;
  MsgSender from;
  const char* className;
  bool needResponse, confirmRev, needEncrypt;
  uint16_t presetId;  // what the constructor sets; 0 for classes whose reader sets it
};

// One-letter-wide booleans keep each case on one line; in a case they stand in the order
// needResponse, confirmRev, needEncrypt.
constexpr bool T_ = true;
constexpr bool F_ = false;

// The last number is the id a new object carries before any parsing, which need not be the row's
// id. Row 16430 reuses CMsgGiveUpOilWell, whose constructor sets 31, and 16541 and 16542 share
// MsgSignRes, which starts at 0. Each id may stand here once, because the test names are made from
// the id alone.
const RowCase kRows[] = {
    {24, C, "CMsgBattleResultReq", T_, T_, T_, 24},
    {29, C, "CMsgBattleStart", T_, T_, T_, 29},
    {131, C, "CMsgGetBattleRankMyReq", T_, T_, T_, 131},
    {132, C, "CMsgGetBattleRankTopReq", T_, T_, T_, 132},
    {16416, GS, "CMsgBattleResultRes", T_, T_, T_, 16416},
    {16426, GS, "CMsgBattleStartRes", T_, F_, T_, 16426},
    {16437, GS, "CMsgBattleMonsterInfo", T_, T_, T_, 16437},
    {16530, GS, "CMsgBattleRankMyRes", T_, F_, T_, 16530},
    {16531, GS, "CMsgBattleRankTopRes", T_, T_, T_, 16531},
    {16532, GS, "CMsgRefreshBattleRank", T_, F_, T_, 16532},
    {34, C, "CMsgClientPlaneInfo", F_, T_, T_, 34},
    {112, C, "CMsgUpdatePlaneOilReq", F_, T_, T_, 112},
    {113, C, "CMsgUpgradePlane", T_, T_, T_, 113},
    {16438, GS, "CMsgServerPlaneInfo", T_, F_, T_, 16438},
    {16499, GS, "CMsgFightPlanetInfo", T_, F_, T_, 16499},
    {16500, GS, "CMsgUpgradePlanRes", T_, T_, T_, 16500},
    {30, C, "CMsgDigOilWellReq", T_, T_, T_, 30},
    {31, C, "CMsgGiveUpOilWell", T_, T_, T_, 31},
    {32, C, "CMsgCompleteOilWell", T_, T_, T_, 32},
    {33, C, "CMsgOilWellTipsRead", F_, T_, T_, 33},
    {16428, GS, "CMsgOilWellFresh", T_, T_, T_, 16428},
    {16429, GS, "CMsgDigOilWellRes", T_, T_, T_, 16429},
    {16430, GS, "CMsgGiveUpOilWell", T_, T_, T_, 31},
    {16431, GS, "CMsgCompleteOilWellRes", T_, T_, T_, 16431},
    {16433, GS, "CMsgOilWellTips", T_, T_, T_, 0},
    {16434, GS, "CMsgOilWellInfo", T_, F_, T_, 16434},
    {16443, GS, "CMsgFreshOilWell", T_, T_, T_, 16443},
    {16445, GS, "CMsgFreshOilWellStatus", T_, T_, T_, 16445},
    {36, C, "CMsgMapFallByDeadTide", T_, T_, T_, 36},
    {37, C, "CMsgDeadTideDone", F_, T_, T_, 37},
    {38, C, "CMsgDeadTideSetRefuge", T_, T_, T_, 38},
    {39, C, "CMsgDeadTideTest", T_, T_, T_, 39},
    {40, C, "CMsgDeadTideTestFastShow", T_, T_, T_, 40},
    {41, C, "CMsgDeadTideGetState", F_, T_, T_, 41},
    {48, C, "CMsgUnlimitedModeReset", T_, T_, T_, 48},
    {16435, GS, "CMsgDeadTideInfo", T_, T_, T_, 16435},
    {16436, GS, "CMsgUnlimitedMode", T_, F_, T_, 16436},
    {16442, GS, "CMsgFreshUnlimitedMode", T_, T_, T_, 16442},
    {16444, GS, "CMsgFreshDeadTide", T_, T_, T_, 16444},
    {16446, GS, "CMsgFreshDeadTideItems", T_, T_, T_, 16446},
    {16447, GS, "CMsgDeadTideSetRefugeRes", T_, T_, T_, 16447},
    {35, C, "CMsgActiveMapPiece", T_, T_, T_, 35},
    {53, C, "CMsgHandleRandomEvent", T_, T_, T_, 53},
    {64, C, "CMsgUpdateGuideMainReq", T_, T_, T_, 64},
    {65, C, "CMsgUpdateGuideSubReq", F_, T_, T_, 65},
    {16441, GS, "CMsgActiveMapPieceRes", T_, T_, T_, 16441},
    {16453, GS, "CMsgFreshRandomEvent", T_, F_, T_, 16453},
    {16454, GS, "CMsgHandleRandomEventRes", T_, T_, T_, 16454},
    {16455, GS, "CMsgHandRandomEventItem", T_, T_, T_, 16455},
    {16464, GS, "CMsgGuideInfo", T_, F_, T_, 16464},
    {16465, GS, "CMsgUpdateMainGuideRes", T_, T_, T_, 16465},
    {85, C, "CMsgUpdateRadio", F_, T_, T_, 85},
    {86, C, "CMsgIgnoreRadio", F_, T_, T_, 86},
    {128, C, "CMsgChatP2PReq", T_, T_, T_, 128},
    {130, C, "CMsgChatRecordReq", F_, T_, T_, 130},
    {16474, GS, "CMsgRadioMsgInfo", T_, F_, T_, 16474},
    {16475, GS, "CMsgRadioState", T_, F_, T_, 16475},
    {16525, GS, "CMsgRefreshChatRes", T_, T_, T_, 16525},
    {16526, GS, "CMsgMyP2pChatInfoRes", T_, T_, T_, 16526},
    {16527, GS, "CMsgOtherP2pChatInfoRes", T_, T_, T_, 16527},
    {16528, GS, "CMsgMAChatInfoRes", T_, T_, T_, 16528},
    {16529, GS, "CMsgChatP2PRes", T_, T_, T_, 16529},
    {54275, C, "CMsgChatMilitaryAction", T_, T_, T_, 54275},
    {54531, CS, "CMsgRefreshMAChatRes", T_, T_, T_, 54531},
    {54532, CS, "CMsgMaChatRes", T_, T_, T_, 54532},
    {90, C, "CMsgAchievementGetReward", T_, T_, T_, 90},
    {91, C, "CMsgAchievementUpdate", F_, T_, T_, 91},
    {96, C, "CMsgRankReq", T_, T_, T_, 96},
    {106, C, "CMsgUnlockZombieManual", F_, T_, T_, 106},
    {117, C, "CMsgMilitaryActApply", T_, T_, T_, 117},
    {118, C, "CMsgGetMAGroupInfo", T_, T_, T_, 118},
    {119, C, "CMsgGetMAReward", T_, T_, T_, 119},
    {138, C, "CMsgC2GSReadZombieManual", F_, T_, T_, 138},
    {16480, GS, "CMsgAchievementInfo", T_, F_, T_, 16480},
    {16481, GS, "CMsgAchievementFresh", T_, F_, T_, 16481},
    {16482, GS, "CMsgAchieveGetRewardRes", T_, T_, T_, 16482},
    {16488, GS, "CMsgRankRes", T_, T_, T_, 16488},
    {16496, GS, "CMsgZombieManualInfo", T_, F_, T_, 16496},
    {16504, GS, "CMsgMilitaryActionInfo", T_, F_, T_, 16504},
    {16505, GS, "CMsgMAGroupInfo", T_, T_, T_, 16505},
    {16512, GS, "CMsgGetMARewardRes", T_, T_, T_, 16512},
    {80, C, "CMsgGamblingMoney", F_, T_, T_, 80},
    {139, C, "MsgSignReq", T_, T_, T_, 139},
    {140, C, "MsgSignMissingReq", T_, T_, T_, 140},
    {16540, GS, "MsgNoticeInfo", T_, T_, T_, 16540},
    {16541, GS, "MsgSignRes", T_, T_, T_, 0},
    {16542, GS, "MsgSignRes", T_, T_, T_, 0},
};

// GoogleTest picks this overload up by argument type and prints the id and class of a failing case
// instead of the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.id << " " << c.className; }

class CatalogueRow : public ::testing::TestWithParam<RowCase> {};

// Goes the way a received id goes: find the row by id and sender, create the object from the row,
// then look at the state its constructor left. Nothing is parsed here, so the id and flags come
// from construction alone.
TEST_P(CatalogueRow, ConstructsItsClassWithItsIdAndFlags) {
  const RowCase& c = GetParam();
  const MsgClassRow* row = MsgClassTable::Catalogue().Find(c.id, c.from);
  // Stops the case here, since the lines below use the pointer.
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->className, c.className);
  // An exact match: a row that also let a second sender use the id would fail, even though Find
  // had returned it.
  EXPECT_EQ(row->senders, c.from);
  const auto m = row->create();
  // Compared with presetId and not with c.id, because the two differ for some rows: for 16430 the
  // new object holds 31.
  EXPECT_EQ(m->m_wMsgId, c.presetId);
  EXPECT_EQ(m->needResponse, c.needResponse);
  EXPECT_EQ(m->confirmRev, c.confirmRev);
  EXPECT_EQ(m->needEncrypt, c.needEncrypt);
}

// Test names have to be unique within the suite and made of letters, digits and underscores, hence
// "id24" and not the bare class name, which repeats for MsgSignRes.
INSTANTIATE_TEST_SUITE_P(Rows, CatalogueRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& i) { return "id" + std::to_string(i.param.id); });

// Three checks work together. The size must be the 87 cases plus one, no pair of id and senders
// may repeat, and each row must match a case by id and class. The size alone would miss a row that
// was lost while another was added twice.
TEST(CatalogueRows, OneRowPerMessageAndNoOther) {
  const MsgClassTable t = GroupTable();
  // 87 ids; 35 has a second class that nothing sends.
  EXPECT_EQ(t.Rows().size(), std::size(kRows) + 1);
  std::set<std::pair<uint16_t, uint8_t>> seen;
  for (const MsgClassRow& row : t.Rows()) {
    // The second class of id 35 has no case in kRows, so it would fail the match below. It is
    // skipped here and looked for by name at the end.
    if (row.id == 35 && row.className == "CMsgActiveMapPieceReq") continue;
    EXPECT_TRUE(seen.insert({row.id, row.senders}).second) << row.id;
    // Senders are left out of this match; CatalogueRow compares them row by row.
    EXPECT_TRUE(std::any_of(std::begin(kRows), std::end(kRows),
                            [&](const RowCase& c) { return c.id == row.id && c.className == row.className; }))
        << row.id << " " << row.className;
  }
  // The map piece id keeps the class that is sent first; the other is there too.
  const MsgClassRow* piece = MsgClassTable::Catalogue().Find(35, C);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->className, "CMsgActiveMapPiece");
  // Find returns the other class for this id, so the row can be seen only by walking the table.
  EXPECT_TRUE(std::any_of(t.Rows().begin(), t.Rows().end(),
                          [](const MsgClassRow& r) { return r.id == 35 && r.className == "CMsgActiveMapPieceReq"; }));
}

// Asks for known ids under a sender that does not own them. Id 16437 belongs to the game server
// and 54531 to the chat server, so swapping the two gives null both ways; 30 is a client request,
// so the game server may not send it.
TEST(CatalogueRows, ServersSendOnlyTheirOwnIds) {
  const MsgClassTable& t = MsgClassTable::Catalogue();
  EXPECT_EQ(t.Find(129, C), nullptr);  // no class
  EXPECT_EQ(t.Find(16437, CS), nullptr);
  EXPECT_EQ(t.Find(54531, GS), nullptr);
  EXPECT_EQ(t.Find(16525, CS), nullptr);
  EXPECT_EQ(t.Find(30, GS), nullptr);
}

// ---- Round trip ----

struct Rng {
  // One engine feeds every draw for a message, so adding, removing or reordering draws changes all
  // the values after that point for the same seed.
  std::mt19937_64 g;
  explicit Rng(uint64_t seed) : g(seed) {}
  // The upper bound is included: Size(3) gives 0, 1, 2 or 3, so empty lists and empty texts turn
  // up as well as full ones.
  size_t Size(size_t max) { return std::uniform_int_distribution<size_t>(0, max)(g); }
  template <class W>
  W Number() {
    // A cast to bool would turn every nonzero 64-bit draw into true, and false would practically
    // never be tested. The lowest bit gives both values equally often.
    if constexpr (std::is_same_v<W, bool>) {
      return (g() & 1) != 0;
    } else if constexpr (std::is_floating_point_v<W>) {
      // A cast from g() would give whole numbers of zero or more; this range also brings negative
      // values and fractions.
      return static_cast<W>(std::uniform_real_distribution<double>(-1e6, 1e6)(g));
    } else {
      // Narrow types keep the low bits of the draw, so the whole range of the type is reached,
      // negative values of signed types included.
      return static_cast<W>(g());
    }
  }
  std::string Text(size_t max) {
    std::string s(Size(max), ' ');
    // The remainder runs from 0 to 94, giving codes 32 (space) to 126 (tilde). No zero byte can
    // appear, so the text cannot be mistaken for the padding of a fixed-width field.
    for (char& c : s) c = static_cast<char>(' ' + g() % 95);  // printable ASCII
    return s;
  }
};

// FillElement, Fill and FillRecord call one another, since a record can hold a list whose elements
// are records with lists of their own.
template <class R>
void FillRecord(R& rec, Rng& rng);

// Chooses by element type: a number is drawn, a container is resized and filled element by
// element, and anything else is taken for a record that has Fields().
template <class E>
void FillElement(E& e, Rng& rng) {
  if constexpr (std::is_arithmetic_v<E>) {
    e = rng.Number<E>();
  } else if constexpr (wire::IsVector<E>::value || wire::IsList<E>::value) {
    // At most three elements keep nested lists small, while zero still covers the empty list.
    e.resize(rng.Size(3));
    for (auto& x : e) FillElement(x, rng);
  } else {
    FillRecord(e, rng);
  }
}

// There is one Fill overload for each kind of field descriptor, and a new kind does not compile in
// these tests until it has one. The number is drawn as W and then stored as M: with a 16-bit W and
// a 32-bit M it stays within 16 bits. O is separate from T so that a member declared in a base
// class can be set on a derived object.
template <class T, class M, class W, class O>
void Fill(const wire::Num<T, M, W>& f, O& o, Rng& rng) {
  o.*f.member = static_cast<M>(rng.Number<W>());
}
// A time a server keeps (the reader bounds the rest), so it reads back as written.
template <class T, class M, class O>
void Fill(const wire::ServerTime<T, M>& f, O& o, Rng& rng) {
  // Adding one before taking the remainder makes kLatestServerTime itself a possible value, so the
  // upper limit is tested too.
  o.*f.member = static_cast<M>(rng.Number<uint64_t>() % (wire::kLatestServerTime + 1));
}
template <class T, class M, size_t N, wire::TextRead Mode, class O>
void Fill(const wire::Text<T, M, N, Mode>& f, O& o, Rng& rng) {
  // The length can reach N, so a text that fills its field with no room for a terminator is
  // covered.
  o.*f.member = rng.Text(N);
}
template <class T, class Cn, class O>
void Fill(const wire::Str<T, Cn>& f, O& o, Rng& rng) {
  // The descriptor gives no width, so 40 is merely a limit chosen here to keep frames short.
  o.*f.member = rng.Text(40);
}
template <class T, class Cn, class R, class CountMember, class L, class O>
void Fill(const wire::List<T, Cn, R, CountMember, L>& f, O& o, Rng& rng) {
  // Only the list is filled; CountMember is left as it was, since a random count would not agree
  // with the number of elements.
  FillElement(o.*f.member, rng);
}
template <class T, class E, size_t N, class O>
void Fill(const wire::Array<T, E, N>& f, O& o, Rng& rng) {
  // The number of elements is fixed, so each one is filled and nothing is resized.
  for (E& e : o.*f.member) FillElement(e, rng);
}
template <class T, class R, class O>
void Fill(const wire::Record<T, R>& f, O& o, Rng& rng) {
  FillRecord(o.*f.member, rng);
}
template <class T, class R, auto L, class O>
void Fill(const wire::RecordAs<T, R, L>& f, O& o, Rng& rng) {
  FillRecord(o.*f.member, rng);
}
// Leaves the count alone: a random number would not agree with the zero to three records that the
// Records overload puts in the list.
template <class T, class Cn, class M, class R, class O>
void Fill(const wire::CountOf<T, Cn, M, R>&, O&, Rng&) {}
template <class T, class M, class R, class O>
void Fill(const wire::Records<T, M, R>& f, O& o, Rng& rng) {
  FillElement(o.*f.list, rng);
}
template <size_t N, class O>
void Fill(const wire::Skip<N>&, O&, Rng&) {}
// Fills the inner field without looking at the condition. If the condition keeps the field out of
// the frame, the two messages can differ in that member while their bytes still agree.
template <class T, class F, class O>
void Fill(const wire::OnlyIf<T, F>& f, O& o, Rng& rng) {
  Fill(f.field, o, rng);
}
template <class T, class O>
void Fill(const wire::Map16<T>& f, O& o, Rng& rng) {
  auto& m = o.*f.member;
  m.clear();
  // Up to three entries are drawn. A key drawn twice overwrites the earlier value, so the map may
  // end up smaller than the number drawn.
  for (size_t i = rng.Size(3); i > 0; --i) m[rng.Number<int32_t>()] = rng.Number<int32_t>();
}
template <class T, class M, class W, class O>
void Fill(const wire::Custom<T, M, W>& f, O& o, Rng& rng) {
  // Draws in the member's own type M, unlike Num, which draws in W.
  o.*f.member = rng.Number<M>();
}
template <class T, class M, class O>
void Fill(const wire::Str16Counted<T, M>& f, O& o, Rng& rng) {
  o.*f.text = rng.Text(40);
}

// Unpacks the descriptors from R::Fields() and fills them from left to right, so the draws follow
// the order of the list. A member that has no descriptor there keeps its default value.
template <class R>
void FillRecord(R& rec, Rng& rng) {
  std::apply([&](const auto&... f) { (Fill(f, rec, rng), ...); }, R::Fields());
}

// Writes random values, parses them into a fresh message and writes again.
template <class T>
void RoundTrip(uint16_t id) {
  // Two hundred different fillings per class; the failure messages name the seed, so a failing one
  // can be run again by itself.
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    // The id goes into the seed so that classes do not all start from the same stream: id 24 with
    // seed 1 gives 7943, id 29 gives 7948.
    Rng rng(seed * 7919 + id);
    T a;
    // Set by hand before writing, because some constructors leave 0 and the frame has to carry the
    // id under test.
    a.m_wMsgId = id;
    FillRecord(a, rng);
    const mftest::ByteVec first = mftest::Written(a);
    // Ends the test before ReadU32 reads a length from an empty buffer.
    ASSERT_FALSE(first.empty()) << "seed " << seed;
    EXPECT_EQ(a.Measure().length, static_cast<int32_t>(first.size()));
    // The first four bytes hold the length of the whole frame, themselves included, so they must
    // equal the number of bytes written.
    EXPECT_EQ(mftest::ReadU32(first, 0), first.size());
    T b;
    const mftest::ByteVec body = mftest::Body(first);
    // The return value is the number of bytes used. It must be the whole body: a smaller one would
    // mean that the reader stopped before the end of what the writer produced.
    ASSERT_EQ(b.ParseBytes(body, 0), static_cast<int32_t>(body.size())) << "seed " << seed;
    // A new object has just its preset id, 0 for CMsgOilWellTips, so this shows that parsing took
    // the id from the frame.
    EXPECT_EQ(b.m_wMsgId, id);
    // Comparing bytes covers all written fields at once and needs no equality operator on the
    // message classes.
    ASSERT_EQ(mftest::Written(b), first) << "seed " << seed;
  }
}

// The message type is hidden behind a plain function pointer, so one table can hold the test for
// many unrelated classes.
struct RoundTripCase {
  const char* className;
  uint16_t id;
  void (*run)(uint16_t);
};

// Makes the name from the class token itself, so it has the same spelling as the className that
// the coverage test compares with. Taking the address of RoundTrip also instantiates it for that
// class.
#define MF_RT(cls, id) \
  RoundTripCase { #cls, id, &RoundTrip < cls> }
// One entry per class, not per id: CMsgGiveUpOilWell runs with 31 alone and MsgSignRes with 16541
// alone. CMsgActiveMapPieceReq is listed although a lookup of id 35 returns the other class.
const RoundTripCase kRoundTrips[] = {
    MF_RT(CMsgBattleResultReq, 24),
    MF_RT(CMsgBattleStart, 29),
    MF_RT(CMsgGetBattleRankMyReq, 131),
    MF_RT(CMsgGetBattleRankTopReq, 132),
    MF_RT(CMsgBattleResultRes, 16416),
    MF_RT(CMsgBattleStartRes, 16426),
    MF_RT(CMsgBattleMonsterInfo, 16437),
    MF_RT(CMsgBattleRankMyRes, 16530),
    MF_RT(CMsgBattleRankTopRes, 16531),
    MF_RT(CMsgRefreshBattleRank, 16532),
    MF_RT(CMsgClientPlaneInfo, 34),
    MF_RT(CMsgUpdatePlaneOilReq, 112),
    MF_RT(CMsgUpgradePlane, 113),
    MF_RT(CMsgServerPlaneInfo, 16438),
    MF_RT(CMsgFightPlanetInfo, 16499),
    MF_RT(CMsgUpgradePlanRes, 16500),
    MF_RT(CMsgDigOilWellReq, 30),
    MF_RT(CMsgGiveUpOilWell, 31),
    MF_RT(CMsgCompleteOilWell, 32),
    MF_RT(CMsgOilWellTipsRead, 33),
    MF_RT(CMsgOilWellFresh, 16428),
    MF_RT(CMsgDigOilWellRes, 16429),
    MF_RT(CMsgCompleteOilWellRes, 16431),
    MF_RT(CMsgOilWellTips, 16433),
    MF_RT(CMsgOilWellInfo, 16434),
    MF_RT(CMsgFreshOilWell, 16443),
    MF_RT(CMsgFreshOilWellStatus, 16445),
    MF_RT(CMsgMapFallByDeadTide, 36),
    MF_RT(CMsgDeadTideDone, 37),
    MF_RT(CMsgDeadTideSetRefuge, 38),
    MF_RT(CMsgDeadTideTest, 39),
    MF_RT(CMsgDeadTideTestFastShow, 40),
    MF_RT(CMsgDeadTideGetState, 41),
    MF_RT(CMsgUnlimitedModeReset, 48),
    MF_RT(CMsgDeadTideInfo, 16435),
    MF_RT(CMsgUnlimitedMode, 16436),
    MF_RT(CMsgFreshUnlimitedMode, 16442),
    MF_RT(CMsgFreshDeadTide, 16444),
    MF_RT(CMsgFreshDeadTideItems, 16446),
    MF_RT(CMsgDeadTideSetRefugeRes, 16447),
    MF_RT(CMsgActiveMapPiece, 35),
    MF_RT(CMsgActiveMapPieceReq, 35),
    MF_RT(CMsgHandleRandomEvent, 53),
    MF_RT(CMsgUpdateGuideMainReq, 64),
    MF_RT(CMsgUpdateGuideSubReq, 65),
    MF_RT(CMsgActiveMapPieceRes, 16441),
    MF_RT(CMsgFreshRandomEvent, 16453),
    MF_RT(CMsgHandleRandomEventRes, 16454),
    MF_RT(CMsgHandRandomEventItem, 16455),
    MF_RT(CMsgGuideInfo, 16464),
    MF_RT(CMsgUpdateMainGuideRes, 16465),
    MF_RT(CMsgUpdateRadio, 85),
    MF_RT(CMsgIgnoreRadio, 86),
    MF_RT(CMsgChatP2PReq, 128),
    MF_RT(CMsgChatRecordReq, 130),
    MF_RT(CMsgRadioMsgInfo, 16474),
    MF_RT(CMsgRadioState, 16475),
    MF_RT(CMsgRefreshChatRes, 16525),
    MF_RT(CMsgMyP2pChatInfoRes, 16526),
    MF_RT(CMsgOtherP2pChatInfoRes, 16527),
    MF_RT(CMsgMAChatInfoRes, 16528),
    MF_RT(CMsgChatP2PRes, 16529),
    MF_RT(CMsgChatMilitaryAction, 54275),
    MF_RT(CMsgRefreshMAChatRes, 54531),
    MF_RT(CMsgMaChatRes, 54532),
    MF_RT(CMsgAchievementGetReward, 90),
    MF_RT(CMsgAchievementUpdate, 91),
    MF_RT(CMsgRankReq, 96),
    MF_RT(CMsgUnlockZombieManual, 106),
    MF_RT(CMsgMilitaryActApply, 117),
    MF_RT(CMsgGetMAGroupInfo, 118),
    MF_RT(CMsgGetMAReward, 119),
    MF_RT(CMsgC2GSReadZombieManual, 138),
    MF_RT(CMsgAchievementInfo, 16480),
    MF_RT(CMsgAchievementFresh, 16481),
    MF_RT(CMsgAchieveGetRewardRes, 16482),
    MF_RT(CMsgRankRes, 16488),
    MF_RT(CMsgZombieManualInfo, 16496),
    MF_RT(CMsgMilitaryActionInfo, 16504),
    MF_RT(CMsgMAGroupInfo, 16505),
    MF_RT(CMsgGetMARewardRes, 16512),
    MF_RT(CMsgGamblingMoney, 80),
    MF_RT(MsgSignReq, 139),
    MF_RT(MsgSignMissingReq, 140),
    MF_RT(MsgNoticeInfo, 16540),
    MF_RT(MsgSignRes, 16541),
};
#undef MF_RT

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.className; }

class CatalogueRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CatalogueRoundTrip, RandomValuesSurviveWriteParseWrite) { GetParam().run(GetParam().id); }

INSTANTIATE_TEST_SUITE_P(Messages, CatalogueRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) {
                           // The class name is needed in the test name because id 35 occurs twice;
                           // the id alone would give two tests the same name.
                           return std::string(i.param.className) + "_" + std::to_string(i.param.id);
                         });

// Guards the handwritten list above: a class that a group function registers but that has no MF_RT
// line fails here under its own name.
TEST(CatalogueRoundTrip, CoversEveryClassOfTheGroup) {
  std::set<std::string> covered;
  for (const RoundTripCase& c : kRoundTrips) covered.insert(c.className);
  const MsgClassTable group = GroupTable();
  for (const MsgClassRow& row : group.Rows()) EXPECT_TRUE(covered.count(std::string(row.className))) << row.className;
}

}  // namespace
