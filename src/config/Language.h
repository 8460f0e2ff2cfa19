#pragma once
// The localised text table: every text the player reads, from the language
// file "Config/Lan/TextLanEN" (UTF-8, one text per line, four TAB-separated
// fields: class name, attribute name, id, text).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Language {
 public:
  using IdTexts = std::unordered_map<int32_t, std::string>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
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
  // Merges the lines of a language file's bytes into strings0 and lays every
  // column out afresh for table loads. A line of four fields whose id is not
  // an integer is logged and skipped.
  static void MergeText(std::string_view bytes);

  // The texts of one table column (read first when nothing was read yet), or
  // null when the file has none.
  static const IdTexts* FindColumn(std::string_view className, std::string_view attrName);

  // The texts of one (class, attribute) column laid out for table loads,
  // which ask for nearly every id of a column, mostly in id order: the ids
  // sorted, their texts one after another in one buffer, and a table from id
  // to position for the lookups out of order (a direct array when the ids are
  // dense, open addressing otherwise). Rebuilt by MergeText, dropped by Clear.
  // Table rows may view a column's texts: a table keeps the columns it read
  // (shared_from_this), so a later merge or clear leaves them in place.
  class Column : public std::enable_shared_from_this<Column> {
   public:
    // The text of `id`, valid until the next MergeText or Clear; false when
    // the column has none.
    bool Find(int32_t id, std::string_view& text) const {
      uint32_t cursor = 0;
      return Find(id, text, cursor);
    }
    // The same for a caller walking the ids in order: `cursor` (0 at first)
    // is where the id after the last one found stands, so that the next id
    // in order is found, or known absent, without a table lookup.
    bool Find(int32_t id, std::string_view& text, uint32_t& cursor) const {
      const uint32_t n = static_cast<uint32_t>(entries_.size());
      uint32_t at = cursor;
      if (at >= n || entries_[at].id != id) {
        // Between the ids on either side of the cursor: not in the column.
        if (at <= n && (at == n || entries_[at].id > id) && (at == 0 || entries_[at - 1].id < id)) return false;
        at = Position(id);
        if (at == kNone) return false;
      }
      cursor = at + 1;
      const size_t begin = at ? entries_[at - 1].end : 0;
      text = std::string_view(texts_.data() + begin, entries_[at].end - begin);
      return true;
    }
    size_t Count() const { return entries_.size(); }
    // Whether positions are found by an id's offset from the smallest one.
    bool Dense() const { return dense_; }
    // Lays the column out afresh from `texts`.
    void Build(const IdTexts& texts);

   private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // Fibonacci hashing: ids that step by a power of two still spread.
    static uint32_t Home(int32_t id, uint32_t mask) {
      return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32) &
             mask;
    }
    // The position of `id` among entries_, or kNone.
    uint32_t Position(int32_t id) const;

    struct Entry {
      int32_t id;
      size_t end;  // where its text ends in texts_ (and the next one starts)
    };
    struct Slot {
      int32_t id;
      uint32_t at;  // position + 1; 0: a free slot
    };
    std::vector<Entry> entries_;    // by ascending id
    std::string texts_;             // every text, in id order
    std::vector<uint32_t> direct_;  // dense: position + 1 by offset from base_; 0: none
    std::vector<Slot> hashed_;      // otherwise: open addressing
    uint32_t base_ = 0;
    uint32_t mask_ = 0;  // hashed_'s size less one
    bool dense_ = false;
  };
  // The laid-out texts of one table column (read first when nothing was read
  // yet), or null when the file has none. Table loads look each column up once
  // per load; the column stays valid until the next MergeText or Clear.
  static const Column* FindIndex(std::string_view className, std::string_view attrName);
  // Changes at every MergeText and Clear: a column found before a change must
  // be looked up again.
  static uint64_t Generation() { return generation_; }
  // Whether the file has been read (or its read attempted) in this process.
  static bool HasRead() { return read_; }
  // Forgets every text and the read; for tests and tools only.
  static void Clear();

 private:
  using AttrIndex = std::unordered_map<std::string, std::shared_ptr<Column>, Hash, std::equal_to<>>;
  using ClassIndex = std::unordered_map<std::string, AttrIndex, Hash, std::equal_to<>>;

  static void EnsureRead();
  // Lays out every column of strings0 afresh.
  static void RebuildIndex();
  static bool read_;
  static ClassIndex index_;
  static uint64_t generation_;
};
