#include "ui/framework/ScreenRegistry.h"

#include <map>

namespace screens {
namespace {

// Function-local, so a registrar running early in static initialisation
// still finds it constructed.
std::map<std::string, AddLogic, std::less<>>& Table() {
  static std::map<std::string, AddLogic, std::less<>> table;
  return table;
}

}  // namespace

void Register(std::string_view className, AddLogic add) { Table()[std::string(className)] = add; }

void Unregister(std::string_view className) {
  auto it = Table().find(className);
  if (it != Table().end()) Table().erase(it);
}

AddLogic Find(std::string_view className) {
  auto it = Table().find(className);
  return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const auto& [name, add] : Table()) out.push_back(name);
  return out;
}

}  // namespace screens
