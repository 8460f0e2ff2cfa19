/*
 * Applies the login and connection messages of the servers: they change the player model and
 * global settings, raise notifications or send the next request. Dispatch tables pair message ids
 * with the handlers, which run on the one shared instance. The login is a chain of replies: the
 * server list supplies the addresses, the key reply triggers the login request, and the login
 * reply either stores a role id or asks for a new role. The account push then uses the stored chat
 * address, and the dead tide push marks the game as logged in.
 */
#include "state/NetReceiver.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/SDKSender.h"
#include "core/ScreenManager.h"
#include "core/TimeManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "net/NetError.h"
#include "net/UEncrypt.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/RoleMessages.h"
#include "net/messages/SessionMessages.h"
#include "net/messages/TrainingMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "state/WorldHooks.h"

namespace {

using receiver_rows::Call;
using receiver_rows::Ignored;
using receiver_rows::Unknown;

// Login and connection. The feature files add their own rows after these.
const MsgHandlerRow kLoginRows[] = {
    Call<CMsgResponse, &NetReceiver::OnMessageResponse>(S2C_MESSAGE_RESPONSE),
    Call<CServerListRes, &NetReceiver::OnServerList>(LS2C_SERVER_LIST_RES),
    Call<CLoginRes, &NetReceiver::OnLoginRes>(GS2C_LOGIN_RES),
    Call<CLoginRes, &NetReceiver::OnLoginRes>(GS2C_FAST_LOGIN_RES),
    Call<CCreateRoleRes, &NetReceiver::OnCreateRoleRes>(GS2C_CREATE_ROLE_RES),
    Call<CMsgServerTime, &NetReceiver::OnServreTime>(GS2C_SERVER_TIME),
    Call<CMsgBasicRes, &NetReceiver::OnBasicInfo>(GS2C_ROLE_BASIC_INFO),
    Call<CMsgSetNameRes, &NetReceiver::OnSetName>(GS2C_SET_NAME_RES),
    Call<CMsgGMRes, &NetReceiver::OnGMRecv>(GS2C_GM_RES),
    Call<CMsgDeleteRoleRes, &NetReceiver::OnDeleteRoleReturn>(GS2C_DELETE_ROLE_RES),
    Unknown(GS2C_NEW_MERCNEARY_RES),
    Ignored(GS2C_ROLE_INFO_RES),
    Ignored(GS2C_EMOTION_RES),
    Unknown(GS2C_DEAD_TIDE_INFO),
    Unknown(GS2C_FRESH_OIL_WELL),
    Call<CMsgFreshDeadTide, &NetReceiver::OnFreshDeadTide>(GS2C_FRESH_DEAD_TIDE),
    Call<CMsgAccountInfoRes, &NetReceiver::OnAccountInfoRecv>(GS2C_ACCOUNT_INFO),
    Call<CMsgMsgReturnRsaPublicKey, &NetReceiver::OnAesKeyReturn>(GS2C_RETURN_RSA_PUBLIC_KEY),
    Call<CLogout, &NetReceiver::OnLogOut>(GS2C_LOGOUT),
    Call<MsgCloseServer, &NetReceiver::OnCloseServer>(GS2C_CLOSE_SERVER),
    Unknown(GS2C_ROLE_BASIC_OIL),
    Unknown(GS2C_ROLE_BASIC_MONEY),
    Unknown(GS2C_ROLE_BASIC_BULLET),
    Unknown(GS2C_ROLE_BASIC_FOOD),
    Unknown(GS2C_ROLE_BASIC_MONEY_BULLET),
    Unknown(GS2C_ROLE_BASIC_MONEY_FOOD),
    Unknown(GS2C_ROLE_BASIC_BULLET_FOOD),
    Unknown(GS2C_ROLE_BASIC_MONEY_BULLET_FOOD),
    Call<CIllegalMsgRes, &NetReceiver::OnIllegalMessage>(GS2C_ILLEGUAL_MSG),
};

}  // namespace

// The instance is a function-local static: it is built on the first call, and later calls return
// the same pointer. Callers must not delete it.
NetReceiver* NetReceiver::Instance() {
  static NetReceiver instance;
  return &instance;
}

// The span only views the array, which has static storage, so it stays valid after the return.
std::span<const MsgHandlerRow> receiver_rows::LoginRows() { return kLoginRows; }

const MsgHandlerTable& NetReceiver::GameServerHandlers() {
  // The lambda runs once, on the first call; later calls return the finished table by reference.
  static const MsgHandlerTable table = [] {
    using namespace receiver_rows;
    MsgHandlerTable t;
    // Each feature contributes its own group of rows, and the login group is added first. A new
    // group takes effect on this connection only once it is listed here.
    for (auto rows : {LoginRows(), ItemRows(), MercenaryRows(), ResPointRows(), MapRows(), BattleRows(), OilTideRows(),
                      EventRows(), ProgressRows(), ChatRows(), AccountRows()})
      t.Add(rows);
    return t;
  }();
  return table;
}

const MsgHandlerTable& NetReceiver::ChatServerHandlers() {
  static const MsgHandlerTable table(receiver_rows::ChatServerRows());
  return table;
}

const MsgHandlerTable& NetReceiver::LoginServerHandlers() {
  // The login server's table has a single row, and it leads to the same handler as the server list
  // row in the game server's table.
  static const MsgHandlerRow rows[] = {receiver_rows::Call<CServerListRes, &NetReceiver::OnServerList>(LS2C_SERVER_LIST_RES)};
  static const MsgHandlerTable table(rows);
  return table;
}

bool NetReceiver::CheckErroInfo(int32_t result) {
  if (result == 0) return true;
  // The format pads to four digits but does not cut longer values: 26 is logged as 001A and -1 as
  // FFFFFFFF. Eight digits and the terminator are the most a 32-bit value needs, so 16 bytes are
  // enough.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(result));
  eng::Log::Error(hex);
  return false;
}

// Has a row in the table but does nothing, so this message changes no state.
void NetReceiver::OnMessageResponse(const CMsgResponse& /*msg*/) {}

void NetReceiver::OnServerList(const CServerListRes& msg) {
  // Entry 0 is the game server and entry 1 the chat server, so both must exist before either is
  // read. With a shorter list the addresses stored earlier stay as they were.
  if (msg.m_listServerInfo.size() >= 2) {
    GameDefine::m_strGameServerAddr = msg.m_listServerInfo[0].m_sIPAddr;
    GameDefine::m_nGameServerPort = msg.m_listServerInfo[0].m_wPort;
    GameDefine::m_strChatServerAddr = msg.m_listServerInfo[1].m_sIPAddr;
    GameDefine::m_nChatServerPort = msg.m_listServerInfo[1].m_wPort;
  }
  EventManager::Notify(EventNames::Net::ServerList, msg.m_wNum);
}

void NetReceiver::OnLoginRes(const CLoginRes& msg) {
  // A refused login restarts the game and returns, so the role id of a failed reply is never read.
  if (!CheckErroInfo(msg.m_nResult)) {
    Main::StartGame();
    return;
  }
  // A role id other than 0 is an existing role, and the handler is done once it is stored and
  // reported. With 0 it goes on to request a new role.
  if (msg.m_ddRoleId != 0) {
    PlayerData::Instance()->BasicData.ServerID = msg.m_ddRoleId;
    SDKSender::AnalyticsSetUser(std::to_string(msg.m_ddRoleId));
    return;
  }
  GameDefine::RestData();
  auto create = std::make_shared<CCreateRoleReq>();
  // Only the low 16 bits are sent, so 65537 would go out as 1. The region below is narrowed in the
  // same way.
  create->SetPlatform(static_cast<uint16_t>(static_cast<uint32_t>(GameDefine::PlatformType) & 0xFFFF));
  create->wRegion = static_cast<uint16_t>(static_cast<uint32_t>(GameDefine::Publisher) & 0xFFFF);
  create->SetPlatformUid(GameDefine::PlatformId);
  // The request is moved into Send, so it must not be used after this line.
  if (GSNetMgr* gs = Globals::MNetManager.Get()) gs->Send(std::move(create));
  SDKSender::AnalyticsEvent("CeateRole");
}

void NetReceiver::OnCreateRoleRes(const CCreateRoleRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  // A success that carries id 0 leaves the stored id unchanged.
  if (msg.m_ddRoleId != 0) PlayerData::Instance()->BasicData.ServerID = msg.m_ddRoleId;
}

void NetReceiver::OnServreTime(const CMsgServerTime& msg) {
  if (TimeManager* time = Globals::MTimeManager.Get()) time->SetLoginTime(static_cast<uint64_t>(msg.m_llServerTime));
}

void NetReceiver::OnAesKeyReturn(const CMsgMsgReturnRsaPublicKey& msg) {
  const auto wrapped = UEncrypt::ConvertFromPemPublicKey(msg.AesKey);
  if (!wrapped) throw std::runtime_error("the server's public key was refused");
  // The key goes out before the login request. The throw above skips both, so no login is
  // requested when the conversion gave no result.
  NetSender::Instance()->OnSendAesKey(*wrapped);
  NetSender::Instance()->OnLoginReq();
}

void NetReceiver::OnLogOut() {
  // Both connections are closed before the message box is created; the restart itself waits in the
  // callback handed to that box.
  if (GSNetMgr* gs = Globals::MNetManager.Get()) gs->MNet->Disconnect();
  if (CSNetMgr* cs = Globals::MCSNetManager.Get()) cs->MNet->Disconnect();
  if (IScreenManager* ui = IScreenManager::Get())
    ui->CreatMessageBoxNoClose([](eng::Object*) { Main::StartGame(); }, Language::Instance.GetWord(kTextLogoutButton),
                               Language::Instance.GetWord(kTextLogout), 0);
}

void NetReceiver::OnCloseServer(const MsgCloseServer& msg) {
  EventManager::Notify(EventNames::Other::CloseServer, msg.restTime);
}

void NetReceiver::OnIllegalMessage(const CIllegalMsgRes& /*msg*/) {}

void NetReceiver::OnAccountInfoRecv(const CMsgAccountInfoRes& msg) {
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.GMLEVEL = msg.wGMPrivilege;
  basic.ID = msg.nIncreaseId;
  // Uses the chat address stored by OnServerList, so that list must have arrived first.
  if (CSNetMgr* cs = Globals::MCSNetManager.Get())
    cs->Init(GameDefine::m_strChatServerAddr, GameDefine::m_nChatServerPort);
  if (IWorldServices* world = IWorldServices::Get()) world->OpenChatStore();
  else eng::Log::Warning("OnAccountInfoRecv: no world services; the chat store stays closed");
}

void NetReceiver::OnFreshDeadTide(const CMsgFreshDeadTide& msg) {
  DeadTide& tide = PlayerData::Instance()->DeadTideData;
  // The path is replaced, not extended; without the clear, points of the previous push would
  // remain in front of the new ones.
  tide.path.clear();
  for (const MapPoint& p : msg.m_listPath) tide.path.push_back({p.x, p.y});
  tide.startTime = msg.m_lBase;
  tide.keepTime = msg.m_wKeepTime;
  // Must come before the branches below, which read the status back from the model.
  tide.SetStatus(msg.m_byStatus);
  tide.refugetRespoint = msg.m_nRefugeId;
  // Outside a sweep the client asks again once this status has run out.
  if (tide.status() != DeadTide::DEAD_TIDE_STATUS_DO) {
    if (IWorldServices* world = IWorldServices::Get()) world->PollDeadTide();
    else eng::Log::Warning("OnFreshDeadTide: no world services; the dead tide is not asked again");
  }
  // A sweep in progress notifies the start and does not poll. A warning polls and notifies the
  // show event, while other statuses only poll.
  if (tide.status() == DeadTide::DEAD_TIDE_STATUS_DO) {
    EventManager::Notify(EventNames::DeadTide::DeadTideStart);
  } else if (tide.status() == DeadTide::DEAD_TIDE_STATUS_WARNING) {
    EventManager::Notify(EventNames::DeadTide::DeadTideShow);
  }
  if (PlayerData::Instance()->BasicData.GMLEVEL != 0) EventManager::Notify(EventNames::Other::GMToolTestZombie);
  if (GSNetMgr* gs = Globals::MNetManager.Get()) gs->SendTempMessage();
  // Later pushes in the same state skip this block, so the map notification is not repeated. The
  // state is switched after the notification is issued.
  if (Globals::GameState != static_cast<int32_t>(EGameState::HasLogin)) {
    EventManager::Notify(EventNames::LoginGame::HasMapData);
    Globals::GameState = static_cast<int32_t>(EGameState::HasLogin);
  }
}

void NetReceiver::OnBasicInfo(const CMsgBasicRes& msg) {
  PlayerData* player = PlayerData::Instance();
  PlayerBasicData& basic = player->BasicData;
  const TableBasicRes& res = msg.m_BasicRes;
  // The setters store a negative stock as 0.
  basic.Oil(res.nOil);
  // Stocks go through setters while the plain fields are assigned directly; keep using the setters
  // so that their limits apply.
  basic.Money(res.lMoney);
  basic.Food(res.nFood);
  basic.Bullets(res.nBullets);
  basic.People(res.nPeople);
  basic.HungryVal(res.fHungry);
  basic.StartGameDate = res.tmEnterGameTime;
  basic.Name = res.strName;
  basic.PlaneOil(res.nPlaneOil);
  // Only the low byte counts; an index of 3 or more is stored as 0.
  player->SelectedTeam(static_cast<uint8_t>(res.wCurFormationIndex & 0xFF));
  player->TodayChatLimit = res.nChatCount;
  player->Chat_TimePre = res.tmChatTimePre;
  player->SignUp.Signed = res.szSignRecord;
  if (IWorldServices* world = IWorldServices::Get()) world->ResetRadio();
  else eng::Log::Warning("OnBasicInfo: no world services; the radio inbox is not reset");
}

void NetReceiver::OnSetName(const CMsgSetNameRes& msg) {
  // A result other than 0 is logged and ends the handler, so the notification is raised only for
  // an accepted name.
  if (!CheckErroInfo(msg.m_nResult)) return;
  EventManager::Notify(EventNames::LoginGame::CompelteSetName);
}

void NetReceiver::OnGMRecv(const CMsgGMRes& msg) {
  // The returned parameters are passed on only when the command succeeded.
  if (!CheckErroInfo(msg.wResult)) return;
  EventManager::Notify(EventNames::Other::GMTool, msg.fPrams);
}

void NetReceiver::OnDeleteRoleReturn(const CMsgDeleteRoleRes& /*msg*/) { Main::StartGame(); }
