#include "config/TableFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

// Without the scanner every table file goes to the XML parser: its portable
// form (no SSE2) read slower than the parser does.
#if MF_TABLE_SCANNER
#if !defined(__SSE2__)
#error "the table scanner needs SSE2: configure with MF_TABLE_SCANNER=OFF"
#endif
#include <emmintrin.h>

namespace {

constexpr std::array<bool, 256> kSpace = [] {
  std::array<bool, 256> t{};
  t[' '] = t['\t'] = t['\r'] = t['\n'] = true;
  return t;
}();

bool IsSpace(char c) { return kSpace[static_cast<unsigned char>(c)]; }

// Plain ASCII names only (letters, "_" and ":" first, then digits, "-" and
// "." too: NameBytes16); other names are left to the parser.
constexpr std::array<bool, 256> kNameStart = [] {
  std::array<bool, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  t['_'] = t[':'] = true;
  return t;
}();

// Characters that keep a value from being taken as it stands, short of
// its closing quote: references, white space the parser turns into spaces,
// and what the reader leaves to it.
constexpr std::array<bool, 256> kValueSpecial = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {'&', '<', '\t', '\r', '\n', '\0'}) t[c] = true;
  return t;
}();

// The declaration nearly every table starts with.
constexpr std::string_view kUsualDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

unsigned char U(char c) { return static_cast<unsigned char>(c); }

// Sixteen bytes at a time: which bytes are a double quote, which equal the
// bytes of a pattern, which would stop the quick value scan. Bit i stands for
// byte i.
[[gnu::always_inline]] inline uint32_t Quotes16(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))));
}
[[gnu::always_inline]] inline uint32_t Equal16(const char* a, const char* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}
// NUL to carriage return (white space to convert, and the end), references
// and "<". Other control bytes among them only take the slow form, which
// copies them as they are.
[[gnu::always_inline]] inline uint32_t Stops16(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i low = _mm_set1_epi8('\r');
  const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, low), low),
                                    _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')),
                                                 _mm_cmpeq_epi8(x, _mm_set1_epi8('<'))));
  return static_cast<uint32_t>(_mm_movemask_epi8(stop));
}

// The same stops and the quote a value is in (broadcast in `quote`), in one
// pass: what ends the value, or keeps it from being taken as it stands.
[[gnu::always_inline]] inline uint32_t ValueStops16(const char* p, __m128i quote) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i low = _mm_set1_epi8('\r');
  const __m128i stop =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, low), low), _mm_cmpeq_epi8(x, quote)),
                   _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')), _mm_cmpeq_epi8(x, _mm_set1_epi8('<'))));
  return static_cast<uint32_t>(_mm_movemask_epi8(stop));
}

[[gnu::always_inline]] inline uint64_t Quotes64(const char* p) {
  return uint64_t{Quotes16(p)} | uint64_t{Quotes16(p + 16)} << 16 | uint64_t{Quotes16(p + 32)} << 32 |
         uint64_t{Quotes16(p + 48)} << 48;
}

// Which bytes may be in a name past its first: letters, digits, "_:-.".
[[gnu::always_inline]] inline uint32_t NameBytes16(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Unsigned ranges as signed compares: a range's first byte moved to -128.
  const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                                        _mm_set1_epi8(static_cast<char>(-128 + 26)));
  // "-" to ":", less "/": "-.0123456789:".
  const __m128i punct = _mm_andnot_si128(
      _mm_cmpeq_epi8(x, _mm_set1_epi8('/')),
      _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - '-'))),
                     _mm_set1_epi8(static_cast<char>(-128 + (':' - '-' + 1)))));
  const __m128i name = _mm_or_si128(_mm_or_si128(letter, punct), _mm_cmpeq_epi8(x, _mm_set1_epi8('_')));
  return static_cast<uint32_t>(_mm_movemask_epi8(name));
}

// The low `n` bits, n <= 16.
constexpr uint32_t Low(uint32_t n) { return (1u << n) - 1; }
constexpr std::array<uint32_t, 17> kLow = [] {
  std::array<uint32_t, 17> t{};
  for (uint32_t n = 0; n <= 16; ++n) t[n] = Low(n);
  return t;
}();

// The lowest set bit's index, of a word with one.
[[gnu::always_inline]] inline uint32_t Lowest(uint64_t x) { return static_cast<uint32_t>(__builtin_ctzll(x)); }
// The same of a 16-bit mask with one, as an offset.
[[gnu::always_inline]] inline size_t Lowest16(uint32_t x) { return static_cast<unsigned>(__builtin_ctz(x)); }

// True when the `n` bytes at `p` hold no byte the quick value scan stops at.
// Reads whole 16-byte steps: up to 15 bytes past the value.
[[gnu::always_inline]] inline bool PlainValue(const char* p, uint32_t n) {
  uint32_t k = 0;
  for (; n - k > 16; k += 16)
    if (Stops16(p + k)) return false;
  return (Stops16(p + k) & Low(n - k)) == 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The scan keeps its position in a local pointer (a member would be stored
// back on every character, as any char load may alias it) and relies on the
// NUL after the text: every table above stops at it, so only a NUL needs a
// look at the end.
//
// Rows mostly repeat the shape of a row shortly before them: the same tag
// and attribute names with the same spacing, only the values differ. From
// the kSlowRows-th row on (a smaller table is read row by row, without
// patterns or index), the last two shapes the slow scan read plainly are
// kept as patterns; a row is then taken whole when the text between its
// values equals a pattern's byte for byte and its values hold nothing to
// convert. Where the values end
// comes from an index of the closing quotes in a window of the text, built
// 64 bytes at a time ahead of the rows, so no attribute waits for the end of
// the one before it. A row that differs in any way takes the slow scan,
// which gives the same result for every row the quick one takes.
class TableFile::Scanner {
 public:
  Scanner(std::string_view text, TableFile& file)
      : begin_(text.data()), end_(text.data() + text.size()), file_(file) {
    // Positions are kept in 32 bits: larger texts take the slow scan only.
    quick_ = text.size() < std::numeric_limits<uint32_t>::max() - kWindow;
    // The last bytes again, then NULs: 16 bytes from anywhere in the text
    // can be read from here, so a value's scan needs no byte loop at the end.
    const size_t n = std::min<size_t>(16, text.size());
    std::memcpy(tail_ + 16 - n, end_ - n, n);
    lastWhole_ = reinterpret_cast<uintptr_t>(end_) - 16;
    toTail_ = reinterpret_cast<uintptr_t>(tail_ + 16) - reinterpret_cast<uintptr_t>(end_);
    // All rows are written to storage of the capacity reserved; the reader
    // keeps count of those in use.
    file_.attrs_.resize(file_.attrs_.capacity());
  }

  bool Document() {
    const char* p = begin_;
    bool bom = false;
    if (end_ - p >= 3 && U(p[0]) == 0xEF && U(p[1]) == 0xBB && U(p[2]) == 0xBF) {
      p += 3;
      bom = true;
    }
    if (static_cast<size_t>(end_ - p) >= kUsualDeclaration.size() && Equal16(p, kUsualDeclaration.data()) == 0xFFFF &&
        Equal16(p + 16, kUsualDeclaration.data() + 16) == 0xFFFF &&
        Equal16(p + kUsualDeclaration.size() - 16, kUsualDeclaration.end() - 16) == 0xFFFF)
      p += kUsualDeclaration.size();  // the declaration nearly every table has
    else if (end_ - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && IsSpace(p[5]) && !(p = Declaration(p, bom)))
      return false;
    p = SkipSpace(p);
    if (*p != '<') return false;
    std::string_view root;
    if (!(p = Name(p + 1, root))) return false;
    file_.root_ = root;
    bool empty = false;
    if (!(p = Attributes<false>(p, empty))) return false;
    if (!empty) {
      for (;;) {
        p = SkipSpace(p);
        if (*p != '<') return false;  // text inside the root, or the end
        if (patterns_[latest_].width != 0 && p[1] != '/') p = QuickRows(p);
        ++p;
        if (*p == '/') {
          std::string_view closing;
          if (!(p = Name(p + 1, closing)) || closing != root || *p != '>') return false;
          ++p;
          break;
        }
        const char* row = p - 1;
        const size_t first = used_;
        std::string_view tag;
        if (!(p = Name(p, tag))) return false;
        file_.rows_.push_back(static_cast<uint32_t>(first));
        bool rowEmpty = false;
        if (!(p = Attributes<true>(p, rowEmpty))) return false;
        if (!rowEmpty) {
          // Only blank content: the parser keeps no node for it.
          p = SkipSpace(p);
          std::string_view closing;
          if (p[0] != '<' || p[1] != '/' || !(p = Name(p + 2, closing)) || closing != tag || *p != '>') return false;
          ++p;
        } else if (quick_ && file_.rows_.size() >= kSlowRows) {
          Learn(row, first, p);
        }
        // A row with an odd count of double quotes (some inside single
        // quotes) turns the index's closing quotes into opening ones.
        if (windowEnd_ != 0 && std::count(row, p, '"') % 2 != 0) window_ = windowEnd_ = 0;
      }
    }
    file_.rows_.push_back(static_cast<uint32_t>(used_));
    file_.attrs_.resize(used_);
    return SkipSpace(p) == end_;
  }

 private:
  // The text between a row's values as a pattern has it: before the first
  // value with its opening quote ("<Item Id=""), between two values
  // (" Icon=""), and after the last up to the next row (" />\n  ").
  struct Gap {
    const char* bytes;  // padded to whole 16-byte steps
    uint32_t size;
    uint32_t nameSize;  // of the name before the value that follows
    uint32_t mask;      // the low `size` bits; 0 for a gap of over 16 bytes
    // That name in the text, handed out for it in every row the pattern
    // takes: the row reader knows a repeated column by its name's address.
    const char* name;
  };
  struct Pattern {
    size_t width = 0;        // attributes per row; 0: no pattern
    std::vector<Gap> gaps;   // `width` gaps before values, then the one after
    std::vector<char> bytes;
  };
  // Where the walk over the window's closing quotes is: the bits still to
  // come of the word at `word`, whose first byte is at `base`.
  struct Walk {
    const uint64_t* word;
    uint64_t bits;
    const char* base;
  };
  enum class Row { kTaken, kOther, kPastWindow };

  // How much text one index covers.
  static constexpr uint32_t kWindow = 8192;
  // Rows with more attributes do not become a pattern.
  static constexpr size_t kMaxRow = 512;

  uint32_t Offset(const char* p) const { return static_cast<uint32_t>(p - begin_); }

  // Where the closing quotes of double-quoted values are: one bit a byte,
  // 64 bytes a word, from the start of the window. The window starts at a
  // row, outside any value, so every second double quote closes a value.
  // Past the words, a word with every bit set ends any walk.
  void Index(uint32_t at) {
    if (words_.empty()) words_.resize(kWindow / 64 + 2);
    const char* p = begin_ + at;
    const auto n = static_cast<uint32_t>(std::min<size_t>(kWindow, static_cast<size_t>(end_ - p)) + 63) / 64;
    uint64_t* out = words_.data();
    uint64_t carry = 0;  // all ones inside a value
    for (uint32_t i = 0; i < n; ++i, p += 64) {
      uint64_t q;
      if (end_ - p >= 64) [[likely]] {
        q = Quotes64(p);
      } else {
        // The last bytes, padded with what is not a quote.
        char last[64];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, p, static_cast<size_t>(end_ - p));
        q = Quotes64(last);
      }
      // Bit i of `inside`: an odd count of quotes up to byte i.
      uint64_t inside = q ^ (q << 1);
      inside ^= inside << 2;
      inside ^= inside << 4;
      inside ^= inside << 8;
      inside ^= inside << 16;
      inside ^= inside << 32;
      inside ^= carry;
      out[i] = q & ~inside;
      carry = static_cast<uint64_t>(static_cast<int64_t>(inside) >> 63);
    }
    out[n] = out[n + 1] = ~uint64_t{0};
    window_ = at;
    windowEnd_ = at + 64 * n;
    limit_ = std::min(begin_ + windowEnd_, end_ - std::min<ptrdiff_t>(16, end_ - begin_));
  }

  // The walk from `row`, inside the window.
  Walk WalkFrom(const char* row) const {
    const uint32_t start = Offset(row) - window_;
    Walk walk{words_.data() + start / 64, 0, nullptr};
    walk.bits = *walk.word & (~uint64_t{0} << (start % 64));
    while (walk.bits == 0) walk.bits = *++walk.word;
    walk.base = begin_ + window_ + 64 * (walk.word - words_.data());
    return walk;
  }

  // The rows from `row` (the "<" of the first) that have a pattern's shape:
  // stores them and returns the "<" of the first element that has not,
  // which the slow scan reads.
  const char* QuickRows(const char* row) {
    if (Offset(row) < window_ || Offset(row) >= windowEnd_) Index(Offset(row));
    Walk walk = WalkFrom(row);
    auto& attrs = file_.attrs_;
    size_t used = used_;
    const size_t room = std::max(patterns_[0].width, patterns_[1].width);
    for (;;) {
      if (attrs.size() - used < room) Grow(used + room);
      TableAttr* out = attrs.data() + used;
      const Pattern* pattern = &patterns_[latest_];
      Row r = TryRow(*pattern, row, walk, out);
      if (r == Row::kOther && patterns_[1 - latest_].width != 0) {
        pattern = &patterns_[1 - latest_];
        r = TryRow(*pattern, row, walk, out);
        if (r == Row::kTaken) latest_ = 1 - latest_;
      }
      if (r == Row::kTaken) {
        file_.rows_.push_back(static_cast<uint32_t>(used));
        used += pattern->width;
        continue;
      }
      // Past the window: index again from this row and walk on, unless the
      // window starts here (a row longer than a window, or the end of the
      // text).
      if (r == Row::kOther || Offset(row) == window_) break;
      Index(Offset(row));
      walk = WalkFrom(row);
    }
    used_ = used;
    return row;
  }

  // Takes the row at `row` when it has the pattern's shape: writes its
  // attributes to `out`, and moves `row` to the next element and `walk`
  // past the row's closing quotes.
  [[gnu::always_inline]] Row TryRow(const Pattern& pattern, const char*& row, Walk& walk, TableAttr* out) const {
    const Gap* g = pattern.gaps.data();
    const Gap* const tail = g + pattern.width;
    const char* const limit = limit_;
    Walk w = walk;
    const char* from = row;
    for (; g != tail; ++g, ++out) {
      const char* close = w.base + Lowest(w.bits);
      w.bits &= w.bits - 1;
      // On to the next word when this one is done, without a branch: where
      // a word ends depends on the values' lengths.
      const uint64_t done = uint64_t{0} - (w.bits == 0);
      w.bits |= w.word[1] & done;
      w.word += done & 1;
      w.base += done & 64;
      if (w.bits == 0) [[unlikely]] {
        do w.bits = *++w.word;
        while (w.bits == 0);
        w.base = begin_ + window_ + 64 * (w.word - words_.data());
      }
      // The comparisons read whole 16-byte steps: `limit` keeps them inside
      // the text, and the quotes inside the window.
      if (close >= limit) [[unlikely]]
        return Row::kPastWindow;
      const char* open = from + g->size - 1;
      if (close <= open) return Row::kOther;  // a shorter gap than the pattern's
      if (g->mask == 0) [[unlikely]] {
        if (!SameLong(from, *g)) return Row::kOther;
      } else if (~Equal16(from, g->bytes) & g->mask) {
        return Row::kOther;
      }
      const auto size = static_cast<uint32_t>(close - open - 1);
      if (size <= 16) [[likely]] {
        if (Stops16(open + 1) & kLow[size]) return Row::kOther;
      } else if (!PlainValue(open + 1, size)) {
        return Row::kOther;
      }
      out->name = g->name;
      out->value = open + 1;
      out->nameSize = g->nameSize;
      out->valueSize = size;
      from = close + 1;
    }
    if (tail->size + 16 > static_cast<size_t>(end_ - from)) return Row::kPastWindow;
    if (!Same(from, *tail) || from[tail->size] != '<') return Row::kOther;
    walk = w;
    row = from + tail->size;
    return Row::kTaken;
  }

  // True when the text at `p` holds the gap's bytes.
  static bool Same(const char* p, const Gap& gap) {
    return gap.mask != 0 ? (~Equal16(p, gap.bytes) & gap.mask) == 0 : SameLong(p, gap);
  }
  static bool SameLong(const char* p, const Gap& gap) {
    uint32_t k = 0;
    for (; gap.size - k > 16; k += 16)
      if (Equal16(p + k, gap.bytes + k) != 0xFFFF) return false;
    return (~Equal16(p + k, gap.bytes + k) & Low(gap.size - k)) == 0;
  }

  // Makes the row just read (from `row`, its attributes from `first`, its
  // end at `end`) the latest pattern, in place of the older one, when every
  // value is in double quotes as it stands and the next element follows.
  void Learn(const char* row, size_t first, const char* end) {
    const std::span<const TableAttr> attrs(file_.attrs_.data() + first, used_ - first);
    const char* next = SkipSpace(end);
    if (attrs.empty() || attrs.size() > kMaxRow || *next != '<') return;
    const auto text = static_cast<uintptr_t>(end_ - begin_);
    for (const TableAttr& a : attrs)
      if (reinterpret_cast<uintptr_t>(a.value) - reinterpret_cast<uintptr_t>(begin_) >= text || a.value[-1] != '"' ||
          a.value[a.valueSize] != '"')
        return;  // converted, or in single quotes
    Pattern& pattern = patterns_[1 - latest_];
    pattern.gaps.clear();
    pattern.bytes.clear();
    // At most the row's text and a step of padding a gap: grown once.
    pattern.gaps.reserve(attrs.size() + 1);
    pattern.bytes.reserve(static_cast<size_t>(next - row) + 16 * (attrs.size() + 1));
    const char* from = row;
    const Pattern& other = patterns_[latest_];
    for (const TableAttr& a : attrs) {
      AddGap(pattern, from, a.value, a.nameSize, SharedName(other, a));
      from = a.value + a.valueSize + 1;
    }
    AddGap(pattern, from, next, 0, nullptr);
    size_t at = 0;
    for (Gap& g : pattern.gaps) {
      g.bytes = pattern.bytes.data() + at;
      at += Padded(g.size);
    }
    pattern.width = attrs.size();
    latest_ = 1 - latest_;
  }

  static size_t Padded(size_t size) { return std::max<size_t>(16, (size + 15) / 16 * 16); }
  // The name of `a` as the other pattern hands it out, so that rows of
  // either shape give a column the same name address; else `a`'s own.
  static const char* SharedName(const Pattern& other, const TableAttr& a) {
    for (size_t i = 0; i < other.width; ++i) {
      const Gap& g = other.gaps[i];
      if (g.nameSize == a.nameSize && std::memcmp(g.name, a.name, a.nameSize) == 0) return g.name;
    }
    return a.name;
  }
  static void AddGap(Pattern& pattern, const char* from, const char* to, uint32_t nameSize, const char* name) {
    const auto size = static_cast<uint32_t>(to - from);
    const size_t at = pattern.bytes.size();
    pattern.gaps.push_back({nullptr, size, nameSize, size > 16 ? 0 : Low(size), name});
    pattern.bytes.insert(pattern.bytes.end(), from, to);
    pattern.bytes.resize(at + Padded(size));
  }

  static const char* SkipSpace(const char* p) {
    while (IsSpace(*p)) ++p;
    return p;
  }
  // Past the name at `p`, or null when there is none.
  const char* Name(const char* p, std::string_view& out) const {
    if (!kNameStart[U(*p)]) return nullptr;
    const char* start = p;
    uint32_t other;
    while ((other = ~NameBytes16(Readable(p)) & 0xFFFF) == 0) p += 16;
    p += Lowest16(other);
    out = std::string_view(start, static_cast<size_t>(p - start));
    return p;
  }

  // "<?xml ...?>" at the very start. Without a byte-order mark the parser
  // takes its encoding from here: only UTF-8 (or none named) is read.
  const char* Declaration(const char* p, bool bom) const {
    const std::string_view rest(p, static_cast<size_t>(end_ - p));
    const size_t close = rest.find("?>");
    if (close == std::string_view::npos) return nullptr;
    const std::string_view decl = rest.substr(0, close);
    if (decl.find('<', 1) != std::string_view::npos || decl.find('\0') != std::string_view::npos) return nullptr;
    const size_t at = decl.find("encoding");
    if (at != std::string_view::npos && !bom) {
      std::string_view v = decl.substr(at + 8);
      if (v.size() < 2 || v[0] != '=' || (v[1] != '"' && v[1] != '\'')) return nullptr;
      const char quote = v[1];
      v.remove_prefix(2);
      const size_t end = v.find(quote);
      if (end == std::string_view::npos ||
          !(EqualsNoCase(v.substr(0, end), "utf-8") || EqualsNoCase(v.substr(0, end), "utf8")))
        return nullptr;
    }
    return p + close + 2;
  }

  // Room for at least `n` attributes in all, twice as many so that storage
  // grows seldom; all of it counts as written, the reader keeps the count.
  [[gnu::noinline]] void Grow(size_t n) {
    file_.attrs_.reserve(2 * n);
    file_.attrs_.resize(file_.attrs_.capacity());
  }

  // Where the 16 bytes from `p` (in the text, or its end) can be read: at
  // `p`, or near the end from the copy of the last bytes, NULs after them.
  // Compared as numbers: the tail is an object apart from the text.
  const char* Readable(const char* p) const {
    const auto at = reinterpret_cast<uintptr_t>(p);
    return at <= lastWhole_ ? p : reinterpret_cast<const char*>(at + toTail_);
  }

  // True when the `n` bytes at `p` (n <= 32) equal those from the byte
  // before `name`, a name seen before `p`.
  [[gnu::always_inline]] static bool SameSpacedName(const char* p, const char* name, uint32_t n, const char* end) {
    if (n <= 16) return end - p >= 16 && (~Equal16(p, name - 1) & kLow[n]) == 0;
    return end - p >= 32 && Equal16(p, name - 1) == 0xFFFF && (~Equal16(p + 16, name + 15) & kLow[n - 16]) == 0;
  }

  // Past the attributes and the ">" (empty = false) or "/>" (empty = true)
  // that ends them; null when they are not in the plain form. A row's
  // attributes are stored, the root's only read.
  template <bool kRow>
  [[gnu::always_inline]] const char* Attributes(const char* p, bool& empty) {
    // A row's columns are mostly named as the row before names them, at
    // the same place: such a name is known by comparing it whole, and keeps
    // that row's name address, by which the row reader knows a column.
    auto& attrs = file_.attrs_;
    TableAttr* data = attrs.data();
    TableAttr* out = data + used_;
    TableAttr* room = std::to_address(attrs.end());
    const auto& rows = file_.rows_;
    const TableAttr* first = data + (kRow ? rows.back() : 0);
    const TableAttr* same = kRow && rows.size() >= 2 ? data + rows[rows.size() - 2] : first;  // the row before
    const char* const end = end_;
    const __m128i doubleQuote = _mm_set1_epi8('"'), singleQuote = _mm_set1_epi8('\'');
    for (;;) {
      const char* before = p;
      const TableAttr* s = kRow && same < first ? same++ : nullptr;  // the name at this place there
      const char* name = nullptr;
      uint32_t nameSize = 0;
      // Mostly one white space byte and that name: known by comparing the
      // byte before that name, the name and the "=" after it at once (the
      // name lies before `p`, so what is read from it is in the text).
      if (s && s->nameSize <= 30 && SameSpacedName(p, s->name, s->nameSize + 2, end)) {
        name = s->name;
        nameSize = s->nameSize;
        p += nameSize + 2;
      } else {
        if (!s && p[0] == ' ' && kNameStart[U(p[1])]) {
          ++p;  // one space before a name, the usual in a table's first row
        } else {
          while (IsSpace(*p)) ++p;
          if (*p == '/') {
            empty = true;
            if (kRow) used_ = static_cast<size_t>(out - data);
            return p[1] == '>' ? p + 2 : nullptr;
          }
          if (*p == '>') {
            empty = false;
            if (kRow) used_ = static_cast<size_t>(out - data);
            return p + 1;
          }
          if (p == before) return nullptr;  // attributes run together, or the end
          if (s) {
            const uint32_t n = s->nameSize;
            const bool equal = n < 16 && end - p >= 16 ? (~Equal16(p, s->name) & kLow[n]) == 0
                                                       : static_cast<size_t>(end - p) > n && std::memcmp(p, s->name, n) == 0;
            if (equal && p[n] == '=') {
              name = s->name;
              nameSize = n;
              p += n;
            }
          }
        }
        if (!name) {
          std::string_view own;
          if (!(p = Name(p, own))) return nullptr;
          name = own.data();
          nameSize = static_cast<uint32_t>(own.size());
        }
        if (*p++ != '=') return nullptr;
      }
      const char quote = *p;
      __m128i quotes;
      if (quote == '"') quotes = doubleQuote;
      else if (quote == '\'') quotes = singleQuote;
      else return nullptr;
      // The value: up to its quote, 16 bytes at a time, unless something
      // stops it first.
      const char* value = ++p;
      uint32_t stops;
      while ((stops = ValueStops16(Readable(p), quotes)) == 0) p += 16;
      p += Lowest16(stops);
      uint32_t valueSize;
      if (*p != quote) [[unlikely]] {
        std::string_view rest;
        if (!(p = RestOfValue(value, p, quote, rest))) return nullptr;
        value = rest.data();
        valueSize = static_cast<uint32_t>(rest.size());
      } else {
        valueSize = static_cast<uint32_t>(p - value);
        ++p;
      }
      if constexpr (kRow) {
        if (out == room) [[unlikely]] {
          // The row before and this one so far move with the storage.
          const auto used = out - data, at = first - data, back = same - data;
          Grow(static_cast<size_t>(used) + 1);
          data = attrs.data();
          out = data + used;
          first = data + at;
          same = data + back;
          room = std::to_address(attrs.end());
        }
        *out++ = {name, value, nameSize, valueSize};
      }
    }
  }

  // Past the closing quote of the value from `start`, whose quick scan
  // stopped at `p` short of its quote.
  [[gnu::noinline]] const char* RestOfValue(const char* start, const char* p, char quote, std::string_view& value) {
    // Control bytes the quick test stops at but the value keeps as they are.
    while (*p != quote && !kValueSpecial[U(*p)]) {
      ++p;
      uint32_t stops;
      while ((stops = ValueStops16(Readable(p), _mm_set1_epi8(quote))) == 0) p += 16;
      p += Lowest(stops);
    }
    if (*p == quote) {
      value = std::string_view(start, static_cast<size_t>(p - start));
      return p + 1;
    }
    // The slow form: white space becomes a space ("\r\n" one space), the
    // five named references their character.
    std::string& out = file_.decoded_.emplace_front(start, p);
    for (;;) {
      const char c = *p;
      if (c == quote) break;
      if (c == '\t' || c == '\n') {
        out += ' ';
        ++p;
      } else if (c == '\r') {
        out += ' ';
        p += p[1] == '\n' ? 2 : 1;
      } else if (c == '&') {
        if (!(p = Reference(p, out))) return nullptr;
      } else if (c == '<' || c == '\0') {
        return nullptr;  // the end of the text, or what the parser decides
      } else {
        out += c;
        ++p;
      }
    }
    value = out;
    return p + 1;
  }

  const char* Reference(const char* p, std::string& out) const {
    static constexpr struct {
      std::string_view text;
      char c;
    } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    const std::string_view rest(p, static_cast<size_t>(end_ - p));
    for (const auto& n : kNamed)
      if (rest.substr(0, n.text.size()) == n.text) {
        out += n.c;
        return p + n.text.size();
      }
    return nullptr;  // numeric and unknown references are left to the parser
  }

  const char* begin_;
  const char* end_;
  TableFile& file_;

  char tail_[32] = {};            // the text's last 16 bytes (all of a shorter one), then NULs
  uintptr_t lastWhole_ = 0;       // the last byte 16 bytes can be read from in the text
  uintptr_t toTail_ = 0;          // from a byte near the end to its copy in the tail
  size_t used_ = 0;               // attributes stored
  bool quick_ = false;            // whether rows may take the quick scan
  Pattern patterns_[2];
  int latest_ = 0;                // the pattern learned or taken last
  std::vector<uint64_t> words_;   // the window's closing quotes
  uint32_t window_ = 0;           // the text the window covers
  uint32_t windowEnd_ = 0;
  const char* limit_ = nullptr;   // no closing quote at or past this is taken
};

void TableFile::Clear() {
  root_ = {};
  attrs_.clear();
  rows_.clear();
  decoded_.clear();
}

bool TableFile::Read(std::string_view text) {
  Clear();
  // An attribute takes at least a dozen bytes of text, a row some dozens:
  // reserve about the end size so that large tables do not copy while growing.
  attrs_.reserve(text.size() / 12);
  rows_.reserve(text.size() / 64);
  if (Scanner(text, *this).Document()) return true;
  Clear();
  return false;
}

#else

bool TableFile::Read(std::string_view) { return false; }

#endif

bool TableRoot::HasRows(const char* tag) const {
  if (file_) return file_->RootTag() == tag && file_->RowCount() > 0;
  if (!tree_ || tree_.type() != pugi::node_element || std::strcmp(tree_.name(), tag) != 0) return false;
  for (pugi::xml_node c = tree_.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}

size_t TableRoot::RowCount() const {
  if (file_) return file_->RowCount();
  size_t n = 0;
  for (pugi::xml_node c = tree_.first_child(); c; c = c.next_sibling()) n += c.type() == pugi::node_element;
  return n;
}
