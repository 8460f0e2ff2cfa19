#include "state/PlayerData.h"

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"

ItemData::ItemData(int32_t typeID, int32_t logicID, int32_t /*param*/, int32_t nType, std::string szName)
    : TypeID(typeID), Name(std::move(szName)) {
  const ItemConfig* items = Globals::MDataTableManager ? Globals::MDataTableManager->GetConfig<ItemConfig>() : nullptr;
  const ItemConfig::ItemObject* row = items ? items->GetConfigElementByID(typeID) : nullptr;
  if (!row) return;
  if (nType != 0 && nType != 1) {
    LogicID = TypeID;
    Name = row->Name;
  } else {
    LogicID = -logicID;
  }
}

std::unique_ptr<PlayerData>& PlayerData::Slot() {
  static std::unique_ptr<PlayerData> instance;
  return instance;
}

PlayerData& PlayerData::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<PlayerData>();
  return *slot;
}

void PlayerData::RestData() { Slot().reset(); }
