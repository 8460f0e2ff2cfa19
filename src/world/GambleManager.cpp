/*
 * Runs one bet from draw to payout. The bettors live in GambleDateDic while the game works with
 * them and in _guessDataInfo as the stored form; List2Dic and Dic2List convert between the two,
 * and WriteConfigFile saves the stored form as JSON. A bet comes from SetNewGamble or
 * ReadGambleData, and GambleBudget then works out each bettor's prospective gain from the two
 * pools. AccountGamble relies on those amounts and on the tallies read by WinSide, so the budget
 * has to be current before a fight is settled.
 */
#include "world/GambleManager.h"

#include <algorithm>
#include <filesystem>
#include <limits>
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

// Folds a side into an index for the two pools. Every value but 0 becomes 1, so an odd side from
// the stored file cannot index outside the array.
int32_t SideIndex(int32_t side) { return side == 0 ? 0 : 1; }

// The bettor's wallet: the player's money, or the mercenary's own; null
// when the mercenary is no longer the player's.
MercenaryData* Mercenary(int32_t id) {
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(id);
  return it == mercenaries.end() ? nullptr : &it->second;
}

// A float amount as a whole number, truncated, held within the 32-bit range
// (a plain cast of an out-of-range float is undefined).
int32_t Whole(double v) {
  // Only NaN differs from itself. Both range tests below are false for it, so without this line it
  // would reach the cast.
  if (v != v) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

// The loss shown for a win amount; the one value without a negative stays
// at the other end of the range.
int32_t Negated(int32_t v) {
  return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
}

// A wallet after a change; wallets never go below 0.
int64_t AfterChange(int64_t wallet, int64_t change) {
  const int64_t after = wallet + change;
  return after < 0 ? 0 : after;
}

// One integer of the stored record: absent gives `fallback`; anything but a
// whole number in the 32-bit range is damage.
int32_t StoredInt(const nlohmann::json& object, const char* key, int32_t fallback) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
  // The JSON library keeps non-negative numbers as unsigned 64-bit values. Read as signed, 2^64 -
  // 1 would turn into -1 and pass the range test, so the two kinds are compared separately.
  if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                               : (it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                  it->get<int64_t>() > std::numeric_limits<int32_t>::max())) {
    throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  }
  return static_cast<int32_t>(it->get<int64_t>());
}

// The record a file holds, over `current`: keys present replace its values.
GambleManager::GamebleDataInfo ParseRecord(const std::string& text, GambleManager::GamebleDataInfo current) {
  // `current` is a copy, so an exception thrown from here on leaves the caller's record untouched.
  // Malformed JSON throws as well, and ReadGambleData catches both.
  const nlohmann::json doc = nlohmann::json::parse(text);
  if (!doc.is_object()) throw std::runtime_error("the record is not a JSON object");
  if (const auto list = doc.find("PourList"); list != doc.end()) {
    if (!list->is_array()) throw std::runtime_error("\"PourList\" is not an array");
    current.PourList.clear();
    for (const auto& entry : *list) {
      if (!entry.is_object()) throw std::runtime_error("an entry of \"PourList\" is not an object");
      GambleManager::GambleData bet{StoredInt(entry, "ID", 0), StoredInt(entry, "PourSide", 0),
                                    StoredInt(entry, "PourMoney", 0)};
      // The rules divide by the pools: a stake below 0 could empty one.
      if (bet.PourMoney < 0) throw std::runtime_error("a stake is below 0");
      current.PourList.push_back(bet);
    }
  }
  current.TitleID = StoredInt(doc, "TitleID", current.TitleID);
  return current;
}

}  // namespace

int32_t GambleManager::Wallet32(int64_t money) {
  if (money <= 0) return 0;
  return money >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(money);
}

// Decides CanPlay. Its callers run it when the player has no entry in the dictionary, so CanPlay
// tells whether the mercenaries alone are split between the sides.
bool GambleManager::BothSides() const {
  bool first = false;
  bool other = false;
  for (const auto& [id, hero] : GambleDateDic) (hero.PourSide == 1 ? first : other) = true;
  return first && other;
}

void GambleManager::SetNewGamble() {
  GambleReslt = EGambleReslt::NotStart;
  GambleDateDic.clear();
  CanPlay = false;
  DataTableManager* tables = Tables();
  const GamblingConfig* questions = tables ? tables->GetConfig<GamblingConfig>() : nullptr;
  const auto rows = questions ? static_cast<int32_t>(questions->_dictConfigObject.size()) : 0;
  if (rows == 0) {
    // Nothing to ask: no bet is open until the table has questions.
    eng::Log::Error("SetNewGamble: GamblingConfig has no questions; no bet is made");
    TitleID = 0;
    _guessDataInfo.TitleID = 0;
    WriteConfigFile();
    return;
  }
  // The upper bound is exclusive, so this draws 1 to `rows` and relies on the table's ids running
  // without gaps. A missing id is logged below and the draw goes on with p = 0.
  TitleID = eng::Random::Range(1, rows + 1);
  _guessDataInfo.TitleID = TitleID;
  const int32_t joinChance = tables->GetFuncParaInt(kJoinChanceParameter);
  const float threshold = tables->GetFuncPara(kStakeThresholdParameter);
  const float high = tables->GetFuncPara(kHighStakeParameter);
  const float low = tables->GetFuncPara(kLowStakeParameter);
  const GamblingConfig::GamblingObject* row = questions->GetElemetByID(TitleID);
  if (!row) eng::Log::Error("SetNewGamble: GamblingConfig has no question " + std::to_string(TitleID));
  const float p = row ? row->Para : 0.0f;
  for (const auto& [id, mercenary] : PlayerData::Instance()->MercenaryDic) {
    const int64_t m = mercenary.Money();
    // Range gives 0 to 9999 here, so a join chance of 2500 lets about one mercenary in four bet.
    if (m <= 0 || eng::Random::Range(0, 10000) >= joinChance) continue;
    GambleHero hero;
    hero.ID = id;
    // The question's Para is the chance of landing on side 1.
    hero.PourSide = eng::Random::Value() <= p ? 1 : 0;
    const auto wallet = static_cast<float>(m);
    if (wallet <= threshold) {
      hero.PourMoney = Wallet32(m);
    } else {
      // Equal to wallet - low * (wallet - threshold), so only the part above the threshold is held
      // back. With a wallet of 1000, a threshold of 200, low 0.5 and high 0.25, the stake is drawn
      // from 600 to 800. At the threshold itself both ends meet the whole-wallet rule above.
      const int32_t lo = Whole(wallet * ((1 - low) + low * threshold / wallet));
      const int32_t hi = Whole(wallet * ((1 - high) + high * threshold / wallet));
      // hi + 1 makes the upper end reachable but would overflow at the 32-bit maximum. In that
      // case, and when the bounds are reversed, the stake is simply lo.
      hero.PourMoney = hi >= lo && hi < std::numeric_limits<int32_t>::max() ? eng::Random::Range(lo, hi + 1) : lo;
    }
    // Fractions outside 0..1 in the table could ask for a negative stake.
    hero.PourMoney = std::max(hero.PourMoney, 0);
    GambleDateDic[id] = hero;
  }
  CanPlay = BothSides();
  // Comes before the save because it may cut stakes to the wallets, and the cut stakes are what
  // the file should hold.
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
    // The stored list is walked rather than the dictionary, so entries List2Dic already left out
    // also count as a change. That costs no more than a second GambleBudget.
    const bool stays = bet.ID != kPlayerId && it != mercenaries.end() && it->second.HP() > 0 && it->second.Money() > 0;
    if (stays) continue;
    // Only the dictionary loses the bettor. The stored list keeps it until the next
    // WriteConfigFile rebuilds that list.
    GambleDateDic.Erase(bet.ID);
    changed = true;
  }
  CanPlay = BothSides();
  if (changed) GambleBudget();
}

void GambleManager::SaveGambleInfo(int32_t pourMoney, int32_t side) {
  if (side >= 0) {
    if (pourMoney < 0) {
      eng::Log::Error("SaveGambleInfo: a stake of " + std::to_string(pourMoney) + " is below 0; the bet is unchanged");
      return;
    }
    // Creates the entry on a first bet and reuses it on a later one, so the player never has two
    // bets.
    GambleHero& mine = GambleDateDic[kPlayerId];
    mine.ID = kPlayerId;
    mine.PourSide = side;
    mine.PourMoney = pourMoney;
    mine.AllMoney = Wallet32(PlayerData::Instance()->BasicData.Money());
  } else {
    GambleDateDic.Erase(kPlayerId);
  }
  // The new stake may exceed the wallet and it shifts the pools for everybody, so all amounts are
  // recomputed before saving.
  GambleBudget();
  WriteConfigFile();
}

// With stakes of 300 and 100 on one side and 200 on the other, the first two stand to win 300/400
// * 200 = 150 and 50, and the third its full 200. Equal pools give everyone their whole stake. If
// nobody bets on the other side, the prospective gain is 0. The sums are 64-bit because several
// stakes near the 32-bit limit would overflow.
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
      // The missing bettor keeps its old amounts, and its stake has already been counted in the
      // pool.
      continue;
    }
    hero.AllMoney = Wallet32(wallet);
    if (hero.PourMoney > hero.AllMoney) hero.PourMoney = hero.AllMoney;
    const int64_t own = pools[SideIndex(hero.PourSide)];
    const int64_t other = pools[1 - SideIndex(hero.PourSide)];
    if (other < own && own > 0) {
      hero.WillGetMoney = Whole(static_cast<float>(hero.PourMoney) / static_cast<float>(own) * static_cast<float>(other));
    } else {
      hero.WillGetMoney = hero.PourMoney;
    }
  }
}

// Pays from the WillGetMoney left by GambleBudget and then turns losers' amounts negative. It must
// therefore run once per budget: a second run on a won fight would negate those amounts again and
// pay the losers.
void GambleManager::AccountGamble(int32_t result) {
  PlayerData* player = PlayerData::Instance();
  if (result > 0) {
    GambleReslt = EGambleReslt::BatttleWin;
    const int32_t win = WinSide();
    for (auto& [id, hero] : GambleDateDic) {
      const bool won = SideIndex(hero.PourSide) == win;
      // Widened before the minus sign, since negating the smallest 32-bit value would overflow.
      const int64_t change = won ? hero.WillGetMoney : -int64_t{hero.WillGetMoney};
      if (id == kPlayerId) {
        player->BasicData.Money(AfterChange(player->BasicData.Money(), change));
      } else if (MercenaryData* m = Mercenary(id)) {
        m->Money(AfterChange(m->Money(), change));
        if (won) ++m->StatisitcsData->guessWinCount;
      } else {
        eng::Log::Warning("AccountGamble: no mercenary " + std::to_string(id));
        continue;
      }
      // Done after the wallet has changed, because `change` needs the unsigned amount.
      if (!won) hero.WillGetMoney = Negated(hero.WillGetMoney);
    }
  } else if (GambleHero* mine = GambleDateDic.Find(kPlayerId)) {
    GambleReslt = EGambleReslt::BatttleLoseWithPlayer;
    int64_t stakes = 0;
    for (const auto& [id, hero] : GambleDateDic)
      if (id != kPlayerId) stakes += hero.PourMoney;
    if (stakes <= 0) {
      // No mercenary stake to share the player's among: nothing moves and
      // the player keeps the stake.
      for (auto& [id, hero] : GambleDateDic) hero.WillGetMoney = 0;
    } else {
      const int32_t lost = mine->PourMoney;
      for (auto& [id, hero] : GambleDateDic) {
        if (id == kPlayerId) continue;
        // A lost stake of 100 against mercenary stakes of 300 and 100 pays 75 and 25. Fractions
        // are dropped: three equal stakes get 33 each, while the player still pays the full 100.
        const int32_t share =
            Whole(static_cast<float>(hero.PourMoney) / static_cast<float>(stakes) * static_cast<float>(lost));
        hero.WillGetMoney = share;
        if (MercenaryData* m = Mercenary(id)) {
          m->Money(AfterChange(m->Money(), share));
        } else {
          eng::Log::Warning("AccountGamble: no mercenary " + std::to_string(id));
        }
      }
      mine->WillGetMoney = Negated(lost);
      player->BasicData.Money(AfterChange(player->BasicData.Money(), -int64_t{lost}));
    }
  } else {
    GambleReslt = EGambleReslt::BatttleLoseWithOutPlayer;
    // With no player bet no wallet moves; each amount merely shows the bettor's own stake.
    for (auto& [id, hero] : GambleDateDic) hero.WillGetMoney = hero.PourMoney;
  }

  // Sent after every outcome, even when nothing moved. Mercenaries no longer held are left out,
  // and the player's money is included with or without a bet.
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
  // A tie between men and women makes all of questions 1 to 4 false, so side 0 wins. Zero counts
  // as even: with no food dropped, question 8 gives side 1 and question 7 side 0. An unknown
  // question also goes to side 0.
  switch (_guessDataInfo.TitleID) {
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
  // Also covers a missing table, whose text is empty.
  if (text.find("{0}") == std::string::npos) return {};
  // WinSide goes by the id in the stored record instead. SetNewGamble and List2Dic set both ids
  // together, which keeps the text and the winner on the same question.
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
    // Dic2List does store the player's bet, but it is not taken back here, so it ends with any
    // reload from the record.
    if (bet.ID == kPlayerId || !mercenaries.contains(bet.ID)) continue;
    // The wallet and the gain start at 0 and are filled by GambleBudget below. If an id is stored
    // twice, the later entry wins.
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

std::string GambleManager::RecordFile() const { return eng::Application::PersistentDataPath() + LocalGuessDataPath(); }

void GambleManager::WriteConfigFile() {
  // Rebuilds only the list of bets. The question id is written as the record has it, so a new one
  // must be set there before this call.
  Dic2List();
  // The ordered variant keeps keys in insertion order, so PourList is written before TitleID.
  nlohmann::ordered_json doc;
  doc["PourList"] = nlohmann::ordered_json::array();
  for (const GambleData& bet : _guessDataInfo.PourList)
    doc["PourList"].push_back({{"ID", bet.ID}, {"PourSide", bet.PourSide}, {"PourMoney", bet.PourMoney}});
  doc["TitleID"] = _guessDataInfo.TitleID;
  // Replaced in one step, off the frame: a failed write leaves the previous bet whole.
  eng::files::QueueWriteAtomic(RecordFile(), doc.dump(), "Write config file failed, Exception:");
}

void GambleManager::ReadGambleData() {
  const std::string path = RecordFile();
  // A whole record is a few hundred bytes: a larger file is damage, never read whole.
  const eng::files::ReadResult file = eng::files::ReadBounded(path, 64 * 1024);
  if (file.status == eng::files::ReadStatus::Missing) {
    // Already fills the dictionary, the record and the file, so there is nothing left to convert.
    SetNewGamble();
    return;
  }
  std::string failure;
  if (!file.Ok()) {
    failure = file.error;
  } else {
    try {
      // Assigned only once the whole text has been accepted, so a damaged file never leaves a
      // half-read record.
      _guessDataInfo = ParseRecord(file.bytes, _guessDataInfo);
    } catch (const std::exception& e) {
      failure = path + ": " + e.what();
    }
  }
  if (!failure.empty()) {
    // The new bet overwrites the file: its bytes are kept beside it.
    std::error_code ec;
    eng::files::WaitForPendingWrite(path);  // a queued write would bring it back
    // The error-code form does not throw. If the rename fails, that is added to the warning and
    // the new bet is still made.
    std::filesystem::rename(path, path + ".bad", ec);
    eng::Log::Warning("Open config file failed, Exception:" + failure +
                      (ec ? "; it could not be set aside: " + ec.message() : "; set aside as " + path + ".bad"));
    SetNewGamble();
  }
  // After a failure this rebuilds the bettors from the record SetNewGamble has just filled, which
  // gives the same bet again.
  List2Dic();
}

void GambleManager::DeleteAllReocrd() {
  const std::string path = RecordFile();
  eng::files::WaitForPendingWrite(path);  // a queued write would bring it back
  std::error_code ec;
  // A file that does not exist is not an error here, so nothing is logged for it. The bet in
  // memory stays.
  std::filesystem::remove(path, ec);
  if (ec) eng::Log::Error("DeleteAllReocrd: cannot delete " + path + ": " + ec.message());
}

// Needed before a new fight, because WinSide would otherwise judge the question on the last
// fight's numbers too.
void GambleManager::RestStatistics() {
  ManNum = 0;
  WomanNum = 0;
  DropFoodNum = 0;
  DropAmmoNum = 0;
  DropMoneyNum = 0;
}
