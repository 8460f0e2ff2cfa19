// Row texts are views of storage the table owns: they must stay readable for
// as long as the table, whatever happens to the file, the parsed tree or the
// language table they were read from.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ItemConfig.h"
#include "config/Language.h"
#include "config/SystemConfig.h"
#include "config/TableText.h"
#include "support/TableFixture.h"

namespace {

TEST(TextStoreTest, CopiesStayPutAcrossBlocksAndLongTexts) {
  TextStore store;
  std::vector<std::pair<TableText, std::string>> kept;
  // Enough texts to fill several blocks, a long one among them.
  for (int i = 0; i < 20000; ++i) {
    std::string text = "text " + std::to_string(i) + std::string(static_cast<size_t>(i % 23), '+');
    if (i == 777) text = std::string(100000, 'L');
    kept.emplace_back(store.Copy(text), text);
  }
  EXPECT_TRUE(store.Copy("").empty());
  for (const auto& [copy, text] : kept) ASSERT_EQ(copy, text);
}

TEST(TextStoreTest, ACopiedStoreWritesIntoBlocksOfItsOwn) {
  TextStore first;
  const TableText a = first.Copy("first");
  TextStore second = first;
  const TableText b = second.Copy("second's own text");
  const TableText c = first.Copy("first again");
  TextStore third;
  third = first;
  const TableText d = third.Copy("third's own text");
  EXPECT_EQ(a, "first");
  EXPECT_EQ(b, "second's own text");
  EXPECT_EQ(c, "first again");
  EXPECT_EQ(d, "third's own text");
  // Texts shared before the copy outlive the store they were copied into.
  TableText kept;
  {
    TextStore inner;
    kept = inner.Copy("kept by the copy");
    second = inner;
  }
  EXPECT_EQ(kept, "kept by the copy");
}

class TableTextTest : public mftest::TableTest {};

// The registry's table keeps the file it was read from; a table loaded from
// a caller's tree copies its texts, so the tree may go.
TEST_F(TableTextTest, TextsOutliveTheSourceTheyWereReadFrom) {
  const std::string xml =
      "<Items><I Id=\"7\" Icon=\"ic&amp;on\" Type=\"1\" FuncType=\"0\" Function=\"2\" Price=\"1\" StoreLimit=\"9\" "
      "Rank=\"1\"/></Items>";
  const ItemConfig* registered = Load<ItemConfig>(xml, "ItemConfig\tName\t7\tBandage\n");
  ASSERT_TRUE(registered);

  auto copied = std::make_unique<ItemConfig>();
  {
    pugi::xml_document doc;
    SystemConfig::ParseXml(doc, xml);
    ASSERT_TRUE(copied->Load(doc.document_element()));
  }
  // Drop and change every text the tables were read from.
  Language::Clear();
  Language::MergeText("ItemConfig\tName\t7\tSomething else\n");
  for (const ItemConfig* table : {registered, static_cast<const ItemConfig*>(copied.get())}) {
    const auto* row = table->GetConfigElementByID(7);
    ASSERT_TRUE(row);
    EXPECT_EQ(*row->Icon, "ic&on");
    EXPECT_EQ(*row->Function, "2");
    EXPECT_TRUE(row->Desc.empty());
  }
  // Both read the language text as it was when they loaded.
  EXPECT_EQ(registered->GetConfigElementByID(7)->Name, "Bandage");
  EXPECT_EQ(copied->GetConfigElementByID(7)->Name, "Bandage");
}

}  // namespace
