#include "config/Language.h"

#include <algorithm>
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
Language::ClassIndex Language::index_;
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

// The lines of a language file's bytes merged into strings0.
void MergeLines(std::string_view bytes) {
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    bytes.remove_prefix(3);
  size_t lineNo = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(at, end - at);
    at = end;
    // A line ends at CR LF, LF or CR.
    if (at < bytes.size()) at += (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ? 2 : 1;
    ++lineNo;
    std::string_view fields[4];
    size_t count = 0, start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      if (count < 4)
        fields[count] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      ++count;
      if (tab == std::string_view::npos || count > 4) break;
      start = tab + 1;
    }
    if (count != 4) continue;
    int32_t id = 0;
    if (!numtext::TryParseInt32(fields[2], id)) {
      eng::Log::Warning("ReadText Error line " + std::to_string(lineNo) + ": id '" + ValidUtf8(fields[2]) +
                        "' is not an integer; line skipped");
      continue;
    }
    Language::strings0[ValidUtf8(fields[0])][ValidUtf8(fields[1])][id] = ValidUtf8(fields[3]);
  }
}

}  // namespace

std::string Language::GetWord(int32_t index) { return GetWord("TextConfig", "English", index); }

std::string Language::GetWord(std::string_view className, std::string_view attrName, int32_t id) {
  const IdTexts* column = FindColumn(className, attrName);
  if (!column) return std::string();
  auto it = column->find(id);
  return it == column->end() ? std::string() : it->second;
}

const Language::IdTexts* Language::FindColumn(std::string_view className, std::string_view attrName) {
  EnsureRead();
  auto c = strings0.find(className);
  if (c == strings0.end()) return nullptr;
  auto a = c->second.find(attrName);
  return a == c->second.end() ? nullptr : &a->second;
}

const Language::Column* Language::FindIndex(std::string_view className, std::string_view attrName) {
  EnsureRead();
  auto c = index_.find(className);
  if (c == index_.end()) return nullptr;
  auto a = c->second.find(attrName);
  return a == c->second.end() ? nullptr : a->second.get();
}

void Language::Column::Build(const IdTexts& texts) {
  std::vector<std::pair<int32_t, const std::string*>> byId;
  byId.reserve(texts.size());
  size_t bytes = 0;
  for (const auto& [id, text] : texts) {
    byId.emplace_back(id, &text);
    bytes += text.size();
  }
  std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  entries_.clear();
  texts_.clear();
  direct_.clear();
  hashed_.clear();
  dense_ = false;
  base_ = mask_ = 0;
  // Positions are 32-bit; no language file comes near four billion texts.
  if (byId.empty() || byId.size() >= kNone) return;
  entries_.reserve(byId.size());
  texts_.reserve(bytes);
  for (const auto& [id, text] : byId) {
    texts_ += *text;
    entries_.push_back({id, texts_.size()});
  }

  size_t hashed = 16;
  while (hashed < entries_.size() * 2) hashed *= 2;
  // A direct array (four bytes a slot) costs no more than the open-addressed
  // table (eight) would.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(entries_.back().id) - entries_.front().id) + 1;
  if (span <= hashed * 2) {
    dense_ = true;
    base_ = static_cast<uint32_t>(entries_.front().id);
    direct_.assign(static_cast<size_t>(span), 0);
    for (uint32_t i = 0; i < entries_.size(); ++i) direct_[static_cast<uint32_t>(entries_[i].id) - base_] = i + 1;
    return;
  }
  hashed_.assign(hashed, Slot{0, 0});
  mask_ = static_cast<uint32_t>(hashed - 1);
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    uint32_t at = Home(entries_[i].id, mask_);
    while (hashed_[at].at) at = (at + 1) & mask_;
    hashed_[at] = {entries_[i].id, i + 1};
  }
}

uint32_t Language::Column::Position(int32_t id) const {
  if (dense_) {
    // Ids below the base wrap around past the end.
    const uint32_t at = static_cast<uint32_t>(id) - base_;
    return at < direct_.size() ? direct_[at] - 1 : kNone;  // 0 - 1 is kNone
  }
  if (hashed_.empty()) return kNone;
  for (uint32_t at = Home(id, mask_);; at = (at + 1) & mask_) {
    const Slot& slot = hashed_[at];
    if (!slot.at) return kNone;
    if (slot.id == id) return slot.at - 1;
  }
}

void Language::RebuildIndex() {
  ++generation_;
  ClassIndex index;
  for (const auto& [className, attrs] : strings0) {
    AttrIndex& columns = index[className];
    for (const auto& [attrName, texts] : attrs) {
      auto column = std::make_shared<Column>();
      column->Build(texts);
      columns[attrName] = std::move(column);
    }
  }
  index_ = std::move(index);
}

void Language::EnsureRead() {
  // The file is read once; an empty or unreadable file is not read again on
  // every lookup (the start-up update reads it again when it has new bundles).
  if (!read_) ReadConfigFile();
}

void Language::Clear() {
  strings0.clear();
  index_.clear();
  ++generation_;
  read_ = false;
}

std::vector<uint8_t> Language::LoadConfig(const std::string& assetFile) {
  try {
    std::string bytes;
    if (GameDefine::Setting_IsDesinger) {
      // Designers edit the file loose in the persistent folder.
      const std::string file = eng::Application::PersistentDataPath() + "/Config/Lan/" + assetFile + ".txt";
      if (!eng::Resources::ReadFile(file, bytes)) throw std::runtime_error("cannot read " + file);
    } else {
      ResourceManager* resources = Globals::MResourceManager.Get();
      if (!resources) throw std::runtime_error("no resource manager");
      auto asset = resources->Load("Config/Lan/" + assetFile);
      if (!asset) throw std::runtime_error("resource Config/Lan/" + assetFile + " not found");
      if (!asset->IsText()) throw std::runtime_error("Config/Lan/" + assetFile + " is not a text asset");
      bytes.assign(asset->Bytes());
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  } catch (const std::exception& e) {
    eng::Log::Warning("Load " + assetFile + " error:" + e.what() + " in Language::LoadConfig");
    throw;
  }
}

void Language::ReadConfigFile() {
  read_ = true;
  try {
    const std::vector<uint8_t> bytes = LoadConfig(kFile);
    MergeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("ReadText Error") + e.what());
  }
}

void Language::MergeText(std::string_view bytes) {
  // The index follows strings0 even when the merge stops half-way.
  try {
    MergeLines(bytes);
  } catch (...) {
    RebuildIndex();
    throw;
  }
  RebuildIndex();
}
