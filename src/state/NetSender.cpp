/*
 * Turns calls from the game into request messages and hands them to the connection for the game
 * server, the chat server or the server list. A typical method fills one message and passes
 * ownership to ToGame or ToChat; small templates cover requests with no payload, a single number,
 * or an id plus an oil flag. Nothing waits for an answer, and replies come back through handlers
 * such as those of NetReceiver. If a connection's manager is absent the request is dropped, and
 * only OnBattleOver tells its caller so. The login and battle requests also read identity and
 * roster data from GameDefine and PlayerData, which must be filled beforehand.
 */
#include "state/NetSender.h"

#include <algorithm>
#include <memory>

#include "state/AirplaneData.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/LSNetMgr.h"
#include "net/messages/BattleMessages.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/EventGuideMessages.h"
#include "net/messages/ItemMessages.h"
#include "net/messages/MercenaryMessages.h"
#include "net/messages/OilWellMessages.h"
#include "net/messages/PlaneMessages.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/ProgressMessages.h"
#include "net/messages/RadioChatMessages.h"
#include "net/messages/ResPointMessages.h"
#include "net/messages/RoleMessages.h"
#include "net/messages/SessionMessages.h"
#include "net/messages/SignNoticeMessages.h"
#include "net/messages/TrainingMessages.h"
#include "platform/log.h"
#include "platform/services/analytics.h"
#include "state/PlayerData.h"

namespace {

// Keeps the low 16 bits: 70000 becomes 4464 and -1 becomes 65535. Larger values wrap and are not
// clamped.
uint16_t Low16(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

// False when the request is not queued (no manager, or refused at Send).
bool ToGame(MsgPtr msg) {
  GSNetMgr* gs = Globals::MNetManager.Get();
  // The manager is tested first, so Send never runs on a null pointer. The message is handed over
  // by move; callers must not use it afterwards.
  return gs && gs->Send(std::move(msg));
}

// Without a chat manager the message is dropped, and callers get no sign of it.
void ToChat(MsgPtr msg) {
  if (CSNetMgr* cs = Globals::MCSNetManager.Get()) cs->Send(std::move(msg));
}

// A request without payload.
template <class M>
void BareToGame() {
  // The message type is the entire request, so it has to be named at the call, as in
  // BareToGame<CMsgDeleteRole>().
  ToGame(std::make_shared<M>());
}

// Requests whose whole payload is one 32-bit value.
template <class M>
void OneI32ToGame(int32_t M::*field, int32_t v, bool needResponse = true) {
  // M is deduced from the member pointer: &CMsgDrivePeople::m_nPeopleCount makes a
  // CMsgDrivePeople. The field must therefore be declared in the message class itself, since a
  // pointer to an inherited member would deduce the base class instead.
  auto msg = std::make_shared<M>();
  // shared_ptr has no ->* operator, hence the raw pointer.
  msg.get()->*field = v;
  // The flag is only switched off here; passing true leaves whatever the message class sets by
  // itself.
  if (!needResponse) msg->needResponse = false;
  ToGame(std::move(msg));
}

// Completion requests: a point or mercenary id, then the 16-bit oil flag.
template <class M>
void CompleteToGame(int32_t M::*id, int32_t v, uint16_t bBuyOil) {
  // M is deduced from the id's member pointer as in OneI32ToGame, and the class must also have an
  // m_wBuyOil field.
  auto msg = std::make_shared<M>();
  msg.get()->*id = v;
  msg->m_wBuyOil = bBuyOil;
  ToGame(std::move(msg));
}

}  // namespace

// Built on the first call and kept until the program ends. The caller gets a borrowed pointer and
// must not delete it.
NetSender* NetSender::Instance() {
  static NetSender instance;
  return &instance;
}

void NetSender::OnConnnectReq() { ToGame(std::make_shared<CMsgConnnectReq>()); }

void NetSender::OnSendAesKey(std::span<const uint8_t> keys) {
  auto msg = std::make_shared<CMsgSendAesKey>();
  // The bytes are copied, so the caller's buffer may go away once this returns. The length is then
  // taken from the copy, which keeps the two in step for keys that fit a 16-bit length.
  msg->byKey.assign(keys.begin(), keys.end());
  msg->m_wlen = static_cast<uint16_t>(msg->byKey.size());
  ToGame(std::move(msg));
}

void NetSender::OnLoginReq() {
  auto msg = std::make_shared<CLoginReq>();
  msg->SetPlatform(Low16(GameDefine::PlatformType));
  // The server id field carries the publisher number in this request and in OnLoginChatReq,
  // whereas OnServerListReq puts the actual server id there.
  msg->SetServerId(Low16(static_cast<int32_t>(GameDefine::Publisher)));
  msg->SetPlatformUid(GameDefine::PlatformId);
  ToGame(std::move(msg));
}

void NetSender::OnServerListReq() {
  auto msg = std::make_shared<CServerListReq>();
  msg->SetPlatform(Low16(GameDefine::PlatformType));
  msg->SetServerId(Low16(GameDefine::ServerId()));
  msg->SetPlatformUid(GameDefine::PlatformId);
  // The server list has a connection of its own; this is the one request here that uses it.
  if (LSNetMgr* ls = Globals::MLSNetManager.Get()) ls->Send(std::move(msg));
}

// Sends the same identity as OnLoginReq, but to the chat server.
void NetSender::OnLoginChatReq() {
  auto msg = std::make_shared<CLoginChatReq>();
  msg->SetPlatform(Low16(GameDefine::PlatformType));
  msg->SetServerId(Low16(static_cast<int32_t>(GameDefine::Publisher)));
  msg->SetPlatformUid(GameDefine::PlatformId);
  ToChat(std::move(msg));
}

void NetSender::OnFastLoginChatReq() {
  auto msg = std::make_shared<CFastLoginChatReq>();
  // A fast login names the role by its stored server-side id instead of the platform account, so
  // BasicData must already hold that id from an earlier login.
  msg->SetRoleId(PlayerData::Instance()->BasicData.ServerID);
  if (CSNetMgr* cs = Globals::MCSNetManager.Get()) cs->Send(std::move(msg));
}

// The game-server counterpart of OnFastLoginChatReq, with the same need for a stored role id.
void NetSender::OnFastLoginReq() {
  eng::Log::Info("fast login");
  auto msg = std::make_shared<CFastLoginReq>();
  msg->SetRoleId(PlayerData::Instance()->BasicData.ServerID);
  ToGame(std::move(msg));
}

void NetSender::OnSetName(const std::string& name) {
  auto msg = std::make_shared<CMsgSetName>();
  msg->m_sName = name;
  ToGame(std::move(msg));
}

// The platform number is cut to 16 bits, as in the login requests, so the account is described in
// the same form.
void NetSender::OnBlindAccount(int32_t platform, std::span<const uint8_t> arrPlatformUid) {
  auto msg = std::make_shared<CMsgBindAccountReq>();
  msg->wPlatform = Low16(platform);
  msg->SetPlatformUid(arrPlatformUid);
  ToGame(std::move(msg));
}

void NetSender::OnDeleteRole() { BareToGame<CMsgDeleteRole>(); }

// ---- Items, map and formations ----

void NetSender::OnSaleItem(int32_t itemId, uint16_t count) {
  auto msg = std::make_shared<CMsgSaleItemReq>();
  msg->m_nID = itemId;
  msg->m_wCount = count;
  ToGame(std::move(msg));
}

void NetSender::OnBuyItem(int32_t itemId, uint16_t count) {
  auto msg = std::make_shared<CMsgBuyItemReq>();
  msg->m_nID = itemId;
  msg->m_wCount = count;
  ToGame(std::move(msg));
}

void NetSender::OnUseItem(int32_t itemId, int32_t count) {
  auto msg = std::make_shared<CMsgUseItemReq>();
  msg->m_nID = itemId;
  msg->m_wCount = count;
  ToGame(std::move(msg));
}

void NetSender::OnActiveMapPiece(int32_t itemId) { OneI32ToGame(&CMsgActiveMapPieceReq::m_nID, itemId); }

// Easily confused with OnActiveMapPiece: that one sends a 32-bit item id, this one a 16-bit piece
// id in a different message.
void NetSender::OnAcitveMapPiece(uint16_t pieceId) {
  auto msg = std::make_shared<CMsgActiveMapPiece>();
  msg->m_pieceId = pieceId;
  ToGame(std::move(msg));
}

void NetSender::OnDrivePeople(int32_t people) { OneI32ToGame(&CMsgDrivePeople::m_nPeopleCount, people); }

// A formation has exactly five places, and the whole array replaces the message's. The index says
// which formation is meant; making it the current one is a separate request,
// OnSetCurrentFormationIndex.
void NetSender::OnSetFromation(uint16_t index, const std::array<int32_t, 5>& team) {
  auto msg = std::make_shared<CMsgSetFormation>();
  msg->wIndex = index;
  msg->m_Formation = team;
  ToGame(std::move(msg));
}

void NetSender::OnSetCurrentFormationIndex(uint16_t index) {
  auto msg = std::make_shared<CMsgSetCurrentFormationReq>();
  msg->wIndex = index;
  ToGame(std::move(msg));
}

// ---- Mercenaries ----

void NetSender::OnStrengthenWeaponReq(int32_t mercenaryID) {
  OneI32ToGame(&CMsgStrengthenWeaponReq::m_nMercenaryId, mercenaryID);
}

void NetSender::OnRefromWeaponReq(int32_t mercenrayId, int32_t weaponId) {
  auto msg = std::make_shared<CMsgReformWeaponReq>();
  msg->m_nMercenaryId = mercenrayId;
  msg->m_nWeaponId = weaponId;
  ToGame(std::move(msg));
}

void NetSender::OnWeaponMasterReq(int32_t mercenaryId, int32_t itemId, int32_t itemNum) {
  auto msg = std::make_shared<CMsgWeaponMasterReq>();
  msg->m_nMercenaryId = mercenaryId;
  msg->m_nItemId = itemId;
  msg->m_nItemNum = itemNum;
  ToGame(std::move(msg));
}

void NetSender::OnUpgradPhysiqueReq(int32_t mercenaryId, int32_t durgId) {
  auto msg = std::make_shared<CMsgBodyLvReq>();
  msg->m_nMercenaryId = mercenaryId;
  msg->m_nDrugId = durgId;
  ToGame(std::move(msg));
}

void NetSender::OnHeadShotTrainReq(int32_t mercenaryId) { OneI32ToGame(&CMsgHeadShotReq::m_nMercenaryId, mercenaryId); }

// Finishes a head-shot training; the oil flag travels as a 16-bit number next to the mercenary id.
void NetSender::OnCompleteHeadShotTrainReq(int32_t mercenaryId, uint16_t bBuyOil) {
  CompleteToGame(&CMsgHeadShotCompleteReq::m_nMercenaryId, mercenaryId, bBuyOil);
}

void NetSender::OnActiveClueReq(int32_t mercenaryId) { OneI32ToGame(&CMsgActiveClueReq::m_nMercenaryId, mercenaryId); }

void NetSender::OnRescueMercenaryReq(int32_t mercenaryId) {
  OneI32ToGame(&CMsgRescueMercenaryReq::m_nMercenaryId, mercenaryId);
}

// The collection comes first and the mercenary second, the reverse of the message's assignment
// order below. Both are plain 32-bit integers, so the compiler will not notice swapped arguments.
void NetSender::OnBuyCollecton(int32_t collectionID, int32_t mercenaryId, int64_t money, int32_t bullion) {
  auto msg = std::make_shared<CMsgBuyCollectionReq>();
  msg->nMercenaryId = mercenaryId;
  msg->nCollectionId = collectionID;
  msg->llMoney = money;
  msg->nBullion = bullion;
  ToGame(std::move(msg));
}

// ---- Resource points ----

void NetSender::OnPointLvUpReq(int32_t resPointId) { OneI32ToGame(&CMsgResPointUpgradeReq::m_nResPointId, resPointId); }

void NetSender::OnPointLvUpCompeleteReq(int32_t resPointId, uint16_t bBuyOil) {
  CompleteToGame(&CMsgResPointUpgradeCompleteReq::m_nResPointId, resPointId, bBuyOil);
}

// The time and the double-experience flag are the caller's wishes. The point's timers stay
// untouched until the reply reaches NetReceiver::OnTrainMercenary, which stores the values the
// server sends back.
void NetSender::OnResPointTrainReq(int32_t resPointId, int32_t mercenaryId, int32_t trainTime, uint16_t doubleExp) {
  auto msg = std::make_shared<CMsgResPointTrainReq>();
  msg->m_nResPointId = resPointId;
  msg->m_nMercenaryId = mercenaryId;
  msg->m_nTrainTime = trainTime;
  msg->m_wDoubleExp = doubleExp;
  ToGame(std::move(msg));
}

// Only the point is named, not the mercenary; the receiver likewise looks up who was training from
// the point's record.
void NetSender::OnResPointTrainCompeleteReq(int32_t resPointId, uint16_t bBuyOil) {
  CompleteToGame(&CMsgResPointTrainCompleteReq::m_nResPointId, resPointId, bBuyOil);
}

void NetSender::OnRecoverMercenary(int32_t resPointId, int32_t mercenaryId) {
  auto msg = std::make_shared<CMsgResPointRecoverReq>();
  msg->m_nResPointId = resPointId;
  msg->m_nMercenaryId = mercenaryId;
  ToGame(std::move(msg));
}

void NetSender::OnRecoverMercenarCompeletey(int32_t resPointId, uint16_t bBuyOil) {
  CompleteToGame(&CMsgResPointRecoverCompleteReq::m_nResPointId, resPointId, bBuyOil);
}

void NetSender::OnGather(int32_t resPointId, const std::vector<int32_t>& mercenaryIds, int32_t people) {
  auto msg = std::make_shared<CMsgResPointGatherReq>();
  msg->m_nResPointId = resPointId;
  // The message has five separate id fields, so this table of pointers lets a loop fill them in
  // order.
  int32_t* const slots[] = {&msg->m_nMercId1, &msg->m_nMercId2, &msg->m_nMercId3, &msg->m_nMercId4, &msg->m_nMercId5};
  // Stops at whichever ends first, the slots or the list. Ids 4 and 9 fill the first two fields
  // and the others keep the message's initial values; ids after the fifth are not sent.
  for (size_t i = 0; i < std::size(slots) && i < mercenaryIds.size(); ++i) *slots[i] = mercenaryIds[i];
  msg->m_nPeopleNum = people;
  ToGame(std::move(msg));
}

void NetSender::OnGatherComplete(int32_t resPointId, uint16_t bBuyOil) {
  CompleteToGame(&CMsgResPointGatherCompleteReq::m_nResPointId, resPointId, bBuyOil);
}

void NetSender::GetResorceFood(int32_t restID) { OneI32ToGame(&CMsgC2GSGetResFoodReq::nResPointId, restID); }

// ---- Battle and endless mode ----

void NetSender::OnBattleStart(uint8_t type, int32_t resPointID) {
  auto msg = std::make_shared<CMsgBattleStart>();
  msg->byType = type;
  msg->nRespointID = resPointID;
  ToGame(std::move(msg));
}

void NetSender::OnPlaneInfo(const AirplaneData& data) {
  auto msg = std::make_shared<CMsgClientPlaneInfo>();
  // One entry is sent per plane, in list order, and one status byte per parachute, also in order,
  // so the position of a byte identifies its parachute.
  msg->m_listPlaneInfo.reserve(data.PlaneList.size());
  for (const AirplaneData::Airplane& plane : data.PlaneList) {
    ClientPlaneInfo info;
    info.m_byType = static_cast<uint8_t>(plane.planeType);
    info.m_byUseSignalBomb = 0;
    info.m_szStatus.reserve(plane.parachuteList.size());
    // Parachutes clicked, not clicked, clicked are sent as 1, 0, 1.
    for (const AirplaneData::Parachute& p : plane.parachuteList) info.m_szStatus.push_back(p.clicked ? 1 : 0);
    msg->m_listPlaneInfo.push_back(std::move(info));
  }
  ToGame(std::move(msg));
}

// Builds the full battle report: overall result, one record per hero, one state list per wave.
// Returns false when the report was not queued, so the caller can react. The hero map is taken by
// mutable reference because hit points below zero are corrected in it.
bool NetSender::OnBattleOver(int32_t resPointID, uint8_t /*fightType*/, int16_t rlt, int32_t bulletCost,
                             OrderedMap<int32_t, FightedHero>& fightedDic, const BattleStageResult& stageData,
                             int32_t hero1008DropCount, int32_t callHelicopterCount, int32_t battlePoints) {
  auto msg = std::make_shared<CMsgBattleResultReq>();
  PlayerData* player = PlayerData::Instance();
  msg->nResPointID = resPointID;
  msg->m_Bullets = bulletCost;
  // Only a result of 1 counts as a win locally, while the raw value is what gets sent. It is
  // stored before the send and so holds even if the report is not queued.
  player->BattleWin = rlt == 1;
  msg->nCallPlane = callHelicopterCount;
  msg->m_byWin = rlt;
  msg->wDropCount = Low16(hero1008DropCount);
  msg->nBattlePoint = battlePoints;

  msg->m_listMercenary.reserve(fightedDic.size());
  for (auto& [key, hero] : fightedDic) {
    // Overkill can leave hit points negative; the clamp is written back to the caller's map as
    // well as into the report.
    if (hero.finallHp < 0) hero.finallHp = 0;
    FightedMercenary rec;
    rec.m_nId = hero.id;
    // The report carries total experience, not the gain: 900 at the start plus 150 earned is sent
    // as 1050.
    rec.m_nExp = numtext::SaturatingAdd(hero.startExp, hero.addExp);
    rec.m_nHp = hero.finallHp;
    const auto found = player->MercenaryDic.find(hero.id);
    if (found == player->MercenaryDic.end()) {
      // Its hit points and experience still count; there are no statistics.
      eng::Log::Warning("battle result: hero " + std::to_string(hero.id) + " is not in the model; sent without statistics");
      msg->m_listMercenary.push_back(std::move(rec));
      continue;
    }
    const MercenaryData& merc = found->second;
    // A mercenary may lack a statistics object; its counters then keep the record's initial values
    // and the rest is still reported.
    if (const auto& st = merc.StatisitcsData) {
      rec.nKillZombie = st->killNum;
      rec.nMaxShot = st->maxCIR;
      rec.nShotHead = st->headShotCount;
      rec.nUseSpecialSkill = st->skillCount;
      rec.nGamblingWin = st->guessWinCount;
      rec.nEmotionNum = st->emotionInBattle;
    }
    rec.m_nEmotionID = merc.CurrentEmotion;
    // Emotions are appended during the battle, so those past the starting count are the new ones.
    // With 3 at the start and 5 now, entries 3 and 4 are sent. A negative start count is raised to
    // 0, since as a size_t it would become huge and skip the whole list.
    const size_t from = static_cast<size_t>(std::max(hero.StartEmitonActivedCount, 0));
    // The count is one byte on the wire.
    for (size_t i = from; i < merc.ActivedEmontion.size() && rec.m_addedEmotion.size() < 255; ++i) {
      const int32_t mood = merc.ActivedEmontion[i];
      // Each emotion is sent as a single byte, the low eight bits of its number.
      rec.m_addedEmotion.push_back(static_cast<uint8_t>(mood & 0xFF));
      eng::Log::Info("hero " + std::to_string(hero.id) + " ,add emotion " + std::to_string(mood) +
                     ",current emotion " + std::to_string(merc.CurrentEmotion));
    }
    // The loop stops at 255 entries, so this narrowing cannot lose any of the count.
    rec.m_addedEmotionCount = static_cast<uint8_t>(rec.m_addedEmotion.size());
    msg->m_listMercenary.push_back(std::move(rec));
  }

  // The states of all waves lie in one flat run of bytes, and offset marks where the current wave
  // begins. Waves of 3 and 2 monsters use bytes 0 to 2 and 3 to 4. The span only views the
  // caller's data.
  const std::span<const uint8_t> state = stageData.monsterState;
  size_t offset = 0;
  msg->m_listMonsterInfo.reserve(stageData.waves.size());
  for (const BattleStageResult::Wave& wave : stageData.waves) {
    BattleMonsterResultInfo group;
    group.wGroupId = wave.id;
    // How many of the wave's bytes are really present. With 4 bytes for waves of 3 and 2, the
    // second wave gets 1. The comparison comes first because the sizes are unsigned and the
    // subtraction would wrap once offset passes the end.
    const size_t have = offset < state.size() ? std::min(wave.monsterCount, state.size() - offset) : 0;
    group.szMonsterStatus.assign(state.begin() + static_cast<std::ptrdiff_t>(offset),
                                 state.begin() + static_cast<std::ptrdiff_t>(offset + have));
    if (have < wave.monsterCount) {
      // A short state list would shift every later wave; report the missing zombies as not killed.
      eng::Log::Error("battle result: wave " + std::to_string(wave.id) + " lacks " +
                      std::to_string(wave.monsterCount - have) + " state bytes");
      group.szMonsterStatus.resize(wave.monsterCount, 1);
    }
    // Counted after the padding, so it covers the whole wave even when state bytes were lacking.
    group.wMonsterCount = static_cast<uint16_t>(group.szMonsterStatus.size());
    // Advances by the wave's full size, not by the bytes found, to keep later waves at their
    // proper start.
    offset += wave.monsterCount;
    msg->m_listMonsterInfo.push_back(std::move(group));
  }
  return ToGame(std::move(msg));
}

void NetSender::OnUpdateFightOilPlane(int32_t id, int32_t oil) {
  auto msg = std::make_shared<CMsgUpdatePlaneOilReq>();
  msg->nPlaneId = id;
  msg->nUseOil = oil;
  ToGame(std::move(msg));
}

void NetSender::OnAchievementUpdate(uint16_t id, int32_t value) {
  auto msg = std::make_shared<CMsgAchievementUpdate>();
  msg->wAchievementType = id;
  msg->nValue = value;
  ToGame(std::move(msg));
}

void NetSender::OnUnlockZombieManual(const std::vector<int32_t>& newMonster) {
  auto msg = std::make_shared<CMsgUnlockZombieManual>();
  // The list is copied, so the caller keeps its own.
  msg->nZombiedIds = newMonster;
  ToGame(std::move(msg));
}

void NetSender::OnResetUnlimitedMode(int32_t resPointID) {
  OneI32ToGame(&CMsgUnlimitedModeReset::m_nResPointID, resPointID);
}

// Sent with the response flag off, in contrast to OnGetBattleRankTopReq, which leaves the
// message's own setting alone.
void NetSender::OnGetBattleRankMyReq(int32_t resPointID) {
  OneI32ToGame(&CMsgGetBattleRankMyReq::nResPointId, resPointID, false);
}

void NetSender::OnGetBattleRankTopReq(int32_t resPointID) {
  OneI32ToGame(&CMsgGetBattleRankTopReq::nResPointId, resPointID);
}

void NetSender::OnAccountGamblingMoney(const OrderedMap<int32_t, int64_t>& info) {
  auto msg = std::make_shared<CMsgGamblingMoney>();
  for (const auto& [id, money] : info) {
    // The key -1 stands for the player; every other key is a mercenary id. The map {-1: 500, 12:
    // 80} puts 500 in llPlayerMoney and one entry, 12 with 80, in the list.
    if (id == -1) {
      msg->llPlayerMoney = money;
    } else {
      msg->m_ListMercenaryMoney.push_back({id, money});
    }
  }
  ToGame(std::move(msg));
}

// ---- Oil well and dead tide ----

void NetSender::OnDigOilWell(int32_t depth) { OneI32ToGame(&CMsgDigOilWellReq::m_nDepth, depth); }
void NetSender::OnGiveUpOilWell() { BareToGame<CMsgGiveUpOilWell>(); }
void NetSender::OnCompleteOilWell() { BareToGame<CMsgCompleteOilWell>(); }
void NetSender::OnOilWellTips() { BareToGame<CMsgOilWellTipsRead>(); }

// Like OnDeadTideSetRefuge, this is sent with the response flag off.
void NetSender::OnMapFallByDeadTide(int32_t respointID) {
  OneI32ToGame(&CMsgMapFallByDeadTide::m_nResPointID, respointID, false);
}

void NetSender::OnDeadTideSetRefuge(int32_t respointID) {
  OneI32ToGame(&CMsgDeadTideSetRefuge::m_nResPointID, respointID, false);
}

void NetSender::OnDeadTideOver() { BareToGame<CMsgDeadTideDone>(); }
void NetSender::OnDeadTideGetState() { BareToGame<CMsgDeadTideGetState>(); }
void NetSender::OnDeadTideTest() { BareToGame<CMsgDeadTideTest>(); }
void NetSender::OnDeadTideTestFastShow() { BareToGame<CMsgDeadTideTestFastShow>(); }

// ---- World features, tutorial and system ----

void NetSender::OnHandleRandomEvent(int32_t id, uint16_t openIndex) {
  auto msg = std::make_shared<CMsgHandleRandomEvent>();
  msg->eventId = id;
  msg->optionIndex = openIndex;
  ToGame(std::move(msg));
}

void NetSender::OnRadioMsgUpdate(int32_t id, uint8_t updataType) {
  auto msg = std::make_shared<CMsgUpdateRadio>();
  msg->byUpdateType = updataType;
  msg->id = id;
  ToGame(std::move(msg));
}

void NetSender::OnRadioIngnore(uint16_t id, bool ign) {
  auto msg = std::make_shared<CMsgIgnoreRadio>();
  msg->bIngnore = ign;
  msg->wType = id;
  ToGame(std::move(msg));
}

void NetSender::OnAchievementGet(int32_t id) { OneI32ToGame(&CMsgAchievementGetReward::nAchievementId, id); }

// The first argument lands in byType and the second in byGetType. Both are single bytes, so a
// swapped call would compile and ask for a different ranking.
void NetSender::OnRankInfos(uint8_t typeContent, uint8_t arrType) {
  auto msg = std::make_shared<CMsgRankReq>();
  msg->byType = typeContent;
  msg->byGetType = arrType;
  ToGame(std::move(msg));
}

void NetSender::OnTrade(uint8_t tp, int32_t val) {
  auto msg = std::make_shared<CMsgTradeReq>();
  msg->byType = tp;
  msg->wCount = val;
  ToGame(std::move(msg));
}

void NetSender::OnUpgradeFightPlane(int32_t id) { OneI32ToGame(&CMsgUpgradePlane::nId, id); }
void NetSender::OnMilitaryActApllay() { BareToGame<CMsgMilitaryActApply>(); }
void NetSender::OnMilitaryGetGroupInfo() { BareToGame<CMsgGetMAGroupInfo>(); }
void NetSender::OnMilitaryGetRwdInfo() { BareToGame<CMsgGetMAReward>(); }

// Sends the sub-step and nothing more; unlike OnGuideMainUpdate it stores no progress locally.
void NetSender::OnGuideSubUpdate(uint16_t id) {
  auto msg = std::make_shared<CMsgUpdateGuideSubReq>();
  msg->m_wID = id;
  ToGame(std::move(msg));
}

void NetSender::OnGuideMainUpdate(uint16_t id) {
  // Stored first: the tutorial resumes from here even if the request is lost.
  GameDefine::GuidanceStep(id);
  auto msg = std::make_shared<CMsgUpdateGuideMainReq>();
  msg->m_wID = id;
  ToGame(std::move(msg));
  // Analytics receives the tutorial step in the place of a user level. This runs whether or not
  // the request was queued.
  eng::services::SecondaryAnalytics().SetUserLevel(id);
}

void NetSender::ReadZombieManual() { BareToGame<CMsgC2GSReadZombieManual>(); }
void NetSender::SignReq() { BareToGame<MsgSignReq>(); }

void NetSender::SignMissingReq(uint8_t day) {
  auto msg = std::make_shared<MsgSignMissingReq>();
  msg->byDay = day;
  ToGame(std::move(msg));
}

void NetSender::GetExchage(const std::string& code) {
  auto msg = std::make_shared<MsgExchangeCodeReq>();
  msg->code = code;
  ToGame(std::move(msg));
}

void NetSender::OnGMCommone(uint16_t id, const std::vector<float>& paras) {
  auto msg = std::make_shared<CMsgGMReq>();
  msg->wCmdType = id;
  // Parameters travel as a list of floats of any length; their meaning depends on the command
  // type.
  msg->fPrams = paras;
  ToGame(std::move(msg));
}

// ---- Chat ----

void NetSender::OnChatGetRecord() { BareToGame<CMsgChatRecordReq>(); }

// The recipient is a 64-bit role id, wider than the 32-bit ids used for points and mercenaries.
// The message goes over the game connection, so it does not depend on the chat manager.
void NetSender::OnChatP2PReq(const std::string& info, uint64_t id) {
  auto msg = std::make_shared<CMsgChatP2PReq>();
  msg->ddRoleId = id;
  msg->strChatInfo = info;
  ToGame(std::move(msg));
}

// Travels over the chat connection, unlike OnChatP2PReq. With the response flag off and ToChat
// returning nothing, the caller cannot learn from this call whether the text was sent.
void NetSender::OnChatMilitaryActionReq(const std::string& info) {
  auto msg = std::make_shared<CMsgChatMilitaryAction>();
  msg->needResponse = false;
  msg->strChatInfo = info;
  ToChat(std::move(msg));
}
