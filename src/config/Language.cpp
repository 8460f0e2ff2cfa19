#include "config/Language.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/ResourceManager.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/resources.h"

Language Language::Instance;
Language::ClassTexts Language::strings0;
bool Language::read_ = false;
uint64_t Language::generation_ = 0;

namespace {

constexpr const char* kFile = "TextLanEN";

// Appends the UTF-8 of a code point.
void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, as a
// UTF-8 decoder shows it; well-formed text is returned unchanged.
std::string ValidUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  while (i < in.size()) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    int len = 0;
    uint32_t cp = 0, min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07, min = 0x10000;
    }
    int got = 1;
    bool ok = len > 0;
    while (ok && got < len) {
      if (i + static_cast<size_t>(got) >= in.size() || (p[i + got] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i + got] & 0x3F);
      ++got;
      // Reject overlong forms, surrogates and code points past U+10FFFF as
      // early as the second byte tells.
      if (got == 2 && len >= 3) {
        const uint32_t top = cp << (6 * (len - 2));
        if (top < min || (top >= 0xD800 && top <= 0xDFFF) || top > 0x10FFFF) {
          ok = false;
          got = 1;
          break;
        }
      }
    }
    if (ok && (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
    if (ok) {
      out.append(in.substr(i, static_cast<size_t>(len)));
      i += static_cast<size_t>(len);
    } else {
      PutUtf8(out, 0xFFFD);
      i += static_cast<size_t>(got > 0 ? got : 1);
    }
  }
  return out;
}

bool Ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// How the line scan sees a byte.
enum : uint8_t { kPlain, kTab, kEnd, kHigh };
constexpr std::array<uint8_t, 256> kKind = [] {
  std::array<uint8_t, 256> t{};
  t['\t'] = kTab;
  t['\r'] = t['\n'] = kEnd;
  for (int c = 0x80; c < 0x100; ++c) t[c] = kHigh;
  return t;
}();

// Plain decimal ids of up to nine digits, the usual case; anything else
// (signs, spaces, long ids) goes to the full parser.
bool ParseId(std::string_view text, int32_t& out) {
  if (!text.empty() && text.size() <= 9) {
    int32_t v = 0;
    bool plain = true;
    for (char c : text) {
      if (c < '0' || c > '9') {
        plain = false;
        break;
      }
      v = v * 10 + (c - '0');
    }
    if (plain) {
      out = v;
      return true;
    }
  }
  return numtext::TryParseInt32(text, out);
}

}  // namespace

// A pass per 11 bits of the id's offset from the smallest (a column's ids
// usually span a few thousand, one or two passes), each keeping the order of
// equal digits. Linear in the count, unlike a comparison sort.
void Language::Column::Layout::SortById() {
  constexpr uint32_t kBits = 11, kDigits = 1u << kBits;
  int32_t lo = entries.front().id, hi = lo;
  for (const Entry& e : entries) {
    lo = std::min(lo, e.id);
    hi = std::max(hi, e.id);
  }
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
  const auto key = [lo](const Entry& e) { return static_cast<uint32_t>(static_cast<int64_t>(e.id) - lo); };
  std::vector<Entry> other(entries.size());
  for (uint32_t shift = 0; shift < 32 && (span >> shift) != 0; shift += kBits) {
    std::array<uint32_t, kDigits> count{};
    for (const Entry& e : entries) ++count[(key(e) >> shift) & (kDigits - 1)];
    uint32_t at = 0;
    for (uint32_t& c : count) at += std::exchange(c, at);
    for (const Entry& e : entries) other[count[(key(e) >> shift) & (kDigits - 1)]++] = e;
    entries.swap(other);
  }
}

uint32_t Language::Column::Layout::Position(int32_t id) const {
  if (dense) {
    // Ids below the base wrap around past the end.
    const uint32_t at = static_cast<uint32_t>(id) - base;
    return at < direct.size() ? direct[at] - 1 : kNone;  // 0 - 1 is kNone
  }
  if (hashed.empty()) return kNone;
  for (uint32_t at = Home(id, mask);; at = (at + 1) & mask) {
    const Slot& slot = hashed[at];
    if (!slot.at) return kNone;
    if (slot.id == id) return slot.at - 1;
  }
}

void Language::Column::Layout::Build() {
  // By id, keeping the file order of equal ids, then the last of each id.
  const auto byId = [](const Entry& a, const Entry& b) { return a.id < b.id; };
  if (!std::is_sorted(entries.begin(), entries.end(), byId)) {
    if (entries.size() <= 32) std::stable_sort(entries.begin(), entries.end(), byId);
    else SortById();
  }
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (kept && entries[kept - 1].id == entries[i].id) entries[kept - 1] = entries[i];
    else entries[kept++] = entries[i];
  }
  entries.resize(kept);

  direct.clear();
  hashed.clear();
  dense = false;
  base = mask = 0;
  if (entries.empty()) return;
  size_t size = 16;
  while (size < entries.size() * 2) size *= 2;
  // A direct array (four bytes a slot) costs no more than the open-addressed
  // table (eight) would.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(entries.back().id) - entries.front().id) + 1;
  if (span <= size * 2) {
    dense = true;
    base = static_cast<uint32_t>(entries.front().id);
    direct.assign(static_cast<size_t>(span), 0);
    for (uint32_t i = 0; i < entries.size(); ++i) direct[static_cast<uint32_t>(entries[i].id) - base] = i + 1;
    return;
  }
  hashed.assign(size, Slot{0, 0});
  mask = static_cast<uint32_t>(size - 1);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    uint32_t at = Home(entries[i].id, mask);
    while (hashed[at].at) at = (at + 1) & mask;
    hashed[at] = {entries[i].id, i + 1};
  }
}

std::string Language::GetWord(int32_t index) { return GetWord("TextConfig", "English", index); }

std::string Language::GetWord(std::string_view className, std::string_view attrName, int32_t id) {
  const Column* column = FindIndex(className, attrName);
  std::string_view text;
  return column && column->Find(id, text) ? std::string(text) : std::string();
}

const Language::Column* Language::FindIndex(std::string_view className, std::string_view attrName) {
  EnsureRead();
  auto c = strings0.find(className);
  if (c == strings0.end()) return nullptr;
  auto a = c->second.find(attrName);
  return a == c->second.end() ? nullptr : &a->second;
}

void Language::Merge(std::shared_ptr<const void> owner, std::string_view bytes) {
  ++generation_;
  // The lines of each column this merge touches, in file order.
  struct Pending {
    Column* column;
    std::vector<Column::Entry> added;
  };
  std::deque<Pending> pending;
  std::unordered_map<const Column*, Pending*> byColumn;
  // The columns of the last lines, by their fields as written: lines of a
  // few columns usually alternate.
  struct Recent {
    std::string_view className, attrName;
    Pending* pending;
  };
  std::array<Recent, 4> recent{};
  // Texts that are not well-formed UTF-8, as shown instead.
  std::shared_ptr<std::deque<std::string>> repaired;

  const auto pendingFor = [&](std::string_view className, std::string_view attrName, bool ascii) -> Pending* {
    for (size_t i = 0; i < recent.size(); ++i) {
      const Recent r = recent[i];
      if (r.pending && r.className == className && r.attrName == attrName) {
        std::move_backward(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                           recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        recent[0] = r;
        return r.pending;
      }
    }
    const std::string cls = ascii ? std::string(className) : ValidUtf8(className);
    const std::string attr = ascii ? std::string(attrName) : ValidUtf8(attrName);
    auto c = strings0.find(cls);
    if (c == strings0.end()) c = strings0.emplace(cls, AttrTexts()).first;
    auto a = c->second.find(attr);
    if (a == c->second.end()) a = c->second.emplace(attr, Column()).first;
    Pending*& p = byColumn[&a->second];
    if (!p) p = &pending.emplace_back(Pending{&a->second, {}});
    std::move_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = {className, attrName, p};
    return p;
  };

  // Lays every touched column out afresh: its earlier texts, then this
  // merge's, the later of one id winning.
  const auto apply = [&] {
    for (Pending& p : pending) {
      auto layout = std::make_shared<Column::Layout>();
      if (const Column::Layout* old = p.column->layout_.get()) {
        layout->entries.reserve(old->entries.size() + p.added.size());
        layout->entries = old->entries;
        layout->entries.insert(layout->entries.end(), p.added.begin(), p.added.end());
        layout->sources = old->sources;
      } else {
        layout->entries = std::move(p.added);
      }
      layout->sources.push_back(owner);
      if (repaired) layout->sources.push_back(repaired);
      layout->Build();
      p.column->layout_ = std::move(layout);
    }
  };

  try {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    if (bytes.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    size_t lineNo = 0;
    while (p < end) {
      // One line: where its TABs are, and whether any byte is not ASCII.
      const char* const start = p;
      const char* tabs[3];
      size_t count = 0;
      bool high = false;
      for (; p < end; ++p) {
        const uint8_t kind = kKind[static_cast<unsigned char>(*p)];
        if (kind == kPlain) continue;
        if (kind == kEnd) break;
        if (kind == kHigh) {
          high = true;
        } else {
          if (count < 3) tabs[count] = p;
          ++count;
        }
      }
      const char* const lineEnd = p;
      // A line ends at CR LF, LF or CR.
      if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
      ++lineNo;
      if (count != 3) continue;  // not four fields
      const std::string_view className(start, static_cast<size_t>(tabs[0] - start));
      const std::string_view attrName(tabs[0] + 1, static_cast<size_t>(tabs[1] - tabs[0] - 1));
      const std::string_view idText(tabs[1] + 1, static_cast<size_t>(tabs[2] - tabs[1] - 1));
      std::string_view text(tabs[2] + 1, static_cast<size_t>(lineEnd - tabs[2] - 1));
      int32_t id = 0;
      if (!ParseId(idText, id)) {
        eng::Log::Warning("ReadText Error line " + std::to_string(lineNo) + ": id '" + ValidUtf8(idText) +
                          "' is not an integer; line skipped");
        continue;
      }
      const bool asciiNames = !high || (Ascii(className) && Ascii(attrName));
      if (high && !Ascii(text)) {
        std::string shown = ValidUtf8(text);
        if (shown != text) {
          if (!repaired) repaired = std::make_shared<std::deque<std::string>>();
          text = repaired->emplace_back(std::move(shown));
        }
      }
      pendingFor(className, attrName, asciiNames)
          ->added.push_back({id, static_cast<uint32_t>(text.size()), text.data()});
    }
  } catch (...) {
    // The lines read before the failure stay.
    apply();
    throw;
  }
  apply();
}

void Language::EnsureRead() {
  // The file is read once; an empty or unreadable file is not read again on
  // every lookup (the start-up update reads it again when it has new bundles).
  if (!read_) ReadConfigFile();
}

void Language::Clear() {
  strings0.clear();
  ++generation_;
  read_ = false;
}

namespace {

// The language file `assetFile` and what holds its bytes; throws when it
// cannot be loaded (after a warning line).
std::pair<std::shared_ptr<const void>, std::string_view> LoadFile(const std::string& assetFile) {
  try {
    if (GameDefine::Setting_IsDesinger) {
      // Designers edit the file loose in the persistent folder.
      const std::string file = eng::Application::PersistentDataPath() + "/Config/Lan/" + assetFile + ".txt";
      auto bytes = std::make_shared<std::string>();
      if (!eng::Resources::ReadFile(file, *bytes)) throw std::runtime_error("cannot read " + file);
      const std::string_view view = *bytes;
      return {std::move(bytes), view};
    }
    ResourceManager* resources = Globals::MResourceManager.Get();
    if (!resources) throw std::runtime_error("no resource manager");
    std::shared_ptr<const eng::Asset> asset = resources->Load("Config/Lan/" + assetFile);
    if (!asset) throw std::runtime_error("resource Config/Lan/" + assetFile + " not found");
    if (!asset->IsText()) throw std::runtime_error("Config/Lan/" + assetFile + " is not a text asset");
    const std::string_view view = asset->Bytes();
    return {std::move(asset), view};
  } catch (const std::exception& e) {
    eng::Log::Warning("Load " + assetFile + " error:" + e.what() + " in Language::LoadConfig");
    throw;
  }
}

}  // namespace

std::vector<uint8_t> Language::LoadConfig(const std::string& assetFile) {
  const auto [owner, bytes] = LoadFile(assetFile);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void Language::ReadConfigFile() {
  read_ = true;
  try {
    // The columns view the file's bytes where they were read.
    auto [owner, bytes] = LoadFile(kFile);
    Merge(std::move(owner), bytes);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("ReadText Error") + e.what());
  }
}

void Language::MergeText(std::string_view bytes) {
  auto copy = std::make_shared<std::string>(bytes);
  const std::string_view view = *copy;
  Merge(std::move(copy), view);
}
