// The language table's per-column index that table loads read texts through:
// every id found whatever its value and whatever order it is asked in, and
// loads seeing the texts as they are when they run.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ItemConfig.h"
#include "config/TableRows.h"
#include "support/TableFixture.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// ---------------------------------------------------------------------------
// One column, many id layouts.

struct IdLayout {
  const char* name;
  std::vector<int32_t> ids;
  bool dense;  // which of the two lookups the layout is expected to take
};

std::vector<int32_t> Steps(int64_t from, int64_t to, int64_t step) {
  std::vector<int32_t> ids;
  for (int64_t id = from; id <= to; id += step) ids.push_back(static_cast<int32_t>(id));
  return ids;
}

// Every third text is empty: an empty text is a text, not a missing one.
std::string TextOf(size_t index, int32_t id) { return index % 3 == 1 ? "" : "text " + std::to_string(id); }

class LanguageColumnTest : public mftest::HolderTest, public ::testing::WithParamInterface<IdLayout> {
 protected:
  LanguageColumnTest() { UseAssets(); }  // no language file: only the merged texts
  void SetUp() override {
    // Written in an order unlike both id order and hash order.
    std::vector<size_t> order(ids().size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::reverse(order.begin(), order.end());
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(order.size() / 3), order.end());
    std::string file;
    for (size_t i : order) file += "C\tA\t" + std::to_string(ids()[i]) + "\t" + TextOf(i, ids()[i]) + "\n";
    Language::MergeText(file);
    column = Language::FindIndex("C", "A");
    ASSERT_NE(column, nullptr);
    for (size_t i = 0; i < ids().size(); ++i) position[ids()[i]] = i;
  }
  const std::vector<int32_t>& ids() const { return GetParam().ids; }

  // Looks `id` up with `cursor` and checks the answer against the texts written.
  void Expect(int32_t id, uint32_t& cursor) {
    std::string_view text;
    const bool found = column->Find(id, text, cursor);
    const auto at = position.find(id);
    if (at == position.end()) {
      EXPECT_FALSE(found) << "id " << id;
      return;
    }
    ASSERT_TRUE(found) << "id " << id;
    EXPECT_EQ(text, TextOf(at->second, id)) << "id " << id;
  }
  // `id`, then its neighbours when the column does not hold them.
  void ExpectAround(int32_t id, uint32_t& cursor) {
    if (id != kMin && !position.count(id - 1)) Expect(id - 1, cursor);
    Expect(id, cursor);
    if (id != kMax && !position.count(id + 1)) Expect(id + 1, cursor);
  }

  const Language::Column* column = nullptr;
  std::map<int32_t, size_t> position;  // id -> where it stands in ids()
};

TEST_P(LanguageColumnTest, EveryIdIsFoundInAnyOrderAndNoOtherIs) {
  EXPECT_EQ(column->Count(), ids().size());
  EXPECT_EQ(column->Dense(), GetParam().dense);

  std::vector<int32_t> sorted = ids();
  std::sort(sorted.begin(), sorted.end());
  uint32_t cursor = 0;
  for (int32_t id : sorted) {  // a load in id order, each row twice
    ExpectAround(id, cursor);
    Expect(id, cursor);
  }
  cursor = 0;
  for (auto id = sorted.rbegin(); id != sorted.rend(); ++id) ExpectAround(*id, cursor);
  cursor = 0;
  for (int32_t id : ids()) ExpectAround(id, cursor);  // the order the file lists them
  for (int32_t id : ids()) {
    uint32_t fresh = 0;
    ExpectAround(id, fresh);
  }
  // A cursor past the end (from some other column) still finds every id.
  for (int32_t id : ids()) {
    uint32_t stale = static_cast<uint32_t>(ids().size()) + 5;
    Expect(id, stale);
  }
  for (int32_t id : {kMin, -1, 0, 1, kMax}) {
    uint32_t fresh = 0;
    Expect(id, fresh);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LanguageColumnTest,
    ::testing::Values(IdLayout{"Consecutive", Steps(1, 200, 1), true}, IdLayout{"EveryOther", Steps(0, 398, 2), true},
                      IdLayout{"EveryFourth", Steps(1000, 1000 + 4 * 199, 4), true},
                      IdLayout{"NegativeOnly", Steps(-300, -101, 1), true},
                      IdLayout{"AcrossZero", Steps(-40, 40, 1), true}, IdLayout{"Single", {7}, true},
                      IdLayout{"TopOfTheRange", Steps(kMax - 9, kMax, 1), true},
                      IdLayout{"BottomOfTheRange", Steps(kMin, kMin + 9, 1), true},
                      IdLayout{"StepsOf1024", Steps(0, 1023 * 1024, 1024), false},
                      IdLayout{"StepsOf65536AcrossZero", Steps(-300LL << 16, 300LL << 16, 1 << 16), false},
                      IdLayout{"StepsOf2To24", Steps(kMin, kMax, 1 << 24), false},
                      IdLayout{"Extremes", {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax}, false},
                      IdLayout{"SparseRuns",
                               [] {
                                 std::vector<int32_t> ids;
                                 for (int32_t run = 0; run < 20; ++run)
                                   for (int32_t i = 0; i < 30; ++i) ids.push_back(run * 100000 + i);
                                 return ids;
                               }(),
                               false}),
    [](const ::testing::TestParamInfo<IdLayout>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The index against the table and its changes.

class LanguageIndexTest : public mftest::HolderTest {
 protected:
  LanguageIndexTest() { UseAssets(); }  // no language file: only the merged texts
};

TEST_F(LanguageIndexTest, FollowsMergesAndClears) {
  Language::MergeText("C\tA\t1\tone\nC\tA\t2\ttwo\nC\tB\t1\tb one\n");
  std::string_view text;
  const Language::Column* a = Language::FindIndex("C", "A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Find(2, text));
  EXPECT_EQ(text, "two");
  EXPECT_EQ(Language::FindIndex("C", "Nope"), nullptr);
  EXPECT_EQ(Language::FindIndex("Nope", "A"), nullptr);

  // A merge adds and replaces, and keeps what it does not mention.
  const uint64_t before = Language::Generation();
  Language::MergeText("C\tA\t2\tTWO\nC\tA\t3\tthree\nD\tA\t1\td one\n");
  EXPECT_NE(Language::Generation(), before);
  a = Language::FindIndex("C", "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Count(), 3u);
  for (auto [id, want] : std::vector<std::pair<int32_t, std::string_view>>{{1, "one"}, {2, "TWO"}, {3, "three"}}) {
    ASSERT_TRUE(a->Find(id, text)) << id;
    EXPECT_EQ(text, want);
  }
  ASSERT_NE(Language::FindIndex("C", "B"), nullptr);
  ASSERT_NE(Language::FindIndex("D", "A"), nullptr);

  // A merge that stores nothing still leaves every column as it was.
  Language::MergeText("not a language line\nC\tA\tx\tbad id\n");
  ASSERT_TRUE(Language::FindIndex("C", "A")->Find(3, text));
  EXPECT_EQ(text, "three");

  Language::Clear();
  EXPECT_FALSE(Language::HasRead());
  // The lookup after a clear reads the file again (there is none here).
  EXPECT_EQ(Language::FindIndex("C", "A"), nullptr);
  EXPECT_EQ(log->Count("Load TextLanEN error:"), 2);
}

// Columns of thousands of lines, interleaved, ids in no order and repeated,
// merged twice: each column holds exactly what the lines say, the later line
// of an id winning, in id order.
TEST_F(LanguageIndexTest, AgreesWithTheLinesMergedIntoIt) {
  std::mt19937 random(7);
  std::map<std::string, std::map<int32_t, std::string>> want;  // by attribute
  const auto lines = [&](int count, const char* tag) {
    std::string file;
    for (int i = 0; i < count; ++i) {
      const std::string attr = std::string(1, static_cast<char>('A' + random() % 3));
      // Dense ids, wide ones and a few negative, with repeats.
      const int32_t id =
          random() % 4 == 0 ? static_cast<int32_t>(random()) : static_cast<int32_t>(random() % 3000) - 100;
      const std::string text = std::string(tag) + std::to_string(i);
      file += "T\t" + attr + "\t" + std::to_string(id) + "\t" + text + "\n";
      want[attr][id] = text;
    }
    return file;
  };
  Language::MergeText(lines(6000, "first "));
  Language::MergeText(lines(3000, "second "));
  ASSERT_EQ(Language::strings0.size(), 1u);
  ASSERT_EQ(Language::strings0["T"].size(), want.size());
  for (const auto& [attr, texts] : want) {
    const Language::Column* column = Language::FindIndex("T", attr);
    ASSERT_NE(column, nullptr) << attr;
    EXPECT_EQ(column->Count(), texts.size()) << attr;
    std::vector<std::pair<int32_t, std::string>> listed, expected(texts.begin(), texts.end());
    for (const auto& [id, text] : *column) listed.emplace_back(id, std::string(text));
    EXPECT_EQ(listed, expected) << attr;
    uint32_t cursor = 0;
    for (const auto& [id, text] : texts) {
      std::string_view found;
      ASSERT_TRUE(column->Find(id, found, cursor)) << attr << " " << id;
      EXPECT_EQ(found, text);
      EXPECT_EQ(Language::Instance.GetWord("T", attr, id), text);
    }
  }
}

TEST_F(LanguageIndexTest, ColumnsFoundBeforeAMergeAreLookedUpAgain) {
  Language::MergeText("ItemConfig\tName\t1\tbefore\n");
  TextStore keep;
  RowReader::Words words(ItemConfig::ClassName, keep);
  std::string_view text;
  ASSERT_TRUE(words.Find("Name", 1, text));
  EXPECT_EQ(text, "before");
  EXPECT_FALSE(words.Find("Desc", 1, text));

  // The texts the first lookups pointed at are gone after these.
  Language::MergeText("ItemConfig\tName\t1\tafter\nItemConfig\tDesc\t1\tnow there\n");
  ASSERT_TRUE(words.Find("Name", 1, text));
  EXPECT_EQ(text, "after");
  ASSERT_TRUE(words.Find("Desc", 1, text));
  EXPECT_EQ(text, "now there");

  Language::Clear();
  Language::MergeText("ItemConfig\tDesc\t2\tonly this\n");
  EXPECT_FALSE(words.Find("Name", 1, text));
  EXPECT_FALSE(words.Find("Desc", 1, text));
  ASSERT_TRUE(words.Find("Desc", 2, text));
  EXPECT_EQ(text, "only this");
}

// ---------------------------------------------------------------------------
// Whole table loads reading their localised columns.

class LocalisedColumnsTest : public mftest::TableTest {
 protected:
  static std::string Item(int32_t id) {
    return "<Item Id=\"" + std::to_string(id) +
           "\" Icon=\"i\" Type=\"5\" FuncType=\"0\" Price=\"0\" StoreLimit=\"9\" Rank=\"1\" />";
  }
  static std::string Items(std::initializer_list<int32_t> ids) {
    std::string xml = "<Items>";
    for (int32_t id : ids) xml += Item(id);
    return xml + "</Items>";
  }
  // Loads the table again from its file, keeping the texts as they are.
  const ItemConfig* Reload() {
    tables->_mSystemConfig._configs.erase(ItemConfig::ClassName);
    return tables->GetConfig<ItemConfig>();
  }
  static std::string Name(const ItemConfig* items, int32_t id) {
    const ItemConfig::ItemObject* o = items->GetConfigElementByID(id);
    return o ? o->Name : "<no row " + std::to_string(id) + ">";
  }
  static std::string Desc(const ItemConfig* items, int32_t id) {
    const ItemConfig::ItemObject* o = items->GetConfigElementByID(id);
    return o ? o->Desc : "<no row " + std::to_string(id) + ">";
  }
};

TEST_F(LocalisedColumnsTest, RowsOutOfIdOrderGetTheirOwnTexts) {
  const ItemConfig* items = Load<ItemConfig>(Items({5, 1, 9901, 3, -4, 2, 2, 4, 1, 70000}),
                                             "ItemConfig\tName\t1\tMoney\n"
                                             "ItemConfig\tName\t2\tOil\n"
                                             "ItemConfig\tName\t4\tBullets\n"
                                             "ItemConfig\tName\t-4\tNegative\n"
                                             "ItemConfig\tName\t9901\tPeople\n"
                                             "ItemConfig\tName\t70000\tFar away\n"
                                             "ItemConfig\tName\t6\tNo row\n"
                                             "ItemConfig\tDesc\t2\tBlack gold\n"
                                             "MapAreaConfig\tName\t3\tNot an item\n");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(Name(items, 1), "Money");
  EXPECT_EQ(Name(items, 2), "Oil");
  EXPECT_EQ(Name(items, 3), "");
  EXPECT_EQ(Name(items, 4), "Bullets");
  EXPECT_EQ(Name(items, 5), "");
  EXPECT_EQ(Name(items, -4), "Negative");
  EXPECT_EQ(Name(items, 9901), "People");
  EXPECT_EQ(Name(items, 70000), "Far away");
  EXPECT_EQ(Desc(items, 2), "Black gold");
  EXPECT_EQ(Desc(items, 1), "");
  EXPECT_EQ(Desc(items, 3), "");
}

TEST_F(LocalisedColumnsTest, AColumnTheLanguageFileLacksLoadsEmpty) {
  const ItemConfig* items = Load<ItemConfig>(Items({1, 2}), "ItemConfig\tName\t1\tMoney\n");
  EXPECT_EQ(Name(items, 1), "Money");
  EXPECT_EQ(Desc(items, 1), "");
  items = Load<ItemConfig>(Items({1, 2}), "OtherConfig\tName\t1\tMoney\n");
  EXPECT_EQ(Name(items, 1), "");
  EXPECT_EQ(Desc(items, 2), "");
}

TEST_F(LocalisedColumnsTest, AMergeBetweenTwoLoadsShowsInTheSecond) {
  const ItemConfig* items =
      Load<ItemConfig>(Items({1, 2, 3}), "ItemConfig\tName\t1\tMoney\nItemConfig\tName\t2\tOil\n");
  EXPECT_EQ(Name(items, 2), "Oil");
  EXPECT_EQ(Name(items, 3), "");

  Language::MergeText("ItemConfig\tName\t2\tCrude oil\nItemConfig\tName\t3\tFood\nItemConfig\tDesc\t1\tCoins\n");
  items = Reload();
  EXPECT_EQ(Name(items, 1), "Money");
  EXPECT_EQ(Name(items, 2), "Crude oil");
  EXPECT_EQ(Name(items, 3), "Food");
  EXPECT_EQ(Desc(items, 1), "Coins");

  // The update's re-read of a new file merges the same way.
  assets.Write("Config/Lan/TextLanEN.txt", "ItemConfig\tName\t1\tCash\n");
  Language::ReadConfigFile();
  items = Reload();
  EXPECT_EQ(Name(items, 1), "Cash");
  EXPECT_EQ(Name(items, 2), "Crude oil");
}

TEST_F(LocalisedColumnsTest, AClearForgetsTheTextsAndTheNextLoadReadsTheFileAgain) {
  const ItemConfig* items = Load<ItemConfig>(Items({1, 2}), "ItemConfig\tName\t1\tMoney\n");
  EXPECT_EQ(Name(items, 1), "Money");
  Language::MergeText("ItemConfig\tName\t2\tMerged only\n");

  assets.Write("Config/Lan/TextLanEN.txt", "ItemConfig\tName\t1\tFrom the new file\n");
  Language::Clear();
  items = Reload();
  EXPECT_EQ(Name(items, 1), "From the new file");
  EXPECT_EQ(Name(items, 2), "");
}

TEST_F(LocalisedColumnsTest, ManyRowsWithIdsSteppingByAPowerOfTwo) {
  std::string xml = "<Items>", texts;
  std::vector<int32_t> ids;
  for (int32_t k = -600; k < 600; ++k) ids.push_back(k * 8192);
  // Rows in the order: the upper half first, then the lower half backwards.
  std::vector<int32_t> rows(ids.begin() + 600, ids.end());
  rows.insert(rows.end(), ids.rbegin() + 600, ids.rend());
  for (int32_t id : rows) xml += Item(id);
  for (int32_t id : ids)
    if (id % 3 != 0) texts += "ItemConfig\tName\t" + std::to_string(id) + "\tname " + std::to_string(id) + "\n";
  const ItemConfig* items = Load<ItemConfig>(xml + "</Items>", texts);
  ASSERT_EQ(items->_dictItemObject.size(), ids.size());
  for (int32_t id : ids) EXPECT_EQ(Name(items, id), id % 3 != 0 ? "name " + std::to_string(id) : "") << id;
}

}  // namespace
