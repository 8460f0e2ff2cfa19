// The table registry, the XML table format and the preload, on real files.
#include <gmock/gmock.h>

#include <bit>
#include <map>
#include <random>

#include "config/EventsInfoConfig.h"
#include "config/GamblingConfig.h"
#include "config/ItemConfig.h"
#include "config/MapAreaConfig.h"
#include "config/MercenaryConfig.h"
#include "config/NormalStageConfig.h"
#include "config/PopulationConfig.h"
#include "config/TableRows.h"
#include "core/NumberText.h"
#include "support/HolderFixture.h"

namespace {

using ::testing::HasSubstr;

// Small hand-written tables go through the registry here, and the tests check what is cached, what
// is refused and which rows survive a failure. A first request reads the table's file and
// registers the object; later requests return that object, so it matters whether a test writes its
// file before or after asking. A failed load leaves its table registered as well, which is why
// tests clear or erase entries of _configs to force a new read. The preload tests step the engine
// frame by frame and watch the same registry fill. The closing tests compare the registry's map
// with std::map and the row reader's numbers with numtext, with no fixture.
class RegistryTest : public mftest::HolderTest {
 protected:
  RegistryTest() { UseAssets(); }
  // The rank is passed as text so that a test can give a value the loader refuses, such as 1.5,
  // and extra goes in unescaped as further attributes. The row starts with the six characters
  // "<Item ", which the repeated-key test cuts off to put another tag in front.
  static std::string Item(int id, const char* rank = "1", const char* extra = "") {
    return "<Item Id=\"" + std::to_string(id) + "\" Icon=\"i" + std::to_string(id) +
           "\" Type=\"5\" FuncType=\"0\" Price=\"0\" StoreLimit=\"9\" Rank=\"" + rank + "\" " + extra + "/>";
  }
  // Asks through GetConfig, so the first call loads the file and may throw. The ids come in the
  // table's own order, which lets ElementsAre check the place of each row. The table must load
  // with rows or be registered already, since a null result is not handled here.
  std::vector<int> ItemIds() {
    std::vector<int> ids;
    for (const auto& [id, row] : tables->GetConfig<ItemConfig>()->_dictItemObject) ids.push_back(id);
    return ids;
  }
};

TEST_F(RegistryTest, TwoRequestsReturnOneObjectAndReadTheFileOnce) {
  WriteTable("ItemConfig", "<Items>" + Item(1) + Item(2) + "</Items>");
  ItemConfig* first = tables->GetConfig<ItemConfig>();
  ASSERT_TRUE(first);
  // A second read would now meet text that is no XML and throw, so the equal pointer below shows
  // that the registered table was returned.
  assets.Write("Config/ItemConfig.xml", "not xml any more");
  EXPECT_EQ(tables->GetConfig<ItemConfig>(), first);
  EXPECT_EQ(first->_dictItemObject.size(), 2u);
}

TEST_F(RegistryTest, WrongRootOrNoRowsGivesNullOnceThenTheEmptyTable) {
  // The first text has the row's name as its root, the second has the right root but no rows, and
  // the third differs from the right root in case alone.
  for (const char* xml : {"<Item><Item Id=\"1\"/></Item>", "<Items></Items>", "<items><Item Id=\"1\"/></items>"}) {
    // The text before left an empty table registered; without this the new file would not be read
    // and the first request would not give null.
    tables->_mSystemConfig._configs.clear();
    WriteTable("ItemConfig", xml);
    EXPECT_EQ(tables->GetConfig<ItemConfig>(), nullptr) << xml;
    // The failed load registered its table all the same, so a caller sees null once and an empty
    // table from then on.
    ItemConfig* again = tables->GetConfig<ItemConfig>();
    ASSERT_NE(again, nullptr) << xml;
    EXPECT_TRUE(again->_dictItemObject.empty());
  }
}

TEST_F(RegistryTest, BadNumberFailsTheFirstRequestAndKeepsTheRowsBefore) {
  // Rank is an integer column, so "1.5" stops the load at row 3: rows 1 and 2 are stored by then
  // and row 4 is not reached.
  WriteTable("ItemConfig", "<Items>" + Item(1) + Item(2) + Item(3, "1.5") + Item(4) + "</Items>");
  try {
    tables->GetConfig<ItemConfig>();
    // Reached only if the request returns without throwing.
    FAIL() << "the load must fail";
  } catch (const ConfigError& e) {
    // The message counts rows from 1 and names the table, the column and the text it refused.
    EXPECT_THAT(e.what(), HasSubstr("ItemConfig row 3"));
    EXPECT_THAT(e.what(), HasSubstr("\"Rank\""));
    EXPECT_THAT(e.what(), HasSubstr("1.5"));
  }
  // This request finds the partly filled table in the registry; reading the file again would throw
  // a second time.
  EXPECT_THAT(ItemIds(), ::testing::ElementsAre(1, 2));
}

TEST_F(RegistryTest, MissingOrMalformedFileIsLoggedRaisedAndStaysEmpty) {
  ExpectError("Load ItemConfig error:resource Config/ItemConfig not found");
  // The 5 matches the five malformed texts in the loop below, each logged once; change both
  // together, and the count at the end as well.
  ExpectError("Load ItemConfig error:XML error", 5);
  EXPECT_THROW(tables->GetConfig<ItemConfig>(), ConfigError);
  EXPECT_TRUE(log->Contains("Load ItemConfig error:resource Config/ItemConfig not found"));
  EXPECT_TRUE(tables->GetConfig<ItemConfig>()->_dictItemObject.empty());

  // In order: a row that is never closed, two roots, an empty file, text before the root and text
  // after it.
  for (const char* xml : {"<Items><Item Id=\"1\"></Items>", "<Items/><Items/>", "", "text<Items><I Id=\"1\"/></Items>",
                          "<Items><I Id=\"1\"/></Items>trailing"}) {
    tables->_mSystemConfig._configs.clear();
    WriteTable("ItemConfig", xml);
    EXPECT_THROW(tables->GetConfig<ItemConfig>(), ConfigError) << xml;
    // The exception comes with the first request only; the second finds the table that the failed
    // load registered.
    EXPECT_NE(tables->GetConfig<ItemConfig>(), nullptr);
  }
  EXPECT_EQ(log->Count("Load ItemConfig error:XML error"), 5);
}

// A table is a text asset: a file of any of the text kinds serves it, and a
// template at its path (with no text file) is reported as it always was.
TEST_F(RegistryTest, ATableReadsFromAnyTextKindAndATemplateIsNoTable) {
  ExpectError("Load ItemConfig error:Config/ItemConfig is not a text asset");
  assets.Write("Config/ItemConfig.bytes", "<Items>" + Item(4) + Item(6) + "</Items>");
  EXPECT_THAT(ItemIds(), ::testing::ElementsAre(4, 6));

  // Both the registered table and the .bytes file have to go: either one would still serve the
  // rows, and the template would not be looked at.
  tables->_mSystemConfig._configs.clear();
  std::filesystem::remove(assets.Path() / "Config/ItemConfig.bytes");
  assets.Write("Resources/Config/ItemConfig.json", R"({"name": "ItemConfig"})");
  EXPECT_THROW(tables->GetConfig<ItemConfig>(), ConfigError);
  EXPECT_TRUE(log->Contains("Load ItemConfig error:Config/ItemConfig is not a text asset in "
                            "SystemConfig::LoadConfig(Config/ItemConfig)"));
}

TEST_F(RegistryTest, RepeatedKeyReplacesTheRowInPlace) {
  // Id 5 comes twice, the second time with rank 9, and row 8 gets the tag Other. The expected
  // order 5, 7, 8 shows that the new row takes the old one's place instead of moving to the end,
  // and that a row's tag does not matter.
  WriteTable("ItemConfig", "<Items>" + Item(5) + Item(7) + Item(5, "9") + "<Other " + Item(8).substr(6) + "</Items>");
  EXPECT_THAT(ItemIds(), ::testing::ElementsAre(5, 7, 8));
  EXPECT_EQ(tables->GetConfig<ItemConfig>()->GetConfigElementByID(5)->Rank, 9);
  EXPECT_EQ(tables->GetConfig<ItemConfig>()->GetConfigElementByID(6), nullptr);
}

TEST_F(RegistryTest, TextColumnsAreNullWhenMissingAndLocalisedColumnsComeFromTheLanguageFile) {
  // Each line holds table, column, row id and text, parted by tabs. Item 1 gets a Name but no
  // Desc, and item 2 a Desc but no Name.
  assets.Write("Config/Lan/TextLanEN.txt", "ItemConfig\tName\t1\tMoney\nItemConfig\tDesc\t2\tBlack gold\n");
  // Item 1 leaves Icon out and gives Function as an empty text, to tell a missing column (no
  // value) from an empty one (a value of length zero).
  WriteTable("ItemConfig",
             "<Items><Item Id=\"1\" Type=\"5\" FuncType=\"0\" Price=\"0\" StoreLimit=\"9\" Rank=\"1\" Function=\"\"/>" +
                 Item(2) + "</Items>");
  const ItemConfig* items = tables->GetConfig<ItemConfig>();
  const auto* money = items->GetConfigElementByID(1);
  EXPECT_FALSE(money->Icon.has_value());
  ASSERT_TRUE(money->Function.has_value());
  EXPECT_EQ(*money->Function, "");
  EXPECT_EQ(money->Name, "Money");
  // A localised column is a plain string: with no line in the language file it is empty, not null.
  EXPECT_EQ(money->Desc, "");
  EXPECT_EQ(items->GetConfigElementByID(2)->Desc, "Black gold");
  EXPECT_EQ(*items->GetConfigElementByID(2)->Icon, "i2");
}

TEST_F(RegistryTest, NumbersUseThePointWhateverTheLocaleAndAllowSpaces) {
  // Streams and the C++ global locale set to a comma-decimal format must not
  // change how tables read.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The call installs the new locale and returns the one before, kept for restoring. The locale
  // owns the Comma facet and deletes it, so there is no delete here.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
  // Row 1 has spaces around its id, row 2 a plus sign and an exponent (-2.5e1 is -25), and row 3 a
  // comma that must be refused even while the global locale uses one.
  WriteTable("NormalStageConfig",
             "<Items><S Id=\" 1 \" FightAbilityFix=\"1.25\"/><S Id=\"+2\" FightAbilityFix=\"-2.5e1\"/>"
             "<S Id=\"3\" FightAbilityFix=\"1,5\"/></Items>");
  EXPECT_THROW(tables->GetConfig<NormalStageConfig>(), ConfigError);
  // The locale belongs to the whole process, so it is put back before anything else runs. The
  // check above is an EXPECT, which lets the test go on to this line even if it fails.
  std::locale::global(saved);
  // Rows 1 and 2 were read under the comma locale and kept when row 3 failed, so their values show
  // what was parsed then.
  const auto* stages = tables->GetConfig<NormalStageConfig>();
  EXPECT_FLOAT_EQ(stages->GetConfigElementByID(1)->FightAbilityFix, 1.25f);
  EXPECT_FLOAT_EQ(stages->GetConfigElementByID(2)->FightAbilityFix, -25.0f);
  EXPECT_EQ(stages->GetConfigElementByID(3), nullptr);
  EXPECT_FALSE(stages->GetConfigElementByID(1)->SpawnInitial.has_value());
}

// A table whose load asks the registry for another table between its rows.
class NestingConfig : public ConfigBase {
 public:
  // Both the key in the registry and the name of the table's file, so it must match what the test
  // writes.
  static constexpr const char* ClassName = "NestingConfig";
  bool Load(const TableRoot& root) override {
    return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
      const int32_t id = r.Int("Id");
      // The whole load of ItemConfig runs inside this row, after Id is read and before Name is.
      // The outer reader must still stand on row 2 when the next line asks for Name.
      if (id == 2) inner = registry->GetConfig<ItemConfig>();
      names.push_back(r.Text("Name")->str());
    });
  }
  // Static because the registry creates the table itself and the test has no object to hand it to;
  // it must be set before the first request.
  static inline SystemConfig* registry = nullptr;
  // Points to a table that the registry owns.
  ItemConfig* inner = nullptr;
  std::vector<std::string> names;
};

TEST_F(RegistryTest, ATableRequestedDuringAnotherLoadLeavesThatLoadsRowsAlone) {
  // The reference in row 2 makes its name a converted text, read right after the inner load has
  // converted a text of its own.
  WriteTable("NestingConfig",
             "<Items><N Id=\"1\" Name=\"one\"/><N Id=\"2\" Name=\"t&amp;wo\"/><N Id=\"3\" Name=\"three\"/></Items>");
  WriteTable("ItemConfig", "<Items>" + Item(7, "1", "Function=\"a&lt;b\"") + Item(8) + Item(9) + "</Items>");
  NestingConfig::registry = &tables->_mSystemConfig;
  const NestingConfig* outer = tables->_mSystemConfig.GetConfig<NestingConfig>();
  ASSERT_TRUE(outer);
  EXPECT_THAT(outer->names, ::testing::ElementsAre("one", "t&wo", "three"));
  ASSERT_TRUE(outer->inner);
  EXPECT_THAT(ItemIds(), ::testing::ElementsAre(7, 8, 9));
  EXPECT_EQ(*outer->inner->GetConfigElementByID(7)->Function, "a<b");
}

// Tables share the registry's row reader from load to load; the values each
// one read stay its own.
TEST_F(RegistryTest, ConvertedValuesOutliveTheLoadsAfterThem) {
  WriteTable("ItemConfig", "<Items>" + Item(1, "1", "Function=\"x&amp;y\"") + "</Items>");
  WriteTable("MapAreaConfig",
             "<Items><A Id=\"3\" Type=\"1\" Location=\"1\" Number=\"1\" Desc=\"&lt;&gt;\" Wild=\"0\"/></Items>");
  const ItemConfig* items = tables->GetConfig<ItemConfig>();
  const MapAreaConfig* areas = tables->GetConfig<MapAreaConfig>();
  // The first table stays alive while the file is read once more into the
  // same reader.
  const std::shared_ptr<ConfigBase> first = tables->_mSystemConfig._configs.at(ItemConfig::ClassName);
  // Erasing the entry makes the next request read the file again. Because first still holds the
  // old table, the new one cannot get the same address, so comparing pointers is sound.
  tables->_mSystemConfig._configs.erase(ItemConfig::ClassName);
  ASSERT_NE(tables->GetConfig<ItemConfig>(), items);
  EXPECT_EQ(*items->GetConfigElementByID(1)->Function, "x&y");
  EXPECT_EQ(*areas->GetConfigElementByID(3)->Desc, "<>");
}

TEST_F(RegistryTest, DesignerModeReadsNoTableFile) {
  WriteTable("ItemConfig", "<Items>" + Item(1) + "</Items>");
  GameDefine::Setting_IsDesinger = true;
  // The file holds a valid row, so null here and an empty table next show that it was not read.
  EXPECT_EQ(tables->GetConfig<ItemConfig>(), nullptr);
  EXPECT_TRUE(tables->GetConfig<ItemConfig>()->_dictItemObject.empty());
}

TEST_F(RegistryTest, AddingARegisteredTableReadsNothingAndKeepsIt) {
  WriteTable("ItemConfig", "<Items>" + Item(1) + Item(2) + "</Items>");
  ItemConfig* first = tables->GetConfig<ItemConfig>();
  ASSERT_TRUE(first);
  WriteTable("ItemConfig", "<Items>" + Item(5) + "</Items>");
  // False means that the name was taken already. The file now holds item 5 alone, so the ids 1 and
  // 2 below show that it was not opened.
  EXPECT_FALSE(tables->_mSystemConfig.AddConfig<ItemConfig>("ItemConfig"));
  EXPECT_EQ(tables->GetConfig<ItemConfig>(), first);
  EXPECT_THAT(ItemIds(), ::testing::ElementsAre(1, 2));
  // Registered anew once dropped: the file is read again.
  tables->_mSystemConfig._configs.erase(ItemConfig::ClassName);
  EXPECT_TRUE(tables->_mSystemConfig.AddConfig<ItemConfig>("ItemConfig"));
  EXPECT_THAT(ItemIds(), ::testing::ElementsAre(5));
}

TEST_F(RegistryTest, StringToUtf8Bytes) {
  EXPECT_EQ(SystemConfig::StringToUTF8ByteArray("abc"), (std::vector<uint8_t>{0x61, 0x62, 0x63}));
  EXPECT_TRUE(SystemConfig::StringToUTF8ByteArray("").empty());
  // The two bytes are one letter in UTF-8 and stay two bytes: the text is not encoded a second
  // time.
  EXPECT_EQ(SystemConfig::StringToUTF8ByteArray("\xC3\xA9").size(), 2u);
}

// ---- Preload ----

class PreloadTest : public mftest::HolderTest {
 protected:
  // Frames after LoadAllConfig at which each preloaded table entered the registry.
  std::map<std::string, int> Run(int frames) {
    std::map<std::string, int> seen;
    tables->LoadAllConfig();
    for (int f = 1; f <= frames; ++f) {
      Frames(1);
      // The registry is looked through after each frame and only the first sighting of a name is
      // kept. A table that was registered before the preload therefore shows up as frame 1.
      for (const auto& [name, table] : tables->_mSystemConfig._configs)
        if (!seen.count(name)) seen[name] = f;
    }
    return seen;
  }
};

TEST_F(PreloadTest, FourteenTablesOnTheirFramesThenTheRoutineEnds) {
  tables->InitDataTable();
  ASSERT_TRUE(tables->configData);
  // Counted before the preload starts, so that an equal count after 30 frames shows its routine
  // has ended. The last table arrives on frame 20, which leaves ten frames to spare.
  const size_t routines = engine->LiveRoutineCount();
  auto seen = Run(30);
  seen.erase("ConfigConfig");  // loaded by InitDataTable before the preload
  const std::map<std::string, int> expected = {
      {"NormalStageConfig", 3},  {"GamblingConfig", 7},    {"CollectionConfig", 8},  {"MercenaryEffectConfig", 10},
      {"WeaponEffectConfig", 11}, {"ItemConfig", 12},      {"EventsInfoConfig", 13}, {"WeaponConfig", 14},
      {"MercenaryConfig", 15},   {"MonsterEffectConfig", 16}, {"MainAreaConfig", 17}, {"PeopleTalkingConfig", 18},
      {"MapAreaConfig", 19},     {"PopulationConfig", 20}};
  // Comparing whole maps also fails on a table that nobody listed, not just on a wrong frame.
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(engine->LiveRoutineCount(), routines);
  EXPECT_FLOAT_EQ(tables->timeUnit, 60.0f);
  // Every preloaded table of the sample pack loads whole.
  EXPECT_EQ(tables->GetConfig<ItemConfig>()->_dictItemObject.size(), 27u);
  EXPECT_EQ(tables->GetConfig<MercenaryConfig>()->GetConfigElementByID(1002)->Name, "Bram");
  EXPECT_FLOAT_EQ(tables->GetConfig<PopulationConfig>()->MaxHunger, 100.0f);
  EXPECT_TRUE(tables->GetConfig<EventsInfoConfig>()->GetConfigElementByID(2)->IsBatleEvent());
  EXPECT_FALSE(tables->GetConfig<EventsInfoConfig>()->GetConfigElementByID(3)->IsBatleEvent());
  EXPECT_FALSE(log->Contains("error"));
}

TEST_F(PreloadTest, TableRequestedEarlierIsFoundNotReadAgain) {
  tables->InitDataTable();  // the time unit is read from the tuning table
  tables->LoadAllConfig();
  Frames(2);
  // Asked for after frame 2, well before its turn on frame 12. By the end 22 frames have passed,
  // so the preload has come to it and must have kept this object.
  ItemConfig* early = tables->GetConfig<ItemConfig>();
  Frames(20);
  EXPECT_EQ(tables->GetConfig<ItemConfig>(), early);
}

TEST_F(PreloadTest, MissingFirstTableEndsThePreloadAtCounterThree) {
  ExpectError("Load NormalStageConfig error:");
  ExpectError("routine: resource Config/NormalStageConfig not found");
  UseAssets();
  // The only table on disk. It is valid, so its absence from the result shows that the preload
  // stopped before reaching it.
  WriteTable("GamblingConfig", "<Items><G ID=\"1\" Para=\"0.5\"/></Items>");
  const auto seen = Run(30);
  // The one name seen is the table that failed, registered empty.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.count("NormalStageConfig"), 1u);
  EXPECT_TRUE(log->Contains("Load NormalStageConfig error:"));
  // The others load on first use.
  EXPECT_EQ(tables->GetConfig<GamblingConfig>()->_dictConfigObject.size(), 1u);
}

// ---- The registry's map ----

// Names of one length and of others, registered, replaced and dropped in a
// random order: the map holds what a plain map of the same steps holds.
TEST(TableMapTest, AgreesWithAPlainMapOverManyRandomSteps) {
  // Some names share a length and differ in one letter's case or in the order of letters, so a
  // comparison by length or by part of the name would mix them up.
  const char* const names[] = {"A", "B", "AB", "BA", "ItemConfig", "ItemConfiG", "MonsterGroupConfig", "Z"};
  // A fixed seed gives the same steps on every run, so a failing step number can be reproduced.
  std::mt19937 gen(5);
  TableMap map;
  std::map<std::string, std::shared_ptr<ConfigBase>> model;
  for (int step = 0; step < 3000; ++step) {
    const std::string name = names[gen() % std::size(names)];
    switch (gen() % 4) {
      case 0: {
        auto table = std::make_shared<ItemConfig>();
        // Both maps get the same pointer, so the later comparisons tell whether it is this very
        // table and not merely an equal one.
        map.insert_or_assign(name, table);
        model.insert_or_assign(name, table);
        break;
      }
      case 1:
        // push_back is used only for a name that is absent, so no key is entered twice.
        if (!model.count(name)) {
          auto table = std::make_shared<ItemConfig>();
          map.push_back(name, table);
          model.emplace(name, table);
        }
        break;
      case 2:
        ASSERT_EQ(map.erase(name), model.erase(name)) << step;
        break;
      default:
        ASSERT_EQ(map.contains(name), model.count(name) == 1) << step;
        if (model.count(name)) {
          ASSERT_EQ(map.at(name), model.at(name)) << step;
        }
    }
    ASSERT_EQ(map.size(), model.size()) << step;
  }
  // Copying into a sorted map leaves the order of the entries out of the comparison.
  std::map<std::string, std::shared_ptr<ConfigBase>> listed(map.begin(), map.end());
  EXPECT_EQ(listed, model);
  EXPECT_THROW(map.at("Nothing"), std::out_of_range);
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find("A"), map.end());
}

// ---- Numbers and columns of the row reader ----

// The numbers a table splits out of one column take a quick path for plain
// texts; every text reads as numtext reads it, to the bit, and is refused
// where numtext refuses it.
TEST(RowNumbersTest, SplitNumbersReadAsTheFullParserReadsThem) {
  // Many of these sit at a limit: 2147483647 is the largest int32 and 2147483648 is one too many,
  // while 16777217 and 9007199254740993 are the first whole numbers that float and double cannot
  // hold.
  const char* const texts[] = {
      "0", "7", "42", "007", "123456789", "999999999", "1234567890", "2147483647", "2147483648", "-1", "-0",
      "+3", " 5", "5 ", "", "-", "+", "--1", "1-", "0x10", "1e3", "1.5", "-1.5", "0.1", "0.30000000000000004",
      "5.", ".5", "-.5", "1.2.3", "1,5", "12a", "3.4e38", "1e39", "nan", "inf", "-inf", "0.000001",
      "123456789012345", "1234567890123456", "12345678901234.5", "123456789012345.6", "1.00000000000001",
      "9007199254740993", "-12.375", "16777217", "16777217.0", "0.1234567890123", "\t2.5\n"};
  for (const char* text : texts) {
    // Both start from the same odd value, so the two must also agree on what they leave behind
    // when a text is refused.
    int32_t quick = -77, full = -77;
    EXPECT_EQ(RowReader::ReadInt(text, quick), numtext::TryParseInt32(text, full)) << "'" << text << "'";
    EXPECT_EQ(quick, full) << "'" << text << "'";
    float quickF = -77, fullF = -77;
    const bool readF = RowReader::ReadFloat(text, quickF);
    EXPECT_EQ(readF, numtext::TryParseFloat(text, fullF)) << "'" << text << "'";
    if (readF) {
      // Comparing bits tells -0 from 0 and shows a difference in the last place; a NaN would not
      // even equal itself under ==.
      EXPECT_EQ(std::bit_cast<uint32_t>(quickF), std::bit_cast<uint32_t>(fullF)) << "'" << text << "'";
    }
  }
}

// A table of more columns than the reader remembers from row to row: the
// columns past them are found by name in every row, from either root.
TEST(RowNumbersTest, ColumnsPastTheRememberedOnesReadInEveryRow) {
  constexpr int kColumns = 300, kRows = 4;
  std::vector<std::string> names;
  for (int c = 0; c < kColumns; ++c) names.push_back("C" + std::to_string(c));
  std::string text = "<Items>\n";
  for (int r = 0; r < kRows; ++r) {
    text += "  <R";
    // The value names its own cell: row 2, column 17 holds 2017. With fewer than 1000 columns no
    // two cells share a value, so a mix-up shows.
    for (int c = 0; c < kColumns; ++c) text += " " + names[c] + "=\"" + std::to_string(r * 1000 + c) + "\"";
    text += "/>\n";
  }
  text += "</Items>\n";
  auto read = [&](const TableRoot& root) {
    TextStore texts;
    int rows = 0;
    EXPECT_TRUE(ReadRows(root, "NoTable", texts, [&](RowReader& r) {
      for (int c = 0; c < kColumns; ++c) EXPECT_EQ(r.Int(names[c].c_str()), rows * 1000 + c) << c;
      ++rows;
    }));
    EXPECT_EQ(rows, kRows);
  };
  pugi::xml_document doc;
  SystemConfig::ParseXml(doc, text);
  read(doc.document_element());
  TableFile file;
  // The flat reader may decline the text, as it does in builds without SSE2; the rows are then
  // checked from the tree alone.
  if (file.Read(text)) read(TableRoot(file));
}

}  // namespace
