/*
 * Builds and resets the client's model of the player and answers questions about its bag, clues
 * and battle strength. Constructors look up the config tables through Globals when an object is
 * made, so the tables should be loaded before the first Instance() call; a missing table leaves
 * defaults rather than failing. The lookups read the maps that handlers fill, and treat an absent
 * id as zero. RestData ends the model's life, and the next Instance() starts over with an empty
 * one.
 */
#include "state/PlayerData.h"

#include <algorithm>
#include <limits>

#include "config/ArmedHelicopterConfig.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/MapAreaConfig.h"
#include "config/RankingConfig.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/TextFormat.h"
#include "platform/log.h"

namespace {

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

}  // namespace

std::string PlayerBasicData::Code() const { return HelpUtil::PlayerCode(ID); }

ItemData::ItemData(int32_t typeID, int32_t logicID, int32_t param, uint8_t nType, std::string szName) {
  // The same constants for every item: built once, not per entry of a bag push.
  static const DataDefine constants;
  // For a box the passed typeID is ignored and the fixed id from DataDefine picks the item row, so
  // all boxes of a kind share one row.
  TypeID = nType == 0 ? constants.ResourceBoxID : (nType == 1 ? constants.GiftBoxID : typeID);
  DataTableManager* tables = Tables();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  // The box ids come from the server; negating INT32_MIN would overflow.
  const int32_t boxKey =
      logicID == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -logicID;
  const ItemConfig::ItemObject* row = items ? items->GetConfigElementByID(TypeID) : nullptr;
  if (!row) {
    // Only TypeID is kept; the handlers skip such entries instead of storing them.
    eng::Log::Warning("ItemData: item " + std::to_string(TypeID) + " is not in ItemConfig");
    return;
  }
  // A box with server id 57 is keyed -57, while a plain item ignores logicID and is keyed by its
  // TypeID.
  LogicID = nType == 0 || nType == 1 ? boxKey : TypeID;
  Icon = row->Icon;
  if (nType == 0) {
    Name = row->Name;
    // No null check on tables is needed here: a row was found, which is only possible when tables
    // exists.
    const MapAreaConfig* areas = tables->GetConfig<MapAreaConfig>();
    const MapAreaConfig::MapAreaObject* area = areas ? areas->GetConfigElementByID(param) : nullptr;
    const std::string areaName = area ? area->Name : std::string();
    Desc = FormatText(row->Desc, {areaName});
  } else if (nType == 1) {
    Name = std::move(szName);
  } else {
    Name = row->Name;
    Desc = row->Desc;
  }
  Price = row->Price;
  Tpye = row->Type;
}

// The result differs from a newly built WellData, which starts with Show true and KeepDigTime
// 3600.
void WellData::Reset() {
  Show = false;
  TimeCost = 0;
  StartDigTime = 0;
  KeepDigTime = 0;
  FoodCost = 0;
  OilGet = 0;
  CurrentDepth = 0;
  well.clear();
}

UnlimitedData::UnlimitedData() {
  DataTableManager* tables = Tables();
  const int64_t minutes = tables ? tables->GetFuncParaInt(201) : 0;
  // Minutes become seconds in 64 bits and are clamped before narrowing, so 30 gives 1800 and a
  // huge value cannot wrap.
  AllSafeTime = static_cast<int32_t>(
      std::clamp<int64_t>(minutes * 60, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

Ranking::Ranking() {
  DataTableManager* tables = Tables();
  const RankingConfig* ranks = tables ? tables->GetConfig<RankingConfig>() : nullptr;
  if (!ranks) return;
  // Indexing the map is enough to create the empty list for that id.
  for (const auto& [id, row] : ranks->_dictRankingObject) RankingData[id];
}

PlayerData::PlayerData() = default;

PlayerData* PlayerData::Instance() {
  if (!instance_) instance_ = std::make_unique<PlayerData>();
  return instance_.get();
}

// Pointers from Instance(), and any into the model's maps, dangle after this; fetch them again.
void PlayerData::RestData() { instance_.reset(); }

uint8_t PlayerData::SelectedTeam() {
  if (_electedTeam >= 3) _electedTeam = 0;
  return _electedTeam;
}

int32_t PlayerData::GetItemNum(int32_t id) const {
  const auto it = ItemDic.find(id);
  return it == ItemDic.end() ? 0 : it->second.Count;
}

int32_t PlayerData::GetActivedCluesNum(int32_t id) const {
  const auto it = MercenaryClues.find(id);
  return it == MercenaryClues.end() ? 0 : it->second;
}

int32_t PlayerData::GetResourceBoxNum() const {
  return static_cast<int32_t>(std::count_if(ItemDic.begin(), ItemDic.end(), [this](const auto& entry) {
    return entry.second.TypeID == DataReadOnly.ResourceBoxID;
  }));
}

void PlayerData::UseItem(int32_t id, int32_t count) {
  const auto it = ItemDic.find(id);
  if (it == ItemDic.end()) return;
  // Using 5 of an entry that holds 3 removes it, so no count drops below zero here.
  if (count >= it->second.Count)
    ItemDic.erase(it);
  else
    it->second.Count -= count;
}

float PlayerData::FCfactor() {
  std::vector<int32_t> strengths;
  strengths.reserve(MercenaryDic.size());
  for (auto& [id, mercenary] : MercenaryDic) strengths.push_back(mercenary.FC());
  HelpUtil::Bubble(strengths);
  int64_t sum = 0;
  // Relies on Bubble having put the largest values first. With strengths 900, 700, 500, 400, 300
  // and 200 the sum is 2800, which a factor of 0.01 turns into 28 before the helicopter's share is
  // added.
  for (size_t i = 0; i < strengths.size() && i < 5; ++i) sum += strengths[i];

  DataTableManager* tables = Tables();
  const float factor = tables ? tables->GetFuncPara(47) : 0.01f;
  float helicopter = 0.0f;
  // Without fight plane 1 or its helicopter row the squad counts alone.
  const auto plane = AirportData.Planes.find(1);
  const ArmedHelicopterConfig* rows = tables ? tables->GetConfig<ArmedHelicopterConfig>() : nullptr;
  if (plane == AirportData.Planes.end()) {
    eng::Log::Warning("FCfactor: no fight plane 1");
  } else if (const auto* row = rows ? rows->GetConfigElementByID(plane->second.Level) : nullptr) {
    helicopter = row->MonsterPara;
  } else {
    eng::Log::Warning("FCfactor: no helicopter row for level " + std::to_string(plane->second.Level));
  }
  return static_cast<float>(sum) * factor + helicopter;
}
