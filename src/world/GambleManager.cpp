#include "world/GambleManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "config/DataTableManager.h"
#include "config/GamblingConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"

MF_COMPONENT(GambleManager);

namespace {

int32_t SideIndex(int32_t side) { return side == 0 ? 0 : 1; }

// The bettor's wallet: the player's money, or the mercenary's own; null
// when the mercenary is no longer the player's.
MercenaryData* Mercenary(int32_t id) {
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(id);
  return it == mercenaries.end() ? nullptr : &it->second;
}

// A float stake as a whole number, truncated, within the 32-bit range.
int32_t Whole(double v) {
  if (!(v > std::numeric_limits<int32_t>::min())) return v != v ? 0 : std::numeric_limits<int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

// The loss shown for a win amount; the one value without a negative stays
// at the other end of the range.
int32_t Negated(int32_t v) {
  return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
}

}  // namespace

bool GambleManager::BothSides() const {
  bool first = false;
  bool other = false;
  for (const auto& [id, hero] : GambleDateDic) (hero.PourSide == 1 ? first : other) = true;
  return first && other;
}

void GambleManager::SetNewGamble() {
  GambleReslt = EGambleReslt::NotStart;
  GambleDateDic.clear();
  DataTableManager* tables = Tables();
  const GamblingConfig* questions = tables ? tables->GetConfig<GamblingConfig>() : nullptr;
  const auto rows = questions ? static_cast<int32_t>(questions->_dictConfigObject.size()) : 0;
  TitleID = eng::Random::Range(1, rows + 1);
  _guessDataInfo.TitleID = TitleID;
  const int32_t joinChance = tables ? tables->GetFuncParaInt(kJoinChanceParameter) : 0;
  const float threshold = tables ? tables->GetFuncPara(kStakeThresholdParameter) : 0.0f;
  const float high = tables ? tables->GetFuncPara(kHighStakeParameter) : 0.0f;
  const float low = tables ? tables->GetFuncPara(kLowStakeParameter) : 0.0f;
  const GamblingConfig::GamblingObject* row = questions ? questions->GetElemetByID(TitleID) : nullptr;
  if (!row) eng::Log::Warning("SetNewGamble: no betting question " + std::to_string(TitleID));
  const float p = row ? row->Para : 0.0f;
  CanPlay = false;
  for (const auto& [id, mercenary] : PlayerData::Instance()->MercenaryDic) {
    const int64_t m = mercenary.Money();
    if (m <= 0 || eng::Random::Range(0, 10000) >= joinChance) continue;
    GambleHero hero;
    hero.ID = id;
    hero.PourSide = eng::Random::Value() <= p ? 1 : 0;
    const auto wallet = static_cast<float>(m);
    if (wallet <= threshold) {
      hero.PourMoney = Whole(static_cast<double>(m));
    } else {
      const int32_t lo = Whole(wallet * ((1 - low) + low * threshold / wallet));
      const int32_t hi = Whole(wallet * ((1 - high) + high * threshold / wallet));
      hero.PourMoney = hi >= lo && hi < std::numeric_limits<int32_t>::max() ? eng::Random::Range(lo, hi + 1) : lo;
    }
    GambleDateDic[id] = hero;
  }
  CanPlay = BothSides();
  GambleBudget();
  WriteConfigFile();
}

void GambleManager::CheckPeopleInGameble() {
  RestStatistics();
  List2Dic();
  bool changed = false;
  const auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  for (const GambleData& bet : _guessDataInfo.PourList) {
    auto it = mercenaries.find(bet.ID);
    const bool stays = bet.ID != kPlayerId && it != mercenaries.end() && it->second.HP() > 0 && it->second.Money() > 0;
    if (stays) continue;
    GambleDateDic.Erase(bet.ID);
    changed = true;
  }
  CanPlay = BothSides();
  if (changed) GambleBudget();
}

void GambleManager::SaveGambleInfo(int32_t pourMoney, int32_t side) {
  if (side >= 0) {
    GambleHero& mine = GambleDateDic[kPlayerId];
    mine.ID = kPlayerId;
    mine.PourSide = side;
    mine.PourMoney = pourMoney;
    mine.AllMoney =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(PlayerData::Instance()->BasicData.Money())));
  } else {
    GambleDateDic.Erase(kPlayerId);
  }
  GambleBudget();
  WriteConfigFile();
}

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
      if (!won) hero.WillGetMoney = Negated(hero.WillGetMoney);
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
    mine->WillGetMoney = Negated(lost);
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

std::string GambleManager::ResultContent() const {
  DataTableManager* tables = Tables();
  const GamblingConfig* questions = tables ? tables->GetConfig<GamblingConfig>() : nullptr;
  const std::string text = questions ? questions->ValueResultContent(TitleID) : std::string();
  if (text.find("{0}") == std::string::npos) return {};
  switch (TitleID) {
    case 1:
    case 2:
    case 3:
    case 4:
      return FormatText(text, {std::to_string(ManNum), std::to_string(WomanNum)});
    case 5:
    case 6:
      return FormatText(text, {std::to_string(int64_t{ManNum} + WomanNum)});
    case 7:
    case 8:
      return FormatText(text, {std::to_string(DropFoodNum)});
    case 9:
    case 10:
      return FormatText(text, {std::to_string(DropAmmoNum)});
    case 11:
    case 12:
      return FormatText(text, {std::to_string(DropMoneyNum)});
    default:
      return {};
  }
}

void GambleManager::List2Dic() {
  TitleID = _guessDataInfo.TitleID;
  GambleDateDic.clear();
  const auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  for (const GambleData& bet : _guessDataInfo.PourList) {
    if (bet.ID == kPlayerId || !mercenaries.contains(bet.ID)) continue;
    GambleDateDic[bet.ID] = {bet.ID, bet.PourSide, bet.PourMoney, 0, 0};
  }
  CanPlay = BothSides();
  GambleBudget();
}

void GambleManager::Dic2List() {
  _guessDataInfo.PourList.clear();
  for (const auto& [id, hero] : GambleDateDic)
    _guessDataInfo.PourList.push_back({hero.ID, hero.PourSide, hero.PourMoney});
}

std::string GambleManager::LocalGuessDataPath() const {
  return "/" + std::to_string(PlayerData::Instance()->BasicData.ID) + "/GambleData.txt";
}

void GambleManager::WriteConfigFile() {
  Dic2List();
  nlohmann::ordered_json doc;
  doc["PourList"] = nlohmann::ordered_json::array();
  for (const GambleData& bet : _guessDataInfo.PourList)
    doc["PourList"].push_back({{"ID", bet.ID}, {"PourSide", bet.PourSide}, {"PourMoney", bet.PourMoney}});
  doc["TitleID"] = _guessDataInfo.TitleID;
  try {
    const std::string path = eng::Application::PersistentDataPath() + LocalGuessDataPath();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open " + path);
    out << doc.dump();
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("Write config file failed, Exception:") + e.what());
  }
}

void GambleManager::ReadGambleData() {
  const std::string path = eng::Application::PersistentDataPath() + LocalGuessDataPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    SetNewGamble();
    return;
  }
  try {
    // A whole file is a few kilobytes: a larger one is damage, never read whole.
    const eng::files::ReadResult file = eng::files::ReadBounded(path, 1024 * 1024);
    if (!file.Ok()) throw std::runtime_error(file.error);
    const nlohmann::json doc = nlohmann::json::parse(file.bytes);
    // Read fully before anything is replaced, so a bad file changes nothing.
    GamebleDataInfo read = _guessDataInfo;
    if (doc.contains("PourList")) {
      read.PourList.clear();
      for (const auto& entry : doc.at("PourList"))
        read.PourList.push_back({entry.value("ID", 0), entry.value("PourSide", 0), entry.value("PourMoney", 0)});
    }
    if (doc.contains("TitleID")) read.TitleID = doc.at("TitleID").get<int32_t>();
    _guessDataInfo = std::move(read);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Open config file failed, Exception:") + e.what());
    SetNewGamble();
  }
  List2Dic();
}

void GambleManager::DeleteAllReocrd() {
  std::error_code ec;
  std::filesystem::remove(eng::Application::PersistentDataPath() + LocalGuessDataPath(), ec);
  if (ec) eng::Log::Warning("DeleteAllReocrd: " + ec.message());
}

void GambleManager::RestStatistics() {
  ManNum = 0;
  WomanNum = 0;
  DropFoodNum = 0;
  DropAmmoNum = 0;
  DropMoneyNum = 0;
}
