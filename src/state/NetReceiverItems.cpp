// Bag and item handlers, and the bag and counter helpers every handler shares.
#include "state/NetReceiver.h"

#include <algorithm>
#include <limits>
#include <string>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/NumberText.h"
#include "core/SDKSender.h"
#include "core/ScreenManager.h"
#include "core/SoundManager.h"
#include "net/MsgId.h"
#include "net/messages/ItemMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"

namespace {

// Null when there is no table manager, and possibly null when the manager has no ItemConfig.
// HasItemRow covers both.
const ItemConfig* Items() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<ItemConfig>() : nullptr;
}

// A missing table answers false for every id, so handlers treat all items as unknown and skip
// them.
bool HasItemRow(int32_t id) {
  const ItemConfig* items = Items();
  return items && items->GetConfigElementByID(id);
}

// A box name fills a fixed 64-byte field; what follows the first NUL is
// padding, not part of the name.
std::string FixedText(const std::string& field) { return field.substr(0, field.find('\0')); }

// One box of a box push, under the key its ItemData gives it.
void StoreBox(const char* handler, int32_t id, int32_t resPoint, uint8_t type, const std::string& name) {
  PlayerData& player = *PlayerData::Instance();
  ItemData box(player.DataReadOnly.ResourceBoxID, id, resPoint, type, FixedText(name));
  // Tested before the bag is touched, so a box of unknown type leaves ItemDic as it was.
  if (!HasItemRow(box.TypeID)) {
    eng::Log::Warning(std::string(handler) + ": box item " + std::to_string(box.TypeID) +
                      " is not in ItemConfig; box " + std::to_string(id) + " skipped");
    return;
  }
  box.Count = 1;
  // Copied out first because the next line moves the box away. The key must not depend on an
  // object that has been moved from.
  const int32_t key = box.LogicID;
  // A box pushed again under the same key replaces the earlier one, so its count stays 1 and does
  // not add up.
  player.ItemDic.insert_or_assign(key, std::move(box));
}

using receiver_rows::Call;

const MsgHandlerRow kRows[] = {
    Call<CMsgItem, &NetReceiver::OnBagInfo>(GS2C_ROLE_BAG_INFO),
    Call<CMsgSaleItemRes, &NetReceiver::OnSaleItemRes>(GS2C_SALE_ITEMS_RES),
    Call<CMsgFreshItem, &NetReceiver::OnRefreshItem>(GS2C_FRESH_ITEMS),
    Call<CMsgUseItemRes, &NetReceiver::OnUseItem>(GS2C_USE_ITEMS_RES),
    Call<CMsgBuyItemRes, &NetReceiver::OnBuyItem>(GS2C_BUY_ITEMS_RES),
    Call<CMsgResourceItem, &NetReceiver::OnResourceBoxInfo>(GS2C_ITEM_PKG_INFO),
    Call<CMsgResourceItemOne, &NetReceiver::OnResourceBoxOne>(GS2C_ITEM_PKG_ONE),
};

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::ItemRows() { return kRows; }

// The text is what CostOilRecored reports to analytics, so changing a string changes the name
// under which that spending is recorded.
const char* NetReceiver::CostOilName(ECostOilType type) {
  switch (type) {
    case ECostOilType::FinishGather: return "FinishGather";
    case ECostOilType::FinishRecover: return "FinishRecover";
    case ECostOilType::FinishTrain: return "FinishTrain";
    case ECostOilType::FinishUpgradeRefuge: return "FinishUpgradeRefuge";
    case ECostOilType::FinishHeadShotTrain: return "FinishHeadShotTrain";
    case ECostOilType::FinishDigOilWell: return "FinishDigOilWell";
    case ECostOilType::ExchageMoney: return "ExchageMoney";
    case ECostOilType::ExchageFood: return "ExchageFood";
    case ECostOilType::ExchageAmmo: return "ExchageAmmo";
    case ECostOilType::ExchageFuel: return "ExchageFuel";
  }
  // Reached only for a value outside the listed enumerators. With no default label in the switch,
  // a compiler that checks enum switches can point out a newly added one.
  return "Unknown";
}

// Converts the raw drops, credits them, and returns the same map. Callers can then show exactly
// what was credited, and must not credit it again.
OrderedMap<int32_t, int32_t> NetReceiver::AddItem(const std::vector<DropItem>& itmes) {
  OrderedMap<int32_t, int32_t> gained = HelpUtil::ConvertItem(itmes);
  HelpUtil::AddItem(gained);
  return gained;
}

// The count is the new total, not a change. With 5 held, a count of 3 leaves 3, and 0 or less
// removes the entry. A positive count for an item not in the bag is logged and creates nothing.
void NetReceiver::SetItmeCount(int32_t id, int32_t count, const char* caller) {
  auto& bag = PlayerData::Instance()->ItemDic;
  if (count <= 0) {
    bag.erase(id);
    return;
  }
  auto it = bag.find(id);
  if (it == bag.end()) {
    eng::Log::Warning(std::string(caller) + ": item " + std::to_string(id) + " is not in the bag; skipped");
    return;
  }
  it->second.Count = count;
}

// Here count is an amount to use up, whereas SetItmeCount takes the total that remains.
void NetReceiver::DeleteItem(int32_t id, int32_t count) { PlayerData::Instance()->UseItem(id, count); }

void NetReceiver::CostOilRecored(int32_t from, int32_t to, ECostOilType CostType) {
  // Only a fall in oil is spending: from 100 to 70 reports 30, while an equal or higher balance
  // reports nothing.
  if (to >= from) return;
  // Both balances become doubles before the subtraction, so the difference cannot overflow a
  // 32-bit integer.
  SDKSender::AnalyticsSpend(CostOilName(CostType), 1, static_cast<double>(from) - static_cast<double>(to));
}

void NetReceiver::OnBagInfo(const CMsgItem& msg) {
  auto& bag = PlayerData::Instance()->ItemDic;
  // The message replaces the whole bag. Boxes live in the same map, so those stored before this
  // push are removed too and have to be sent again after it.
  bag.clear();
  for (const TableItem& record : msg.m_listItem) {
    // Without the item table every record is dropped here, and since the bag has already been
    // cleared it stays empty.
    if (!HasItemRow(record.nItemType)) {
      eng::Log::Warning("OnBagInfo: item " + std::to_string(record.nItemType) + " is not in ItemConfig; dropped");
      continue;
    }
    ItemData item(record.nItemType, 1, 0, 255, "");
    item.Count = record.nItemNum;
    const int32_t key = item.LogicID;
    bag.insert_or_assign(key, std::move(item));
  }
}

void NetReceiver::OnResourceBoxInfo(const CMsgResourceItem& msg) {
  // Boxes are merged into the bag without clearing it, so boxes missing from the message remain.
  for (const TableResourceItem& record : msg.m_listItem)
    StoreBox("OnResourceBoxInfo", record.nItemID, record.nResPointId, record.nType, record.szName);
}

void NetReceiver::OnResourceBoxOne(const CMsgResourceItemOne& msg) {
  StoreBox("OnResourceBoxOne", msg.nId, msg.nResPointId, msg.nType, msg.szName);
}

void NetReceiver::OnRefreshItem(const CMsgFreshItem& msg) {
  // The server sends the resulting total. The event after it goes out even when the item was not
  // in the bag and nothing changed.
  SetItmeCount(msg.m_wID, msg.m_wCount, "OnRefreshItem");
  EventManager::Notify(EventNames::Package::FreshUI);
}

void NetReceiver::OnBuyItem(const CMsgBuyItemRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  PlayerData& player = *PlayerData::Instance();
  // An unknown item skips only the bookkeeping. The purchase itself was accepted, so the sound and
  // the message below still follow.
  if (!HasItemRow(msg.m_nID)) {
    // Without its row the price is unknown: neither the bag nor the money
    // can be brought up to date.
    eng::Log::Warning("OnBuyItem: item " + std::to_string(msg.m_nID) + " is not in ItemConfig; skipped");
  } else {
    auto it = player.ItemDic.find(msg.m_nID);
    if (it != player.ItemDic.end()) {
      // The bought amount is added to what is held, unlike the totals that SetItmeCount writes.
      it->second.Count = numtext::AddNonNegative(it->second.Count, msg.m_wCount);
    } else {
      ItemData item(msg.m_nID, 1, 0, 255, "");
      item.Count = msg.m_wCount;
      // Taking the returned iterator leaves it pointing at a valid entry on both branches, which
      // the price lookup after them relies on.
      it = player.ItemDic.insert_or_assign(msg.m_nID, std::move(item)).first;
    }
    // The store sells one at a time: the price is paid once per reply.
    if (it->second.Price >= 1) player.BasicData.Money(player.BasicData.Money() - it->second.Price);
  }
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("SoundPurchaseItems");
  if (IScreenManager* ui = IScreenManager::Get()) ui->CreatMessageLabel("Thank you for your patronage!");
}

void NetReceiver::OnUseItem(const CMsgUseItemRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  PlayerData& player = *PlayerData::Instance();
  // Resource and gift boxes are both stored under the negative of their
  // server id, and the reply names either by that id.
  const bool box =
      msg.m_nItemType == player.DataReadOnly.ResourceBoxID || msg.m_nItemType == player.DataReadOnly.GiftBoxID;
  // Box 12 is looked up under -12; any other item is looked up under its type. The cast comes
  // before the minus so that the id is negated as a signed number.
  const int32_t key = box ? -static_cast<int32_t>(msg.m_wItemID) : msg.m_nItemType;
  if (player.ItemDic.contains(key)) {
    // One unit is used per reply, and before the contents are credited, so gaining the same item
    // cannot be mistaken for the unit being used.
    player.UseItem(key, 1);
  } else {
    eng::Log::Warning("OnUseItem: item " + std::to_string(key) + " is not in the bag; its contents are still credited");
  }
  OrderedMap<int32_t, int32_t> gained = AddItem(msg.m_listItem);
  // The map is moved because nothing reads it afterwards; the item type tells listeners what was
  // opened.
  EventManager::Notify(EventNames::Package::GiftUse, std::move(gained), msg.m_nItemType);
}

void NetReceiver::OnSaleItemRes(const CMsgSaleItemRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  PlayerData& player = *PlayerData::Instance();
  // The count in the reply is what remains after the sale, not the amount sold: selling 2 of 5
  // must arrive as 3.
  SetItmeCount(msg.m_wID, msg.m_nCount, "OnSaleItemRes");
  // The balance is taken from the server as a total, so no sale price is worked out on the client.
  // A refused sale returns earlier and leaves both bag and money unchanged.
  player.BasicData.Money(msg.lMoney);
  EventManager::Notify(EventNames::Amount::Close, 2);
}
