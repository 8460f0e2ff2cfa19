#include "world/GambleManager.h"

#include <limits>
#include <string>

#include "platform/log.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"

namespace {

int32_t SideIndex(int32_t side) { return side == 0 ? 0 : 1; }

// The bettor's wallet: the player's money, or the mercenary's own; null
// when the mercenary is no longer the player's.
MercenaryData* Mercenary(int32_t id) {
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(id);
  return it == mercenaries.end() ? nullptr : &it->second;
}

}  // namespace

void GambleManager::GambleBudget() {
  int64_t pools[2] = {0, 0};
  for (const auto& [id, hero] : GambleDateDic) pools[SideIndex(hero.PourSide)] += hero.PourMoney;
  PlayerData* player = PlayerData::Instance();
  for (auto& [id, hero] : GambleDateDic) {
    int64_t wallet = 0;
    if (id == kPlayerId) {
      wallet = player->BasicData.Money();
    } else if (const MercenaryData* m = Mercenary(id)) {
      wallet = m->Money();
    } else {
      eng::Log::Warning("GambleBudget: no mercenary " + std::to_string(id));
      continue;
    }
    hero.AllMoney = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wallet)));
    if (hero.PourMoney > hero.AllMoney) hero.PourMoney = hero.AllMoney;
    const int64_t own = pools[SideIndex(hero.PourSide)];
    const int64_t other = pools[1 - SideIndex(hero.PourSide)];
    if (other < own) {
      hero.WillGetMoney = static_cast<int32_t>(static_cast<float>(hero.PourMoney) / static_cast<float>(own) *
                                               static_cast<float>(other));
    } else {
      hero.WillGetMoney = hero.PourMoney;
    }
  }
}

void GambleManager::AccountGamble(int32_t result) {
  PlayerData* player = PlayerData::Instance();
  if (result > 0) {
    GambleReslt = EGambleReslt::BatttleWin;
    const int32_t win = WinSide();
    for (auto& [id, hero] : GambleDateDic) {
      const bool won = SideIndex(hero.PourSide) == win;
      const int64_t change = won ? hero.WillGetMoney : -int64_t{hero.WillGetMoney};
      if (id == kPlayerId) {
        player->BasicData.Money(player->BasicData.Money() + change);
      } else if (MercenaryData* m = Mercenary(id)) {
        m->Money(m->Money() + change);
        if (won) ++m->StatisitcsData->guessWinCount;
      } else {
        eng::Log::Warning("AccountGamble: no mercenary " + std::to_string(id));
        continue;
      }
      if (!won) hero.WillGetMoney = -hero.WillGetMoney;
    }
  } else if (GambleHero* mine = GambleDateDic.Find(kPlayerId)) {
    GambleReslt = EGambleReslt::BatttleLoseWithPlayer;
    int64_t stakes = 0;
    for (const auto& [id, hero] : GambleDateDic)
      if (id != kPlayerId) stakes += hero.PourMoney;
    const int32_t lost = mine->PourMoney;
    for (auto& [id, hero] : GambleDateDic) {
      if (id == kPlayerId) continue;
      // Without mercenary stakes there is nobody to share among.
      const auto share = stakes > 0 ? static_cast<int32_t>(static_cast<float>(hero.PourMoney) /
                                                           static_cast<float>(stakes) * static_cast<float>(lost))
                                    : 0;
      hero.WillGetMoney = share;
      if (MercenaryData* m = Mercenary(id)) {
        m->Money(m->Money() + share);
      } else {
        eng::Log::Warning("AccountGamble: no mercenary " + std::to_string(id));
      }
    }
    mine->WillGetMoney = -lost;
    player->BasicData.Money(player->BasicData.Money() - lost);
  } else {
    GambleReslt = EGambleReslt::BatttleLoseWithOutPlayer;
    for (auto& [id, hero] : GambleDateDic) hero.WillGetMoney = hero.PourMoney;
  }

  OrderedMap<int32_t, int64_t> wallets;
  for (const auto& [id, hero] : GambleDateDic) {
    if (id == kPlayerId) continue;
    if (const MercenaryData* m = Mercenary(id)) wallets[id] = m->Money();
  }
  wallets[kPlayerId] = player->BasicData.Money();
  NetSender::Instance()->OnAccountGamblingMoney(wallets);
}

int32_t GambleManager::WinSide() const {
  const int32_t people = ManNum + WomanNum;
  bool first = false;
  switch (TitleID) {
    case 1:
    case 4:
      first = ManNum > WomanNum;
      break;
    case 2:
    case 3:
      first = ManNum < WomanNum;
      break;
    case 5:
      first = people % 2 != 0;
      break;
    case 6:
      first = people % 2 == 0;
      break;
    case 7:
      first = DropFoodNum % 2 != 0;
      break;
    case 8:
      first = DropFoodNum % 2 == 0;
      break;
    case 9:
      first = DropAmmoNum % 2 != 0;
      break;
    case 10:
      first = DropAmmoNum % 2 == 0;
      break;
    case 11:
      first = DropMoneyNum % 2 != 0;
      break;
    case 12:
      first = DropMoneyNum % 2 == 0;
      break;
    default:
      break;
  }
  return first ? 1 : 0;
}

void GambleManager::RestStatistics() {
  ManNum = 0;
  WomanNum = 0;
  DropFoodNum = 0;
  DropAmmoNum = 0;
  DropMoneyNum = 0;
}
