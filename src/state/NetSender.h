#pragma once
// Builders of the client requests. One instance, made on first use. Each
// call builds a fresh message and hands it to the manager of its server;
// nothing here checks arguments or the connection (Send decides what happens
// to a message while its connection is down).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/OrderedMap.h"
#include "state/FightedHero.h"

class AirplaneData;

class NetSender {
 public:
  static NetSender* Instance();

  // ---- Login and connection ----
  // 133 on the game server: opens the key exchange.
  void OnConnnectReq();
  // 134 on the game server: the connection's AES key wrapped with the
  // server's RSA key.
  void OnSendAesKey(std::span<const uint8_t> keys);
  // 2 on the game server.
  void OnLoginReq();
  // 1 on the login server.
  void OnServerListReq();
  // 54273 on the chat server.
  void OnLoginChatReq();
  // 54274 through the chat manager's Send.
  void OnFastLoginChatReq();
  // 3 on the game server; nothing calls it.
  void OnFastLoginReq();
  void OnSetName(const std::string& name);
  void OnBlindAccount(int32_t platform, std::span<const uint8_t> arrPlatformUid);
  void OnDeleteRole();

  // ---- Items, map and formations ----
  void OnSaleItem(int32_t itemId, uint16_t count);
  void OnBuyItem(int32_t itemId, uint16_t count);
  // A resource or gift box is named by its box id (negative bag key).
  void OnUseItem(int32_t itemId, int32_t count);
  void OnActiveMapPiece(int32_t itemId);
  void OnAcitveMapPiece(uint16_t pieceId);
  void OnDrivePeople(int32_t people);
  void OnSetFromation(uint16_t index, const std::array<int32_t, 5>& team);
  void OnSetCurrentFormationIndex(uint16_t index);

  // ---- Mercenaries ----
  void OnStrengthenWeaponReq(int32_t mercenaryID);
  void OnRefromWeaponReq(int32_t mercenrayId, int32_t weaponId);
  void OnWeaponMasterReq(int32_t mercenaryId, int32_t itemId, int32_t itemNum);
  void OnUpgradPhysiqueReq(int32_t mercenaryId, int32_t durgId);
  void OnHeadShotTrainReq(int32_t mercenaryId);
  void OnCompleteHeadShotTrainReq(int32_t mercenaryId, uint16_t bBuyOil);
  void OnActiveClueReq(int32_t mercenaryId);
  void OnRescueMercenaryReq(int32_t mercenaryId);
  // The mercenary id goes first on the wire.
  void OnBuyCollecton(int32_t collectionID, int32_t mercenaryId, int64_t money, int32_t bullion);

  // ---- Resource points (bBuyOil 1: finish now for oil, 0: cancel) ----
  void OnPointLvUpReq(int32_t resPointId);
  void OnPointLvUpCompeleteReq(int32_t resPointId, uint16_t bBuyOil);
  void OnResPointTrainReq(int32_t resPointId, int32_t mercenaryId, int32_t trainTime, uint16_t doubleExp);
  void OnResPointTrainCompeleteReq(int32_t resPointId, uint16_t bBuyOil);
  void OnRecoverMercenary(int32_t resPointId, int32_t mercenaryId);
  void OnRecoverMercenarCompeletey(int32_t resPointId, uint16_t bBuyOil);
  // The first five ids fill the five slots; missing ones stay 0.
  void OnGather(int32_t resPointId, const std::vector<int32_t>& mercenaryIds, int32_t people);
  void OnGatherComplete(int32_t resPointId, uint16_t bBuyOil);
  void GetResorceFood(int32_t restID);

  // ---- Battle and endless mode ----
  // type: 1 endless, 2 resource point, 3 random event (resPointID is then the event).
  void OnBattleStart(uint8_t type, int32_t resPointID);
  void OnPlaneInfo(const AirplaneData& data);
  // 24 on the game server: the outcome (rlt 1 won) and what each hero and
  // zombie came to; sets PlayerData::BattleWin. A hero's negative finallHp is
  // clamped to 0 in `fightedDic` itself. fightType is not sent. False when
  // the request is not queued: no reply, and no "Battle.Account", will come.
  bool OnBattleOver(int32_t resPointID, uint8_t fightType, int16_t rlt, int32_t bulletCost,
                    OrderedMap<int32_t, FightedHero>& fightedDic, const BattleStageResult& stageData,
                    int32_t hero1008DropCount, int32_t callHelicopterCount, int32_t battlePoints);
  void OnUpdateFightOilPlane(int32_t id, int32_t oil);
  void OnAchievementUpdate(uint16_t id, int32_t value);
  void OnUnlockZombieManual(const std::vector<int32_t>& newMonster);
  void OnResetUnlimitedMode(int32_t resPointID);
  void OnGetBattleRankMyReq(int32_t resPointID);
  void OnGetBattleRankTopReq(int32_t resPointID);
  // Key -1 is the player's own result; every other key is a mercenary.
  void OnAccountGamblingMoney(const OrderedMap<int32_t, int64_t>& info);

  // ---- Oil well and dead tide ----
  void OnDigOilWell(int32_t depth);
  void OnGiveUpOilWell();
  void OnCompleteOilWell();
  void OnOilWellTips();
  void OnMapFallByDeadTide(int32_t respointID);
  void OnDeadTideSetRefuge(int32_t respointID);
  void OnDeadTideOver();
  void OnDeadTideGetState();
  void OnDeadTideTest();
  void OnDeadTideTestFastShow();

  // ---- World features, tutorial and system ----
  void OnHandleRandomEvent(int32_t id, uint16_t openIndex);
  // updataType: 1 read, 2 deleted.
  void OnRadioMsgUpdate(int32_t id, uint8_t updataType);
  void OnRadioIngnore(uint16_t id, bool ign);
  void OnAchievementGet(int32_t id);
  void OnRankInfos(uint8_t typeContent, uint8_t arrType);
  // tp: 1 food, 2 bullets, 3 money, 4 plane oil.
  void OnTrade(uint8_t tp, int32_t val);
  void OnUpgradeFightPlane(int32_t id);
  void OnMilitaryActApllay();
  void OnMilitaryGetGroupInfo();
  void OnMilitaryGetRwdInfo();
  void OnGuideSubUpdate(uint16_t id);
  // Stores the step locally first and reports it as the analytics user level.
  void OnGuideMainUpdate(uint16_t id);
  void ReadZombieManual();
  void SignReq();
  void SignMissingReq(uint8_t day);
  // At most 16 bytes of the code, zero-padded.
  void GetExchage(const std::string& code);
  void OnGMCommone(uint16_t id, const std::vector<float>& paras);

  // ---- Chat ----
  void OnChatGetRecord();
  void OnChatP2PReq(const std::string& info, uint64_t id);
  void OnChatMilitaryActionReq(const std::string& info);

 private:
  NetSender() = default;
};
