// Formatting, date, item and scene-tree helpers, and the weighted-expression resolver.
#include <gmock/gmock.h>

#include "state/HelpUtil.h"
#include "platform/physics.h"
#include "state/PlayerData.h"
#include "support/HolderFixture.h"

namespace {

// Checks the stateless text, size and date formatters, then helpers that read shared state: item
// folding and crediting, oil prices, the scene tree, picking and the weighted-expression resolver.
// Item and text lookups use the tables and language pack supplied by the fixture. Random helpers
// get their draws from ScriptRandom, which must be set before the call, so exact results can be
// expected. Unusable input is either thrown or logged, depending on the helper, and the tests pin
// down which.
class HelpUtilTest : public mftest::HolderTest {
 protected:
  // The player data is shared by the process, so it is reset before and after each test; otherwise
  // money or bag items would carry over.
  HelpUtilTest() { PlayerData::RestData(); }
  ~HelpUtilTest() override { PlayerData::RestData(); }
};

TEST_F(HelpUtilTest, DurationTexts) {
  struct Case {
    int32_t s;
    const char* time;
    // Minutes and seconds only, with whole hours dropped: 3600 reads "00:00".
    const char* ms;
    // Parts that are zero are left out, so 3600 is "1H" and 0 is empty.
    const char* text;
  };
  // 3725 is 3600 + 2 x 60 + 5. Hours are padded to two digits but not cut, as 125 shows, and a
  // negative duration reads as zero.
  const Case cases[] = {
      {3725, "01:02:05", "02:05", "1H2M5S"},        {0, "00:00:00", "00:00", ""},
      {3600, "01:00:00", "00:00", "1H"},            {35999, "09:59:59", "59:59", "9H59M59S"},
      {36000, "10:00:00", "00:00", "10H"},          {125 * 3600, "125:00:00", "00:00", "125H"},
      {61, "00:01:01", "01:01", "1M1S"},            {-5, "00:00:00", "00:00", ""},
  };
  // The old content shows that the buffer overload replaces the text and does not append to it.
  std::string buffer = "old text";
  for (const auto& c : cases) {
    EXPECT_EQ(HelpUtil::FormatTime(c.s), c.time) << c.s;
    HelpUtil::FormatTime(c.s, buffer);
    EXPECT_EQ(buffer, c.time) << c.s;
    EXPECT_EQ(HelpUtil::FormatTimeMS(c.s), c.ms) << c.s;
    EXPECT_EQ(HelpUtil::FormatTimeText(c.s), c.text) << c.s;
  }
}

TEST_F(HelpUtilTest, LocalisedDurationTextsUseTheSamplePack) {
  EXPECT_EQ(HelpUtil::FormatTime(3725, 1005001), "Time left 01:02:05");
  EXPECT_EQ(HelpUtil::FormatTimeText2(3725), "1 h 2 min 5 s");
  // 5400 / 3600 is 1.5; a whole number of hours is written without a decimal.
  EXPECT_EQ(HelpUtil::FormatTime2Hour(5400, 1005002), "1.5 hours");
  EXPECT_EQ(HelpUtil::FormatTime2Hour(7200, 1005002), "2 hours");
  EXPECT_EQ(HelpUtil::GetAmounts(0), "a few");
  EXPECT_EQ(HelpUtil::GetAmounts(2), "some");
  EXPECT_EQ(HelpUtil::GetAmounts(9), "countless");
}

TEST_F(HelpUtilTest, SizesAndPercents) {
  // Kilobytes are cut, not rounded: 1048575 / 1024 is 1023.999 and reads 1023KB. Megabytes get one
  // decimal with halves rounded up: 1310720 is exactly 1.25M and reads 1.3M. Negative sizes stay
  // in bytes.
  const std::pair<int64_t, const char*> sizes[] = {
      {0, "0Bytes"},         {1023, "1023Bytes"},          {1024, "1KB"},     {1048575, "1023KB"},
      {1048576, "1.0M"},     {1048576 * 11 / 2, "5.5M"},   {-3, "-3Bytes"},   {1310720, "1.3M"},
  };
  for (const auto& [size, text] : sizes) EXPECT_EQ(HelpUtil::FormatSize(size), text) << size;
  // In the unit of another size (a download's part of its total).
  EXPECT_EQ(HelpUtil::FormatSize(524288, 2097152), "0.5M");
  EXPECT_EQ(HelpUtil::FormatSize(1310720, 1048576), "1.3M");
  // The second size picks the unit and the first is cut to it: 512 / 2048 is taken in KB, where
  // 512 bytes are 0.
  EXPECT_EQ(HelpUtil::FormatSize(512, 2048), "0KB");
  EXPECT_EQ(HelpUtil::FormatSize(2000, 1000), "2000Bytes");
  EXPECT_EQ(HelpUtil::FormatPercent(0.1234f), "12.34%");
  EXPECT_EQ(HelpUtil::FormatPercent(1.0f), "100.00%");
}

TEST_F(HelpUtilTest, PlayerCodeKeepsTheLastTenDigits) {
  EXPECT_EQ(HelpUtil::PlayerCode(12345), "0000012345");
  EXPECT_EQ(HelpUtil::PlayerCode(0), "0000000000");
  // The first five of the fifteen digits are lost, so IDs that differ by a multiple of 10^10 share
  // a code.
  EXPECT_EQ(HelpUtil::PlayerCode(123456789012345ULL), "6789012345");
}

TEST_F(HelpUtilTest, OilPriceOfFinishingNow) {
  tables->timeUnit = 60;
  // A started unit counts as a whole one: 61 seconds at 60 a unit are 2 units, 2^1.5 is 2.83 and
  // rounds up to 3, and 3 x 2 is 6.
  EXPECT_EQ(HelpUtil::CD2Oil(61, 1.5f, 2), 6);  // 2 x ceil(2^1.5)
  EXPECT_EQ(HelpUtil::CD2Oil(0, 1.5f, 2), 0);
  EXPECT_EQ(HelpUtil::CD2Oil(60, 1.0f, 3), 3);
  // A zero time unit or a huge countdown saturates instead of wrapping.
  tables->timeUnit = 0;
  EXPECT_EQ(HelpUtil::CD2Oil(10, 1.0f, 2), INT32_MAX);
  tables->timeUnit = 1;
  EXPECT_EQ(HelpUtil::CD2Oil(INT32_MAX, 2.0f, 1000), INT32_MAX);
}

TEST_F(HelpUtilTest, ARestThatRanOutCostsNoOil) {
  // At 60 seconds a unit, -60 is -1 unit and -120 is -2. Squared and multiplied by 3 they would
  // charge 3 and 12 for a wait already over, so a rest below zero has to be caught before the
  // power.
  tables->timeUnit = 60;
  struct Case {
    int32_t rest;
    float exponent;
  };
  // A whole unit or more below 0 once raised -1 or -2 to the power: a
  // positive price for an even exponent, garbage for a fractional one.
  for (const Case c : {Case{-1, 1.5f}, Case{-60, 2.0f}, Case{-61, 1.5f}, Case{-120, 2.0f}, Case{-7200, 1.2f},
                       Case{INT32_MIN, 2.0f}})
    EXPECT_EQ(HelpUtil::CD2Oil(c.rest, c.exponent, 3), 0) << c.rest << " ^ " << c.exponent;
}

TEST_F(HelpUtilTest, Dates) {
  ExpectError("time format error");
  using namespace std::chrono;
  // A local clock time without a zone; the conversions below decide which offset applies.
  const HelpUtil::DateTime t = local_days{2024y / 3 / 9} + hours{7} + minutes{5} + seconds{9};
  EXPECT_EQ(HelpUtil::Time2String(t), "2024-03-09 07:05:09");
  EXPECT_EQ(HelpUtil::String2Time("2024-03-09 07:05:09"), t);
  EXPECT_EQ(HelpUtil::String2Time("2024/03/09T07:05:09"), t);
  // The separators may differ or be absent, as long as all fourteen digits are there.
  EXPECT_EQ(HelpUtil::String2Time("20240309070509"), t);
  // The digits fit the pattern, but the day does not exist even in a leap year, so the call
  // throws.
  EXPECT_THROW(HelpUtil::String2Time("2024-02-30 07:05:09"), std::invalid_argument);
  EXPECT_THROW(HelpUtil::String2Time("not a date at all"), std::invalid_argument);
  // Taken before the call because a bare date does not throw: it logs "time format error" and
  // answers with the current time, which cannot be earlier than this.
  const auto before = HelpUtil::Now();
  EXPECT_GE(HelpUtil::String2Time("2024-03-09"), before);
  EXPECT_TRUE(log->Contains("time format error"));
  // The clock value as if it were UTC, minus eight hours.
  EXPECT_EQ(HelpUtil::DateTimeToLong(local_days{1970y / 1 / 1} + hours{8}), 0);
  EXPECT_EQ(HelpUtil::DateTimeToLong(t), 1709967909 - 28800);
  // Server seconds become the device's local time.
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the new TZ; a zone read earlier could otherwise stay in use. Under
  // UTC the seconds must give back exactly t.
  tzset();
  EXPECT_EQ(HelpUtil::Long2Time(1709967909), t);
}

TEST_F(HelpUtilTest, ConvertItemFoldsPacksAndSkipsUnknownIds) {
  OrderedMap<int32_t, int32_t> show, items;
  items.Set(1201, 2);  // two ration packs of 50
  items.Set(3, 30);
  items.Set(101, 4);
  items.Set(1203, 1);  // a cash bag of 200
  items.Set(424242, 5);
  HelpUtil::ConvertItem(show, items);
  std::vector<std::pair<int, int>> got(show.begin(), show.end());
  // The first pack puts 3 at the front with 2 x 50, and the loose 30 joins that entry to make 130.
  // Order follows first insertion, and the unknown ID is logged and left out.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{3, 130}, {101, 4}, {1, 200}}));
  EXPECT_TRUE(log->Contains("item 424242 is not in ItemConfig"));

  struct DropItem {
    int32_t nItemType, nItemNum;
  };
  // Two packs of 80 and a loose 20 make 180 of item 4. The row with amount 0 adds nothing.
  const std::vector<DropItem> drops = {{1202, 1}, {4, 0}, {4, 20}, {1202, 1}};
  auto folded = HelpUtil::ConvertItem(drops);
  ASSERT_EQ(folded.size(), 1u);
  EXPECT_EQ(*folded.Find(4), 180);
}

TEST_F(HelpUtilTest, AddItemCreditsResourcesAndTheBag) {
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  // Starting at 10, the -25 below would give -15 and is held at 0.
  basic.Oil(10);
  OrderedMap<int32_t, int32_t> items;
  items.Set(1, 500);
  items.Set(2, -25);  // clamps at 0
  items.Set(9901, 3);
  items.Set(101, 7);
  items.Set(777777, 1);
  HelpUtil::AddItem(items);
  EXPECT_EQ(basic.Money(), 500);
  EXPECT_EQ(basic.Oil(), 0);
  EXPECT_EQ(basic.People(), 3);
  // A reference to the live bag, so the second AddItem is visible through it: 7 + 7 is 14.
  auto& bag = PlayerData::Instance()->ItemDic;
  ASSERT_EQ(bag.count(101), 1u);
  EXPECT_EQ(bag.at(101).Count, 7);
  EXPECT_EQ(bag.at(101).LogicID, 101);
  EXPECT_EQ(bag.at(101).Name, "Building material");
  // An ID without a config row is logged and must not leave an entry in the bag.
  EXPECT_EQ(bag.count(777777), 0u);
  EXPECT_TRUE(log->Contains("item 777777 is not in ItemConfig"));
  HelpUtil::AddItem(items);
  EXPECT_EQ(bag.at(101).Count, 14);
}

TEST_F(HelpUtilTest, ListHelpers) {
  std::vector<int32_t> v = {3, 9, 1, 9, -2, 5};
  // Sorts in place from high to low and keeps duplicates.
  HelpUtil::Bubble(v);
  EXPECT_THAT(v, ::testing::ElementsAre(9, 9, 5, 3, 1, -2));

  ScriptRandom({0, 4, 2});  // draws from 5..9: 5, 9, 7
  // The text means three draws from 5 up to but not including 10: 5 + 9 + 7 is 21.
  EXPECT_EQ(HelpUtil::GetRandAdd("3,5,10"), 21);
  EXPECT_THROW(HelpUtil::GetRandAdd("3,5"), std::invalid_argument);

  ScriptRandom({2, 2, 0, 3});  // 3, 3 again (drawn again), 1, 4
  EXPECT_THAT(HelpUtil::RandomNoRepate(4, 3), ::testing::ElementsAre(3, 1, 4));
  // Three different numbers cannot come from 1 to 2; drawing again on each repeat would never end,
  // so the request is refused first.
  EXPECT_THROW(HelpUtil::RandomNoRepate(2, 3), std::invalid_argument);
  EXPECT_TRUE(HelpUtil::RandomNoRepate(5, 0).empty());
}

TEST_F(HelpUtilTest, SceneTreeHelpers) {
  eng::Object* root = engine->CreateObject("Root");
  eng::Object* a = engine->CreateObject("A", root);
  eng::Object* b = engine->CreateObject("B", root);
  eng::Object* c = engine->CreateObject("C", root);
  eng::Object* leaf = engine->CreateObject("Leaf", b);
  EXPECT_EQ(HelpUtil::GetObjectFullName(leaf), "Root/B/Leaf");
  EXPECT_EQ(HelpUtil::GetObjectFullName(leaf->transform()), "Root/B/Leaf");
  c->SetActive(false);
  // C is inactive and not counted, which leaves A and B.
  EXPECT_EQ(HelpUtil::GetActiveIChildrenCount(root), 2);
  // A and the inactive C are both marked for deletion, but they stay in the child list until the
  // frame ends.
  HelpUtil::DeleteBrothers(b);
  EXPECT_EQ(root->ChildCount(), 3u);  // at the end of the frame
  Frames(1);
  ASSERT_EQ(root->ChildCount(), 1u);
  EXPECT_EQ(root->Child(0), b);
  (void)a;
  HelpUtil::DeleteBrothers(root);  // a root has no brothers to delete
  EXPECT_TRUE(root->Alive());
}

TEST_F(HelpUtilTest, PickObjectCastsFromTheInterfaceCamera) {
  EXPECT_EQ(HelpUtil::GetPickObject({0, 0, 0}), nullptr);  // no camera
  eng::Screen::SetResolution(200, 100);
  eng::Object* ui = engine->CreateObject("UI_ROOT");
  eng::Object* cam = engine->CreateObject("Camera", ui);
  cam->transform().localPosition = {0, 0, -10};
  cam->AddComponent<eng::Camera>();
  eng::Object* target = engine->CreateObject("Target");
  target->AddComponent<eng::BoxCollider>();
  // On a 200 x 100 screen this point is the centre, so the ray runs from z = -10 straight to the
  // box at the origin.
  EXPECT_EQ(HelpUtil::GetPickObject({100, 50, 0}), target);
  EXPECT_EQ(HelpUtil::GetPickObject({10, 10, 0}), nullptr);
}

TEST_F(HelpUtilTest, WeightedExpressionResolvesInnermostGroupsFirst) {
  std::string result;
  // Group draw r = 12 (of 47) picks "C"; then "A&C_12|M_13" draw r = 3 picks "A&C".
  ScriptRandom({12, 3});
  HelpUtil::ParseStringTest("A&(B_12|C_23|D&C_12)_12|M_13", result);
  EXPECT_EQ(result, "A&C");
  EXPECT_EQ(HelpUtil::invokeTimes, 2);
  EXPECT_EQ(HelpUtil::Mystring, "A&(B_12|C_23|D&C_12)_12|M_13");
  // The weights 12, 23 and 12 give B the draws 0 to 11, C 12 to 34 and D&C 35 to 46, so 40 picks
  // D&C. The outer group then gives A&D&C 0 to 11 and M 12 to 24.
  ScriptRandom({40, 12});  // "D&C", then r = 12 of 25 picks "M"
  HelpUtil::ParseStringTest("A&(B_12|C_23|D&C_12)_12|M_13", result);
  EXPECT_EQ(result, "M");
  // Without brackets or weights the text comes back as it is, and no draw is scripted for it.
  HelpUtil::ParseStringTest("plain", result);
  EXPECT_EQ(result, "plain");
  EXPECT_EQ(HelpUtil::ParseNormalString("(abc)"), "abc");
}

TEST_F(HelpUtilTest, WeightedExpressionFaultsOnlyLog) {
  ExpectError("maybe this is a unlimit loop");
  ExpectError("right brackets' count is not equal the left");
  ExpectError("maybe the fist bracket is a left bracket");
  ExpectError("has no bracketed group", 2);
  // A non-empty start value proves that a failed parse clears the result.
  std::string result = "x";
  // Nesting this deep hits the loop guard, so the parse logs and gives an empty text instead of
  // "a".
  HelpUtil::ParseStringTest("((((((((((((a_1))))))))))))", result);
  EXPECT_EQ(result, "");
  EXPECT_TRUE(log->Contains("maybe this is a unlimit loop"));
  HelpUtil::ParseStringTest("(a_1|b_1", result);
  EXPECT_TRUE(log->Contains(" right brackets' count is not equal the left "));
  // The bracket counts agree here, so only the check on their order can catch it.
  HelpUtil::ParseStringTest(")(", result);
  EXPECT_TRUE(log->Contains("maybe the fist bracket is a left bracket "));
  EXPECT_EQ(result, "");
}

}  // namespace
