#pragma once
// The localised text table: every text the player reads, from the language
// file "Config/Lan/TextLanEN" (UTF-8, one text per line, four TAB-separated
// fields: class name, attribute name, id, text).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Language {
 public:
  using IdTexts = std::unordered_map<int32_t, std::string>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using AttrTexts = std::unordered_map<std::string, IdTexts, Hash, std::equal_to<>>;
  using ClassTexts = std::unordered_map<std::string, AttrTexts, Hash, std::equal_to<>>;

  // The one instance; lookups are called on it.
  static Language Instance;
  // Every text read so far; never cleared while the process runs.
  static ClassTexts strings0;

  // The interface text `index`: class "TextConfig", attribute "English".
  std::string GetWord(int32_t index);
  // The text under the three keys, or the empty text when any is absent.
  // The first lookup reads the file.
  std::string GetWord(std::string_view className, std::string_view attrName, int32_t id);

  // Reads the language file and merges its lines into strings0: new texts are
  // added, changed ones replaced, and texts the file no longer has remain.
  static void ReadConfigFile();
  // The raw bytes of the language file `assetFile`; throws when it cannot be
  // loaded (after a warning line).
  static std::vector<uint8_t> LoadConfig(const std::string& assetFile);
  // Merges the lines of a language file's bytes into strings0. A line of four
  // fields whose id is not an integer is logged and skipped.
  static void MergeText(std::string_view bytes);

  // The texts of one table column (read first when nothing was read yet), or
  // null when the file has none. Table loads use it to look each column up once.
  static const IdTexts* FindColumn(std::string_view className, std::string_view attrName);
  // Whether the file has been read (or its read attempted) in this process.
  static bool HasRead() { return read_; }
  // Forgets every text and the read; for tests and tools only.
  static void Clear();

 private:
  static void EnsureRead();
  static bool read_;
};
