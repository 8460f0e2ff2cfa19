#pragma once
// The column-reading code shared by every table: one row element at a time,
// each column an attribute read by its exact name, numbers in the "C" format.
//
//   bool ItemConfig::Load(const TableRoot& root) {
//     return ReadRows(root, ClassName, texts_, [&](RowReader& r) {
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
// and the column; the rows stored before it stay. Texts point into the
// table's store (see TableText).
//
// Column names are string literals: a column seen in the row before is
// known again by the literal's address (see Find).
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
#include "config/TableText.h"
#include "core/NumberText.h"

class RowReader {
 public:
  // The localised columns of one table, each looked up in the language
  // table's index once per load.
  class Words {
   public:
    // The columns found are kept by `keep`, so the texts found stay valid
    // as long as it.
    Words(const char* table, TextStore& keep) : table_(table), keep_(keep) {}
    // The text of column `attr` and row `id`; false when there is none.
    bool Find(const char* attr, int32_t id, std::string_view& text) {
      Column& column = ColumnOf(attr);
      return column.texts && column.texts->Find(id, text, column.cursor);
    }

   private:
    struct Column {
      const char* attr;
      const Language::Column* texts;  // null: the language table has none
      uint32_t cursor;                // rows usually come in id order
    };
    Column& ColumnOf(const char* attr) {
      // Columns are asked for in the same order in every row, usually by the
      // same literal.
      if (next_ < columns_.size() && columns_[next_].attr == attr && generation_ == Language::Generation()) {
        Column& column = columns_[next_];
        next_ = next_ + 1 == columns_.size() ? 0 : next_ + 1;
        return column;
      }
      return Lookup(attr);
    }
    Column& Lookup(const char* attr);
    void Forget();

    const char* table_;
    TextStore& keep_;
    std::vector<Column> columns_;
    size_t next_ = 0;
    uint64_t generation_ = 0;  // of the language table when columns_ were found
  };

  // Texts go to `texts`: views of the source it keeps when `copy` is false,
  // copies when the caller keeps the source.
  RowReader(const char* table, Words& words, TextStore& texts, bool copy)
      : table_(table), words_(words), texts_(texts), copy_(copy) {}
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;
  // Takes the next row, from the flat reader or from a tree element; the
  // attributes must stay alive while the row is read.
  void Reset(std::span<const TableAttr> attrs, size_t index);
  void Reset(pugi::xml_node row, size_t index);

  int32_t Int(const char* name) {
    const std::string_view text = Required(name);
    int32_t v = 0;
    return PlainInt32(text, v) ? v : ParseInt(name, text);
  }
  float Float(const char* name) {
    const std::string_view text = Required(name);
    float v = 0;
    if (!ReadFloat(text, v)) [[unlikely]] NotANumber(name, text);
    return v;
  }
  double Double(const char* name);
  uint8_t Byte(const char* name);
  // The attribute's text; null when the attribute is missing.
  std::optional<TableText> Text(const char* name) {
    const TableAttr* a = Find(name);
    if (!a) return std::nullopt;
    return copy_ ? texts_.Copy(a->Value()) : TableText::View(a->Value());
  }
  // The attribute's raw text, valid while the row is read; null when missing.
  std::optional<std::string_view> Raw(const char* name);
  // The attribute's raw text, valid while the row is read; raises ConfigError
  // when it is missing.
  std::string_view Required(const char* name) {
    const TableAttr* a = Find(name);
    if (!a) [[unlikely]] Fail(name, "is missing");
    return a->Value();
  }
  // The localised text of this table, column `attr` and row `id`; empty when
  // there is none.
  TableText Word(const char* attr, int32_t id);
  // Raises ConfigError for column `name` of this row.
  [[noreturn]] void Fail(const char* name, std::string_view why) const;

  size_t Index() const { return index_; }

  // numtext::TryParseInt32 and TryParseFloat, with the plain forms read
  // inline: the same values, the same texts refused. For the numbers a
  // table splits out of one column.
  static bool ReadInt(std::string_view text, int32_t& out) {
    return PlainInt32(text, out) || numtext::TryParseInt32(text, out);
  }
  static bool ReadFloat(std::string_view text, float& out);

 private:
  // The attribute `name`, or null. Where the same lookup of the row before
  // found its column, rows usually have the same name at the same place:
  // the quick scan's rows by the same address, so no name is compared here,
  // and other rows with the same bytes (see Search). Column names are string
  // literals, known by their address.
  const TableAttr* Find(const char* name) {
    const size_t call = call_++;
    if (call < seenCount_) {
      const Seen& s = seen_[call];
      if (s.column == name && s.at < attrs_.size() && attrs_[s.at].name == s.name) [[likely]] {
        next_ = s.at + 1;
        return &attrs_[s.at];
      }
    }
    return Search(name, call);
  }
  const TableAttr* Search(const char* name, size_t call);

  // Plain decimal integers of up to nine digits, the usual case; false for
  // anything else (signs, spaces, long or odd texts), which ParseInt reads.
  static bool PlainInt32(std::string_view text, int32_t& out) {
    if (text.empty() || text.size() > 9) return false;
    int32_t v = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    out = v;
    return true;
  }
  int32_t ParseInt(const char* name, std::string_view text) const;
  [[noreturn]] void NotANumber(const char* name, std::string_view text) const;

  struct Seen {
    const char* column;
    const char* name;   // the attribute's name as the flat reader gave it
    uint32_t nameSize;  // its length; none for a column not found
    uint32_t at;
  };
  // Columns remembered from the row before, in a fixed array: a reader
  // lives for one table on the stack and allocates nothing. A row asking
  // for more columns only keeps the first ones.
  static constexpr size_t kSeen = 128;

  const char* table_;
  Words& words_;
  TextStore& texts_;
  bool copy_;
  std::span<const TableAttr> attrs_;  // the row's attributes in document order
  std::vector<TableAttr> treeAttrs_;  // a tree row's attributes, listed once
  size_t next_ = 0;                   // where the next lookup starts
  size_t index_ = 0;
  Seen seen_[kSeen];    // by lookup, in the order of the row before
  size_t seenCount_ = 0;  // entries of seen_ in use
  size_t call_ = 0;       // lookups so far in this row
};

// Calls `read(RowReader&)` for every child element of an "Items" root, in
// document order, whatever the child's tag. False, reading nothing, when the
// root is not "Items" or has no child element. `texts` keeps the root's
// source, or copies of the texts when the root has none.
template <class F>
bool ReadRows(const TableRoot& root, const char* table, TextStore& texts, F&& read) {
  if (!root.HasRows()) return false;
  texts.Keep(root.Source());
  RowReader::Words words(table, texts);
  RowReader reader(table, words, texts, !root.Source());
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
