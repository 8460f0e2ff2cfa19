// The flat reader of table files: what it takes must read exactly as the XML
// parser's tree, and what it leaves must be left to the parser.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/SystemConfig.h"
#include "config/TableFile.h"
#include "config/TableRows.h"

namespace {

using Rows = std::vector<std::vector<std::pair<std::string, std::string>>>;

struct Read {
  std::string root;
  Rows rows;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
  out << "<" << r.root << ">";
  for (const auto& row : r.rows) {
    out << " [";
    for (const auto& [n, v] : row) out << n << "='" << v << "' ";
    out << "]";
  }
  return out;
}

Read FromFile(const TableFile& file) {
  Read r{std::string(file.RootTag()), {}};
  for (size_t i = 0; i < file.RowCount(); ++i) {
    auto& row = r.rows.emplace_back();
    for (const TableAttr& a : file.Row(i)) row.emplace_back(std::string(a.Name()), std::string(a.Value()));
  }
  return r;
}

Read FromTree(const std::string& text) {
  pugi::xml_document doc;
  SystemConfig::ParseXml(doc, text);
  const pugi::xml_node root = doc.document_element();
  Read r{root.name(), {}};
  for (pugi::xml_node row = root.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element) continue;
    auto& out = r.rows.emplace_back();
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) out.emplace_back(a.name(), a.value());
  }
  return r;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Texts the reader takes: each reads as the parser's tree does.
class TakenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TakenTest, ReadsAsTheTree) {
  const std::string text = GetParam();
  TableFile file;
  ASSERT_TRUE(file.Read(text)) << text;
  EXPECT_EQ(FromFile(file), FromTree(text)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Plain, TakenTest,
    ::testing::Values(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n  <Item Id=\"1\" Icon=\"money\" />\n</Items>\n",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Items><Item Id=\"1\"/></Items>",
        "<?xml version='1.0'?>\r\n<Items><Item Id='1' Name=\"it's\"/><Row Id=\"2\" Text='say \"hi\"'/></Items>",
        "<Items Version=\"3\">\n\t<Item Id=\"1\"></Item>\n\t<Item Id=\"2\">  \r\n  </Item></Items>",
        "<Items><Item A=\"&amp;&lt;&gt;&quot;&apos;\" B=\"x&amp;y\" C=\"\"/></Items>",
        "<Items><Item A=\"one\ttwo\nthree\r\nfour\rfive\" B=\"\xC3\xA9t\xC3\xA9\"/></Items>",
        "<Items><Item Id=\"1\" Id=\"2\" a-b.c_d:e=\"3\"/></Items>", "<Items/>", "<Items></Items>",
        "  <Event><Node Id=\"1\"/></Event>  "));

// Texts left to the parser: the reader takes none of them and holds nothing.
class LeftTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LeftTest, IsLeftToTheParser) {
  TableFile file;
  EXPECT_FALSE(file.Read(GetParam()));
  EXPECT_EQ(file.RowCount(), 0u);
  EXPECT_EQ(file.RootTag(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Unusual, LeftTest,
    ::testing::Values("", "   ", "<!-- rows --><Items><Item Id=\"1\"/></Items>",
                      "<Items><!-- row --><Item Id=\"1\"/></Items>", "<!DOCTYPE Items><Items><Item Id=\"1\"/></Items>",
                      "<?xml-stylesheet href=\"a\"?><Items><Item Id=\"1\"/></Items>",
                      "<Items><Item Id=\"&#65;\"/></Items>", "<Items><Item Id=\"&nbsp;\"/></Items>",
                      "<Items>text<Item Id=\"1\"/></Items>", "<Items><Item Id=\"1\"><Sub/></Item></Items>",
                      "<Items><Item Id=\"1\">text</Item></Items>", "<Items><Item Id=\"1\"/></Items><Items/>",
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Items><Item Id=\"1\"/></Items>",
                      std::string("\xFF\xFE<\0I\0/\0>\0", 10), "<Items><Item Id=\"1\"/></Item>", "<Items><Item Id=\"1\"/>",
                      "<Items><Item Id=\"1\"/></Items>x", "<Items><Item A=\"1\"B=\"2\"/></Items>",
                      "<Items><Item A = \"1\"/></Items>", "<Items><\xC3\xA9 A=\"1\"/></Items>",
                      std::string("<Items><Item A=\"1\0\"/></Items>", 29), "<Items><Item A=\"a<b\"/></Items>",
                      "<Items><Item A=\"1/></Items>", "<Items><Item A=1/></Items>", "<Items><Item/ ></Items>",
                      "<Items></Items >"));

// The reader again on a text it leaves, after one it took: nothing of the
// first stays.
TEST(TableFileTest, ALeftTextClearsThePreviousRead) {
  TableFile file;
  ASSERT_TRUE(file.Read(std::string("<Items><Item Id=\"1\" N=\"a&amp;b\"/></Items>")));
  EXPECT_FALSE(file.Read(std::string("<Items><Item Id=\"1\"><X/></Item></Items>")));
  EXPECT_EQ(file.RowCount(), 0u);
}

// Every table file the client ships takes the flat reader, and reads as the
// tree does.
TEST(TableFileTest, EveryShippedTableReadsFlatAsTheTree) {
  size_t tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MF_ASSETS_DIR) + "/Config")) {
    if (entry.path().extension() != ".xml") continue;
    const std::string text = ReadAll(entry.path());
    TableFile file;
    ASSERT_TRUE(file.Read(text)) << entry.path();
    EXPECT_EQ(FromFile(file), FromTree(text)) << entry.path();
    ++tables;
  }
  EXPECT_GE(tables, 40u);
}

// A table loads the same rows from either root.
TEST(TableFileTest, ReadRowsGivesTheSameRowsFromEitherRoot) {
  const std::string text = "<Items><Item Id=\"1\" B=\"x\"/><Other B=\"y\" Id=\"2\"/><Item Id=\"3\"/></Items>";
  auto collect = [](const TableRoot& root) {
    TextStore texts;
    std::vector<std::string> seen;
    EXPECT_TRUE(ReadRows(root, "NoTable", texts, [&](RowReader& r) {
      const int32_t id = r.Int("Id");
      seen.push_back(std::to_string(r.Index()) + ":" + std::to_string(id) + ":" + r.Text("B").value_or("null"));
    }));
    return seen;
  };
  TableFile file;
  ASSERT_TRUE(file.Read(text));
  pugi::xml_document doc;
  SystemConfig::ParseXml(doc, text);
  EXPECT_THAT(collect(TableRoot(file)), ::testing::ElementsAre("1:1:x", "2:2:y", "3:3:null"));
  EXPECT_EQ(collect(TableRoot(file)), collect(doc.document_element()));
}

}  // namespace
