/*
 * Keeps received radio messages by id, builds their titles, texts and map targets on demand, and
 * reports reading, deleting and muting to the server. Init has to run before Store and Mute, since
 * both look up the kind records it makes from the radio table. Messages and the kind map share
 * those records, so a mute reaches messages already stored. The player's changes are made locally
 * first and then sent, without waiting for an answer.
 */
#include "world/RadioManager.h"

#include <set>
#include <string>
#include <utility>

#include "config/DataTableManager.h"
#include "config/MapAreaConfig.h"
#include "config/MercenaryConfig.h"
#include "config/RadioConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "net/messages/RadioChatMessages.h"
#include "platform/log.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"

MF_COMPONENT(RadioManager);

namespace {

// Radio kind that is never kept in the inbox.
constexpr uint16_t kRadioTypeNeverStored = 6;
// The server's read and delete updates.
constexpr uint8_t kUpdateRead = 1;
constexpr uint8_t kUpdateDelete = 2;

// Missing rows are said once per table and id, however often a title is built.
void LogMissingRow(const char* table, int32_t id) {
  static std::set<std::pair<std::string, int32_t>> said;
  if (said.emplace(table, id).second)
    eng::Log::Warning(std::string("RadioMessage: ") + table + " has no row " + std::to_string(id) + "; empty name");
}

std::string MercenaryName(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const MercenaryConfig* config = tables ? tables->GetConfig<MercenaryConfig>() : nullptr;
  // A missing manager or table leaves row null too, so both are logged as a missing row.
  const auto* row = config ? config->GetConfigElementByID(id) : nullptr;
  if (!row) {
    LogMissingRow("MercenaryConfig", id);
    return {};
  }
  return row->Name.str();
}

std::string AreaName(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const MapAreaConfig* config = tables ? tables->GetConfig<MapAreaConfig>() : nullptr;
  const auto* row = config ? config->GetConfigElementByID(id) : nullptr;
  if (!row) {
    LogMissingRow("MapAreaConfig", id);
    return {};
  }
  return row->Name.str();
}

// The i-th parameter, 0 when the server sent fewer.
int32_t Param(const RadioMessage& m, size_t i) { return i < m.Params.size() ? m.Params[i] : 0; }
bool Has(const RadioMessage& m, size_t i) { return i < m.Params.size(); }
// Has is tested instead of relying on Param, whose 0 would be looked up as an id and could be
// logged as a missing row.
std::string MercenaryAt(const RadioMessage& m, size_t i) { return Has(m, i) ? MercenaryName(m.Params[i]) : ""; }
std::string AreaAt(const RadioMessage& m, size_t i) { return Has(m, i) ? AreaName(m.Params[i]) : ""; }
std::string NumberAt(const RadioMessage& m, size_t i) { return std::to_string(Param(m, i)); }

}  // namespace

std::string RadioMessage::Tite() const {
  if (!Type) return {};
  const std::string& title = Type->Title;
  // Parameter layouts differ between kinds. Kind 1 carries a time, an area and a mercenary: {3600,
  // 12, 5} puts mercenary 5 in the title, area 12 and the formatted 3600 in the text, and area 12
  // in Pos.
  switch (Type->Type) {
    case SYSTEMTYPE:
      return Tilte;
    case 1:
      return FormatText(title, {MercenaryAt(*this, 2)});
    case 4:
      return FormatText(title, {MercenaryAt(*this, 0)});
    case 9:
    case 10:
      return FormatText(title, {MercenaryAt(*this, 1)});
    default:
      return title;
  }
}

std::string RadioMessage::Content() const {
  if (!Type) return {};
  const std::string& text = Type->Content;
  switch (Type->Type) {
    case 1:
      return FormatText(text, {AreaAt(*this, 1), HelpUtil::FormatTimeText2(Param(*this, 0))});
    case 3:
    case 9:
    case 10:
      return FormatText(text, {AreaAt(*this, 0)});
    case SYSTEMTYPE:
      return Des;
    case 11:
    case 17:
    case 18:
    case 19:
      return FormatText(text, {NumberAt(*this, 0), NumberAt(*this, 1)});
    case 12:
    case 13:
    case 15:
    case 16:
    case 20:
      return FormatText(text, {NumberAt(*this, 0)});
    case 21:
      return FormatText(text, {NumberAt(*this, 0), NumberAt(*this, 1), NumberAt(*this, 2), NumberAt(*this, 3)});
    case 22:
      return FormatText(text, {NumberAt(*this, 0), NumberAt(*this, 1), NumberAt(*this, 2)});
    default:
      return text;
  }
}

RadioTarget RadioMessage::Pos() const {
  if (!Type) return {};
  switch (Type->Type) {
    case 2:
    case 5:
    case 7:
      // Testing index 1 covers index 0 as well. The type returned tells the two targets apart:
      // {120, -40} becomes a position, while a plain integer in the cases below becomes an area
      // id.
      if (!Has(*this, 1)) return {};
      return eng::Vec2{static_cast<float>(Params[0]), static_cast<float>(Params[1])};
    case 3:
    case 9:
    case 10:
      if (!Has(*this, 0)) return {};
      return Params[0];
    case 1:
      if (!Has(*this, 1)) return {};
      return Params[1];
    default:
      return {};
  }
}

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
    // Keyed by the row's own Type rather than the table key, so of two rows with one Type the
    // later wins. The inbox was emptied above, so no stored message still points to an old record.
    RadioMsgTypeState[row.Type] = std::move(kind);
  }
}

bool RadioManager::HasNew() const {
  // A message without a kind counts as new here, yet in neither of the two narrower tests, which
  // both need a kind.
  for (const auto& [id, msg] : AllRadioMsg)
    if (!msg.HasRead && !(msg.Type && msg.Type->HasIngnore)) return true;
  return false;
}

bool RadioManager::HasSystemMsgNew() const {
  for (const auto& [id, msg] : AllRadioMsg)
    if (!msg.HasRead && msg.Type && !msg.Type->HasIngnore && msg.Type->Type == SYSTEMTYPE) return true;
  return false;
}

bool RadioManager::HasCommonMsgNew() const {
  for (const auto& [id, msg] : AllRadioMsg)
    if (!msg.HasRead && msg.Type && !msg.Type->HasIngnore && msg.Type->Type != SYSTEMTYPE) return true;
  return false;
}

void RadioManager::ReadMessage(int32_t id) {
  auto it = AllRadioMsg.find(id);
  // Leaving on an already read message keeps the server from being told twice.
  if (it == AllRadioMsg.end() || it->second.HasRead) return;
  it->second.HasRead = true;
  NetSender::Instance()->OnRadioMsgUpdate(id, kUpdateRead);
}

void RadioManager::DeleteMessage(int32_t id) {
  if (AllRadioMsg.erase(id) == 0) return;
  NetSender::Instance()->OnRadioMsgUpdate(id, kUpdateDelete);
}

void RadioManager::IngnoreMessge(uint8_t type, bool yes) {
  auto kind = RadioMsgTypeState.find(type);
  if (kind == RadioMsgTypeState.end() || !kind->second) {
    eng::Log::Error("RadioManager::IngnoreMessge: radio kind " + std::to_string(type) + " has no record; not sent");
    return;
  }
  kind->second->HasIngnore = yes;
  NetSender::Instance()->OnRadioIngnore(type, yes);
}

void RadioManager::Store(const CMsgRadioMsgInfo& msg) {
  for (const TableRadio& entry : msg.m_listItem) {
    // Dropped before the lookup, so this kind logs no error even when the table lacks it.
    if (entry.wType == kRadioTypeNeverStored) continue;
    // The low byte selects the record: 264, which is 0x0108, finds kind 8.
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
    message.Params.assign(entry.arrDetailInfo.begin(), entry.arrDetailInfo.end());
    // A repeated id replaces the whole entry, its read flag included. Moving an int copies it, so
    // message.ID still holds the key.
    AllRadioMsg.insert_or_assign(message.ID, std::move(message));
  }
}

void RadioManager::Mute(const CMsgRadioState& msg) {
  for (uint16_t type : msg.m_listItem) {
    // Values above 255 are turned away instead of cut to a byte; 264 would otherwise mute kind 8.
    auto kind = type <= 0xFF ? RadioMsgTypeState.find(static_cast<uint8_t>(type)) : RadioMsgTypeState.end();
    if (kind == RadioMsgTypeState.end() || !kind->second) {
      eng::Log::Warning("OnRadioStateInfo: radio kind " + std::to_string(type) + " has no record; skipped");
      continue;
    }
    // A push only adds mutes: a kind it does not list keeps its setting, and unmuting goes through
    // IngnoreMessge or Init.
    kind->second->HasIngnore = true;
  }
}
