#include "state/NetSender.h"

#include <memory>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/LSNetMgr.h"
#include "net/messages/SessionMessages.h"
#include "platform/log.h"
#include "state/PlayerData.h"

namespace {

uint16_t Low16(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

void ToGame(MsgPtr msg) {
  if (GSNetMgr* gs = Globals::MNetManager.Get()) gs->Send(std::move(msg));
}

}  // namespace

NetSender* NetSender::Instance() {
  static NetSender instance;
  return &instance;
}

void NetSender::OnConnnectReq() { ToGame(std::make_shared<CMsgConnnectReq>()); }

void NetSender::OnSendAesKey(std::span<const uint8_t> keys) {
  auto msg = std::make_shared<CMsgSendAesKey>();
  msg->byKey.assign(keys.begin(), keys.end());
  msg->m_wlen = static_cast<uint16_t>(msg->byKey.size());
  ToGame(std::move(msg));
}

void NetSender::OnLoginReq() {
  auto msg = std::make_shared<CLoginReq>();
  msg->SetPlatform(Low16(GameDefine::PlatformType));
  msg->SetServerId(Low16(static_cast<int32_t>(GameDefine::Publisher)));
  msg->SetPlatformUid(GameDefine::PlatformId);
  ToGame(std::move(msg));
}

void NetSender::OnServerListReq() {
  auto msg = std::make_shared<CServerListReq>();
  msg->SetPlatform(Low16(GameDefine::PlatformType));
  msg->SetServerId(Low16(GameDefine::ServerId()));
  msg->SetPlatformUid(GameDefine::PlatformId);
  if (LSNetMgr* ls = Globals::MLSNetManager.Get()) ls->Send(std::move(msg));
}

void NetSender::OnLoginChatReq() {
  auto msg = std::make_shared<CLoginChatReq>();
  msg->SetPlatform(Low16(GameDefine::PlatformType));
  msg->SetServerId(Low16(static_cast<int32_t>(GameDefine::Publisher)));
  msg->SetPlatformUid(GameDefine::PlatformId);
  if (CSNetMgr* cs = Globals::MCSNetManager.Get()) cs->Send(std::move(msg));
}

void NetSender::OnFastLoginChatReq() {
  auto msg = std::make_shared<CFastLoginChatReq>();
  msg->SetRoleId(PlayerData::Instance()->BasicData.ServerID);
  if (CSNetMgr* cs = Globals::MCSNetManager.Get()) cs->Send(std::move(msg));
}

void NetSender::OnFastLoginReq() {
  eng::Log::Info("fast login");
  auto msg = std::make_shared<CFastLoginReq>();
  msg->SetRoleId(PlayerData::Instance()->BasicData.ServerID);
  ToGame(std::move(msg));
}
