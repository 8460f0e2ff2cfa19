/*
 * Parses the spawn text of every stage row, then of every group row, and looks up the ids found
 * there in the other tables. OnEnable fetches the four tables and stores pointers to their row
 * maps in the members; the check methods read those members, so they can run only after that. A
 * value that parses but breaks a rule, such as a lane outside 1 to 7, is logged and the walk goes
 * on. Text that cannot be parsed throws CheckStopped, which ends the walk and leaves the remaining
 * rows unchecked.
 */
#include "config/TestConfig.h"

#include <set>
#include <stdexcept>
#include <vector>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/log.h"

MF_COMPONENT(TestConfig);

namespace {

// A piece of spawn text the check cannot read; it ends the whole check.
class CheckStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stands in for plain indexing after a split, so a short entry ends the check with a readable
// message instead of an out-of-range read.
std::string_view Piece(const std::vector<std::string_view>& pieces, size_t i, std::string_view whole) {
  if (i >= pieces.size()) throw CheckStopped("'" + std::string(whole) + "' has too few pieces");
  return pieces[i];
}

int32_t Int(std::string_view text) {
  int32_t v = 0;
  if (!numtext::TryParseInt32(text, v)) throw CheckStopped("'" + std::string(text) + "' is not an integer");
  return v;
}

float Float(std::string_view text) {
  float v = 0;
  if (!numtext::TryParseFloat(text, v)) throw CheckStopped("'" + std::string(text) + "' is not a number");
  return v;
}

// Drops parentheses wherever they stand, without matching pairs: "(15.5:3)" becomes "15.5:3".
std::string WithoutParens(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '(' && c != ')') out += c;
  return out;
}

// The time before the first "_" of a spawn entry.
int32_t TimeOf(std::string_view entry) {
  const size_t at = entry.find('_');
  if (at == std::string_view::npos) throw CheckStopped("'" + std::string(entry) + "' has no '_'");
  return Int(entry.substr(0, at));
}

// The characters strictly between the first "(" and the first ")".
std::string_view Inside(std::string_view entry) {
  const size_t open = entry.find('(');
  const size_t close = entry.find(')');
  // The order test keeps the unsigned length below from wrapping when ")" comes before "(".
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    throw CheckStopped("'" + std::string(entry) + "' has no '(' ... ')'");
  return entry.substr(open + 1, close - open - 1);
}

}  // namespace

void TestConfig::OnEnable() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (!tables) return;
  NormalStageConfig* stages = nullptr;
  MonsterGroupConfig* groups = nullptr;
  MonsterConfig* monsters = nullptr;
  MonsterEffectConfig* effects = nullptr;
  try {
    stages = tables->GetConfig<NormalStageConfig>();
    groups = tables->GetConfig<MonsterGroupConfig>();
    monsters = tables->GetConfig<MonsterConfig>();
    effects = tables->GetConfig<MonsterEffectConfig>();
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("TestConfig: a table did not load: ") + e.what());
    return;
  }
  // All four are tested before any member is set, so the members never point at only some of the
  // tables.
  if (!stages || !groups || !monsters || !effects) return;
  stageCfgDic = &stages->_dictMonsterObject;
  groupCfgDic = &groups->_dicMonsterGroupObj;
  monsterDic = &monsters->_dictMonsterObject;
  monsterEftCfgDic = &effects->_dictMonsterEffectObject;
  // Only CheckStopped is caught here. One thrown by a stage also skips CheckGroups.
  try {
    CheckStages();
    CheckGroups();
  } catch (const CheckStopped& e) {
    eng::Log::Error(std::string("TestConfig: check stopped: ") + e.what());
  }
}

void TestConfig::CheckStages() {
  for (const auto& [id, stage] : *stageCfgDic) {
    CheckInitialSpawn(stage.SpawnInitial, stage.ID);
    CheckBattleSpawn(stage.SpawnBattle);
  }
}

void TestConfig::CheckGroups() {
  for (const auto& [id, group] : *groupCfgDic) CheckGroupSpawn(group.Spwan);
}

void TestConfig::CheckInitialSpawn(const std::optional<std::string>& text, int32_t stageId) {
  if (!text || text->empty()) {
    eng::Log::Error("无初始怪");
    return;
  }
  // For "(15.5:3)_(101:1)" x is 15.5, the lane is 3 and the pick handed on is "101:1".
  for (std::string_view entry : numtext::Split(*text, '|')) {
    const auto parts = numtext::Split(entry, '_');
    const std::string place = WithoutParens(Piece(parts, 0, entry));
    // The pieces are views into place, which therefore has to be a named string that outlives
    // them.
    const auto xy = numtext::Split(place, ':');
    const float x = Float(Piece(xy, 0, place));
    const int32_t lane = Int(Piece(xy, 1, place));
    if (x >= 18) eng::Log::Error("too yuan ," + FloatToText(x) + "----------" + std::to_string(stageId));
    if (lane < 1 || lane > 7) eng::Log::Error("Path Error");
    CheckMonsterPicks(WithoutParens(Piece(parts, 1, entry)));
  }
}

void TestConfig::CheckBattleSpawn(const std::optional<std::string>& text) {
  if (!text || text->empty()) {
    eng::Log::Error("Empty");
    return;
  }
  for (std::string_view entry : numtext::Split(*text, '|')) {
    // Time 0 is accepted here, whereas CheckGroupSpawn reports it. In "10_(1:5_2:3)" the time is
    // 10, and groups 1 and 2 have weights 5 and 3.
    if (TimeOf(entry) < 0) eng::Log::Error("Time Error");
    for (std::string_view pick : numtext::Split(Inside(entry), '_')) {
      const auto idWeight = numtext::Split(pick, ':');
      const int32_t groupId = Int(Piece(idWeight, 0, pick));
      const int32_t weight = Int(Piece(idWeight, 1, pick));
      if (!groupCfgDic->Contains(groupId))
        eng::Log::Error("did not found monterGroup id " + std::to_string(groupId) + " in MonsterGroup Config");
      if (weight < 1) eng::Log::Error("Weight Error");
    }
  }
}

void TestConfig::CheckGroupSpawn(const std::optional<std::string>& text) {
  // A group without spawn text passes silently, unlike a stage.
  if (!text || text->empty()) return;
  for (std::string_view entry : numtext::Split(*text, '|')) {
    const int32_t time = TimeOf(entry);
    // TimeOf has already thrown if there is no "_", so rfind finds one. "30_(101:5)_4" gives time
    // 30 and lane 4.
    const size_t last = entry.rfind('_');
    if (last + 1 >= entry.size()) throw CheckStopped("'" + std::string(entry) + "' has no lane");
    const int32_t lane = Int(entry.substr(last + 1, 1));
    if (time <= 0) eng::Log::Error("Time Error");
    if (lane < 1 || lane > 7) eng::Log::Error("Path Error");
    CheckMonsterPicks(Inside(entry));
  }
}

void TestConfig::CheckMonsterPicks(std::string_view text) {
  // Lives for one call, so an id counts as repeated only within the same text.
  std::set<int32_t> seen;
  for (std::string_view pick : numtext::Split(text, '_')) {
    const auto idWeight = numtext::Split(pick, ':');
    const std::string_view idText = Piece(idWeight, 0, pick);
    // Weights are read as floats and 0 passes, unlike the integer group weights, which must be at
    // least 1.
    if (Float(Piece(idWeight, 1, pick)) < 0) eng::Log::Error("Weight Error");
    const int32_t id = Int(idText);
    const MonsterConfig::MonsterObject* monster = monsterDic->Find(id);
    if (!monster) {
      eng::Log::Error("Monster ID Error");
      continue;
    }
    // A repeat is logged as information, not as an error, and its effect row is still checked.
    if (!seen.insert(id).second) eng::Log::Info("yiyangdde  str" + std::string(text));
    if (!monsterEftCfgDic->Contains(monster->MonsterRes)) eng::Log::Error("Monster EFT ID Error");
  }
}
