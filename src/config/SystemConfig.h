#pragma once
// The table registry: every table that has been requested, keyed by its class
// name, loaded on its first request and kept for the life of the registry.
#include <any>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "config/ConfigBase.h"

class EvtConfig;
namespace eng {
class Asset;
}

// A table file read for loading: by the flat reader when the table reads
// rows of attributes only and the text has the plain form, else parsed as a
// tree. What a loaded table keeps, as its texts point into it; the flat rows
// themselves are the reader's, used again for the next file.
struct TableSource {
  std::shared_ptr<const eng::Asset> asset;  // holds the text the flat rows point into
  TableValues values;                       // flat values that needed converting
  bool flat = false;
  std::unique_ptr<pugi::xml_document> tree;

  // The root to load from; `rows` is the reader the file was read with, and
  // must stay unchanged while the root is used.
  TableRoot Root(const TableFile& rows) const {
    if (flat) return TableRoot(rows);
    return TableRoot(tree ? tree->document_element() : pugi::xml_node());
  }
  // What a table keeps of this source. Flat rows with no converted value
  // point into the file alone, so the asset is kept as it is, without a
  // block of its own; a tree stays where it is, so a root taken before
  // stays valid.
  std::shared_ptr<const void> Kept() && {
    if (flat && values.empty()) return std::move(asset);
    return std::make_shared<const TableSource>(std::move(*this));
  }
};

class SystemModule {
 public:
  virtual ~SystemModule() = default;
  virtual bool Initialize() = 0;
  virtual void Dispose() = 0;
  virtual void Start(const std::any& startInfo) = 0;
  virtual void Update() = 0;
  virtual void OnGUI() = 0;
};

class SystemConfig : public SystemModule {
 public:
  static constexpr const char* CONFIGPATH = "Config";

  bool Initialize() override { return true; }
  void Dispose() override {}
  void Start(const std::any&) override {}
  void Update() override {}
  void OnGUI() override {}

  // The table of class T, loaded on first request. Null only from the request
  // that loaded it when its Load returned false (wrong root, no rows); a
  // ConfigError from reading or loading reaches the caller. Either way the
  // table stays registered and later requests return it without reading.
  template <class T>
  T* GetConfig() {
    // One walk of the map finds the table or the place to register it.
    const std::string_view name = T::ClassName;
    auto it = _configs.lower_bound(name);
    if (it == _configs.end() || it->first != name) {
      it = _configs.emplace_hint(it, T::ClassName, std::make_shared<T>());
      if (!LoadTable(static_cast<T&>(*it->second), T::ClassName)) return nullptr;
    }
    return static_cast<T*>(it->second.get());
  }

  // Registers a new, empty T under its class name before anything is read,
  // then reads `assetFile` and loads it. False when T is already registered.
  template <class T>
  bool AddConfig(std::string_view assetFile) {
    const std::string_view name = T::ClassName;
    auto it = _configs.lower_bound(name);
    if (it != _configs.end() && it->first == name) return false;
    it = _configs.emplace_hint(it, T::ClassName, std::make_shared<T>());
    return LoadTable(static_cast<T&>(*it->second), assetFile);
  }

  // Reads and parses "Config/" + assetFile through the resource manager. The
  // document's root element is what the table loads from. Designer mode reads
  // nothing and yields a document without a root. A missing resource, one
  // that is not text, or text that is not well-formed XML is logged and
  // raised as ConfigError.
  std::unique_ptr<pugi::xml_document> LoadConfig(const std::string& assetFile);
  // Reads "Config/" + assetFile as LoadConfig does, with the same errors;
  // `flatRows` lets the flat reader take a file in the plain form, into
  // `rows`.
  TableSource ReadTable(std::string_view assetFile, bool flatRows, TableFile& rows);

  // Loads the random-event script `configName` (a path below "Config") as the
  // one registered event script, dropping the previous one. Every call reads
  // the file again and yields a new object.
  std::shared_ptr<EvtConfig> GetConfig(const std::string& configName);

  // The UTF-8 bytes of a text, without a byte-order mark.
  static std::vector<uint8_t> StringToUTF8ByteArray(std::string_view text);

  // Parses XML text into `doc`; ConfigError when it is not one well-formed
  // document with a root element.
  static void ParseXml(pugi::xml_document& doc, std::string_view bytes);

  std::map<std::string, std::shared_ptr<ConfigBase>, std::less<>> _configs;

 private:
  // Reads `assetFile` into `table`, which is registered already.
  template <class T>
  bool LoadTable(T& table, std::string_view assetFile) {
    // The rows' storage is lent for this load and comes back for the next
    // (grown once to the largest table, not allocated anew per table); a
    // load that requests another table meanwhile reads that one apart.
    struct Lent {
      SystemConfig& owner;
      TableFile rows = std::move(owner.rows_);
      ~Lent() { owner.rows_ = std::move(rows); }
    } lent{*this};
    TableSource source = ReadTable(assetFile, T::kFlatRows, lent.rows);
    const TableRoot root = source.Root(lent.rows);
    // The table keeps the source its texts point into.
    return table.Load(root.Owned(std::move(source).Kept()));
  }

  TableFile rows_;  // the flat reader's rows, between loads
};
