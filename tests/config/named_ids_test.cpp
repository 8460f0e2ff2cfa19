// Ids the client's code names, found in its sources, against the shipped
// pack: every interface text has its line in the language file and every
// district and other table row the code asks for is in its table. A new id
// in the code fails here until the pack ships it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include "config/MapAreaConfig.h"
#include "support/HolderFixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every source file of the client: its path below src/ and its text.
const std::vector<std::pair<std::string, std::string>>& Sources() {
  static const auto sources = [] {
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path root = fs::path(MF_ASSETS_DIR).parent_path() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
        out.emplace_back(fs::relative(entry.path(), root).string(), ReadAll(entry.path()));
    }
    return out;
  }();
  return sources;
}

// The numbers the first group of `pattern` matches anywhere in the sources,
// each with the first file it was found in. Only lines holding `hint` can
// match (the regular expression alone is slow on the whole source).
std::map<int64_t, std::string> Scan(const std::string& pattern, std::string_view hint) {
  const std::regex re(pattern);
  std::map<int64_t, std::string> found;
  for (const auto& [file, text] : Sources())
    for (size_t at = text.find(hint); at != std::string::npos; at = text.find(hint, at)) {
      const size_t begin = text.rfind('\n', at) + 1;  // npos + 1 is 0
      const size_t end = std::min(text.find('\n', at), text.size());
      for (auto m = std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                         text.begin() + static_cast<std::ptrdiff_t>(end), re);
           m != std::sregex_iterator(); ++m)
        found.emplace(std::stoll((*m)[1].str()), file);
      at = end;
    }
  return found;
}

// A pattern for a whole number literal of the digits `digits` (a suffix such
// as "u" may follow), as the first group.
std::string Number(const std::string& digits) { return "(?:^|[^\\w.])(" + digits + ")(?![0-9.])"; }

// The value of the constant `name` as the sources define it; fails unless
// it is defined once.
int64_t Constant(const std::string& name) {
  const std::map<int64_t, std::string> values = Scan("\\b" + name + "\\s*=\\s*([0-9]+)\\s*;", name);
  EXPECT_EQ(values.size(), 1u) << name << " is not one constant in src/";
  return values.empty() ? -1 : values.begin()->first;
}

// The keys (first attributes) of the rows of a shipped table file.
std::set<int64_t> Keys(const std::string& table) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file((std::string(MF_ASSETS_DIR) + "/Config/" + table + ".xml").c_str())) << table;
  std::set<int64_t> keys;
  for (pugi::xml_node row : doc.document_element().children()) keys.insert(row.first_attribute().as_llong());
  return keys;
}

class NamedIdsTest : public mftest::HolderTest {
 protected:
  // The shipped language file, read as the client reads it.
  NamedIdsTest() {
    Language::ReadConfigFile();
    texts = Language::FindIndex("TextConfig", "English");
  }
  std::string Text(int64_t id) const {
    std::string_view text;
    return texts && texts->Find(static_cast<int32_t>(id), text) ? std::string(text) : std::string();
  }
  const Language::Column* texts = nullptr;
};

// Text ids the code computes from a base: the base and the offsets it adds.
struct Computed {
  int64_t base;
  int64_t first, last;  // offsets
  const char* what;
};
const Computed kComputed[] = {{1003510, 1, 4, "the quantity words, base + grade 1 to 4"},
                              {1003514, 1, 4, "the amount bands of a district, base + band 1 to 4"}};

TEST_F(NamedIdsTest, EveryInterfaceTextTheCodeNamesIsShipped) {
  // Interface text ids run from 1000001 to 1009999; other numbers in that
  // range would show up here too, and would want a name of their own.
  std::map<int64_t, std::string> ids = Scan(Number("100[0-9]{4}"), "100");
  ids.erase(1000000);  // not a text id: a million, in limits and time units
  ASSERT_GT(ids.size(), 25u) << "the scan of src/ found too few ids";
  ASSERT_TRUE(ids.count(1004003)) << "the scan misses ids in constants";

  for (const auto& [base, file] : Scan(Number("100[0-9]{4}") + "\\s*\\+", "100")) {
    const Computed* known = nullptr;
    for (const Computed& c : kComputed)
      if (c.base == base) known = &c;
    if (!known) {
      ADD_FAILURE() << file << " computes text ids from " << base << ": list them in kComputed";
      continue;
    }
    ids.erase(base);
    for (int64_t offset = known->first; offset <= known->last; ++offset) ids.emplace(base + offset, file);
  }
  for (const auto& [id, file] : ids) EXPECT_NE(Text(id), "") << "text " << id << " (" << file << ") is not shipped";
}

TEST_F(NamedIdsTest, EveryDistrictIsShippedAndEveryOneTheCodeNames) {
  const std::set<int64_t> areas = Keys("MapAreaConfig");
  for (int64_t id = 3000001; id <= 3000017; ++id) EXPECT_TRUE(areas.count(id)) << "district " << id;
  const std::map<int64_t, std::string> named = Scan(Number("3000[0-9]{3}"), "3000");
  ASSERT_TRUE(named.count(3000016) && named.count(3000017)) << "the scan misses the districts the code names";
  for (const auto& [id, file] : named) EXPECT_TRUE(areas.count(id)) << "district " << id << " (" << file << ")";

  // Every district has its name, and a region with level rows for a main point.
  std::set<int64_t> regions;
  for (int64_t key : Keys("MainAreaConfig")) regions.insert(key);
  const MapAreaConfig* table = tables->GetConfig<MapAreaConfig>();
  ASSERT_TRUE(table);
  for (int64_t id : areas) {
    const MapAreaConfig::MapAreaObject* area = table->GetConfigElementByID(static_cast<int32_t>(id));
    ASSERT_TRUE(area) << id;
    EXPECT_NE(area->Name, "") << "district " << id << " has no name";
    EXPECT_TRUE(regions.count(area->Location)) << "district " << id << " is in region " << area->Location;
  }
}

TEST_F(NamedIdsTest, EveryTuningParameterTheCodeNamesIsShipped) {
  std::map<int64_t, std::string> ids;
  const std::pair<const char*, const char*> patterns[] = {
      {"GetFuncPara(?:Int|String)?\\(\\s*([0-9]+)\\s*\\)", "GetFuncPara"},           // read where it is used
      {"\\bPara\\(\\s*([0-9]+)\\s*\\)", "Para("},                                    // through a local reader
      {"\\bk\\w*(?:Para|Parameter)\\s*=\\s*([0-9]+)", "Para"},                       // a named parameter
      {"\\bk\\w+\\s*=\\s*([0-9]+);\\s*//\\s*tuning parameter", "tuning parameter"},  // one named otherwise
  };
  for (const auto& [pattern, hint] : patterns) ids.merge(Scan(pattern, hint));
  ASSERT_TRUE(ids.count(115) && ids.count(1903) && ids.count(1005)) << "the scan misses parameters";
  const std::set<int64_t> shipped = Keys("ConfigConfig");
  for (const auto& [id, file] : ids) EXPECT_TRUE(shipped.count(id)) << "parameter " << id << " (" << file << ")";
}

// Rows of other tables the code names by a constant.
TEST_F(NamedIdsTest, EveryOtherRowTheCodeNamesIsShipped) {
  const std::pair<const char*, const char*> named[] = {
      {"PlaneConfig", "kSignalBombSetting"},   // the signal bomb's settings
      {"MercenaryConfig", "kThirdMercenary"},  // the mercenary the tutorial recruits third
  };
  for (const auto& [table, constant] : named) {
    const int64_t id = Constant(constant);
    EXPECT_TRUE(Keys(table).count(id)) << table << " has no row " << id << " (" << constant << ")";
  }
}

}  // namespace
