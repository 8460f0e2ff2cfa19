#pragma once
// Handlers of the server messages. One instance, made on first use; every
// dispatch calls through it. The dispatch tables map each id a connection
// knows to its handler.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/OrderedMap.h"
#include "net/MsgHandlerTable.h"
#include "net/messages/CommonRecords.h"
#include "platform/math.h"

class CMsgResponse;
class CServerListRes;
class CLoginRes;
class CCreateRoleRes;
class CMsgServerTime;
class CMsgMsgReturnRsaPublicKey;
class MsgCloseServer;
class CIllegalMsgRes;
class CMsgChatLoginRes;
class CMsgChatFastLoginRes;
class CMsgFreshDeadTide;
class CMsgAccountInfoRes;
class CMsgBasicRes;
class CMsgSetNameRes;
class CMsgGMRes;
class CMsgDeleteRoleRes;

// Bag and items messages.
class CMsgItem;
class CMsgResourceItem;
class CMsgResourceItemOne;
class CMsgFreshItem;
class CMsgBuyItemRes;
class CMsgUseItemRes;
class CMsgSaleItemRes;

// Mercenaries and weapons messages.
class CMsgStrengthenWeaponRes;
class CMsgMercenary;
class CMsgMercenaryInfo;
class CMsgDeleteMercenary;
class CMsgMercenaryClueInfo;
class CMsgMercenaryStatus;
class CMsgActiveClueRes;
class CMsgRescueMercenaryRes;
class CMsgReformWeaponRes;
class CMsgWeaponMasterRes;
class CMsgBodyLvRes;
class CMsgHeadShotRes;
class CMsgHeadShotCompleteRes;
struct TableMercenary;

// Resource points, training and gathering messages.
class CMsgResourcePoint;
class CMsgResPointChangeStatus;
class CMsgResPointUpgradeRes;
class CMsgResPointUpgradeCompleteRes;
class CMsgResPointTrainRes;
class CMsgResPointTrainCompleteRes;
class CMsgResPointRecoverRes;
class CMsgResPointRecoverCompleteRes;
class CMsgResPointGatherRes;
class CMsgResPointGatherCompleteRes;
class MsgGetResourceFoodRes;
class ResourcePoint;

// Formations, tutorial, map, refuge and battle entry messages.
class CMsgFormation;
class CMsgGuideInfo;
class CMsgActiveMapPieceRes;
class CMsgDrivePeople;
class CMsgSetHungryVal;

// Battle, endless mode and battle ranks messages.
class CMsgServerPlaneInfo;
class CMsgBattleStartRes;
class CMsgBattleResultRes;
class CMsgUnlimitedMode;
class CMsgFreshUnlimitedMode;
class CMsgBattleRankMyRes;
class CMsgBattleRankTopRes;
class CMsgRefreshBattleRank;
class CMsgBattleMonsterInfo;
class AirplaneData;

// Oil well and dead tide messages.
class CMsgOilWellInfo;
class CMsgOilWellFresh;
class CMsgDigOilWellRes;
class CMsgGiveUpOilWell;
class CMsgCompleteOilWellRes;
class CMsgOilWellTips;
class CMsgFreshOilWellStatus;
class CMsgFreshDeadTideItems;
class CMsgDeadTideSetRefugeRes;

// Random events, collection, radio and achievements messages.
class CMsgFreshRandomEvent;
class CMsgHandleRandomEventRes;
class CMsgHandRandomEventItem;
class CMsgCollection;
class CMsgBuyCollectionRes;
class CMsgRadioMsgInfo;
class CMsgRadioState;
class CMsgAchievementInfo;
class CMsgAchievementFresh;
class CMsgAchieveGetRewardRes;

// Aircraft, military action, rankings, trade and handbook messages.
class CMsgFightPlanetInfo;
class CMsgUpgradePlanRes;
class CMsgMilitaryActionInfo;
class CMsgMAGroupInfo;
class CMsgGetMARewardRes;
class CMsgRankRes;
class CMsgTradeRes;
class CMsgZombieManualInfo;

// Chat messages.
class CMsgRefreshChatRes;
class CMsgMyP2pChatInfoRes;
class CMsgOtherP2pChatInfoRes;
class CMsgMAChatInfoRes;
class CMsgChatP2PRes;
class CMsgRefreshMAChatRes;
class CMsgMaChatRes;

// Account binding, notices, sign-in and gift codes messages.
class CMsgBindAccountRes;
class MsgNoticeInfo;
class MsgSignRes;
class MsgExchangeCodeRes;
class CMsgUpdateMainGuideRes;

class NetReceiver {
 public:
  static constexpr int32_t kTextLogout = 1004204;
  static constexpr int32_t kTextLogoutButton = 1000001;

  static NetReceiver* Instance();

  // What the game-server, chat-server and login-server dispatch do with each
  // id; the composition root hands them to the connection managers.
  static const MsgHandlerTable& GameServerHandlers();
  static const MsgHandlerTable& ChatServerHandlers();
  static const MsgHandlerTable& LoginServerHandlers();

  // True for 0; any other result is logged as (at least) four upper-case
  // hexadecimal digits and gives false.
  static bool CheckErroInfo(int32_t result);

  // ---- Login and connection ----
  void OnMessageResponse(const CMsgResponse& msg);
  // With two entries or more, stores the game and chat servers; in every
  // case notifies "Net.ServerList" with the entry count (u16), so the login
  // manager can go on or tell the player.
  void OnServerList(const CServerListRes& msg);
  void OnLoginRes(const CLoginRes& msg);
  void OnCreateRoleRes(const CCreateRoleRes& msg);
  void OnServreTime(const CMsgServerTime& msg);
  // Throws when the key is refused: nothing more is sent, and the reply
  // time-out of the connect request reports the connection as failed.
  void OnAesKeyReturn(const CMsgMsgReturnRsaPublicKey& msg);
  void OnLogOut();
  void OnCloseServer(const MsgCloseServer& msg);
  void OnIllegalMessage(const CIllegalMsgRes& msg);
  void OnAccountInfoRecv(const CMsgAccountInfoRes& msg);
  // Ends the login: held requests go out, and the first time in a run the
  // map may open.
  void OnFreshDeadTide(const CMsgFreshDeadTide& msg);
  // The player's stocks, name, formation, chat allowance and sign-in week;
  // then the radio inbox starts empty for the radio push that follows.
  void OnBasicInfo(const CMsgBasicRes& msg);
  // Carries no result: every answer is a success.
  void OnSetName(const CMsgSetNameRes& msg);
  void OnGMRecv(const CMsgGMRes& msg);
  // The role is gone whatever the answer: start again.
  void OnDeleteRoleReturn(const CMsgDeleteRoleRes& msg);

  // Why oil was spent, as the analytics service is told.
  enum class ECostOilType : int32_t {
    FinishGather = 0,
    FinishRecover = 2,
    FinishTrain = 3,
    FinishUpgradeRefuge = 4,
    FinishHeadShotTrain = 5,
    FinishDigOilWell = 6,
    ExchageMoney = 7,
    ExchageFood = 8,
    ExchageAmmo = 9,
    ExchageFuel = 10,
  };
  static const char* CostOilName(ECostOilType type);

  // ---- Shared by the handlers ----
  // Credits a drop list (converted by HelpUtil::ConvertItem): resource ids to
  // the counters, everything else to the bag. Returns the converted map for
  // the screens to show. An id without an item row is logged and skipped.
  OrderedMap<int32_t, int32_t> AddItem(const std::vector<DropItem>& itmes);
  // A count of 0 or less removes the entry; otherwise sets its Count (an
  // entry not in the bag is logged under `caller` and skipped).
  void SetItmeCount(int32_t id, int32_t count, const char* caller = "SetItmeCount");
  // Lowers the entry's Count by `count`, removing it when nothing is left.
  void DeleteItem(int32_t id, int32_t count);
  // Reports the oil spent (from - to) when `to` is below `from`.
  void CostOilRecored(int32_t from, int32_t to, ECostOilType CostType);

  // ---- Bag and items ----
  // Login push: the whole bag, boxes included, is replaced.
  void OnBagInfo(const CMsgItem& msg);
  // Box pushes: each box is one entry under the negative of its server id.
  void OnResourceBoxInfo(const CMsgResourceItem& msg);
  void OnResourceBoxOne(const CMsgResourceItemOne& msg);
  void OnRefreshItem(const CMsgFreshItem& msg);
  void OnBuyItem(const CMsgBuyItemRes& msg);
  void OnUseItem(const CMsgUseItemRes& msg);
  void OnSaleItemRes(const CMsgSaleItemRes& msg);

  // ---- Mercenaries and weapons ----
  // Stores one wire record, creating the mercenary when it is new.
  void AddMercenary(const TableMercenary& data);
  // The full roster: mercenaries it leaves out are removed.
  void OnMercenaryInfo(const CMsgMercenary& msg);
  // One mercenary gained or changed.
  void OnMercenaryInfo(const CMsgMercenaryInfo& msg);
  void OnDeleteMercenary(const CMsgDeleteMercenary& msg);
  void OnMercenaryClueInfo(const CMsgMercenaryClueInfo& msg);
  void OnMercenaryStatus(const CMsgMercenaryStatus& msg);
  void RecActiveMercenaryClue(const CMsgActiveClueRes& msg);
  void OnRescueMercenary(const CMsgRescueMercenaryRes& msg);
  void OnStrengthenWeapon(const CMsgStrengthenWeaponRes& msg);
  void OnRefromWeapon(const CMsgReformWeaponRes& msg);
  void OnWeaponMaster(const CMsgWeaponMasterRes& msg);
  void OnBodyLvMaster(const CMsgBodyLvRes& msg);
  void OnStartHeadShot(const CMsgHeadShotRes& msg);
  void OnHeadShotCompelete(const CMsgHeadShotCompleteRes& msg);

  // ---- Resource points, training and gathering ----
  // A handler whose point is not in the model logs it and changes nothing;
  // a named mercenary that is missing is logged and skipped, the rest of
  // the reply still applies.
  // The server's status 1 is stored as White (0) and 3 as Green (4); every
  // other value as it is.
  static int32_t ConvertRespointStatus(uint8_t status);
  // The whole point list, at login.
  void OnResourcePointInfo(const CMsgResourcePoint& msg);
  void OnResPointStatus(const CMsgResPointChangeStatus& msg);
  void OnResPointLvUp(const CMsgResPointUpgradeRes& msg);
  void OnResPointLvUpCompelete(const CMsgResPointUpgradeCompleteRes& msg);
  void OnTrainMercenary(const CMsgResPointTrainRes& msg);
  void OnCompeleteTrainMer(const CMsgResPointTrainCompleteRes& msg);
  void OnRecoverMercenary(const CMsgResPointRecoverRes& msg);
  void OnRecoverMerenaryCompelete(const CMsgResPointRecoverCompleteRes& msg);
  void OnStartGather(const CMsgResPointGatherRes& msg);
  void OnCompeleteGather(const CMsgResPointGatherCompleteRes& msg);
  void OnFreshResourcePointFood(const MsgGetResourceFoodRes& msg);
  // Lists mercenary `id` (above 0) as gathering at `point`, marks it so and
  // counts the gathering in its statistics.
  void CheckGatherHero(ResourcePoint& point, int32_t id);

  // ---- Formations, tutorial, map, refuge and battle entry ----
  void OnFormationInfo(const CMsgFormation& msg);
  // The tutorial's progress at login, merged with the step kept on this
  // device.
  void OnGuideInfo(const CMsgGuideInfo& msg);
  void OnActiveMap(const CMsgActiveMapPieceRes& msg);
  void OnDrivePeople(const CMsgDrivePeople& msg);
  void OnRefreshHuangryVal(const CMsgSetHungryVal& msg);

  // ---- Battle, endless mode and battle ranks ----
  // Keeps the support planes of the coming battle until its wave plan.
  void OnAirplane(const CMsgServerPlaneInfo& msg);
  void OnBattleStart(const CMsgBattleStartRes& msg);
  // Clears the planes; a failure asks for a restart. On success writes the
  // fought point (not for a random event), then notifies "Battle.Account"
  // and, after a win, "Guidance.FirstWin" with the point id.
  void OnBattleResultRes(const CMsgBattleResultRes& msg);
  void OnUnlimitedStart(const CMsgUnlimitedMode& msg);
  void OnUnlimitedFresh(const CMsgFreshUnlimitedMode& msg);
  // The rank notifications carry a copy of the message as
  // std::shared_ptr<const Msg>.
  void OnBattleMyRank(const CMsgBattleRankMyRes& msg);
  void OnBattleTopRank(const CMsgBattleRankTopRes& msg);
  void OnFreshBattleRankAccount(const CMsgRefreshBattleRank& msg);
  // Builds the stage and notifies "Battle.Start" with it and the planes
  // (std::shared_ptr<NormalStageData>, std::shared_ptr<AirplaneData>, the
  // latter null when no plane message came).
  void OnMonsterInfo(const CMsgBattleMonsterInfo& msg);
  // The support planes of the coming battle, from the plane message until
  // the battle-result reply.
  std::shared_ptr<AirplaneData> airplane;

  // ---- Oil well and dead tide ----
  void OnOilWellInfo(const CMsgOilWellInfo& msg);
  void OnOilWellFresh(const CMsgOilWellFresh& msg);
  void OnDigOilWellRes(const CMsgDigOilWellRes& msg);
  void OnGiveUpOilWell(const CMsgGiveUpOilWell& msg);
  void OnCompeleteOilWellRes(const CMsgCompleteOilWellRes& msg);
  void OnOilWellTips(const CMsgOilWellTips& msg);
  void OnFreshOilWellStatus(const CMsgFreshOilWellStatus& msg);
  // Lists the drops of a passed tide; the stock is not changed here.
  void OnFreshDeadTideItems(const CMsgFreshDeadTideItems& msg);
  void OnDeadTideRefugeWillFall(const CMsgDeadTideSetRefugeRes& msg);

  // ---- Random events, collection, radio and achievements ----
  // Events appearing on (fresh type 1) or leaving the map; ids without an
  // event row are logged and skipped.
  void OnFreshRandomEvent(const CMsgFreshRandomEvent& msg);
  // The next dialogue node: to the open event dialogue, or to the map.
  void OnHandleRandomEventRes(const CMsgHandleRandomEventRes& msg);
  // An event's drops: resources to the counters, everything else (oil and
  // plane oil included) to the bag; ids without an item row are logged and
  // skipped.
  void OnHandRandomEventItem(const CMsgHandRandomEventItem& msg);
  void OnCollectionInfo(const CMsgCollection& msg);
  void OnBuyCollectionRes(const CMsgBuyCollectionRes& msg);
  // Radio messages for the inbox; kind 6 is never kept, and a kind without
  // a record is logged and skipped.
  void OnRadioInfo(const CMsgRadioMsgInfo& msg);
  // Marks the listed kinds muted; a kind without a record is logged and skipped.
  void OnRadioStateInfo(const CMsgRadioState& msg);
  void OnAchievementInfo(const CMsgAchievementInfo& msg);
  void OnAchievementFresh(const CMsgAchievementFresh& msg);
  void OnAchievementGetRewardRes(const CMsgAchieveGetRewardRes& msg);
  // The map point clamped to the area events may stand in, x first, then y.
  static eng::Vec2 CheckLocation(float x, float y);
  static constexpr float kEventMinX = -2356.0f;
  static constexpr float kEventMaxX = 450.0f;
  static constexpr float kEventMinY = -805.0f;
  static constexpr float kEventMaxY = 207.0f;

  // ---- Aircraft, military action, rankings, trade and handbook ----
  // Replaces the fighting aircraft; levels change only through this push.
  void OnFightPlaneInfo(const CMsgFightPlanetInfo& msg);
  void OnUpgradePlanInfo(const CMsgUpgradePlanRes& msg);
  // Stores the action's state and restarts the phase clock.
  void OnMilitaryActionInfo(const CMsgMilitaryActionInfo& msg);
  void OnMilitaryGroupRes(const CMsgMAGroupInfo& msg);
  void OnMilitaryRwdRes(const CMsgGetMARewardRes& msg);
  // Replaces the ranking entries and notifies them, in the server's order, as
  // an OrderedMap<uint64_t, RankingItem> keyed by role id.
  void OnRankListFresh(const CMsgRankRes& msg);
  // Adds what the oil bought and sets the oil left.
  void OnTrade(const CMsgTradeRes& msg);
  void OnZombieManualInfo(const CMsgZombieManualInfo& msg);

  // ---- Chat (game server and chat server) ----
  // The chat pushes go to the chat record store as their one argument, a
  // std::shared_ptr<const M> to a copy of the received message M.
  void OnLoginChatServer(const CMsgChatLoginRes& msg);
  void OnFastLoginChatServer(const CMsgChatFastLoginRes& msg);
  void OnFreshsChatRes(const CMsgRefreshChatRes& msg);
  void OnFreshsChatP2PMine(const CMsgMyP2pChatInfoRes& msg);
  void OnFreshsChatP2PFriend(const CMsgOtherP2pChatInfoRes& msg);
  void OnFreshsChatMA(const CMsgMAChatInfoRes& msg);
  // Whatever the result, the chat screen stops waiting.
  void OnRecevSendBack(const CMsgChatP2PRes& msg);
  void OnMAChatFresh(const CMsgRefreshMAChatRes& msg);
  // 0: the group line was taken; 1: the player is muted (a toast with the
  // seconds left); anything else is ignored.
  void OnMAChatRes(const CMsgMaChatRes& msg);

  // ---- Account binding, notices, sign-in and gift codes ----
  void OnBindAccoutBack(const CMsgBindAccountRes& msg);
  // Keeps one notice per id; the new-notice flag holds while any held notice
  // is not among the ones read.
  void OnNoticeInfo(const MsgNoticeInfo& msg);
  // Records the pending day (1 normal, 2 made up; day 6 also marks index 7)
  // and credits the rewards. A failure, or no day pending, changes nothing.
  void OnSignBack(const MsgSignRes& msg);
  void OnSignMissingBack(const MsgSignRes& msg);
  // The rewards are credited whatever the result says.
  void OnExchangeCodeRes(const MsgExchangeCodeRes& msg);
  void OnUpdateMainGuideRes(const CMsgUpdateMainGuideRes& msg);

 private:
  NetReceiver() = default;
};
