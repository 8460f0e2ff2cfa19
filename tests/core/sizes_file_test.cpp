// The bundle sizes file "_FileSize.txt".
#include <gmock/gmock.h>

#include "core/VersionManager.h"

namespace {

// Runs the static text readers of VersionManager and ServerList on literal inputs, with no engine
// or network. ParseSizes fills a map and answers false on a bad size, while ServerList::Parse
// reports bad input by throwing std::runtime_error. ParseSizes accepts a last line without a line
// feed, so it cannot notice a size that was cut short; SizesTextComplete makes that check
// separately. The tests share no state and may run in any order.
struct SizesCase {
  const char* name;
  std::string text;
  bool ok;
  // The expected map in iteration order. It is compared when ok is false too, since entries read
  // before the bad line stay in the map.
  std::vector<std::pair<std::string, int64_t>> entries;
};

class SizesFileTest : public ::testing::TestWithParam<SizesCase> {};

TEST_P(SizesFileTest, Parses) {
  const SizesCase& c = GetParam();
  OrderedMap<std::string, int64_t> sizes;
  // No case expects this entry, so ParseSizes has to empty the map first, even when it then fails
  // or finds nothing.
  sizes.Set("stale", 1);
  EXPECT_EQ(VersionManager::ParseSizes(c.text, sizes), c.ok);
  // Copying to a vector makes order count: a repeated a.ab must keep its first place and take the
  // later value 3.
  std::vector<std::pair<std::string, int64_t>> got(sizes.begin(), sizes.end());
  EXPECT_EQ(got, c.entries);
}

// A text with no line feed at all succeeds with no entries, yet an unterminated last line after
// another line counts. A line with two colons is skipped without failing. A bad number stops the
// parse: with b.ab:1.5 the result holds a.ab, and c.ab is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizesFileTest,
    ::testing::Values(SizesCase{"TwoLfEndedLines", "a.ab:20480\nb.ab:7\n", true, {{"a.ab", 20480}, {"b.ab", 7}}},
                      SizesCase{"OneLineWithoutLf", "a.ab:20480", true, {}},
                      SizesCase{"TwoColonsIgnored", "a:b:1\nc.ab:2\n", true, {{"c.ab", 2}}},
                      SizesCase{
                          "SpacesAndCrAroundTheNumber", "a.ab: 12 \r\nb.ab:\t3\r\n", true, {{"a.ab", 12}, {"b.ab", 3}}},
                      SizesCase{"EmptyAndColonlessLinesIgnored", "\n\nnocolon\na.ab:1\n", true, {{"a.ab", 1}}},
                      SizesCase{"LaterNameWinsInPlace", "a.ab:1\nb.ab:2\na.ab:3\n", true, {{"a.ab", 3}, {"b.ab", 2}}},
                      SizesCase{"LastLineWithoutLfCounts", "a.ab:1\nb.ab:2", true, {{"a.ab", 1}, {"b.ab", 2}}},
                      SizesCase{"SixtyFourBitSize", "big.ab:9000000000\n", true, {{"big.ab", 9000000000}}},
                      SizesCase{"NonIntegerSizeFails", "a.ab:1\nb.ab:1.5\nc.ab:2\n", false, {{"a.ab", 1}}},
                      SizesCase{"EmptySizeFails", "a.ab:\n", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  bool safe;
};

class BundleNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(BundleNameTest, OnlyPlainFileNamesAreSafe) {
  EXPECT_EQ(VersionManager::IsSafeBundleName(GetParam().name), GetParam().safe) << GetParam().name;
}

// Only a trailing .part is refused, so part.ab and x.part.ab pass. Two dots in a row are refused
// even without a separator, as in x..ab, and so is a colon. AssetBundles and _FileSize.txt are
// refused although they contain no path.
INSTANTIATE_TEST_SUITE_P(Cases, BundleNameTest,
                         ::testing::Values(NameCase{"common.ab", true}, NameCase{"stage_1.ab", true},
                                           NameCase{"part.ab", true}, NameCase{"x.part.ab", true},
                                           NameCase{"AssetBundles", false}, NameCase{"_FileSize.txt", false},
                                           NameCase{"a.ab.part", false}, NameCase{".part", false}, NameCase{"", false},
                                           NameCase{"..", false}, NameCase{"../x.ab", false}, NameCase{"a/b.ab", false},
                                           NameCase{"/etc/passwd", false}, NameCase{"a\\b.ab", false},
                                           NameCase{"C:x.ab", false}, NameCase{"x..ab", false}));

TEST(ServerListTest, ParsesEntriesAndRejectsWrongTypes) {
  const ServerList list = ServerList::Parse(
      R"({"List":[{"Version":[101,3,5],"IPAddress":"1.2.3.4","Port":7,"ResoucresAddress":"http://r/",
      "PackageAddress":"https://p"},{}]})");
  ASSERT_EQ(list.List.size(), 2u);
  EXPECT_EQ(list.List[0].Version, (std::vector<int32_t>{101, 3, 5}));
  EXPECT_EQ(list.List[0].IPAddress, "1.2.3.4");
  EXPECT_EQ(list.List[0].ResoucresAddress, "http://r/");
  // The second entry is an empty object: absent fields are no error, and Version falls back to
  // three zeros.
  EXPECT_EQ(list.List[1].Version, (std::vector<int32_t>{0, 0, 0}));
  for (const char* bad : {"", "[]", "{\"List\":3}", "{\"List\":[1]}", "{\"List\":[{\"Version\":[\"a\"]}]}",
                          "{\"List\":[{\"IPAddress\":5}]}"})
    EXPECT_THROW(ServerList::Parse(bad), std::runtime_error) << bad;
}

// A number that does not fit a 32-bit integer is refused before any cast (a
// float out of range would be undefined); a whole float in range is taken.
TEST(ServerListTest, NumbersOutOfRangeAreRefusedWholeOnesTaken) {
  // 2147483648 and -2147483649 lie one step outside the 32-bit range. 18446744073709551615 would
  // turn into -1 if it were read as signed 64-bit, and would then pass a range check.
  for (const char* bad :
       {R"({"List":[{"Port":7e35}]})", R"({"List":[{"Port":-7e35}]})", R"({"List":[{"Port":2147483648}]})",
        R"({"List":[{"Port":-2147483649}]})", R"({"List":[{"Port":18446744073709551615}]})",
        R"({"List":[{"Port":1.5}]})", R"({"List":[{"Version":[0,3,1e300]}]})", R"({"List":[{"Version":[0,3.25,0]}]})",
        R"({"List":[{"Port":"7000"}]})", R"({"List":[{"Version":7}]})"}) {
    EXPECT_THROW(ServerList::Parse(bad), std::runtime_error) << bad;
  }
  // This block passes if nothing is thrown; the loop above already proves that the same text
  // throws. Here only the message matters, which must name the field.
  try {
    ServerList::Parse(R"({"List":[{"Port":7e35}]})");
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Port"));
  }
  // 3.0 and 2e1 are written as floats but are whole, so they become 3 and 20. The two ports are
  // the 32-bit limits themselves.
  const ServerList list = ServerList::Parse(R"({"List":[{"Version":[0,3.0,2e1],"Port":-2147483648},
                                                        {"Port":2147483647}]})");
  EXPECT_EQ(list.List[0].Version, (std::vector<int32_t>{0, 3, 20}));
  EXPECT_EQ(list.List[0].Port, -2147483648);
  EXPECT_EQ(list.List[1].Port, 2147483647);
}

// A sizes text that came without a length ends where the server closed; only
// a final line feed shows that it was not cut inside a size.
TEST(SizesTextTest, WithoutALengthOnlyATextEndingInALineFeedIsWhole) {
  EXPECT_TRUE(VersionManager::SizesTextComplete("a.ab:20480\n", false));
  // A size of 20480 cut after two digits still parses as 20, so the missing line feed is the only
  // sign.
  EXPECT_FALSE(VersionManager::SizesTextComplete("a.ab:20480\nb.ab:20", false));
  EXPECT_FALSE(VersionManager::SizesTextComplete("", false));
  EXPECT_TRUE(VersionManager::SizesTextComplete("a.ab:20480\nb.ab:20", true));
  EXPECT_TRUE(VersionManager::SizesTextComplete("", true));
}

}  // namespace
