// Ids the client's code names, found in its sources, against the shipped
// pack: every interface text has its line in the language file. A new id in
// the code fails here until the pack ships it.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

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
const Computed kComputed[] = {{1003510, 1, 4, "the quantity words, base + grade 1 to 4"}};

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

}  // namespace
