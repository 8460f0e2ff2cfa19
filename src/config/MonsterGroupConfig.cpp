/*
 * Parses spawn texts into timed entries, each with a lane and a list of weighted zombies. Load
 * reads a row, keeps its raw text and passes a view of it to FormatMonsterList, which cuts it at
 * "|" and then cuts each entry's bracketed part at "_". A malformed entry raises ConfigError
 * through Bad, and Load turns that into a failure of the "Spawn" attribute.
 */
#include "config/MonsterGroupConfig.h"

#include "config/TableRows.h"
#include "core/NumberText.h"

namespace {

// Does not return, so the parser can use a position or number right after its check.
[[noreturn]] void Bad(std::string_view entry, const std::string& why) {
  throw ConfigError("spawn entry '" + std::string(entry) + "' " + why);
}

}  // namespace

// Example: "10_(101:5_102:3)_2" gives Time 10, Path 2 and two zombies, 101 with weight 5 and 102
// with weight 3. Entries parsed before a malformed one stay in the row's SpawnList.
void MonsterGroupConfig::FormatMonsterList(MonsterGroupObject& row, std::string_view text) {
  if (text.empty()) return;
  std::string_view rest = text;
  size_t entries = 1;
  for (char c : rest) entries += c == '|';
  row.SpawnList.reserve(row.SpawnList.size() + entries);
  for (;;) {
    const size_t bar = rest.find('|');
    // Without a further "|" the length is npos and substr takes all that is left. A trailing "|"
    // leaves an empty entry, which is rejected for having no "_".
    const std::string_view entry = rest.substr(0, bar);
    MonsterGroupObject::Spawn spawn;

    const size_t first = entry.find('_');
    if (first == std::string_view::npos) Bad(entry, "has no '_'");
    if (!RowReader::ReadInt(entry.substr(0, first), spawn.Time)) Bad(entry, "has no numeric time");
    // The lane is the one character after the last "_": "_34" reads lane 3.
    const size_t last = entry.rfind('_');
    if (last + 1 >= entry.size() || !RowReader::ReadInt(entry.substr(last + 1, 1), spawn.Path))
      Bad(entry, "has no numeric lane");

    // The brackets are searched for separately because the "_" between zombies is the same
    // character that ends the time and starts the lane. Empty brackets still yield one empty pick,
    // which fails for lack of a colon.
    const size_t open = entry.find('(');
    const size_t close = entry.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
      Bad(entry, "has no '(' ... ')'");
    std::string_view picks = entry.substr(open + 1, close - open - 1);
    size_t count = 1;
    for (char c : picks) count += c == '_';
    spawn.MonsterList.reserve(count);
    for (;;) {
      const size_t sep = picks.find('_');
      const std::string_view pick = picks.substr(0, sep);
      const size_t colon = pick.find(':');
      if (colon == std::string_view::npos) Bad(entry, "has a zombie '" + std::string(pick) + "' without ':'");
      // The weight ends at a second colon if there is one: "101:5:9" gives 5. Otherwise the length
      // comes out larger than the text and substr stops at its end.
      const std::string_view weight = pick.substr(colon + 1, pick.find(':', colon + 1) - colon - 1);
      MonsterGroupObject::Monster m;
      if (!RowReader::ReadInt(pick.substr(0, colon), m.MonsterID) ||
          !RowReader::ReadFloat(weight, m.MonsterWeight))
        Bad(entry, "has a zombie '" + std::string(pick) + "' that is not id:weight");
      spawn.MonsterList.push_back(m);
      if (sep == std::string_view::npos) break;
      picks.remove_prefix(sep + 1);
    }
    row.SpawnList.push_back(std::move(spawn));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
}

bool MonsterGroupConfig::Load(const TableRoot& root) {
  _dicMonsterGroupObj.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MonsterGroupObject o;
    o.ID = r.Int("Id");
    o.Name = r.Text("Name");
    o.Spwan = r.Text("Spawn");
    try {
      FormatMonsterList(o, o.Spwan ? o.Spwan->view() : std::string_view());
    } catch (const ConfigError& e) {
      r.Fail("Spawn", e.what());
    }
    // Inserted only once its spawn text has parsed.
    const int32_t id = o.ID;
    _dicMonsterGroupObj.Set(id, std::move(o));
  });
}
