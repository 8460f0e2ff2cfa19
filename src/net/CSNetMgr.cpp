#include "net/CSNetMgr.h"

#include <cstdio>
#include <exception>

#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "platform/log.h"
#include "state/NetReceiver.h"
#include "state/NetSender.h"

const MsgHandlerTable& CSNetMgr::Handlers() const { return handlers_ ? *handlers_ : NetReceiver::ChatServerHandlers(); }

void CSNetMgr::LogUnknown(uint16_t id) const {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(id));
  eng::Log::Error(std::string("Chat Server,Unknown packet type: ") + hex);
}

void CSNetMgr::OnLogin() {
  NetSender::Instance()->OnLoginChatReq();
  StartSendHeartBeat();
}

void CSNetMgr::OnCoonError() { CoonAgain(); }

void CSNetMgr::OnNetError() { ReCoon(); }

void CSNetMgr::OnReCoonOK() {
  eng::Log::Info("recoon cs");
  NetSender::Instance()->OnFastLoginChatReq();
}

void CSNetMgr::Send(MsgPtr msg) {
  if (!msg || Refuse(*msg)) return;
  if (msg->m_wMsgId != C2CS_FAST_LOGIN_REQ) {
    sendList.push_back(std::move(msg));
    return;
  }
  // The new connection must know who we are before any chat line, however
  // many lines wait.
  if (!sendList.empty() && sendList.front()->m_wMsgId == C2CS_FAST_LOGIN_REQ) return;
  sendList.push_front(std::move(msg));
}

void CSNetMgr::OnRecvData(std::span<const uint8_t> data) {
  try {
    if (data.size() < 2) return;
    const auto id = static_cast<uint16_t>(data[0] | data[1] << 8);
    if (id == MSGID_HEART_BEAT) return;
    const MsgHandlerRow* row = Handlers().Find(id);
    std::unique_ptr<CGameMessage> msg = row ? MsgClassTable::Catalogue().Create(id, kFromChatServer) : nullptr;
    if (!msg) {
      LogUnknown(id);
      return;
    }
    if (msg->ParseBytes(data, 0) < 0) return;
    recvList.push_back(std::move(msg));
  } catch (const std::exception&) {
  }
}

void CSNetMgr::OnHandleMessage(const MsgPtr& msg) {
  if (msg->confirmRev) {
    sendTime = 0;
    ShowUILoading(false, 0);
  }
  const MsgHandlerRow* row = Handlers().Find(msg->m_wMsgId);
  if (!row || row->kind != HandlerKind::Call || !row->call) {
    if (!row || row->kind != HandlerKind::Ignored) LogUnknown(msg->m_wMsgId);
    return;
  }
  try {
    row->call(*msg);
  } catch (...) {
  }
}
