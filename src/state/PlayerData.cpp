#include "state/PlayerData.h"

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"

ItemData::ItemData(int32_t typeID, int32_t logicID, int32_t /*param*/, int32_t nType, std::string szName)
    : TypeID(typeID), Name(std::move(szName)) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  const ItemConfig::ItemObject* row = items ? items->GetConfigElementByID(typeID) : nullptr;
  if (!row) return;
  if (nType != 0 && nType != 1) {
    LogicID = TypeID;
    Name = row->Name;
  } else {
    LogicID = -logicID;
  }
}

PlayerData* PlayerData::Instance() {
  if (!instance_) instance_ = std::make_unique<PlayerData>();
  return instance_.get();
}

void PlayerData::RestData() { instance_.reset(); }
