#include "config/TableRows.h"

#include <cstring>

#include "core/NumberText.h"

const std::string* RowReader::Words::Find(const char* attr, int32_t id) {
  const Language::IdTexts* column = nullptr;
  bool known = false;
  for (const auto& [name, texts] : columns_)
    if (name == attr || std::strcmp(name, attr) == 0) {
      column = texts;
      known = true;
      break;
    }
  if (!known) {
    column = Language::FindColumn(table_, attr);
    columns_.emplace_back(attr, column);
  }
  if (!column) return nullptr;
  auto it = column->find(id);
  return it == column->end() ? nullptr : &it->second;
}

pugi::xml_attribute RowReader::Find(const char* name) {
  // Columns are usually written in the order they are read: start after the
  // last match, then wrap around.
  for (pugi::xml_attribute a = next_; a; a = a.next_attribute())
    if (std::strcmp(a.name(), name) == 0) {
      next_ = a.next_attribute();
      return a;
    }
  for (pugi::xml_attribute a = row_.first_attribute(); a && a != next_; a = a.next_attribute())
    if (std::strcmp(a.name(), name) == 0) {
      next_ = a.next_attribute();
      return a;
    }
  return {};
}

void RowReader::Fail(const char* name, std::string_view why) const {
  throw ConfigError(std::string(table_) + " row " + std::to_string(index_) + ": \"" + name + "\" " +
                    std::string(why));
}

const char* RowReader::Required(const char* name) {
  pugi::xml_attribute a = Find(name);
  if (!a) Fail(name, "is missing");
  return a.value();
}

int32_t RowReader::Int(const char* name) {
  const char* text = Required(name);
  int32_t v = 0;
  if (!numtext::TryParseInt32(text, v)) Fail(name, std::string("= '") + text + "' is not an integer");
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
  pugi::xml_attribute a = Find(name);
  if (!a) return std::nullopt;
  return std::string(a.value());
}

const char* RowReader::Raw(const char* name) {
  pugi::xml_attribute a = Find(name);
  return a ? a.value() : nullptr;
}

std::string RowReader::Word(const char* attr, int32_t id) {
  const std::string* text = words_.Find(attr, id);
  return text ? *text : std::string();
}

bool HasRows(pugi::xml_node root, const char* rootTag) {
  if (!root || root.type() != pugi::node_element || std::strcmp(root.name(), rootTag) != 0) return false;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}
