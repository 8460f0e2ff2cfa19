#pragma once
// The column-reading code shared by every table: one row element at a time,
// each column an attribute read by its exact name, numbers in the "C" format.
//
//   bool ItemConfig::Load(pugi::xml_node root) {
//     return ReadRows(root, ClassName, [&](RowReader& r) {
//       ItemObject o;
//       o.Id = r.Int("Id");
//       o.Name = r.Word("Name", o.Id);   // localised column
//       o.Icon = r.Text("Icon");          // null when missing
//       ...
//       _dictItemObject.Set(o.Id, std::move(o));
//     });
//   }
//
// A missing or malformed number raises ConfigError naming the table, the row
// and the column; the rows stored before it stay.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "config/ConfigBase.h"
#include "config/Language.h"

class RowReader {
 public:
  // The localised columns of one table, looked up once per load.
  class Words {
   public:
    explicit Words(const char* table) : table_(table) {}
    // The text of column `attr` and row `id`; false when there is none.
    bool Find(const char* attr, int32_t id, std::string_view& text);

   private:
    // The texts of one column, copied into an open-addressed table of
    // pointers for this load: the language table's own nodes are scattered,
    // and a load asks for nearly every id of the column.
    struct Slot {
      int32_t id;
      const char* data;  // null: a free slot
      size_t size;
    };
    struct Column {
      const char* attr;
      std::vector<Slot> slots;  // empty: no texts
      uint32_t mask = 0;
    };
    Column& ColumnOf(const char* attr);

    const char* table_;
    std::vector<Column> columns_;
    size_t next_ = 0;  // columns are asked for in the same order in every row
  };

  RowReader(const char* table, Words& words) : table_(table), words_(words) {}
  // Takes the next row: its attributes are listed once, so that every column
  // lookup is a scan of plain pointers.
  void Reset(pugi::xml_node row, size_t index);

  int32_t Int(const char* name);
  float Float(const char* name);
  double Double(const char* name);
  uint8_t Byte(const char* name);
  // The attribute's text; null when the attribute is missing.
  std::optional<std::string> Text(const char* name);
  // The attribute's raw text; nullptr when it is missing.
  const char* Raw(const char* name);
  // The localised text of this table, column `attr` and row `id`; empty when
  // there is none.
  std::string Word(const char* attr, int32_t id);
  // Raises ConfigError for column `name` of this row.
  [[noreturn]] void Fail(const char* name, std::string_view why) const;

  pugi::xml_node Node() const { return row_; }
  size_t Index() const { return index_; }

 private:
  struct Attr {
    const char* name;
    const char* value;
  };
  // The value of attribute `name`, or nullptr.
  const char* Find(const char* name);
  const char* Required(const char* name);

  const char* table_;
  Words& words_;
  pugi::xml_node row_;
  std::vector<Attr> attrs_;  // the row's attributes in document order
  size_t next_ = 0;          // where the next lookup starts
  size_t index_ = 0;
};

// True when `root` is an element with this tag and at least one child element.
bool HasRows(pugi::xml_node root, const char* rootTag = "Items");

// Calls `read(RowReader&)` for every child element of an "Items" root, in
// document order, whatever the child's tag. False, reading nothing, when the
// root is not "Items" or has no child element.
template <class F>
bool ReadRows(pugi::xml_node root, const char* table, F&& read) {
  if (!HasRows(root)) return false;
  RowReader::Words words(table);
  RowReader reader(table, words);
  size_t index = 0;
  for (pugi::xml_node row = root.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element) continue;
    reader.Reset(row, ++index);
    read(reader);
  }
  return true;
}
