// The include structure against the layer table of docs/ARCHITECTURE.md. The
// checker is first run on small trees written here, then on the real one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "layers/LayerCheck.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A file that cannot be opened yields an empty string, which ParseTable then reports as a missing
// table.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The second table sits under another heading and would add a fourth row if parsing ran on. The
// prose in the first row checks that text without backticks grants nothing.
const char* const kSmallTable = R"(# Notes

## Layers

| layer | folders | may include |
|---|---|---|
| base | `src/base/` | standard library only |
| middle | `src/mid/`, `src/mid/parts/` | `base` |
| top | `src/top/` | `*` |

Text after the table.

## Another section

| not | the | table |
|---|---|---|
| x | `src/base/` | `top` |
)";

std::vector<std::string> Texts(const std::vector<layers::Include>& includes) {
  std::vector<std::string> out;
  for (const auto& inc : includes) out.push_back(inc.from + " -> " + inc.written);
  return out;
}

// Builds a throwaway source tree on disk that fits kSmallTable, one for each test, so a test may
// add or overwrite files freely.
class SmallTree : public ::testing::Test {
 protected:
  SmallTree() {
    // A random suffix keeps test processes running at the same time out of each other's tree.
    std::random_device seed;
    root = fs::temp_directory_path() / ("mf_layers_" + std::to_string(seed()));
    fs::create_directories(root);
    Write("src/base/a.h", "#pragma once\n#include <vector>\n");
    Write("src/mid/m.h", "#include \"base/a.h\"\n#include \"parts/p.h\"\n");
    Write("src/mid/parts/p.h", "#include \"mid/m.h\"\n");
    Write("src/top/t.cpp", "#include \"mid/m.h\"\n#include \"base/a.h\"\n#include \"nlohmann/json.hpp\"\n");
  }
  ~SmallTree() override { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // next scan sees its text. Writing an existing path replaces its content.
    std::ofstream(root / rel) << text;
  }
  // Scans the disk anew on each call, so files written between two calls count. Problems of the
  // frozen list are appended after those of the table, as Check does not see them.
  layers::Report Run(const std::string& frozen = "") {
    std::vector<std::string> problems;
    const auto list = layers::ParseFrozen(frozen, &problems);
    layers::Report report = layers::Check(layers::ParseTable(kSmallTable), layers::SourceFolders(root),
                                          layers::ScanIncludes(root), list);
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
    return report;
  }
  fs::path root;
};

TEST(LayerTable, ReadsTheFirstTableUnderLayersAndNothingAfterIt) {
  const layers::Table table = layers::ParseTable(kSmallTable);
  EXPECT_THAT(table.problems, IsEmpty());
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_THAT(table.rows[1].folders, ElementsAre("src/mid", "src/mid/parts"));
  EXPECT_THAT(table.rows[1].mayInclude, ElementsAre("src/base"));
  EXPECT_TRUE(table.rows[2].everything);
  EXPECT_TRUE(table.Allows("src/mid", "src/base"));
  EXPECT_TRUE(table.Allows("src/mid/parts", "src/mid"));  // one row
  EXPECT_TRUE(table.Allows("src/top", "src/mid/parts"));
  EXPECT_FALSE(table.Allows("src/base", "src/mid"));
  EXPECT_FALSE(table.Allows("src/mid", "src/top"));
  EXPECT_FALSE(table.Allows("src/other", "src/base"));  // no row
}

TEST(LayerTable, ATableThatCannotBeReadSaysWhy) {
  EXPECT_THAT(layers::ParseTable("# Nothing here\n").problems, ElementsAre("no layer table under \"## Layers\""));
  // `nowhere` gets the src/ prefix during parsing, hence "src/nowhere" in the message.
  const auto table = layers::ParseTable("## Layers\n| a | b | c |\n|---|---|---|\n| x | `src/x/` | `nowhere` |\n");
  EXPECT_THAT(table.problems, ElementsAre("row 'x' may include `src/nowhere`, which no row holds"));
}

TEST_F(SmallTree, DownwardAndSameLayerIncludesPass) {
  const layers::Report report = Run();
  EXPECT_THAT(report.problems, IsEmpty());
  EXPECT_THAT(report.unmapped, IsEmpty());
  EXPECT_THAT(report.violations, IsEmpty());
  // Two from mid/m.h, one from parts/p.h and two from top/t.cpp. The json header is quoted like
  // the others but is found neither beside t.cpp nor under src/, so it drops out.
  EXPECT_EQ(report.checked, 5u);  // third-party and standard headers are not counted
}

TEST_F(SmallTree, AnUpwardIncludeFailsWrittenFromSrcOrRelative) {
  // The first include is found from src/ and the second from the including file's folder.
  // Violations keep the order of the lines.
  Write("src/base/b.cpp", "#include \"mid/m.h\"\n#include \"../top/t.cpp\"\n");
  EXPECT_THAT(Texts(Run().violations), ElementsAre("src/base/b.cpp -> mid/m.h", "src/base/b.cpp -> ../top/t.cpp"));
}

TEST_F(SmallTree, AFrozenIncludePassesAndAFrozenEntryThatNoLongerOccursFails) {
  Write("src/base/b.cpp", "#include \"mid/m.h\"\n");
  const layers::Report frozen = Run("# kept for now\nsrc/base/b.cpp -> mid/m.h  # b still asks m\n");
  EXPECT_THAT(frozen.violations, IsEmpty());
  EXPECT_THAT(frozen.stale, IsEmpty());

  // Overwrites the file with a permitted include, which leaves the frozen entry without a match.
  Write("src/base/b.cpp", "#include \"base/a.h\"\n");
  const layers::Report moved = Run("src/base/b.cpp -> mid/m.h  # b still asks m\n");
  ASSERT_EQ(moved.stale.size(), 1u);
  EXPECT_EQ(layers::Describe(moved.stale[0]), "src/base/b.cpp -> mid/m.h  # b still asks m");
  // An allowed include is not frozen either.
  EXPECT_EQ(Run("src/top/t.cpp -> mid/m.h  # allowed anyway\n").stale.size(), 1u);
}

TEST_F(SmallTree, AFolderWithoutARowAndAFrozenLineWithoutAReasonAreReported) {
  // This include is a violation too, since a folder without a row may include nothing; the test
  // looks only at the other two lists.
  Write("src/extra/e.h", "#include \"base/a.h\"\n");
  // Without a "#" there is no reason, so the line becomes a problem and not an entry.
  const layers::Report report = Run("src/top/t.cpp -> mid/m.h\n");
  EXPECT_THAT(report.unmapped, ElementsAre("src/extra"));
  EXPECT_THAT(report.problems, ElementsAre("line 1 is not 'from -> header  # why': src/top/t.cpp -> mid/m.h"));
}

// The real tree.
TEST(Layers, EveryIncludeUnderSrcKeepsToTheTableOfTheArchitectureNotes) {
  // Must name the repository root: docs/, tests/ and src/ are all looked up below it.
  const fs::path repo = MF_SOURCE_DIR;
  const layers::Table table = layers::ParseTable(Read(repo / "docs/ARCHITECTURE.md"));
  std::vector<std::string> problems;
  const std::vector<layers::Frozen> frozen = layers::ParseFrozen(Read(repo / "tests/layers_frozen.txt"), &problems);
  const layers::Report report =
      layers::Check(table, layers::SourceFolders(repo), layers::ScanIncludes(repo), frozen);

  // Printed on passing runs as well, so the remaining exceptions stay visible. RecordProperty also
  // puts the count into GoogleTest's report file.
  std::cout << "Frozen includes against the layer table (tests/layers_frozen.txt): " << frozen.size() << "\n";
  for (const layers::Frozen& entry : frozen) std::cout << "  " << layers::Describe(entry) << "\n";
  RecordProperty("frozen", static_cast<int>(frozen.size()));

  // ParseFrozen's problems are checked on their own because Check never receives them.
  EXPECT_THAT(problems, IsEmpty());
  EXPECT_THAT(report.problems, IsEmpty());
  EXPECT_THAT(report.unmapped, IsEmpty()) << "every source folder needs a row of the layer table";
  // Gathered into one string so that a single failure names every offending include and not just
  // the first.
  std::string upward;
  for (const layers::Include& inc : report.violations) upward += "\n  " + layers::Describe(inc);
  EXPECT_TRUE(report.violations.empty())
      << "includes against the layer table (reach the higher layer through a hook, the bus or the root):" << upward;
  std::string stale;
  for (const layers::Frozen& entry : report.stale) stale += "\n  " + layers::Describe(entry);
  EXPECT_TRUE(report.stale.empty()) << "frozen includes that no longer run against the table; take them off the list:"
                                    << stale;
  // An empty scan would have no violations and no unmapped folders, and could pass the checks
  // above without testing anything.
  EXPECT_GT(report.checked, 500u);  // the scan saw the tree
}

}  // namespace
