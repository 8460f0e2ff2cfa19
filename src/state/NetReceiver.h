#pragma once
// Handlers of the server messages. One instance, made on first use; every
// dispatch calls through it. The dispatch tables map each id a connection
// knows to its handler.
#include <cstdint>
#include <vector>

#include "core/OrderedMap.h"
#include "net/MsgHandlerTable.h"
#include "net/messages/CommonRecords.h"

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

// Mercenaries and weapons messages.
class CMsgStrengthenWeaponRes;

// Resource points, training and gathering messages.

// Formations, tutorial, map, refuge and battle entry messages.

// Battle, endless mode and battle ranks messages.

// Oil well and dead tide messages.

// Random events, collection, radio and achievements messages.

// Aircraft, military action, rankings, trade and handbook messages.

// Chat messages.

// Account binding, notices, sign-in and gift codes messages.

class NetReceiver {
 public:
  static constexpr int32_t kTextLogout = 1004204;
  static constexpr int32_t kTextLogoutButton = 1000001;

  static NetReceiver* Instance();

  // What the game-server and chat-server dispatch do with each id.
  static const MsgHandlerTable& GameServerHandlers();
  static const MsgHandlerTable& ChatServerHandlers();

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
  // entry not in the bag is logged and skipped).
  void SetItmeCount(int32_t id, int32_t count);
  // Lowers the entry's Count by `count`, removing it when nothing is left.
  void DeleteItem(int32_t id, int32_t count);
  // Reports the oil spent (from - to) when `to` is below `from`.
  void CostOilRecored(int32_t from, int32_t to, ECostOilType CostType);

  // ---- Bag and items ----

  // ---- Mercenaries and weapons ----
  void OnStrengthenWeapon(const CMsgStrengthenWeaponRes& msg);

  // ---- Resource points, training and gathering ----

  // ---- Formations, tutorial, map, refuge and battle entry ----

  // ---- Battle, endless mode and battle ranks ----

  // ---- Oil well and dead tide ----

  // ---- Random events, collection, radio and achievements ----

  // ---- Aircraft, military action, rankings, trade and handbook ----

  // ---- Chat (game server and chat server) ----
  void OnLoginChatServer(const CMsgChatLoginRes& msg);
  void OnFastLoginChatServer(const CMsgChatFastLoginRes& msg);

  // ---- Account binding, notices, sign-in and gift codes ----

 private:
  NetReceiver() = default;
};
