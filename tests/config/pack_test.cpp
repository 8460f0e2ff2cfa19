// The shipped sample pack against the list of table classes.
#include <filesystem>
#include <set>

#include <gmock/gmock.h>

#include "support/HolderFixture.h"

namespace {

class PackTest : public mftest::HolderTest {};

TEST_F(PackTest, EveryTableClassHasAFileAndEveryFileATableClass) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MF_ASSETS_DIR) + "/Config"))
    if (entry.is_regular_file() && entry.path().extension() == ".xml") files.insert(entry.path().stem().string());
  std::set<std::string> classes;
  for (const auto& table : DataTableManager::AllTables())
    EXPECT_TRUE(classes.insert(table.name).second) << table.name << " is listed twice";
  EXPECT_EQ(files, classes);
}

TEST_F(PackTest, EveryShippedTableLoadsWholeWithoutAnErrorLine) {
  for (const auto& table : DataTableManager::AllTables()) {
    ConfigBase* loaded = nullptr;
    EXPECT_NO_THROW(loaded = table.request(tables->_mSystemConfig)) << table.name;
    EXPECT_NE(loaded, nullptr) << table.name;
  }
  EXPECT_EQ(tables->_mSystemConfig._configs.size(), DataTableManager::AllTables().size());
  for (const auto& line : log->Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

// Where the build has the flat reader, every shipped table takes it; in the
// portable build every one is parsed as XML.
TEST_F(PackTest, EveryShippedTableIsReadFlatExactlyWhereTheBuildHasTheReader) {
  TableFile rows;
  for (const auto& table : DataTableManager::AllTables()) {
    const TableSource source = tables->_mSystemConfig.ReadTable(table.name, true, rows);
    EXPECT_EQ(source.flat, kTableScanner) << table.name;
    EXPECT_EQ(source.tree != nullptr, !kTableScanner) << table.name;
  }
}

}  // namespace
