#pragma once
// The localised text table: every text the player reads, from the language
// file "Config/Lan/TextLanEN" (UTF-8, one text per line, four TAB-separated
// fields: class name, attribute name, id, text).
//
// Texts are not copied out of the file: each (class, attribute) column views
// the bytes it was read from and keeps them alive. A column is laid out for
// the table loads that read nearly every id of it, mostly in id order: the
// ids sorted with their texts, and a table from id to position for the
// lookups out of order (a direct array when the ids are dense, open
// addressing otherwise). A merge lays the columns it touches out afresh and
// leaves the earlier layouts to whoever still holds them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Language {
 public:
  // The texts of one (class, attribute) column: a map from id to text, in
  // id order. Copies share one unchanging layout.
  class Column {
    friend class Language;

    static constexpr uint32_t kNone = UINT32_MAX;

    struct Entry {
      int32_t id;
      uint32_t size;
      const char* text;
      std::string_view Text() const { return {text, size}; }
    };
    struct Slot {
      int32_t id;
      uint32_t at;  // position + 1; 0: a free slot
    };
    struct Layout {
      std::vector<Entry> entries;    // by ascending id, one per id (once built)
      std::vector<uint32_t> direct;  // dense: position + 1 by offset from base; 0: none
      std::vector<Slot> hashed;      // otherwise: open addressing
      uint32_t base = 0;
      uint32_t mask = 0;  // hashed's size less one
      bool dense = false;
      std::vector<std::shared_ptr<const void>> sources;  // what the texts point into

      // The position of `id` among entries, or kNone.
      uint32_t Position(int32_t id) const;
      // Orders entries by id, keeps the last of each id (the later line
      // wins) and fills the lookup.
      void Build();

     private:
      void SortById();
    };
    // Fibonacci hashing: ids that step by a power of two still spread.
    static uint32_t Home(int32_t id, uint32_t mask) {
      return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32) &
             mask;
    }

   public:
    // The text of `id`; false when the column has none.
    bool Find(int32_t id, std::string_view& text) const {
      uint32_t cursor = 0;
      return Find(id, text, cursor);
    }
    // The same for a caller walking the ids in order: `cursor` (0 at first)
    // is where the id after the last one found stands, so that the next id
    // in order is found, or known absent, without a table lookup.
    bool Find(int32_t id, std::string_view& text, uint32_t& cursor) const {
      if (!layout_) return false;
      const std::vector<Entry>& entries = layout_->entries;
      const auto n = static_cast<uint32_t>(entries.size());
      uint32_t at = cursor;
      if (at >= n || entries[at].id != id) {
        // Between the ids on either side of the cursor: not in the column.
        if (at <= n && (at == n || entries[at].id > id) && (at == 0 || entries[at - 1].id < id)) return false;
        at = layout_->Position(id);
        if (at == kNone) return false;
      }
      cursor = at + 1;
      text = entries[at].Text();
      return true;
    }
    size_t Count() const { return layout_ ? layout_->entries.size() : 0; }
    size_t size() const { return Count(); }
    bool empty() const { return Count() == 0; }
    // Whether positions are found by an id's offset from the smallest one.
    bool Dense() const { return layout_ && layout_->dense; }
    // What this column's texts live in; a holder keeps them valid with it.
    std::shared_ptr<const void> Shared() const { return layout_; }

    // (id, text) pairs in id order.
    class const_iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::pair<int32_t, std::string_view>;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = value_type;
      const_iterator() = default;
      value_type operator*() const { return {at_->id, at_->Text()}; }
      const_iterator& operator++() {
        ++at_;
        return *this;
      }
      const_iterator operator++(int) {
        const_iterator before = *this;
        ++at_;
        return before;
      }
      friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }

     private:
      friend class Column;
      explicit const_iterator(const Entry* at) : at_(at) {}
      const Entry* at_ = nullptr;
    };
    const_iterator begin() const { return const_iterator(layout_ ? layout_->entries.data() : nullptr); }
    const_iterator end() const {
      return const_iterator(layout_ ? layout_->entries.data() + layout_->entries.size() : nullptr);
    }

   private:
    std::shared_ptr<const Layout> layout_;
  };

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using IdTexts = Column;
  using AttrTexts = std::unordered_map<std::string, IdTexts, Hash, std::equal_to<>>;
  using ClassTexts = std::unordered_map<std::string, AttrTexts, Hash, std::equal_to<>>;

  // The one instance; lookups are called on it.
  static Language Instance;
  // Every text read so far; never cleared while the process runs.
  static ClassTexts strings0;

  // The interface text `index`: class "TextConfig", attribute "English".
  std::string GetWord(int32_t index);
  // The text under the three keys, or the empty text when any is absent.
  // The first lookup reads the file.
  std::string GetWord(std::string_view className, std::string_view attrName, int32_t id);

  // Reads the language file and merges its lines into strings0: new texts are
  // added, changed ones replaced, and texts the file no longer has remain.
  static void ReadConfigFile();
  // The raw bytes of the language file `assetFile`; throws when it cannot be
  // loaded (after a warning line).
  static std::vector<uint8_t> LoadConfig(const std::string& assetFile);
  // Merges the lines of a language file's bytes (copied) into strings0. A
  // line of four fields whose id is not an integer is logged and skipped.
  static void MergeText(std::string_view bytes);

  // The texts of one table column (read first when nothing was read yet), or
  // null when the file has none. Valid until the next MergeText or Clear.
  static const Column* FindIndex(std::string_view className, std::string_view attrName);
  // Changes at every MergeText and Clear: a column found before a change must
  // be looked up again.
  static uint64_t Generation() { return generation_; }
  // Whether the file has been read (or its read attempted) in this process.
  static bool HasRead() { return read_; }
  // Forgets every text and the read; for tests and tools only.
  static void Clear();

 private:
  static void EnsureRead();
  // Merges the lines of `bytes`, which `owner` keeps alive.
  static void Merge(std::shared_ptr<const void> owner, std::string_view bytes);
  static bool read_;
  static uint64_t generation_;
};
