// The language file reader: any bytes, merged in two parts as the start-up
// read and an update's re-read would, must give exactly the columns a plain
// reading of the lines gives: every column, every id with the text of its
// last line, nothing more, through the index that table loads walk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/Language.h"
#include "core/NumberText.h"
#include "platform/log.h"

namespace {

using Texts = std::map<std::string, std::map<std::string, std::map<int32_t, std::string>>>;

// Length of the longest start of `s` that can begin a well-formed UTF-8
// sequence, and whether it is a whole one (the well-formed byte sequences
// of the Unicode standard, table 3-7).
size_t Utf8Prefix(std::string_view s, bool& whole) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  whole = true;
  if (c < 0x80) return 1;
  unsigned char lo = 0x80, hi = 0xBF;
  size_t len = 0;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c == 0xE0) len = 3, lo = 0xA0;
  else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
  else if (c == 0xED) len = 3, hi = 0x9F;
  else if (c == 0xF0) len = 4, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) len = 4;
  else if (c == 0xF4) len = 4, hi = 0x8F;
  whole = false;
  if (len == 0) return 1;
  for (size_t i = 1; i < len; ++i) {
    if (i >= s.size()) return i;
    const unsigned char limitLo = i == 1 ? lo : 0x80, limitHi = i == 1 ? hi : 0xBF;
    if (b(i) < limitLo || b(i) > limitHi) return i;
  }
  whole = true;
  return len;
}

// What a reader shows: each broken piece as one U+FFFD.
std::string Shown(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    bool whole = false;
    const size_t n = Utf8Prefix(s, whole);
    out += whole ? std::string(s.substr(0, n)) : std::string("\xEF\xBF\xBD");
    s.remove_prefix(n);
  }
  return out;
}

// Lines end at CR LF, LF or CR; a line of four TAB-separated fields whose
// third is an integer holds a text; a byte-order mark may open the bytes.
void ReadLines(std::string_view bytes, Texts& into) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  while (!bytes.empty()) {
    const size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end);
    if (bytes.substr(0, 2) == "\r\n") bytes.remove_prefix(2);
    else if (!bytes.empty()) bytes.remove_prefix(1);
    std::vector<std::string_view> fields;
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    int32_t id = 0;
    if (fields.size() != 4 || !numtext::TryParseInt32(fields[2], id)) continue;
    into[Shown(fields[0])][Shown(fields[1])][id] = Shown(fields[3]);
  }
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte says where the second merge starts (anywhere, even inside
  // a line); both parts are read as they are.
  const size_t cut = size ? static_cast<size_t>(data[0]) * size / 255 : 0;
  Texts want;
  ReadLines(bytes.substr(0, cut), want);
  ReadLines(bytes.substr(cut), want);

  Language::strings0.clear();
  Language::MergeText(bytes.substr(0, cut));
  Language::MergeText(bytes.substr(cut));

  size_t columns = 0;
  for (const auto& [cls, attrs] : Language::strings0) {
    Check(want.contains(cls));
    columns += attrs.size();
  }
  size_t wanted = 0;
  for (const auto& [cls, attrs] : want) {
    Check(Language::strings0.contains(cls));
    for (const auto& [attr, texts] : attrs) {
      ++wanted;
      const Language::Column* column = Language::FindIndex(cls, attr);
      Check(column && column->Count() == texts.size());
      // In id order, one entry per id.
      auto next = texts.begin();
      for (const auto& [id, text] : *column) {
        Check(next != texts.end() && next->first == id && next->second == text);
        ++next;
      }
      uint32_t cursor = 0;
      for (const auto& [id, text] : texts) {
        std::string_view found;
        Check(column->Find(id, found, cursor) && found == text);
        Check(Language::Instance.GetWord(cls, attr, id) == text);
        // The ids next to it are there only when a line gave them.
        for (const int64_t near : {static_cast<int64_t>(id) - 1, static_cast<int64_t>(id) + 1}) {
          if (near < INT32_MIN || near > INT32_MAX) continue;
          const auto other = texts.find(static_cast<int32_t>(near));
          std::string_view none;
          uint32_t fresh = 0;
          const bool there = column->Find(static_cast<int32_t>(near), none, fresh);
          Check(there == (other != texts.end()) && (!there || none == other->second));
        }
      }
    }
  }
  Check(columns == wanted);
  return 0;
}
