// The flat reader of table files: what it takes must read exactly as the XML
// parser's tree, and what it leaves must be left to the parser. Builds
// without the reader (no SSE2) leave every text to the parser.
#include <gmock/gmock.h>

#include <cctype>
#include <cstdio>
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

#if !MF_TABLE_SCANNER

// Without the scanner the reader takes nothing, not even the plainest table:
// the registry parses every file, which the registry and pack tests cover in
// this build as well.
TEST(TableFileTest, ThisBuildLeavesEveryTextToTheParser) {
  static_assert(!kTableScanner);
  for (const char* text : {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n  <Item Id=\"1\" />\n</Items>\n",
                           "<Items><Item Id=\"1\" B=\"x\"/><Other B=\"y\" Id=\"2\"/></Items>"}) {
    TableFile file;
    EXPECT_FALSE(file.Read(std::string(text))) << text;
    EXPECT_EQ(file.RowCount(), 0u);
    EXPECT_EQ(file.RootTag(), "");
  }
}

#else

using namespace std::string_literals;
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

// Tables of a few rows are read row by row, larger ones learn their rows'
// shape after TableFile::kSlowRows rows: tables just under and just over
// that read as the tree does, with rows whose columns change name, length
// and place from one row to the next around it.
TEST(TableFileTest, TablesAroundTheSlowRowsReadAsTheTree) {
  const std::string longName = "A_column_name_of_twenty_four";
  auto row = [&](size_t i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0: return "  <Item Id=\"" + n + "\" Name=\"n" + n + "\" " + longName + "=\"" + n + "\" />\n";
      case 1: return "  <Item Ide=\"" + n + "\" Id=\"" + n + "\" Name=\"a&amp;b\" />\n";  // a longer name first
      case 2: return "  <Item I=\"x\" Id=\"" + n + "\" />\n";                              // a shorter one
      default: return "  <Item Id=\"" + n + "\" Name=\"n" + n + "\" " + longName + "X=\"" + n + "\" />\n";
    }
  };
  auto collect = [](const TableRoot& root) {
    TextStore texts;
    std::vector<std::string> seen;
    EXPECT_TRUE(ReadRows(root, "NoTable", texts, [&](RowReader& r) {
      seen.push_back(std::to_string(r.Int("Id")) + "|" + r.Text("Name").value_or("-") + "|" +
                     r.Text("A_column_name_of_twenty_four").value_or("-") + "|" + r.Text("Ide").value_or("-"));
    }));
    return seen;
  };
  const size_t slow = TableFile::kSlowRows;
  for (size_t rows : {size_t{1}, slow - 1, slow, slow + 1, slow + 2, 3 * slow + 7}) {
    // The same layouts in runs too, so that the quick scan has rows to take.
    for (bool runs : {false, true}) {
      std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n";
      for (size_t i = 0; i < rows; ++i) text += row(runs ? i / 4 : i);
      text += "</Items>\n";
      TableFile file;
      ASSERT_TRUE(file.Read(text)) << rows;
      ASSERT_EQ(file.RowCount(), rows);
      EXPECT_EQ(FromFile(file), FromTree(text)) << rows << (runs ? " in runs" : "");
      pugi::xml_document doc;
      SystemConfig::ParseXml(doc, text);
      EXPECT_EQ(collect(TableRoot(file)), collect(doc.document_element())) << rows << (runs ? " in runs" : "");
    }
  }
}

// Rows of one shape, the `odd` row among them: past the rows read one by
// one, most rows are read as a repeat of the row before, so what differs
// must be noticed wherever it falls. `shift` lengthens a value of the first
// row after those, moving the odd row across every place in the 16- and
// 64-byte steps the reader looks at.
constexpr int kSlow = static_cast<int>(TableFile::kSlowRows);

std::string RowsAround(const std::string& odd, size_t shift) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n";
  for (int i = 0; i < kSlow + 11; ++i) {
    if (i == kSlow + 5) text += odd;
    const std::string name = i == kSlow ? std::string(shift, 'n') : "name" + std::to_string(i);
    text += "  <Item Id=\"" + std::to_string(i) + "\" Name=\"" + name + "\" Icon=\"icon" + std::to_string(i * 7) + "\" />\n";
  }
  return text + "</Items>\n";
}

struct OddRow {
  const char* what;
  std::string row;
  bool taken;  // whether the whole text takes the flat reader
};

std::ostream& operator<<(std::ostream& out, const OddRow& r) { return out << r.what; }

class OddRowTest : public ::testing::TestWithParam<OddRow> {};

TEST_P(OddRowTest, ReadsAsTheTreeWhereverItFalls) {
  const OddRow& odd = GetParam();
  for (size_t shift = 0; shift < 80; ++shift) {
    const std::string text = RowsAround(odd.row, shift);
    TableFile file;
    ASSERT_EQ(file.Read(text), odd.taken) << "shift " << shift;
    if (odd.taken) {
      ASSERT_EQ(FromFile(file), FromTree(text)) << "shift " << shift;
      ASSERT_GE(file.RowCount(), TableFile::kSlowRows + 12);
    } else {
      EXPECT_EQ(file.RowCount(), 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OddRowTest,
    ::testing::Values(
        OddRow{"same shape", "  <Item Id=\"x\" Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"another name", "  <Item Id=\"x\" Nome=\"y\" Icon=\"z\" />\n", true},
        OddRow{"fewer attributes", "  <Item Id=\"x\" Name=\"y\" />\n", true},
        OddRow{"one attribute more", "  <Item Id=\"x\" Name=\"y\" Icon=\"z\" Rank=\"3\" />\n", true},
        OddRow{"other order", "  <Item Name=\"y\" Id=\"x\" Icon=\"z\" />\n", true},
        OddRow{"another tag", "  <Row Id=\"x\" Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"no attributes", "  <Item />\n", true},
        OddRow{"other spacing", "  <Item  Id=\"x\"\tName=\"y\"\n    Icon=\"z\"/>\n", true},
        OddRow{"other indent", "\t<Item Id=\"x\" Name=\"y\" Icon=\"z\" />\r\n", true},
        OddRow{"two rows a line", "  <Item Id=\"x\" Name=\"y\" Icon=\"z\" /><Item Id=\"x\" Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"with content", "  <Item Id=\"x\" Name=\"y\" Icon=\"z\">\n  </Item>\n", true},
        OddRow{"long name", "  <Item Id=\"x\" A_very_long_attribute_name_1234=\"y\" Icon=\"z\" />\n", true},
        OddRow{"references", "  <Item Id=\"&lt;x&gt;\" Name=\"a&amp;b\" Icon=\"&quot;&apos;\" />\n", true},
        OddRow{"tab, new line, CR LF", "  <Item Id=\"a\tb\" Name=\"c\nd\" Icon=\"e\r\nf\rg\" />\n", true},
        OddRow{"single quotes", "  <Item Id='x' Name='y' Icon='z' />\n", true},
        OddRow{"a double quote in single quotes", "  <Item Id='x\"' Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"two double quotes in single quotes", "  <Item Id='\"x\"' Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"a single quote in double quotes", "  <Item Id=\"it's\" Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"empty values", "  <Item Id=\"\" Name=\"\" Icon=\"\" />\n", true},
        OddRow{"a value of 16 bytes", "  <Item Id=\"0123456789abcdef\" Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"a value of 17 bytes", "  <Item Id=\"0123456789abcdefg\" Name=\"y\" Icon=\"z\" />\n", true},
        OddRow{"long values", "  <Item Id=\"" + std::string(200, 'x') + "\" Name=\"" + std::string(64, 'y') + "&amp;\" Icon=\"" +
                                  std::string(63, 'z') + "\tz\" />\n",
               true},
        OddRow{"a value longer than the reader's window", "  <Item Id=\"1\" Name=\"" + std::string(20000, 'v') + "\" Icon=\"z\" />\n",
               true},
        OddRow{"many attributes", [] {
                 std::string row = "  <Item";
                 for (int i = 0; i < 700; ++i) row += " A" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
                 return row + " />\n";
               }(),
               true},
        OddRow{"bytes past ASCII", "  <Item Id=\"\xC3\xA9t\xC3\xA9\" Name=\"\xE6\xBC\xA2\xE5\xAD\x97\" Icon=\"\xFF\x80\" />\n", true},
        OddRow{"control bytes", "  <Item Id=\"\x01\x02\" Name=\"\x0B\x0C\x1F\" Icon=\"\x7F\" />\n", true},
        OddRow{"a greater-than sign", "  <Item Id=\">\" Name=\"/>\" Icon=\"a=b\" />\n", true},
        OddRow{"a number reference", "  <Item Id=\"&#65;\" Name=\"y\" Icon=\"z\" />\n", false},
        OddRow{"a less-than sign", "  <Item Id=\"x\" Name=\"a<b\" Icon=\"z\" />\n", false},
        OddRow{"a NUL", "  <Item Id=\"x\" Name=\"a\0b\" Icon=\"z\" />\n"s, false},
        OddRow{"a comment", "  <!-- x -->\n", false},
        OddRow{"text", "  text\n", false},
        OddRow{"a nested element", "  <Item Id=\"x\"><Sub/></Item>\n", false},
        OddRow{"no space between attributes", "  <Item Id=\"x\"Name=\"y\" Icon=\"z\" />\n", false},
        OddRow{"space around the equals sign", "  <Item Id = \"x\" Name=\"y\" Icon=\"z\" />\n", false},
        OddRow{"an unquoted value", "  <Item Id=x Name=\"y\" Icon=\"z\" />\n", false},
        OddRow{"an unclosed value", "  <Item Id=\"x Name=\"y\" Icon=\"z\" />\n", false},
        OddRow{"a name past ASCII", "  <Item Id=\"x\" N\xC3\xA9=\"y\" Icon=\"z\" />\n", false},
        OddRow{"a name starting with a digit", "  <Item Id=\"x\" 1Name=\"y\" Icon=\"z\" />\n", false},
        OddRow{"a closing tag of another name", "  <Item Id=\"x\" Name=\"y\" Icon=\"z\"></Row>\n", false}),
    [](const ::testing::TestParamInfo<OddRow>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Every cut of a text of like rows ends inside the root: none is taken,
// wherever the text stops, and no cut makes the reader look past the end.
TEST(TableFileTest, ATextCutAnywhereIsLeftToTheParser) {
  const std::string whole = RowsAround("  <Item Id=\"a&amp;b\" Name='c' Icon=\"d\" />\n", 5);
  TableFile file;
  ASSERT_TRUE(file.Read(whole));
  for (size_t size = 0; size + 1 < whole.size(); ++size) {
    const std::string cut = whole.substr(0, size);  // its own allocation, so that the sanitizer sees its end
    ASSERT_FALSE(file.Read(cut)) << size;
  }
}

// Texts that stop right after a row, with no space left after the last
// quote: each of the last rows is read to the end.
TEST(TableFileTest, RowsEndingAtTheEndOfTheText) {
  std::string rows;
  for (int i = 0; i < 40; ++i) {
    rows += "<Item Id=\"" + std::to_string(i) + "\" Name=\"" + std::string(static_cast<size_t>(i % 7), 'x') + "\"/>";
    const std::string text = "<Items>" + rows + "</Items>";
    TableFile file;
    ASSERT_TRUE(file.Read(text)) << i;
    ASSERT_EQ(FromFile(file), FromTree(text)) << i;
  }
}

// Many rows of a few shapes, mixed, with values of every length: rows
// across the reader's windows read as the tree does.
TEST(TableFileTest, LongMixedTablesReadAsTheTree) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const std::vector<std::string> values = {"", "0", "12", "abc", "a&amp;b", "x\ty", "it's", "\xC3\xA9", "/>",
                                           std::string(15, 'q'), std::string(16, 'q'), std::string(17, 'q'),
                                           std::string(63, 'w'), std::string(64, 'w'), std::string(130, 'w')};
  for (int round = 0; round < 20; ++round) {
    std::string text = "<Items>\n";
    const int rows = 200 + static_cast<int>(next(600));
    uint32_t shape = 0;  // kept for runs of rows
    for (int r = 0; r < rows; ++r) {
      if (next(5) == 0) shape = next(4);
      text += shape == 3 ? "\t<Item" : "  <Item";
      const int attrs = shape == 1 ? 3 : 5;
      for (int a = 0; a < attrs; ++a) {
        const std::string& v = values[next(static_cast<uint32_t>(values.size()))];
        const bool single = shape == 2 && a == 1 && v.find('\'') == std::string::npos;
        const std::string name = shape == 1 ? "A_long_attribute_name_" + std::to_string(a) : "A" + std::to_string(a);
        text += " " + name + (single ? "='" + v + "\"'" : "=\"" + v + "\"");
      }
      text += " />\n";
    }
    text += "</Items>\n";
    TableFile file;
    ASSERT_TRUE(file.Read(text)) << round;
    ASSERT_EQ(FromFile(file), FromTree(text)) << round;
  }
}

// Rows that change their layout after the reader has seen many alike: the
// same columns in another order, one missing, one more, and back again.
TEST(TableFileTest, ColumnsAreFoundWhateverTheLayoutOfEachRow) {
  const char* shapes[] = {"<R Id=\"%d\" B=\"b%d\" C=\"c%d\"/>", "<R Id=\"%d\" C=\"c%d\" B=\"b%d\"/>",
                          "<R Id=\"%d\" C=\"c%d\"/>", "<R B=\"b%d\" Id=\"%d\" C=\"c%d\" D=\"d\"/>"};
  std::string text = "<Items>\n";
  for (int i = 0; i < 120; ++i) {
    // Long runs of one layout, then single rows of each.
    const int shape = i < 40 ? 0 : i < 80 ? (i % 4) : (i / 10) % 4;
    char row[128];
    std::snprintf(row, sizeof row, shapes[shape], i, i, i);
    text += std::string("  ") + row + "\n";
  }
  text += "</Items>\n";
  auto collect = [](const TableRoot& root) {
    TextStore texts;
    std::vector<std::string> seen;
    EXPECT_TRUE(ReadRows(root, "NoTable", texts, [&](RowReader& r) {
      const int32_t id = r.Int("Id");
      const std::string b = r.Text("B").value_or("-");
      const std::string c = r.Text("C").value_or("-");
      seen.push_back(std::to_string(id) + b + c);
    }));
    return seen;
  };
  TableFile file;
  ASSERT_TRUE(file.Read(text));
  pugi::xml_document doc;
  SystemConfig::ParseXml(doc, text);
  const std::vector<std::string> flat = collect(TableRoot(file));
  EXPECT_EQ(flat, collect(doc.document_element()));
  ASSERT_EQ(flat.size(), 120u);
  EXPECT_EQ(flat[0], "0b0c0");
  EXPECT_EQ(flat[100], "100-c100");  // the layout without B
}

// Rows whose column at one place is named alike but for one byte: a row
// read one by one is matched against the name the row before had there, and
// that one byte, wherever it falls in a name of any length, tells them apart.
TEST(TableFileTest, ANameDifferingInOneByteIsAnotherColumn) {
  for (size_t length = 1; length <= 20; ++length) {
    for (size_t at = 0; at < length; ++at) {
      const std::string asked(length, 'k');
      std::string other = asked;
      other[at] = 'q';
      std::string text = "<Items>\n";
      for (int i = 0; i < 6; ++i)
        text += "  <R Id=\"" + std::to_string(i) + "\" " + (i % 2 ? other : asked) + "=\"v" + std::to_string(i) + "\"/>\n";
      text += "</Items>\n";
      auto collect = [&](const TableRoot& root) {
        TextStore texts;
        std::vector<std::string> seen;
        EXPECT_TRUE(ReadRows(root, "NoTable", texts, [&](RowReader& r) {
          seen.push_back(std::to_string(r.Int("Id")) + r.Text(asked.c_str()).value_or("-"));
        }));
        return seen;
      };
      TableFile file;
      ASSERT_TRUE(file.Read(text));
      const std::vector<std::string> flat = collect(TableRoot(file));
      ASSERT_EQ(flat, (std::vector<std::string>{"0v0", "1-", "2v2", "3-", "4v4", "5-"}))
          << "length " << length << ", byte " << at;
    }
  }
}

// Readers of one table after another share storage: what a reader learned
// of the table before must not find a column in this one, even where this
// text lies at the same address and has another column at the same place.
TEST(TableFileTest, AReaderForgetsTheColumnsOfTheTableBefore) {
  std::string text = "<Items><R Id=\"1\" B=\"x\"/></Items>";
  auto read = [&] {
    TableFile file;
    EXPECT_TRUE(file.Read(text));
    TextStore texts;
    std::string got;
    EXPECT_TRUE(ReadRows(TableRoot(file), "NoTable", texts, [&](RowReader& r) { got = r.Text("B").value_or("-"); }));
    return got;
  };
  EXPECT_EQ(read(), "x");
  const char* const before = text.data();
  text[text.find("B=")] = 'C';
  ASSERT_EQ(text.data(), before);
  EXPECT_EQ(read(), "-");
}

// The declaration nearly every table starts with, changed in any one byte:
// what is read still reads as the tree, and a changed encoding is left to
// the parser.
TEST(TableFileTest, TheUsualDeclarationChangedInOneByte) {
  const std::string usual = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  const std::string rows = "\n<Items>\n  <Item Id=\"1\" Name=\"a\" />\n</Items>\n";
  TableFile file;
  ASSERT_TRUE(file.Read(usual + rows));
  const size_t value = usual.find("utf-8");
  for (size_t at = 0; at < usual.size(); ++at) {
    for (char c : {'X', ' ', '>', '?'}) {
      if (usual[at] == c) continue;
      std::string declaration = usual;
      declaration[at] = c;
      const std::string text = declaration + rows;
      const bool taken = file.Read(text);
      if (at >= value && at < value + 5) {
        EXPECT_FALSE(taken) << declaration;
      }
      if (taken) {
        EXPECT_EQ(FromFile(file), FromTree(text)) << declaration;
      }
    }
  }
  for (const char* other : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"utf8\"?>",
                            "<?xml version=\"1.0\"  encoding=\"utf-8\"?>", "<?xml version=\"1.0\"?>"}) {
    const std::string text = other + rows;
    ASSERT_TRUE(file.Read(text)) << other;
    EXPECT_EQ(FromFile(file), FromTree(text)) << other;
  }
  EXPECT_FALSE(file.Read(usual.substr(0, usual.size() - 1) + rows));
}

// Every byte at every place of a name that the reader scans in 16-byte
// steps (a table's first row, another name than the row before's, a tag):
// the plain ASCII name bytes are taken and read as the tree, any other byte
// is left to the parser.
TEST(TableFileTest, EveryByteInANameIsTakenOnlyIfPlain) {
  const std::string plain(40, 'n');
  const std::string other = "Q" + plain;  // another name in the rows around
  auto nameByte = [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
  };
  enum Place { kFirstRow, kAfterOtherRows, kTag };
  for (Place place : {kFirstRow, kAfterOtherRows, kTag}) {
    for (size_t at : {1, 2, 14, 15, 16, 17, 30, 31, 32, 33}) {
      for (int b = 0; b < 256; ++b) {
        std::string name = "A" + plain;
        name[at] = static_cast<char>(b);
        std::string text = "<Items>\n";
        if (place == kAfterOtherRows)
          for (int i = 0; i < 3; ++i) text += "  <R " + other + "=\"" + std::to_string(i) + "\" />\n";
        text += place == kTag ? "  <" + name + " Id=\"1\" />\n" : "  <R " + name + "=\"v\" />\n";
        text += "  <R " + other + "=\"9\" />\n</Items>\n";
        TableFile file;
        const bool taken = file.Read(text);
        ASSERT_EQ(taken, nameByte(static_cast<unsigned char>(b))) << "byte " << b << " at " << at << ", place " << place;
        if (taken) {
          ASSERT_EQ(FromFile(file), FromTree(text)) << "byte " << b << " at " << at << ", place " << place;
        }
      }
    }
  }
}

// Every byte at every place of a value scanned 16 bytes at a time, in
// either quote, in a first row, a later one and the last one before the
// end of the text: taken unless it is "<", a NUL, a reference the reader
// leaves ("&" before other letters) or the value's own quote, and then read
// as the tree.
TEST(TableFileTest, EveryByteInAValueIsTakenUnlessItStopsTheValue) {
  enum Place { kFirstRow, kLaterRow, kLastRow };
  for (Place place : {kFirstRow, kLaterRow, kLastRow}) {
    for (char quote : {'"', '\''}) {
      for (size_t at : {0, 1, 15, 16, 17, 31, 32}) {
        for (int b = 0; b < 256; ++b) {
          std::string value(at + 3, 'w');
          value[at] = static_cast<char>(b);
          const std::string row = std::string("  <R Id=\"1\" V=") + quote + value + quote + " />\n";
          const std::string plain = "  <R Id=\"2\" V=\"x\" />\n";
          std::string text = "<Items>\n";
          if (place == kFirstRow) text += row + plain + plain;
          if (place == kLaterRow) text += plain + row + plain;
          if (place == kLastRow) text += plain + plain + row;
          text += "</Items>";
          TableFile file;
          const bool taken = file.Read(text);
          const bool stops = b == '<' || b == '\0' || b == '&' || b == quote;
          ASSERT_EQ(taken, !stops) << "byte " << b << " at " << at << " in " << quote << ", place " << place;
          if (taken) {
          ASSERT_EQ(FromFile(file), FromTree(text)) << "byte " << b << " at " << at << ", place " << place;
        }
        }
      }
    }
  }
}

// Values of every length up to a few 16-byte steps in the last row, the
// text ending right after the root or with white space: read to the end,
// never past it (each text in an allocation of its own size).
TEST(TableFileTest, ValuesOfEveryLengthAtTheEndOfTheText) {
  for (size_t length = 0; length <= 40; ++length) {
    for (const char* after : {"", "\n", " \r\n\t  \n"}) {
      for (const char* last : {"x", "&amp;", "\t"}) {
        std::string value(length, 'v');
        if (length > 0) value.replace(length - 1, 1, last);
        const std::string text = "<Items>\n  <R Id=\"1\" V=\"a\" />\n  <R Id=\"2\" V=\"" + value + "\"/></Items>" + after;
        TableFile file;
        ASSERT_TRUE(file.Read(text)) << length << " " << last;
        ASSERT_EQ(FromFile(file), FromTree(text)) << length << " " << last;
        // The same cut before the value's quote is left, without a look past the cut.
        const std::string cut = text.substr(0, text.find(value + "\"/>") + value.size());
        ASSERT_FALSE(file.Read(cut)) << length << " " << last;
      }
    }
  }
}

// Names of lengths around the 16-byte steps, each differing from the name
// the row before had at that place in one byte: a byte of the name, the
// white space before it, or the byte after it (a name one byte longer or
// shorter). Each row reads as the tree, and the row reader finds the
// column that is there.
TEST(TableFileTest, NamesAroundTheStepsDifferingInOneByteFromTheRowBefore) {
  for (size_t length : {1, 2, 13, 14, 15, 16, 17, 29, 30, 31, 32, 40}) {
    const std::string asked(length, 'k');
    std::vector<std::pair<std::string, std::string>> changes;  // the text before "=", as asked and as changed
    for (size_t at = 0; at < length; ++at) {
      std::string other = asked;
      other[at] = 'q';
      changes.emplace_back(" " + asked, " " + other);
    }
    changes.emplace_back(" " + asked, " " + asked + "k");
    if (length > 1) changes.emplace_back(" " + asked, " " + asked.substr(1));
    changes.emplace_back(" " + asked, "\t" + asked);
    changes.emplace_back(" " + asked, "  " + asked);
    for (const auto& [same, changed] : changes) {
      std::string text = "<Items>\n";
      for (int i = 0; i < 6; ++i)
        text += "  <R Id=\"" + std::to_string(i) + "\"" + (i % 2 ? changed : same) + "=\"v" + std::to_string(i) + "\"/>\n";
      text += "</Items>\n";
      TableFile file;
      ASSERT_TRUE(file.Read(text)) << changed;
      ASSERT_EQ(FromFile(file), FromTree(text)) << changed;
      TextStore texts;
      std::vector<std::string> seen;
      ASSERT_TRUE(ReadRows(TableRoot(file), "NoTable", texts, [&](RowReader& r) {
        seen.push_back(std::to_string(r.Int("Id")) + r.Text(asked.c_str()).value_or("-"));
      }));
      const bool alike = changed.substr(changed.find_first_not_of(" \t")) == asked;  // only the spacing changed
      ASSERT_EQ(seen[1], alike ? "1v1" : "1-") << changed;
      ASSERT_EQ(seen[2], "2v2") << changed;
    }
  }
}

// Rows of many short attributes, more than the storage reserved from the
// text's size holds: the storage grows in the middle of a row whose names
// are matched against the row before, which moves with it.
TEST(TableFileTest, RowsOfManyShortAttributesGrowTheStorage) {
  for (int attrs : {50, 300, 2000}) {
    std::string row = "<R";
    for (int i = 0; i < attrs; ++i) row += " a" + std::to_string(i) + "=\"\"";
    row += "/>";
    std::string text = "<Items>";
    for (int r = 0; r < 5; ++r) text += row;
    text += "</Items>";
    TableFile file;
    ASSERT_TRUE(file.Read(text)) << attrs;
    ASSERT_EQ(file.RowCount(), 5u);
    ASSERT_EQ(FromFile(file), FromTree(text)) << attrs;
    // Every row names its columns with the first row's addresses.
    for (size_t r = 1; r < 5; ++r)
      for (size_t i = 0; i < file.Row(r).size(); ++i) ASSERT_EQ(file.Row(r)[i].name, file.Row(0)[i].name) << r << " " << i;
  }
}

#endif  // MF_TABLE_SCANNER

}  // namespace
