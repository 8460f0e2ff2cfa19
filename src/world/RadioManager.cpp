#include "world/RadioManager.h"

#include "config/DataTableManager.h"
#include "config/RadioConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"

MF_COMPONENT(RadioManager);

void RadioManager::Init() {
  AllRadioMsg.clear();
  RadioMsgTypeState.clear();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const RadioConfig* radio = tables ? tables->GetConfig<RadioConfig>() : nullptr;
  if (!radio) return;
  for (const auto& [type, row] : radio->_dictRadioObject) {
    auto kind = std::make_shared<RadioMessageType>();
    kind->Type = row.Type;
    kind->Title = row.Title;
    kind->Content = row.Content;
    kind->SHowFrame = row.ShowFrame;
    kind->CanIngnore = row.CanIngnore > 0;
    RadioMsgTypeState[row.Type] = std::move(kind);
  }
}

bool RadioManager::HasNew() const {
  for (const auto& [id, msg] : AllRadioMsg)
    if (!msg.HasRead && !(msg.Type && msg.Type->HasIngnore)) return true;
  return false;
}
