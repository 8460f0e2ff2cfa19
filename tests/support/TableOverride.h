#pragma once
// Puts a table written by the test in place of the registered one, so a
// test can use rows the shipped sample pack does not carry without
// changing the pack other tests read.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "config/ConfigConfig.h"
#include "config/DataTableManager.h"
#include "config/SystemConfig.h"

namespace mftest {

template <class T>
T* OverrideTable(DataTableManager* tables, const std::string& xml) {
  pugi::xml_document doc;
  SystemConfig::ParseXml(doc, xml);
  auto table = std::make_shared<T>();
  table->Load(doc.document_element());
  tables->_mSystemConfig._configs.insert_or_assign(std::string(T::ClassName), table);
  return table.get();
}

// Lays the tuning rows of `xml` (an "Items" table) over the shipped tuning
// table and makes the result the one the manager reads, so a test sets the
// parameters it is about and every other one the code asks for keeps its
// shipped value (a missing one is an error line).
inline ConfigConfig* OverrideTuning(DataTableManager* tables, const std::string& xml) {
  pugi::xml_document shipped;
  shipped.load_file((std::string(MF_ASSETS_DIR) + "/Config/ConfigConfig.xml").c_str());
  pugi::xml_document own;
  SystemConfig::ParseXml(own, xml);
  pugi::xml_node root = shipped.document_element();
  for (pugi::xml_node row : own.document_element().children()) root.append_copy(row);  // a later row wins
  auto table = std::make_shared<ConfigConfig>();
  table->Load(root);
  tables->_mSystemConfig._configs.insert_or_assign(std::string(ConfigConfig::ClassName), table);
  tables->configData = table.get();
  return table.get();
}

}  // namespace mftest
