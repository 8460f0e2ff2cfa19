#include "config/TableFile.h"

#include <array>
#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Plain ASCII names only; other names are left to the parser.
constexpr std::array<bool, 256> NameTable(bool first) {
  std::array<bool, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  t['_'] = t[':'] = true;
  if (!first) {
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    t['-'] = t['.'] = true;
  }
  return t;
}
constexpr std::array<bool, 256> kNameStart = NameTable(true);
constexpr std::array<bool, 256> kNameChar = NameTable(false);

// Characters that end the quick scan of a value: the quotes, references,
// white space the parser turns into spaces, and what the reader leaves to it.
constexpr std::array<bool, 256> StopTable() {
  std::array<bool, 256> t{};
  for (unsigned char c : {'"', '\'', '&', '<', '\t', '\r', '\n', '\0'}) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kValueStop = StopTable();

unsigned char U(char c) { return static_cast<unsigned char>(c); }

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
class TableFile::Scanner {
 public:
  Scanner(const std::string& text, TableFile& file)
      : begin_(text.data()), end_(text.data() + text.size()), file_(file) {}

  bool Document() {
    const char* p = begin_;
    bool bom = false;
    if (end_ - p >= 3 && U(p[0]) == 0xEF && U(p[1]) == 0xBB && U(p[2]) == 0xBF) {
      p += 3;
      bom = true;
    }
    if (end_ - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && IsSpace(p[5]) && !(p = Declaration(p, bom)))
      return false;
    p = SkipSpace(p);
    if (*p != '<') return false;
    std::string_view root;
    if (!(p = Name(p + 1, root))) return false;
    file_.root_ = root;
    bool empty = false;
    if (!(p = Attributes(p, empty, false))) return false;
    if (!empty) {
      for (;;) {
        p = SkipSpace(p);
        if (*p != '<') return false;  // text inside the root, or the end
        ++p;
        if (*p == '/') {
          std::string_view closing;
          if (!(p = Name(p + 1, closing)) || closing != root || *p != '>') return false;
          ++p;
          break;
        }
        std::string_view tag;
        if (!(p = Name(p, tag))) return false;
        file_.rows_.push_back(static_cast<uint32_t>(file_.attrs_.size()));
        bool rowEmpty = false;
        if (!(p = Attributes(p, rowEmpty, true))) return false;
        if (!rowEmpty) {
          // Only blank content: the parser keeps no node for it.
          p = SkipSpace(p);
          std::string_view closing;
          if (p[0] != '<' || p[1] != '/' || !(p = Name(p + 2, closing)) || closing != tag || *p != '>') return false;
          ++p;
        }
      }
    }
    file_.rows_.push_back(static_cast<uint32_t>(file_.attrs_.size()));
    return SkipSpace(p) == end_;
  }

 private:
  static const char* SkipSpace(const char* p) {
    while (IsSpace(*p)) ++p;
    return p;
  }
  // Past the name at `p`, or null when there is none.
  static const char* Name(const char* p, std::string_view& out) {
    if (!kNameStart[U(*p)]) return nullptr;
    const char* start = p++;
    while (kNameChar[U(*p)]) ++p;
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

  // Past the attributes and the ">" (empty = false) or "/>" (empty = true)
  // that ends them; null when they are not in the plain form.
  const char* Attributes(const char* p, bool& empty, bool store) {
    for (;;) {
      const char* before = p;
      p = SkipSpace(p);
      if (*p == '/') {
        empty = true;
        return p[1] == '>' ? p + 2 : nullptr;
      }
      if (*p == '>') {
        empty = false;
        return p + 1;
      }
      if (p == before) return nullptr;  // attributes run together, or the end
      std::string_view name, value;
      if (!(p = Name(p, name)) || *p != '=' || (p[1] != '"' && p[1] != '\'')) return nullptr;
      const char quote = p[1];
      if (!(p = Value(p + 2, quote, value))) return nullptr;
      if (store) {
        TableAttr& a = file_.attrs_.emplace_back();
        a.name = name.data();
        a.value = value.data();
        a.nameSize = static_cast<uint32_t>(name.size());
        a.valueSize = static_cast<uint32_t>(value.size());
      }
    }
  }

  // Past the closing quote of the value at `p`.
  const char* Value(const char* p, char quote, std::string_view& value) {
    const char* start = p;
    while (!kValueStop[U(*p)]) ++p;
    if (*p == quote) {
      value = std::string_view(start, static_cast<size_t>(p - start));
      return p + 1;
    }
    // The slow form: white space becomes a space ("\r\n" one space), the
    // five named references their character.
    std::string& out = file_.decoded_.emplace_back(start, p);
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
};

void TableFile::Clear() {
  root_ = {};
  attrs_.clear();
  rows_.clear();
  decoded_.clear();
}

bool TableFile::Read(const std::string& text) {
  Clear();
  // An attribute takes at least a dozen bytes of text, a row some dozens:
  // reserve about the end size so that large tables do not copy while growing.
  attrs_.reserve(text.size() / 12);
  rows_.reserve(text.size() / 64);
  if (Scanner(text, *this).Document()) return true;
  Clear();
  return false;
}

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
