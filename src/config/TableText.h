#pragma once
// The texts of table rows. A row's text is a view of storage its table owns
// (the file the table was read from, or texts copied for it), so loading a
// table makes no string per column; it is valid while the table is, as the
// row itself. It reads as a std::string_view and converts to std::string
// where a caller keeps or edits the text.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class TableText {
 public:
  constexpr TableText() = default;
  // A text of static storage, such as a literal.
  constexpr TableText(const char* text) : TableText(std::string_view(text)) {}
  // A view of `text`, which must live as long as this text is used.
  static constexpr TableText View(std::string_view text) { return TableText(text); }

  constexpr const char* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }
  constexpr char operator[](size_t i) const { return data_[i]; }
  constexpr std::string_view view() const { return {data_, size_}; }
  std::string str() const { return std::string(data_, size_); }

  constexpr operator std::string_view() const { return view(); }
  operator std::string() const { return str(); }

  friend constexpr bool operator==(TableText a, TableText b) { return a.view() == b.view(); }
  friend bool operator==(TableText a, const std::string& b) { return a.view() == b; }
  friend constexpr bool operator==(TableText a, const char* b) { return a.view() == b; }
  friend constexpr bool operator==(TableText a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(TableText a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(std::string a, TableText b) { return a.append(b.view()); }
  friend std::string operator+(const char* a, TableText b) { return std::string(a).append(b.view()); }
  friend std::string operator+(TableText a, const char* b) { return a.str().append(b); }
  friend std::string operator+(TableText a, const std::string& b) { return a.str().append(b); }
  friend std::string operator+(TableText a, TableText b) { return a.str().append(b.view()); }
  friend std::ostream& operator<<(std::ostream& out, TableText t) { return out << t.view(); }

 private:
  constexpr explicit TableText(std::string_view text) : data_(text.data()), size_(text.size()) {}

  const char* data_ = "";
  size_t size_ = 0;
};

// What a table's texts point into: the sources it was read from, kept alive,
// and the texts copied for it, in large blocks that never move. Copies of a
// store share the same (unchanging) texts.
class TextStore {
 public:
  TextStore() = default;
  // A copy shares the texts and copies into blocks of its own.
  TextStore(const TextStore& other) : sources_{other.sources_[0], other.sources_[1]}, kept_(other.kept_) {}
  TextStore& operator=(const TextStore& other) {
    sources_[0] = other.sources_[0];
    sources_[1] = other.sources_[1];
    kept_ = other.kept_;
    next_ = nullptr;
    room_ = 0;
    return *this;
  }
  TextStore(TextStore&&) = default;
  TextStore& operator=(TextStore&&) = default;

  // Keeps `source` alive as long as this store; null is ignored.
  void Keep(std::shared_ptr<const void> source) {
    if (!source) return;
    // The file and one localised column, the common case, take no allocation.
    for (auto& slot : sources_)
      if (!slot) {
        slot = std::move(source);
        return;
      }
    if (kept_.empty()) kept_.reserve(8);  // the file and a table's localised columns, without regrowing
    kept_.push_back(std::move(source));
  }
  // A copy of `text` owned by this store.
  TableText Copy(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > room_) {
      if (text.size() > kBlock / 4) {  // a long text gets a block of its own
        std::shared_ptr<char[]> own(new char[text.size()]);
        text.copy(own.get(), text.size());
        const TableText copy = TableText::View({own.get(), text.size()});
        kept_.push_back(std::move(own));
        return copy;
      }
      std::shared_ptr<char[]> block(new char[kBlock]);
      next_ = block.get();
      room_ = kBlock;
      kept_.push_back(std::move(block));
    }
    char* at = next_;
    text.copy(at, text.size());
    next_ += text.size();
    room_ -= text.size();
    return TableText::View({at, text.size()});
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::shared_ptr<const void> sources_[2];
  std::vector<std::shared_ptr<const void>> kept_;
  char* next_ = nullptr;
  size_t room_ = 0;
};
