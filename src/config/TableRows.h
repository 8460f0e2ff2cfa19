#pragma once
// The column-reading code shared by every table: one row element at a time,
// each column an attribute read by its exact name, numbers in the "C" format.
//
//   bool ItemConfig::Load(const TableRoot& root) {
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
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "config/ConfigBase.h"
#include "config/Language.h"
#include "config/TableFile.h"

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
  // Takes the next row, from the flat reader or from a tree element; the
  // attributes must stay alive while the row is read.
  void Reset(std::span<const TableAttr> attrs, size_t index);
  void Reset(pugi::xml_node row, size_t index);

  int32_t Int(const char* name);
  float Float(const char* name);
  double Double(const char* name);
  uint8_t Byte(const char* name);
  // The attribute's text; null when the attribute is missing.
  std::optional<std::string> Text(const char* name);
  // The attribute's raw text, valid while the row is read; null when missing.
  std::optional<std::string_view> Raw(const char* name);
  // The attribute's raw text, valid while the row is read; raises ConfigError
  // when it is missing.
  std::string_view Required(const char* name);
  // The localised text of this table, column `attr` and row `id`; empty when
  // there is none.
  std::string Word(const char* attr, int32_t id);
  // Raises ConfigError for column `name` of this row.
  [[noreturn]] void Fail(const char* name, std::string_view why) const;

  size_t Index() const { return index_; }

 private:
  // The attribute `name`, or null.
  const TableAttr* Find(const char* name);

  const char* table_;
  Words& words_;
  std::span<const TableAttr> attrs_;  // the row's attributes in document order
  std::vector<TableAttr> treeAttrs_;  // a tree row's attributes, listed once
  size_t next_ = 0;                   // where the next lookup starts
  size_t index_ = 0;
};

// Calls `read(RowReader&)` for every child element of an "Items" root, in
// document order, whatever the child's tag. False, reading nothing, when the
// root is not "Items" or has no child element.
template <class F>
bool ReadRows(const TableRoot& root, const char* table, F&& read) {
  if (!root.HasRows()) return false;
  RowReader::Words words(table);
  RowReader reader(table, words);
  if (const TableFile* file = root.File()) {
    for (size_t i = 0, n = file->RowCount(); i < n; ++i) {
      reader.Reset(file->Row(i), i + 1);
      read(reader);
    }
    return true;
  }
  size_t index = 0;
  for (pugi::xml_node row = root.Tree().first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element) continue;
    reader.Reset(row, ++index);
    read(reader);
  }
  return true;
}
