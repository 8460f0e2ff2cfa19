#include "world/RadioManager.h"

#include <string>

#include "config/DataTableManager.h"
#include "config/RadioConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "net/messages/RadioChatMessages.h"
#include "platform/log.h"

MF_COMPONENT(RadioManager);

namespace {

// Radio kind that is never kept in the inbox.
constexpr uint16_t kRadioTypeNeverStored = 6;

}  // namespace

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

void RadioManager::Store(const CMsgRadioMsgInfo& msg) {
  for (const TableRadio& entry : msg.m_listItem) {
    if (entry.wType == kRadioTypeNeverStored) continue;
    auto kind = RadioMsgTypeState.find(static_cast<uint8_t>(entry.wType & 0xFF));
    if (kind == RadioMsgTypeState.end()) {
      eng::Log::Error(std::to_string(entry.wType) + "radio message error");
      continue;
    }
    RadioMessage message;
    message.ID = entry.nRadioId;
    message.Type = kind->second;
    message.BirthTime = entry.nStartTime;
    message.HasRead = entry.byIsNew == 0;
    message.Tilte = entry.title;
    message.Des = entry.des;
    message.Params = entry.arrDetailInfo;
    AllRadioMsg.insert_or_assign(message.ID, std::move(message));
  }
}

void RadioManager::Mute(const CMsgRadioState& msg) {
  for (uint16_t type : msg.m_listItem) {
    auto kind = type <= 0xFF ? RadioMsgTypeState.find(static_cast<uint8_t>(type)) : RadioMsgTypeState.end();
    if (kind == RadioMsgTypeState.end() || !kind->second) {
      eng::Log::Warning("OnRadioStateInfo: radio kind " + std::to_string(type) + " has no record; skipped");
      continue;
    }
    kind->second->HasIngnore = true;
  }
}
