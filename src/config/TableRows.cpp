#include "config/TableRows.h"

#include <cstring>

#include "core/NumberText.h"

namespace {

bool SameName(const char* a, const char* b) {
  if (a == b) return true;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Plain decimal integers, the usual case, without a copy or a length scan;
// false for anything else (signs, spaces, long or odd texts), which the full
// parser then reads.
bool PlainInt32(const char* text, int32_t& out) {
  int64_t v = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (p - text >= 9) return false;
    v = v * 10 + (*p - '0');
  }
  if (*p || p == text) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Fibonacci hashing: ids that step by a constant still spread.
uint32_t Home(int32_t id, uint32_t mask) {
  return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

RowReader::Words::Column& RowReader::Words::ColumnOf(const char* attr) {
  // The same column name is usually the same literal, and the next one asked for.
  const size_t n = columns_.size();
  for (size_t i = 0, at = next_; i < n; ++i, at = at + 1 == n ? 0 : at + 1) {
    Column& c = columns_[at];
    if (c.attr == attr) {
      next_ = at + 1 == n ? 0 : at + 1;
      return c;
    }
  }
  for (Column& c : columns_)
    if (std::strcmp(c.attr, attr) == 0) return c;
  Column& column = columns_.emplace_back();
  column.attr = attr;
  next_ = 0;
  if (const Language::IdTexts* texts = Language::FindColumn(table_, attr); texts && !texts->empty()) {
    size_t size = 16;
    while (size < texts->size() * 2) size *= 2;
    column.slots.assign(size, {0, nullptr, 0});
    column.mask = static_cast<uint32_t>(size - 1);
    for (const auto& [id, text] : *texts) {
      uint32_t at = Home(id, column.mask);
      while (column.slots[at].data) at = (at + 1) & column.mask;
      column.slots[at] = {id, text.data(), text.size()};
    }
  }
  return column;
}

bool RowReader::Words::Find(const char* attr, int32_t id, std::string_view& text) {
  const Column& column = ColumnOf(attr);
  if (column.slots.empty()) return false;
  for (uint32_t at = Home(id, column.mask);; at = (at + 1) & column.mask) {
    const Slot& slot = column.slots[at];
    if (!slot.data) return false;
    if (slot.id == id) {
      text = std::string_view(slot.data, slot.size);
      return true;
    }
  }
}

void RowReader::Reset(pugi::xml_node row, size_t index) {
  row_ = row;
  index_ = index;
  next_ = 0;
  attrs_.clear();
  for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) attrs_.push_back({a.name(), a.value()});
}

const char* RowReader::Find(const char* name) {
  // Columns are usually written in the order they are read: start after the
  // last match, then wrap around.
  const size_t n = attrs_.size();
  for (size_t i = next_; i < n; ++i)
    if (SameName(attrs_[i].name, name)) {
      next_ = i + 1;
      return attrs_[i].value;
    }
  for (size_t i = 0; i < next_ && i < n; ++i)
    if (SameName(attrs_[i].name, name)) {
      next_ = i + 1;
      return attrs_[i].value;
    }
  return nullptr;
}

void RowReader::Fail(const char* name, std::string_view why) const {
  throw ConfigError(std::string(table_) + " row " + std::to_string(index_) + ": \"" + name + "\" " +
                    std::string(why));
}

const char* RowReader::Required(const char* name) {
  const char* value = Find(name);
  if (!value) Fail(name, "is missing");
  return value;
}

int32_t RowReader::Int(const char* name) {
  const char* text = Required(name);
  int32_t v = 0;
  if (!PlainInt32(text, v) && !numtext::TryParseInt32(text, v))
    Fail(name, std::string("= '") + text + "' is not an integer");
  return v;
}

float RowReader::Float(const char* name) {
  const char* text = Required(name);
  float v = 0;
  if (!numtext::TryParseFloat(text, v)) Fail(name, std::string("= '") + text + "' is not a number");
  return v;
}

double RowReader::Double(const char* name) {
  const char* text = Required(name);
  double v = 0;
  if (!numtext::TryParseDouble(text, v)) Fail(name, std::string("= '") + text + "' is not a number");
  return v;
}

uint8_t RowReader::Byte(const char* name) {
  const char* text = Required(name);
  uint8_t v = 0;
  if (!numtext::TryParseUInt8(text, v)) Fail(name, std::string("= '") + text + "' is not a byte (0 to 255)");
  return v;
}

std::optional<std::string> RowReader::Text(const char* name) {
  const char* value = Find(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

const char* RowReader::Raw(const char* name) { return Find(name); }

std::string RowReader::Word(const char* attr, int32_t id) {
  std::string_view text;
  return words_.Find(attr, id, text) ? std::string(text) : std::string();
}

bool HasRows(pugi::xml_node root, const char* rootTag) {
  if (!root || root.type() != pugi::node_element || std::strcmp(root.name(), rootTag) != 0) return false;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}
