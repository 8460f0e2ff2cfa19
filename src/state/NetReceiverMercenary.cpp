// Mercenary and weapon handlers.
#include "state/NetReceiver.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/NumberText.h"
#include "net/MsgId.h"
#include "net/NetError.h"
#include "net/messages/MercenaryMessages.h"
#include "net/messages/TrainingMessages.h"
#include "platform/log.h"
#include "state/NetReceiverLookup.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"

namespace {

using receiver_lookup::FindMercenary;
using receiver_rows::Call;

// Brings the mercenary roster in PlayerData up to date with what the server sends, then raises
// events for the screens. Full records, whether the whole roster or a single mercenary, pass
// through AddMercenary, and removals pass through ForgetMercenary. The handlers for action replies
// stop at CheckErroInfo before touching any state, then look the mercenary up with FindMercenary,
// which logs an unknown id and yields null. State is written before the event goes out, so a
// listener that reads PlayerData finds the new values.
const MsgHandlerRow kRows[] = {
    Call<CMsgMercenary, &NetReceiver::OnMercenaryInfo>(GS2C_ROLE_MERCENARY_INFO),
    Call<CMsgStrengthenWeaponRes, &NetReceiver::OnStrengthenWeapon>(GS2C_STRENGTHEN_WEAPON_RES),
    Call<CMsgReformWeaponRes, &NetReceiver::OnRefromWeapon>(GS2C_REFORM_WEAPON_RES),
    Call<CMsgWeaponMasterRes, &NetReceiver::OnWeaponMaster>(GS2C_WEAPON_MASTER_RES),
    Call<CMsgBodyLvRes, &NetReceiver::OnBodyLvMaster>(GS2C_BODY_LV_RES),
    Call<CMsgHeadShotRes, &NetReceiver::OnStartHeadShot>(GS2C_HEAD_SHOT_RES),
    Call<CMsgHeadShotCompleteRes, &NetReceiver::OnHeadShotCompelete>(GS2C_HEAD_SHOT_COMPELETE_RES),
    Call<CMsgActiveClueRes, &NetReceiver::RecActiveMercenaryClue>(GS2C_ACTIVE_CLUE_RES),
    Call<CMsgRescueMercenaryRes, &NetReceiver::OnRescueMercenary>(GS2C_RESCUE_MERCENARY_RES),
    Call<CMsgDeleteMercenary, &NetReceiver::OnDeleteMercenary>(GS2C_DELETE_MERCENARY),
    Call<CMsgMercenaryInfo, &NetReceiver::OnMercenaryInfo>(GS2C_MERCENARY_INFO),
    Call<CMsgMercenaryClueInfo, &NetReceiver::OnMercenaryClueInfo>(GS2C_MERCENARY_CLUE_INFO),
    Call<CMsgMercenaryStatus, &NetReceiver::OnMercenaryStatus>(GS2C_MERCENARY_STATUS),
};

// A comma-separated id list of a mercenary record. Leading NULs are padding;
// a part that is not a decimal number is logged and left out.
std::vector<int32_t> IdList(const std::string& text, int32_t mercenary, const char* what) {
  std::vector<int32_t> ids;
  std::string_view rest(text);
  // When the text is empty or holds nothing but NULs, find_first_not_of gives npos; the min turns
  // that into the full length, so rest ends up empty rather than being cut past its end.
  rest.remove_prefix(std::min(rest.find_first_not_of('\0'), rest.size()));
  if (rest.empty()) return ids;
  for (;;) {
    const size_t comma = rest.find(',');
    // At the last part comma is npos, and substr then takes everything that is left. For "5,x,7"
    // the loop sees 5, x and 7, warns about x and returns {5, 7}.
    const std::string_view part = rest.substr(0, comma);
    int32_t id = 0;
    if (numtext::TryParseInt32(part, id)) {
      ids.push_back(id);
    } else {
      eng::Log::Warning("AddMercenary: mercenary " + std::to_string(mercenary) + " " + what + " part '" +
                        std::string(part) + "' is not a number; left out");
    }
    // The loop ends on a missing comma, not on an empty rest, so an empty part after a trailing
    // comma still goes through the parser.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

// A mercenary that leaves the roster keeps a clue count of 0, not its old one.
void ForgetMercenary(int32_t id) {
  PlayerData& player = *PlayerData::Instance();
  // Erasing an id that is not held does nothing, so callers need not check first. Pointers from
  // FindMercenary to this entry are dead afterwards.
  player.MercenaryDic.erase(id);
  // Only an existing clue entry is set to 0; none is created for a mercenary that never had one.
  if (auto clue = player.MercenaryClues.find(id); clue != player.MercenaryClues.end()) clue->second = 0;
}

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::MercenaryRows() { return kRows; }

void NetReceiver::AddMercenary(const TableMercenary& data) {
  std::vector<int32_t> usedWeapon = IdList(data.sUsedWeapId, data.nMercenaryID, "used-weapon");
  std::vector<int32_t> emotions = IdList(data.sEmotionData, data.nMercenaryID, "mood");

  PlayerData& player = *PlayerData::Instance();
  // operator[] creates the entry when the id is new, so the same code adds a mercenary and
  // refreshes one already held.
  MercenaryData& m = player.MercenaryDic[data.nMercenaryID];
  m.SetMercenaryData(data.nMercenaryID, data.nWeaponId, data.nExp, data.nBodyLevel, data.nHP, data.nWeaponMasterExp,
                     data.nHeadShotLv, data.nLevel, std::move(usedWeapon));
  m.StartHeadShotTrain = data.tmStartHeadShotTrainTime;
  m.DeadTime = data.tmDeathTime;
  m.CurrentEmotion = data.nEmotionId;
  m.CurrentEmotionContinueTime = data.nKeepOnTime;
  m.CurrentEmotionStartTime = data.tmEmotionStartTime;
  m.ActivedEmontion = std::move(emotions);
  m.MercenaryStates = static_cast<EMercenaryStates>(static_cast<int32_t>(data.dwStatus));

  MercenaryData::MercenaryStatisitcs& stats = *m.StatisitcsData;
  stats.killNum = data.nKillZombie;
  stats.maxCIR = data.nMaxShot;
  stats.headShotCount = data.nShotHead;
  stats.skillCount = data.nUseSpecialSkill;
  stats.deadCount = data.nDying;
  stats.battleCount = data.nBattleNum;
  stats.exporCount = data.nGatherNum;
  stats.collectionCount = data.nFindCollection;
  stats.guessWinCount = data.nGamblingWin;

  m.Money(data.lMoney);

  // The record carries the full collection, so the old one is dropped first. Zero ids are skipped
  // and a repeated id still counts as 1: a list of {5, 0, 5} leaves just 5 with count 1.
  m.Collections.clear();
  for (uint32_t id : data.m_listCollection)
    if (id != 0) m.Collections[static_cast<int32_t>(id)] = 1;
  // Bullion is kept among the collections under its own id, with its real amount as the count.
  // Written after the list, it replaces the 1 that the loop would have set if the list named that
  // id too.
  if (data.dwBullion != 0) m.Collections[player.DataReadOnly.BullionID] = data.dwBullion;
}

// The message is the complete roster: whoever it does not name is removed. With 1, 2 and 3 held
// and records for 2 and 4, 2 is refreshed, 4 is added, and 1 and 3 are forgotten. An empty list
// therefore empties the roster.
void NetReceiver::OnMercenaryInfo(const CMsgMercenary& msg) {
  std::set<int32_t> listed;
  for (const TableMercenary& record : msg.m_listMercenary) {
    AddMercenary(record);
    listed.insert(record.nMercenaryID);
  }
  // Ids are collected first and erased in a second loop, because erasing inside the range-for
  // would invalidate the iterator it is standing on.
  std::vector<int32_t> gone;
  for (const auto& [id, mercenary] : PlayerData::Instance()->MercenaryDic)
    if (!listed.contains(id)) gone.push_back(id);
  for (int32_t id : gone) ForgetMercenary(id);
  EventManager::Notify(EventNames::Mercenary::FreshAll);
  EventManager::Notify(EventNames::Mercenary::StartHeadShot);
  EventManager::Notify(EventNames::Mercenary::FreshState);
  EventManager::Notify(EventNames::Other::GameOver);
}

// Unlike the roster overload, this adds or refreshes one mercenary and leaves the others alone.
// Call picks between the two overloads by the message type in its row.
void NetReceiver::OnMercenaryInfo(const CMsgMercenaryInfo& msg) {
  AddMercenary(msg.m_Mercenary);
  EventManager::Notify(EventNames::Mercenary::AddMercenary, msg.m_Mercenary.nMercenaryID);
}

void NetReceiver::OnDeleteMercenary(const CMsgDeleteMercenary& msg) {
  // An unknown id is only worth a warning. The rest still runs, so a leftover clue count is set to
  // 0 and both events are raised.
  if (!PlayerData::Instance()->MercenaryDic.contains(msg.m_nMercenaryId))
    eng::Log::Warning("OnDeleteMercenary: no mercenary " + std::to_string(msg.m_nMercenaryId));
  ForgetMercenary(msg.m_nMercenaryId);
  EventManager::Notify(EventNames::Mercenary::DeleteMercenary);
  EventManager::Notify(EventNames::Other::GameOver);
}

void NetReceiver::OnMercenaryClueInfo(const CMsgMercenaryClueInfo& msg) {
  // Stores the count without raising an event. A negative count is stored as 0, and the entry
  // stays in place even at 0.
  PlayerData::Instance()->MercenaryClues[msg.nMercenaryId] = std::max(msg.nActivedCluesNum, 0);
}

void NetReceiver::OnMercenaryStatus(const CMsgMercenaryStatus& msg) {
  // No event is raised here; a screen sees the new status the next time it reads the mercenary.
  if (MercenaryData* m = FindMercenary("OnMercenaryStatus", msg.m_nMercenaryId))
    m->MercenaryStates = static_cast<EMercenaryStates>(static_cast<int32_t>(msg.m_dwStatus));
}

void NetReceiver::RecActiveMercenaryClue(const CMsgActiveClueRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  const int32_t count = msg.m_nActivedCluesNum;
  auto& clues = PlayerData::Instance()->MercenaryClues;
  // Zero removes the entry altogether, a positive count is stored and announced, and a negative
  // one changes nothing. Only the positive case raises an event.
  if (count == 0) {
    clues.erase(msg.m_nMercenaryId);
  } else if (count > 0) {
    clues[msg.m_nMercenaryId] = count;
    EventManager::Notify(EventNames::Mercenary::ActiveMercenaryClue, count);
  }
}

void NetReceiver::OnRescueMercenary(const CMsgRescueMercenaryRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  MercenaryData* m = FindMercenary("OnRescueMercenary", msg.m_nMercenaryId);
  if (!m) return;
  m->HP(msg.m_nHp);
  m->MercenaryStates = EMercenaryStates::ACTIVE;
  EventManager::Notify(EventNames::Mercenary::RescueMercenary);
}

void NetReceiver::OnStrengthenWeapon(const CMsgStrengthenWeaponRes& msg) {
  // A lost strengthening is an ordinary outcome, reported to the screen and
  // never logged.
  if (msg.m_nResult == WEAPON_STRENGTH_LOST) {
    EventManager::Notify(EventNames::Mercenary::StrengthenWeapon, false);
    return;
  }
  if (!CheckErroInfo(msg.m_nResult)) return;
  MercenaryData* m = FindMercenary("OnStrengthenWeapon", msg.m_nMercenaryId);
  // A mercenary without a weapon ends the handler quietly, with no event and no log line.
  if (!m || !m->weapon) return;
  WeaponData& weapon = *m->weapon;
  // Attack is read on both sides of the level change because the event carries the difference, not
  // the new value. The level is capped at kMaxLevel before the second reading, so the gain shown
  // matches the level stored.
  const int32_t before = weapon.Attack();
  weapon.Level = std::min<int32_t>(msg.m_wWeaponLv, WeaponData::kMaxLevel);
  const int32_t after = weapon.Attack();
  EventManager::Notify(EventNames::Mercenary::StrengthenWeapon, true, after - before);
}

void NetReceiver::OnRefromWeapon(const CMsgReformWeaponRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  MercenaryData* m = FindMercenary("OnRefromWeapon", msg.m_nMercenaryId);
  if (!m) return;
  // The outgoing weapon's id has to be noted before the pointer is replaced, since it is read from
  // the old object. A mercenary who had no weapon adds nothing to the list.
  if (m->weapon) m->UsedWeapon.push_back(m->weapon->ID);
  m->WeaponID = msg.m_nWeaponId;
  // A new object is made instead of changing the old one, so WeaponID and weapon change together
  // and no field of the previous weapon carries over.
  m->weapon = std::make_shared<WeaponData>(msg.m_nWeaponId, 0);
  EventManager::Notify(EventNames::Mercenary::WeaponRefrom);
}

// The replies below carry bag counts as well: those are the server's totals
// and are applied even when the mercenary is not held.

void NetReceiver::OnWeaponMaster(const CMsgWeaponMasterRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  MercenaryData* m = FindMercenary("OnWeaponMaster", msg.m_nMercenaryId);
  SetItmeCount(msg.m_nItemId, msg.m_nItemNum, "OnWeaponMaster");
  if (!m) return;
  // Taken before the new experience goes in, because the event hands listeners the level from
  // before the change; the current one they can read from the mercenary.
  const int32_t before = m->WeaponMasterLv;
  m->WeaponMasterExp(msg.m_nExp);
  EventManager::Notify(EventNames::Mercenary::WeaponMaster, before);
}

void NetReceiver::OnBodyLvMaster(const CMsgBodyLvRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  MercenaryData* m = FindMercenary("OnBodyLvMaster", msg.m_nMercenaryId);
  SetItmeCount(msg.m_nItemId, msg.m_nItemNum, "OnBodyLvMaster");
  // Two bag items are settled by this reply, the upgrade item and the drug, each as its own total.
  SetItmeCount(msg.m_nDrugId, msg.m_nDrugNum, "OnBodyLvMaster");
  if (!m) return;
  // The hit-point ceiling follows the body level: level first.
  m->BodyLv = msg.m_nBodyLv;
  m->HP(msg.m_nHp);
  EventManager::Notify(EventNames::Mercenary::UpgradBodyLv);
}

void NetReceiver::OnStartHeadShot(const CMsgHeadShotRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  MercenaryData* m = FindMercenary("OnStartHeadShot", msg.m_nMercenaryId);
  SetItmeCount(msg.m_nItemId, msg.m_nItemNum, "OnStartHeadShot");
  if (!m) return;
  m->StartHeadShotTrain = msg.m_lStartHeadShotTrainTime;
  EventManager::Notify(EventNames::Mercenary::StartHeadShot);
}

void NetReceiver::OnHeadShotCompelete(const CMsgHeadShotCompleteRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  MercenaryData* m = FindMercenary("OnHeadShotCompelete", msg.m_nMercenaryId);
  // Needs the old oil total and the new one, so it must run before basic.Oil is overwritten on the
  // next line.
  CostOilRecored(basic.Oil(), msg.m_nOil, ECostOilType::FinishHeadShotTrain);
  basic.Oil(msg.m_nOil);
  if (!m) return;
  // Zero marks that no head-shot training is running; OnStartHeadShot writes the start time here.
  m->StartHeadShotTrain = 0;
  m->HeadShotLv = msg.m_nHeadShotLv;
  EventManager::Notify(EventNames::Mercenary::HeadShotCompelete);
}
