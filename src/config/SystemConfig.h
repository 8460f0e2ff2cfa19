#pragma once
// The table registry: every table that has been requested, keyed by its class
// name, loaded on its first request and kept for the life of the registry.
#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// The registered tables by class name. A registry holds a few dozen tables
// and asks for each by a literal: one vector scanned by length first costs
// less than a tree, makes no node per table and keeps its storage when
// cleared. Iteration order is that of registration (with erased entries
// filled by the last one).
class TableMap {
 public:
  using value_type = std::pair<std::string, std::shared_ptr<ConfigBase>>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  iterator find(std::string_view name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first.size() == name.size() && it->first == name) return it;
    return entries_.end();
  }
  const_iterator find(std::string_view name) const { return const_cast<TableMap*>(this)->find(name); }
  bool contains(std::string_view name) const { return find(name) != end(); }
  size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }
  // Raises std::out_of_range when `name` is not registered.
  const std::shared_ptr<ConfigBase>& at(std::string_view name) const {
    const auto it = find(name);
    if (it == end()) throw std::out_of_range("no table " + std::string(name));
    return it->second;
  }
  // Registers `table` under `name`, in place of the one there.
  void insert_or_assign(std::string name, std::shared_ptr<ConfigBase> table) {
    if (auto it = find(name); it != end()) {
      it->second = std::move(table);
      return;
    }
    entries_.emplace_back(std::move(name), std::move(table));
  }
  // Registers `table` under a name known not to be registered.
  void push_back(std::string_view name, std::shared_ptr<ConfigBase> table) {
    entries_.emplace_back(std::string(name), std::move(table));
  }
  size_t erase(std::string_view name) {
    const auto it = find(name);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  void erase(iterator it) {
    if (it + 1 != entries_.end()) *it = std::move(entries_.back());
    entries_.pop_back();
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::vector<value_type> entries_;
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
    if (auto it = _configs.find(T::ClassName); it != _configs.end()) return static_cast<T*>(it->second.get());
    if (!AddConfig<T>(T::ClassName)) return nullptr;
    // Found again: a table the load requested may have moved the entries.
    return static_cast<T*>(_configs.find(T::ClassName)->second.get());
  }

  // Registers a new, empty T under its class name before anything is read,
  // then reads `assetFile` and loads it. False when T is already registered.
  template <class T>
  bool AddConfig(std::string_view assetFile) {
    if (_configs.contains(T::ClassName)) return false;
    auto table = std::make_shared<T>();
    T& loading = *table;
    _configs.push_back(T::ClassName, std::move(table));
    return LoadTable(loading, assetFile);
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

  TableMap _configs;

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
