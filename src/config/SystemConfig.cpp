#include "config/SystemConfig.h"

#include "config/EvtConfig.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/log.h"

void SystemConfig::ParseXml(pugi::xml_document& doc, std::string_view bytes) {
  const pugi::xml_parse_result result =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result)
    throw ConfigError(std::string("XML error at offset ") + std::to_string(result.offset) + ": " +
                      result.description());
  int elements = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) ++elements;
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
      throw ConfigError("XML error: text outside the root element");
  }
  // The parser skips text before the first tag and after the last one; a
  // well-formed document has none.
  std::string_view t = bytes;
  if (t.size() >= 3 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  const bool utf16 = t.size() >= 2 && ((t[0] == '\xFF' && t[1] == '\xFE') || (t[0] == '\xFE' && t[1] == '\xFF'));
  const size_t first = t.find_first_not_of(" \t\r\n");
  const size_t last = t.find_last_not_of(" \t\r\n");
  if (!utf16 && first != std::string_view::npos && (t[first] != '<' || t[last] != '>'))
    throw ConfigError("XML error: text outside the root element");
  if (elements == 0) throw ConfigError("XML error: root element is missing");
  if (elements > 1) throw ConfigError("XML error: more than one root element");
}

namespace {

// Loads the text asset "Config/<assetFile>" and hands it to `parse`. A failure
// of either is logged as the registry's load error and raised again.
template <class F>
void ParseTableText(std::string_view assetFile, F&& parse) {
  // Named in a buffer kept for the next table: no string is built per load.
  // Nothing below reads a table, so one buffer serves.
  thread_local std::string path;
  path.assign(SystemConfig::CONFIGPATH).append("/").append(assetFile);
  try {
    ResourceManager* resources = Globals::MResourceManager.Get();
    if (!resources) throw ConfigError("no resource manager");
    std::shared_ptr<const eng::Asset> asset = resources->LoadText(path);
    if (!asset) throw ConfigError("resource " + path + " not found");
    if (!asset->IsText()) throw ConfigError(path + " is not a text asset");
    parse(std::move(asset));
  } catch (const std::exception& e) {
    eng::Log::Error("Load " + std::string(assetFile) + " error:" + e.what() + " in SystemConfig::LoadConfig(" + path +
                    ")");
    throw;
  }
}

}  // namespace

std::unique_ptr<pugi::xml_document> SystemConfig::LoadConfig(const std::string& assetFile) {
  auto doc = std::make_unique<pugi::xml_document>();
  if (GameDefine::Setting_IsDesinger) return doc;
  ParseTableText(assetFile, [&](std::shared_ptr<const eng::Asset> asset) { ParseXml(*doc, asset->Bytes()); });
  return doc;
}

TableSource SystemConfig::ReadTable(std::string_view assetFile, bool flatRows, TableFile& rows) {
  TableSource source;
  if (GameDefine::Setting_IsDesinger) return source;  // no root, as LoadConfig
  ParseTableText(assetFile, [&](std::shared_ptr<const eng::Asset> asset) {
    source.asset = std::move(asset);
    const std::string_view bytes = source.asset->Bytes();
    if (kTableScanner && flatRows && rows.Read(bytes)) {
      source.values = rows.TakeValues();
      source.flat = true;
      return;
    }
    // Anything else, a mistake included, is the XML parser's to read or report.
    source.tree = std::make_unique<pugi::xml_document>();
    ParseXml(*source.tree, bytes);
  });
  return source;
}

std::shared_ptr<EvtConfig> SystemConfig::GetConfig(const std::string& configName) {
  _configs.erase(EvtConfig::ClassName);
  AddConfig<EvtConfig>(configName);
  return std::static_pointer_cast<EvtConfig>(_configs.at(EvtConfig::ClassName));
}

std::vector<uint8_t> SystemConfig::StringToUTF8ByteArray(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  return std::vector<uint8_t>(text.begin(), text.end());
}
