/*
 * Ties one map point to its rows in the config tables and derives from them what it yields, how
 * much it holds and how hard it is to fight. SetResourcePoint comes first: it stores the key
 * fields, looks up the map-area row and, for a main point, goes on to BindMainRows, which LevelUP
 * also runs. The production getters read the bound rows, and CurrentFood builds on FoodProduce.
 * The amount band and the difficulty are computed afresh on each call from the fields and the
 * tuning parameters, so nothing is cached that could go stale.
 */
#include "state/ResourcePoint.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "config/DataTableManager.h"
#include "config/NormalStageConfig.h"
#include "config/ResourceConfig.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "state/PlayerData.h"

namespace {

// Null without a table manager, so callers test the result before looking up a row.
template <class T>
T* Table() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<T>() : nullptr;
}

}  // namespace

// The fields are stored before anything is bound because IsMain and BindMainRows read them. The
// map-area row is replaced even when the lookup fails, so a point with an unknown id does not keep
// the area of its former id.
void ResourcePoint::SetResourcePoint(int32_t _id, uint8_t byType, int32_t _level) {
  resPoinType = byType;
  level = _level;
  id = _id;
  const MapAreaConfig* areas = Table<MapAreaConfig>();
  maparea = areas ? areas->GetConfigElementByID(id) : nullptr;
  if (!maparea) eng::Log::Warning("ResourcePoint: no map-area row for point " + std::to_string(id));
  if (IsMain()) BindMainRows();
}

void ResourcePoint::LevelUP() {
  if (IsMain()) BindMainRows();
}

// Looks up by the map-area row's Location, not by the point's id, so maparea must be bound first.
// Each row pointer is replaced after its own lookup has succeeded; an early return leaves both as
// they were.
void ResourcePoint::BindMainRows() {
  // Every main point's (location, level) must have its row: a missing one is
  // a fault of the shipped tables. The rest of the server's record is still
  // taken, so one bad row does not cost the other points their update.
  const MainAreaConfig* rows = Table<MainAreaConfig>();
  if (!maparea || !rows) {
    eng::Log::Error("ResourcePoint: no production rows for main point " + std::to_string(id));
    return;
  }
  const auto* current = rows->GetConfigElement(maparea->Location, level);
  if (!current) {
    eng::Log::Error("ResourcePoint: no production row for area " + std::to_string(maparea->Location) + " level " +
                    std::to_string(level) + " (point " + std::to_string(id) + ")");
    return;
  }
  // Going from level 9 to 10 leaves both pointers on the level 10 row: it was bound as the next
  // row at level 9, and the lookup below is skipped at level 10. The "next" getters then report
  // the current yield. A point first bound at level 10 has no next row, and they give 0.
  mainArea = current;
  // At the top level the next row stays as it was.
  if (level < MaxLevel) {
    if (const auto* next = rows->GetConfigElement(maparea->Location, level + 1)) {
      mainAreaNext = next;
    } else {
      eng::Log::Error("ResourcePoint: no production row for area " + std::to_string(maparea->Location) + " level " +
                      std::to_string(level + 1) + " (point " + std::to_string(id) + ")");
    }
  }
}

void ResourcePoint::resourceID(int32_t value) {
  const ResourceConfig* rows = Table<ResourceConfig>();
  if (const auto* row = rows ? rows->GetConfigElementByID(value) : nullptr) nResPrefer = row->ResPrefer;
}

// The type is tested as well as the row, because a point whose type changes away from main still
// holds the rows bound earlier.
int32_t ResourcePoint::FoodProduce() const { return IsMain() && mainArea ? mainArea->Food : 0; }
int32_t ResourcePoint::HPProduce() const { return IsMain() && mainArea ? mainArea->HP : 0; }
int32_t ResourcePoint::EXPProduce() const { return IsMain() && mainArea ? mainArea->Exp : 0; }
int32_t ResourcePoint::FoodProduceNext() const { return IsMain() && mainAreaNext ? mainAreaNext->Food : 0; }
int32_t ResourcePoint::HPProduceNext() const { return IsMain() && mainAreaNext ? mainAreaNext->HP : 0; }
int32_t ResourcePoint::EXPProduceNext() const { return IsMain() && mainAreaNext ? mainAreaNext->Exp : 0; }

int32_t ResourcePoint::CurrentFood() const {
  int32_t passed = 0;
  // A start time of 0 or less reads as "no food stored": nothing accrues.
  if (TimeManager* clock = Globals::MTimeManager.Get(); clock && FoodStartTime > 0) {
    passed = clock->PassTime(static_cast<uint64_t>(FoodStartTime));
  }
  // The passed seconds become hours, fractions included: with 100 food before, 60 per hour and
  // 5400 seconds passed, the result is 100 + 1.5 x 60 = 190. Without a clock it is FoodBefore
  // alone.
  const float food =
      static_cast<float>(FoodBefore) + static_cast<float>(passed) / 3600.0f * static_cast<float>(FoodProduce());
  // No upper bound on the store, but the count must stay an int32.
  if (food >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  // Both limits are tested before the cast, since converting a float outside the int32 range is
  // undefined.
  if (food <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(food);
}

// The band is the place of the first threshold above the whole units left. With a unit of 100,
// thresholds "5,10,20" and 1250 left, q is 12 and the third entry is the first above it, so the
// band is 3. A threshold equal to q is passed over, and 4 is returned when none is larger.
uint8_t ResourcePoint::GetTotalAmountVal() const {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (!tables) return 4;
  const int32_t unit = tables->GetFuncParaInt(2202);
  if (unit <= 0) {
    eng::Log::Error("GetTotalAmountVal: tuning parameter 2202 is " + std::to_string(unit) +
                    ", not a positive divisor; point " + std::to_string(id) + " reads as band 4");
    return 4;
  }
  const int32_t q = gatherVal / unit;
  const std::string text = tables->GetFuncParaString(2204).value_or("");
  if (text.empty()) {
    eng::Log::Error("GetTotalAmountVal: tuning parameter 2204 holds no thresholds; point " + std::to_string(id) +
                    " reads as band 4");
    return 4;
  }
  // Entries are 1-based; an entry that is not a number keeps its place.
  uint8_t index = 0;
  for (std::string_view entry : numtext::Split(text, ',')) {
    ++index;
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    int32_t threshold = 0;
    const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), threshold);
    // from_chars stops at the first character it cannot use, so the end position is compared too;
    // otherwise "12a" would count as 12.
    if (entry.empty() || ec != std::errc{} || end != entry.data() + entry.size()) {
      eng::Log::Error("GetTotalAmountVal: entry " + std::to_string(index) + " of tuning parameter 2204 \"" + text +
                      "\" is not an integer; skipped");
    } else if (threshold > q) {
      return index;
    }
  }
  return 4;
}

// Compares the point's strength with the player's, divided by the stage's fix, so a larger fix
// makes the point read as easier. Strengths of 1200 and 1000 with a fix of 1.2 give 1.0; with a
// base of 0.1 and offsets of 0.8 and 1.1 the limits are 0.9 and 1.2, hence 2. Without a stage row
// the fix is 1.
uint8_t ResourcePoint::Diffculty() const {
  float fix = 1.0f;
  const NormalStageConfig* stages = Table<NormalStageConfig>();
  if (const auto* stage = stages ? stages->GetConfigElementByID(CurrentStage) : nullptr) fix = stage->FightAbilityFix;
  // A side strength of 0 makes the ratio infinite (or undefined): hardest.
  const float r = (FCfacor / PlayerData::Instance()->FCfactor()) / fix;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const float base = tables ? tables->GetFuncPara(58) : 0.0f;
  if (r < base + (tables ? tables->GetFuncPara(55) : 0.0f)) return 1;
  if (r < base + (tables ? tables->GetFuncPara(56) : 0.0f)) return 2;
  return 3;
}
