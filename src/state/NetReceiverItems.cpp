// Bag and item handlers, and the bag and counter helpers every handler shares.
#include "state/NetReceiver.h"

#include <algorithm>
#include <limits>
#include <string>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
#include "core/HelpUtil.h"
#include "core/SDKSender.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"

namespace {

// old + amount, never below 0 and never past the 32-bit maximum.
int32_t Credit(int32_t old, int32_t amount) {
  const int64_t sum = static_cast<int64_t>(old) + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::ItemRows() { return {}; }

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
  return "Unknown";
}

OrderedMap<int32_t, int32_t> NetReceiver::AddItem(const std::vector<DropItem>& itmes) {
  OrderedMap<int32_t, int32_t> gained = HelpUtil::ConvertItem(itmes);
  PlayerData& player = *PlayerData::Instance();
  PlayerBasicData& basic = player.BasicData;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  for (const auto& [id, amount] : gained) {
    if (!items || !items->GetConfigElementByID(id)) {
      eng::Log::Warning("AddItem: item " + std::to_string(id) + " is not in ItemConfig; skipped");
      continue;
    }
    switch (id) {
      case 1: {
        // Signed 64-bit sum; amounts are 32-bit so it cannot overflow.
        basic.Money(basic.Money() + amount);
        break;
      }
      case 2: basic.Oil(Credit(basic.Oil(), amount)); break;
      case 3: basic.Food(Credit(basic.Food(), amount)); break;
      case 4: basic.Bullets(Credit(basic.Bullets(), amount)); break;
      case 5: basic.PlaneOil(Credit(basic.PlaneOil(), amount)); break;
      case 9901: basic.People(Credit(basic.People(), amount)); break;
      default: {
        auto it = player.ItemDic.find(id);
        if (it != player.ItemDic.end()) {
          it->second.Count = Credit(it->second.Count, amount);
        } else {
          ItemData item(id, 1, 0, 255, "");
          item.Count = amount;
          player.ItemDic.insert_or_assign(id, std::move(item));
        }
      }
    }
  }
  return gained;
}

void NetReceiver::SetItmeCount(int32_t id, int32_t count) {
  auto& bag = PlayerData::Instance()->ItemDic;
  if (count <= 0) {
    bag.erase(id);
    return;
  }
  auto it = bag.find(id);
  if (it == bag.end()) {
    eng::Log::Warning("SetItmeCount: item " + std::to_string(id) + " is not in the bag; skipped");
    return;
  }
  it->second.Count = count;
}

void NetReceiver::DeleteItem(int32_t id, int32_t count) {
  auto& bag = PlayerData::Instance()->ItemDic;
  auto it = bag.find(id);
  if (it == bag.end()) return;
  if (count >= it->second.Count) {
    bag.erase(it);
  } else {
    it->second.Count -= count;
  }
}

void NetReceiver::CostOilRecored(int32_t from, int32_t to, ECostOilType CostType) {
  if (to >= from) return;
  SDKSender::AnalyticsSpend(CostOilName(CostType), 1, static_cast<double>(from) - static_cast<double>(to));
}
