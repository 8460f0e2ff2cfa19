#include "config/TableRows.h"

#include <cstring>

#include "core/NumberText.h"

namespace {

// An attribute's name against a column name, without a length scan.
bool SameName(const TableAttr& a, const char* name) {
  for (uint32_t i = 0; i < a.nameSize; ++i)
    if (a.name[i] != name[i]) return false;  // also stops at the end of `name`
  return name[a.nameSize] == '\0';
}

// The same `n` bytes: column names are short, and a call to memcmp costs
// more than comparing them here eight at a time.
bool SameBytes(const char* a, const char* b, size_t n) {
  for (; n >= 8; n -= 8, a += 8, b += 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n > 0; --n)
    if (*a++ != *b++) return false;
  return true;
}

// Plain decimals ("-12.375"): at most 15 digits, so that the digits and the
// power of ten are exact doubles and one division rounds as the full parser
// does; false for anything else, which the full parser then reads.
bool PlainDouble(std::string_view text, double& out) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  p += negative;
  // At most 15 digits and a point; a number starts with a digit.
  const ptrdiff_t length = end - p;
  if (length > 16 || p == end || static_cast<unsigned char>(*p - '0') > 9) return false;
  int64_t digits = 0;
  while (p != end && static_cast<unsigned char>(*p - '0') <= 9) digits = digits * 10 + (*p++ - '0');
  ptrdiff_t fraction = 0;
  if (p != end) {
    if (*p != '.') return false;
    const char* const point = ++p;
    while (p != end && static_cast<unsigned char>(*p - '0') <= 9) digits = digits * 10 + (*p++ - '0');
    fraction = p - point;
    if (p != end || fraction == 0) return false;
  } else if (length > 15) {
    return false;
  }
  const double v = static_cast<double>(digits) / kPow10[fraction];
  out = negative ? -v : v;
  return true;
}

std::string Quoted(std::string_view text) { return "= '" + std::string(text) + "'"; }

}  // namespace

RowReader::Words::Column& RowReader::Words::Lookup(const char* attr) {
  // Columns found before a merge or a clear point at texts that are gone.
  if (generation_ != Language::Generation()) Forget();
  const size_t n = columns_.size();
  for (size_t i = 0, at = next_; i < n; ++i, at = at + 1 == n ? 0 : at + 1)
    if (columns_[at].attr == attr || std::strcmp(columns_[at].attr, attr) == 0) {
      next_ = at + 1 == n ? 0 : at + 1;
      return columns_[at];
    }
  const Language::Column* texts = Language::FindIndex(table_, attr);
  if (texts) keep_.Keep(texts->Shared());
  // The first lookup of all reads the file.
  if (generation_ != Language::Generation()) Forget();
  if (columns_.empty()) columns_.reserve(16);  // a table's localised columns, without regrowing
  columns_.push_back({attr, texts, 0});
  next_ = 0;
  return columns_.back();
}

void RowReader::Words::Forget() {
  columns_.clear();
  next_ = 0;
  generation_ = Language::Generation();
}

void RowReader::Reset(std::span<const TableAttr> attrs, size_t index) {
  attrs_ = attrs;
  index_ = index;
  next_ = 0;
  call_ = 0;
}

void RowReader::Reset(pugi::xml_node row, size_t index) {
  treeAttrs_.clear();
  for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    const char* value = a.value();
    treeAttrs_.push_back({name, value, static_cast<uint32_t>(std::strlen(name)),
                          static_cast<uint32_t>(std::strlen(value))});
  }
  Reset(treeAttrs_, index);
}

const TableAttr* RowReader::Search(const char* name, size_t call) {
  // Rows the slow scan read name their columns by addresses of their own:
  // the same name where the row before had it is this column too.
  if (call < seenCount_) {
    Seen& s = seen_[call];
    if (s.column == name && s.at < attrs_.size()) {
      const TableAttr& a = attrs_[s.at];
      if (a.nameSize == s.nameSize && SameBytes(a.name, name, s.nameSize)) {
        s.name = a.name;  // the quick scan's rows that follow hand out this address
        next_ = s.at + 1;
        return &a;
      }
    }
  }
  // Columns are usually written in the order they are read: start after the
  // last match, then wrap around.
  const TableAttr* found = nullptr;
  const size_t n = attrs_.size();
  for (size_t i = next_; i < n && !found; ++i)
    if (SameName(attrs_[i], name)) found = &attrs_[i];
  for (size_t i = 0; i < next_ && i < n && !found; ++i)
    if (SameName(attrs_[i], name)) found = &attrs_[i];
  const size_t at = found ? static_cast<size_t>(found - attrs_.data()) : n;
  if (found) next_ = at + 1;
  // Remembered for the next row; a row asking for many more columns than
  // the one before only keeps the first ones.
  if (call <= seenCount_ && call < kSeen) {
    seen_[call] = {name, found ? found->name : nullptr, found ? found->nameSize : UINT32_MAX,
                   static_cast<uint32_t>(at)};
    if (call == seenCount_) ++seenCount_;
  }
  return found;
}

void RowReader::Fail(const char* name, std::string_view why) const {
  throw ConfigError(std::string(table_) + " row " + std::to_string(index_) + ": \"" + name + "\" " +
                    std::string(why));
}

int32_t RowReader::ParseInt(const char* name, std::string_view text) const {
  int32_t v = 0;
  if (!numtext::TryParseInt32(text, v)) Fail(name, Quoted(text) + " is not an integer");
  return v;
}

bool RowReader::ReadFloat(std::string_view text, float& out) {
  if (double d = 0; PlainDouble(text, d)) {
    out = static_cast<float>(d);  // as the full parser narrows
    return true;
  }
  return numtext::TryParseFloat(text, out);
}

void RowReader::NotANumber(const char* name, std::string_view text) const {
  Fail(name, Quoted(text) + " is not a number");
}

double RowReader::Double(const char* name) {
  const std::string_view text = Required(name);
  double v = 0;
  if (PlainDouble(text, v)) return v;
  if (!numtext::TryParseDouble(text, v)) NotANumber(name, text);
  return v;
}

uint8_t RowReader::Byte(const char* name) {
  const std::string_view text = Required(name);
  uint8_t v = 0;
  if (!numtext::TryParseUInt8(text, v)) Fail(name, Quoted(text) + " is not a byte (0 to 255)");
  return v;
}

std::optional<std::string_view> RowReader::Raw(const char* name) {
  const TableAttr* a = Find(name);
  if (!a) return std::nullopt;
  return a->Value();
}

TableText RowReader::Word(const char* attr, int32_t id) {
  std::string_view text;
  return words_.Find(attr, id, text) ? TableText::View(text) : TableText();
}
