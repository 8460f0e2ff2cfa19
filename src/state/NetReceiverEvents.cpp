// Random-event, collection, radio and achievement handlers.
#include "state/NetReceiver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/EventsInfoConfig.h"
#include "config/ItemConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/NumberText.h"
#include "core/OrderedMap.h"
#include "core/ScreenManager.h"
#include "net/MsgId.h"
#include "net/messages/EventGuideMessages.h"
#include "net/messages/ItemMessages.h"
#include "net/messages/ProgressMessages.h"
#include "net/messages/RadioChatMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"
#include "state/WorldHooks.h"

namespace {

using receiver_rows::Call;

const MsgHandlerRow kRows[] = {
    Call<CMsgFreshRandomEvent, &NetReceiver::OnFreshRandomEvent>(GS2C_FRESH_RANDOM_EVENT),
    Call<CMsgHandleRandomEventRes, &NetReceiver::OnHandleRandomEventRes>(GS2C_HANDLE_RANDOM_EVENT_RES),
    Call<CMsgHandRandomEventItem, &NetReceiver::OnHandRandomEventItem>(GS2C_HANDLE_RANDOM_EVENT_ITEM),
    Call<CMsgCollection, &NetReceiver::OnCollectionInfo>(GS2C_COLLECTION_INFO),
    Call<CMsgBuyCollectionRes, &NetReceiver::OnBuyCollectionRes>(GS2C_BUY_COLLECTION_RES),
    Call<CMsgRadioMsgInfo, &NetReceiver::OnRadioInfo>(GS2C_RADIO_INFO),
    Call<CMsgRadioState, &NetReceiver::OnRadioStateInfo>(GS2C_RADIO_IGNORE),
    Call<CMsgAchievementInfo, &NetReceiver::OnAchievementInfo>(GS2C_ACHIEVEMENT_INFO),
    Call<CMsgAchievementFresh, &NetReceiver::OnAchievementFresh>(GS2C_ACHIEVEMENT_REFRESH),
    Call<CMsgAchieveGetRewardRes, &NetReceiver::OnAchievementGetRewardRes>(GS2C_ACHIEVEMENT_GET_REWARD_RES),
};

// Screens are asked by registry name: the event dialogue and the story view
// belong to later screens, and only whether they are open matters here.
bool ScreenOpen(const char* name) {
  // Without a screen manager every screen counts as closed, so callers fall back to the events
  // they send when nothing is open.
  IScreenManager* screens = IScreenManager::Get();
  return screens && screens->FindScreen(name) != nullptr;
}

// Can be null, so callers test the pointer before asking it for a config.
DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

}  // namespace

// The span points into kRows, which has static storage, so it stays valid after the call returns.
std::span<const MsgHandlerRow> receiver_rows::EventRows() { return kRows; }

// Each axis is clamped on its own: a point outside the event area moves to the nearest edge, and
// one inside is returned unchanged.
eng::Vec2 NetReceiver::CheckLocation(float x, float y) {
  return {std::clamp(x, kEventMinX, kEventMaxX), std::clamp(y, kEventMinY, kEventMaxY)};
}

// Applies a list of changes to the held events. RdmEvts is not cleared first, so events the
// message does not mention stay on the map.
void NetReceiver::OnFreshRandomEvent(const CMsgFreshRandomEvent& msg) {
  DataTableManager* tables = Tables();
  const EventsInfoConfig* events = tables ? tables->GetConfig<EventsInfoConfig>() : nullptr;
  auto& held = PlayerData::Instance()->RandomEventData.RdmEvts;
  for (const RandomEventInfo& entry : msg.eventInfo) {
    // Without the table or the row the entry is skipped before its fresh type is looked at. A
    // removal therefore also needs a known event id.
    const EventsInfoConfig::EventsInfoObject* row = events ? events->GetConfigElementByID(entry.nEventId) : nullptr;
    if (!row) {
      eng::Log::Warning("OnFreshRandomEvent: event " + std::to_string(entry.nEventId) +
                        " is not in EventsInfoConfig; skipped");
      continue;
    }
    RandomEvent::RdmEvent evt;
    evt.ID = entry.nEventId;
    // Types 2 and 6 are the ones flagged AutoShow; other types leave the flag false.
    evt.AutoShow = row->Tpye == 2 || row->Tpye == 6;
    evt.isBattleEvent = row->IsBatleEvent();
    if (evt.isBattleEvent) {
      int32_t field = 0;
      // A battle event whose field text is missing or does not parse keeps its place in the list
      // with BattleField 0. The parsed number is used only when TryParseInt32 reports success.
      evt.BattleField = row->BattleField && numtext::TryParseInt32(*row->BattleField, field) ? field : 0;
    }
    evt.eventLocation = CheckLocation(entry.ptEventLocation.x, entry.ptEventLocation.y);
    // Fresh type 1 adds the event or replaces the one held under the same ID. Any other value
    // removes it, and removing an ID that is not held does nothing. Entries apply in message
    // order, so for a repeated ID the last one decides.
    if (entry.byFreshType == 1) {
      held.insert_or_assign(evt.ID, evt);
    } else {
      held.erase(evt.ID);
    }
  }
  // Sent once after the whole list, so the map redraws from the final state. It goes out even when
  // each entry was skipped.
  EventManager::Notify(EventNames::RandomEvent::MapFresh);
}

void NetReceiver::OnHandleRandomEventRes(const CMsgHandleRandomEventRes& msg) {
  // An open event screen is told to refresh and a closed one to open. Both events carry the same
  // node id and options.
  const auto event = ScreenOpen("UI_Event") ? EventNames::RandomEvent::Fresh : EventNames::RandomEvent::Open;
  EventManager::Notify(event, msg.m_wNodeId, msg.optionIds);
}

// Works in three stages: drop ids without an item row, let HelpUtil turn the rest into drops, then
// credit each drop and tell whichever screen is showing.
void NetReceiver::OnHandRandomEventItem(const CMsgHandRandomEventItem& msg) {
  DataTableManager* tables = Tables();
  const ItemConfig* itemTable = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  // Logs as well as answers, so each failed test leaves one warning. It is applied twice, to the
  // ids of the message and again to the ids that come out of the conversion.
  auto known = [itemTable](int32_t id) {
    if (itemTable && itemTable->GetConfigElementByID(id)) return true;
    eng::Log::Warning("OnHandRandomEventItem: item " + std::to_string(id) + " is not in ItemConfig; skipped");
    return false;
  };
  OrderedMap<int32_t, int32_t> items;
  for (const auto& [id, count] : msg.items)
    if (known(id)) items.Set(id, count);
  OrderedMap<int32_t, int32_t> drops;
  // The conversion can yield ids the message did not name, which is why drops, and not items, is
  // what gets credited and shown.
  HelpUtil::ConvertItem(drops, items);

  PlayerData& player = *PlayerData::Instance();
  PlayerBasicData& basic = player.BasicData;
  for (const auto& [id, count] : drops) {
    // A pack's resource may lack a row of its own.
    if (!known(id)) continue;
    // Ids 1, 3, 4 and 9901 raise a counter in BasicData and do not enter the bag. Any other id is
    // counted in ItemDic under its own id.
    switch (id) {
      case 1: basic.Money(basic.Money() + count); break;  // 64-bit: a 32-bit drop cannot overflow it
      case 3: basic.Food(numtext::AddNonNegative(basic.Food(), count)); break;
      case 4: basic.Bullets(numtext::AddNonNegative(basic.Bullets(), count)); break;
      case 9901: basic.People(numtext::AddNonNegative(basic.People(), count)); break;
      default: {
        // Oil and plane oil from an event go to the bag, not to the counters.
        auto it = player.ItemDic.find(id);
        // A held item only has its count raised. Inserting a fresh ItemData over it would lose the
        // count already there: 5 held and 3 dropped must give 8, not 3.
        if (it != player.ItemDic.end()) {
          it->second.Count = numtext::AddNonNegative(it->second.Count, count);
        } else {
          ItemData item(id, 1, 0, 255, "");
          item.Count = count;
          player.ItemDic.insert_or_assign(id, std::move(item));
        }
      }
    }
  }

  auto event = EventNames::RandomEvent::OpenDrop;
  // The event screen is asked first, so it receives the drops when both screens are open. With
  // neither open, the initial OpenDrop stands.
  if (ScreenOpen("UI_Event")) {
    event = EventNames::RandomEvent::FreshDrop;
  } else if (ScreenOpen("UI_Drama")) {
    event = EventNames::Guidance::Drop;
  }
  // The loop does not alter drops, so the screen receives the whole converted list, including
  // entries that were passed over for want of an item row.
  EventManager::Notify(event, drops);
}

void NetReceiver::OnCollectionInfo(const CMsgCollection& msg) {
  // Each number replaces the stored one and is not added to it. Collections the message leaves out
  // keep their count, and an id not yet held gets an entry.
  auto& collections = PlayerData::Instance()->Collections;
  for (const TableCollection& entry : msg.m_listItem)
    collections[entry.nCollectionId] = static_cast<uint32_t>(entry.nCollectionNum);
}

void NetReceiver::OnBuyCollectionRes(const CMsgBuyCollectionRes& msg) {
  // The counts come with the next collection push; the screen mirrors a taken purchase.
  EventManager::Notify(EventNames::Mercenary::FreshCollection, msg.isOk != 0);
}

void NetReceiver::OnRadioInfo(const CMsgRadioMsgInfo& msg) {
  IWorldServices* world = IWorldServices::Get();
  // The message is stored before NewMsg is sent, so a listener can read it from the inbox at once.
  // If there is no world service, or it does not take the message, no event follows.
  if (!world || !world->StoreRadio(msg)) {
    eng::Log::Warning("OnRadioInfo: no radio inbox; dropped");
    return;
  }
  EventManager::Notify(EventNames::Radio::NewMsg);
}

void NetReceiver::OnRadioStateInfo(const CMsgRadioState& msg) {
  IWorldServices* world = IWorldServices::Get();
  // A change of mute state sends no event of its own; the only trace here is the warning when it
  // could not be applied.
  if (!world || !world->MuteRadio(msg)) eng::Log::Warning("OnRadioStateInfo: no radio inbox; dropped");
}

void NetReceiver::OnAchievementInfo(const CMsgAchievementInfo& msg) {
  AchivementData& data = PlayerData::Instance()->Achievement;
  // InitData runs before AchivementInID is searched and FreshData after the last write. Keep that
  // order when adding fields.
  data.InitData();
  for (size_t i = 0; i < msg.m_listItem.size(); ++i) {
    const TableAchievement& entry = msg.m_listItem[i];
    auto it = data.AchivementInID.find(entry.nAchievementId);
    // An id can be absent or be present with an empty pointer. Both are skipped, and the rest of
    // the list is still applied.
    if (it == data.AchivementInID.end() || !it->second) {
      const std::string id = std::to_string(entry.nAchievementId);
      eng::Log::Info(id + "index=" + std::to_string(i) + "key=" + id);
      continue;
    }
    it->second->Numerator = entry.nProgress;
    it->second->HasGet = entry.RewardClaimed();
  }
  // Called once after the loop and before the event, so listeners do not see a half-updated list.
  data.FreshData();
  EventManager::Notify(EventNames::AchievenMent::NewMsg);
}

void NetReceiver::OnAchievementFresh(const CMsgAchievementFresh& msg) {
  AchivementData& data = PlayerData::Instance()->Achievement;
  // The same sequence as for the full list, but for a single entry. An unknown id ends the handler
  // before FreshData and the event.
  data.InitData();
  auto it = data.AchivementInID.find(msg.ti.nAchievementId);
  if (it == data.AchivementInID.end() || !it->second) {
    eng::Log::Error("CMsgAchievementFresh" + std::to_string(msg.ti.nAchievementId));
    return;
  }
  it->second->Numerator = msg.ti.nProgress;
  it->second->HasGet = msg.ti.RewardClaimed();
  data.FreshData();
  EventManager::Notify(EventNames::AchievenMent::NewMsg);
}

void NetReceiver::OnAchievementGetRewardRes(const CMsgAchieveGetRewardRes& msg) {
  AchivementData& data = PlayerData::Instance()->Achievement;
  auto it = data.AchivementInID.find(msg.id);
  // InitData is not called in this handler, so the achievement must already be in AchivementInID
  // for the claim to be recorded.
  if (it == data.AchivementInID.end() || !it->second) {
    eng::Log::Warning("OnAchievementGetRewardRes: achievement " + std::to_string(msg.id) + " is not held; skipped");
    return;
  }
  // A granted reward means the goal was reached, so progress is raised to the goal: a local 7 of
  // 10 becomes 10 of 10. Only the achievement's state changes here; no items are credited.
  it->second->Numerator = it->second->Denominator;
  it->second->HasGet = true;
  data.FreshData();
  EventManager::Notify(EventNames::AchievenMent::Fresh, msg.id);
}
