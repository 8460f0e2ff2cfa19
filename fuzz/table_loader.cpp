// The XML table loader: read any bytes as a table file, with the flat reader
// and with the XML parser, and load them into tables of every column kind
// (and as an event script). What the flat reader takes must be a document the
// parser takes too, with the same rows and attributes, and load the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "config/AchievementConfig.h"
#include "config/AchievementGroupConfig.h"
#include "config/ConfigConfig.h"
#include "config/EvtConfig.h"
#include "config/GuidanceConfig.h"
#include "config/ItemConfig.h"
#include "config/MainAreaConfig.h"
#include "config/MercenaryConfig.h"
#include "config/PeopleTalkingConfig.h"
#include "config/SystemConfig.h"
#include "config/WeaponConfig.h"
#include "platform/log.h"

namespace {

template <class T>
void LoadBoth(const TableFile* file, pugi::xml_node tree) {
  T fromTree;
  T fromFile;
  bool treeLoaded = false, fileLoaded = false;
  std::string treeError, fileError;
  try {
    treeLoaded = fromTree.Load(tree);
  } catch (const ConfigError& e) {
    treeError = e.what();
  }
  if (!file) return;
  try {
    fileLoaded = fromFile.Load(TableRoot(*file));
  } catch (const ConfigError& e) {
    fileError = e.what();
  }
  if (treeLoaded != fileLoaded || treeError != fileError) std::abort();
}

// The same rows and attributes, in the same order.
void SameAsTree(const TableFile& file, pugi::xml_node root) {
  if (file.RootTag() != root.name()) std::abort();
  size_t i = 0;
  for (pugi::xml_node row = root.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element) continue;
    if (i >= file.RowCount()) std::abort();
    const auto attrs = file.Row(i++);
    size_t j = 0;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute(), ++j)
      if (j >= attrs.size() || attrs[j].Name() != a.name() || attrs[j].Value() != a.value()) std::abort();
    if (j != attrs.size()) std::abort();
  }
  if (i != file.RowCount()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TableFile file;
  const bool flat = file.Read(text);
  pugi::xml_document doc;
  try {
    SystemConfig::ParseXml(doc, text);
  } catch (const ConfigError&) {
    if (flat) std::abort();  // the flat reader took a text the parser refuses
    return 0;
  }
  const pugi::xml_node root = doc.document_element();
  if (flat) SameAsTree(file, root);
  const TableFile* both = flat ? &file : nullptr;
  LoadBoth<ConfigConfig>(both, root);
  LoadBoth<ItemConfig>(both, root);
  LoadBoth<WeaponConfig>(both, root);
  LoadBoth<MainAreaConfig>(both, root);
  LoadBoth<PeopleTalkingConfig>(both, root);
  LoadBoth<MercenaryConfig>(both, root);
  LoadBoth<GuidanceConfig>(both, root);
  LoadBoth<AchievementGroupConfig>(both, root);
  LoadBoth<AchievementConfig>(both, root);
  LoadBoth<EvtConfig>(nullptr, root);
  return 0;
}
