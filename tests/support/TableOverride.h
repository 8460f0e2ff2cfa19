#pragma once
// Puts a table written by the test in place of the registered one, so a
// test can use rows the shipped sample pack does not carry without
// changing the pack other tests read.
#include <memory>
#include <string>

#include <pugixml.hpp>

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

}  // namespace mftest
