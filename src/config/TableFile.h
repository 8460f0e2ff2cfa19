#pragma once
// A table file read straight from its text, without building an element tree:
// the root's tag and, for every row element, its attributes in document order.
//
// Table files are flat (a root element holding row elements whose values are
// all attributes), so one pass over the text can hand out every row. The
// reader takes only the plain form of such a file; for anything else (a
// comment, a doctype, text or nested elements, an unusual entity or
// encoding, or a mistake) Read returns false and the caller parses the file
// with the XML parser, which then reports the error or yields the tree. What
// the reader accepts reads exactly as the parser would read it.
//
// The reader scans with SSE2. Builds without it (targets without SSE2, such
// as phones, or MF_TABLE_SCANNER=OFF) read no file flat: Read takes nothing
// and every table goes to the XML parser, which is faster there than a
// portable scan was.
#include <cstdint>
#include <forward_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#ifndef MF_TABLE_SCANNER
#if defined(__SSE2__)
#define MF_TABLE_SCANNER 1
#else
#define MF_TABLE_SCANNER 0
#endif
#endif

// Whether table files can be read flat in this build.
inline constexpr bool kTableScanner = MF_TABLE_SCANNER;

// One attribute of a row: its name and its value with references and
// white space already converted.
struct TableAttr {
  const char* name;
  const char* value;
  uint32_t nameSize;
  uint32_t valueSize;

  std::string_view Name() const { return {name, nameSize}; }
  std::string_view Value() const { return {value, valueSize}; }
};

// The values a read had to convert (references, white space), which its rows
// view. Nodes never move, and an empty list holds no storage.
using TableValues = std::forward_list<std::string>;

class TableFile {
 public:
  // Rows read one by one before the reader learns their shape: on a table
  // this small the learning costs more than it saves.
  static constexpr size_t kSlowRows = 16;

  TableFile() = default;
  // A copy would point into the other's converted values; moves keep them.
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  TableFile(TableFile&&) = default;
  TableFile& operator=(TableFile&&) = default;

  // Reads `text` (UTF-8, with or without a byte-order mark). The views point
  // into `text`, which must outlive this object unchanged. False, holding
  // nothing, when the text is not in the plain form, and always without
  // kTableScanner.
  bool Read(const std::string& text) { return Read(std::string_view(text)); }
  // The same for text followed by a NUL (text.data()[text.size()] == 0).
  bool Read(std::string_view text);

  // The values that needed converting, which rows of this read view: the
  // views stay valid as long as what is returned, not this object.
  TableValues TakeValues() { return std::move(decoded_); }

  std::string_view RootTag() const { return root_; }
  size_t RowCount() const { return rows_.empty() ? 0 : rows_.size() - 1; }
  std::span<const TableAttr> Row(size_t i) const {
    return {attrs_.data() + rows_[i], attrs_.data() + rows_[i + 1]};
  }

 private:
  class Scanner;
  // Leaves new elements uninitialised: the reader sets every field itself, so
  // growing the rows' storage need not clear it first.
  template <class T>
  struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  void Clear();

  std::string_view root_;
  std::vector<TableAttr, UninitAllocator<TableAttr>> attrs_;
  std::vector<uint32_t> rows_;     // where each row's attributes start, then the end
  TableValues decoded_;            // values that needed converting
};

// The root element of a table file as a table loads it: from the flat reader,
// or from a parsed document tree (the fallback, and the only form of files
// with nested elements).
class TableRoot {
 public:
  // Implicit: a tree's root element is a table root as it stands.
  TableRoot(pugi::xml_node tree) : tree_(tree) {}
  explicit TableRoot(const TableFile& file) : file_(&file) {}

  // True when this is an element with tag `tag` and at least one child element.
  bool HasRows(const char* tag = "Items") const;
  // Rows in document order; an estimate is enough to reserve storage.
  size_t RowCount() const;
  // The flat rows, or null when this root is a tree.
  const TableFile* File() const { return file_; }
  // The tree, or a null node when this root came from the flat reader.
  pugi::xml_node Tree() const { return tree_; }

  // This root with `source`, what holds its text, which a table may keep to
  // point into the text instead of copying it.
  TableRoot Owned(std::shared_ptr<const void> source) const {
    TableRoot r = *this;
    r.source_ = std::move(source);
    return r;
  }
  // What holds the text; null when the caller keeps it (the table copies).
  const std::shared_ptr<const void>& Source() const { return source_; }

 private:
  pugi::xml_node tree_;
  const TableFile* file_ = nullptr;
  std::shared_ptr<const void> source_;
};
