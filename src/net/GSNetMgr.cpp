#include "net/GSNetMgr.h"

#include <algorithm>
#include <exception>

#include "config/Language.h"
#include "core/Registration.h"
#include "net/MsgId.h"
#include "net/UEncrypt.h"
#include "platform/log.h"

MF_COMPONENT(GSNetMgr);

namespace {

// Messages that belong to one connection's handshake: the next connection
// makes its own, so they are never held for it.
bool SessionOnly(uint16_t id) {
  switch (id) {
    case C2GS_CONNECT_REQ:
    case C2GS_SEND_AES_KEY:
    case C2GS_LOGIN_REQ:
    case C2GS_FAST_LOGIN_REQ:
    case C2GS_CREATE_ROLE_REQ:
    case MSGID_HEART_BEAT:
      return true;
    default:
      return false;
  }
}

bool Holds(const std::deque<MsgPtr>& list, const MsgPtr& msg) {
  return std::find(list.begin(), list.end(), msg) != list.end();
}

}  // namespace

void GSNetMgr::OnLogin() {
  needEncrypt = true;
  // The key of an earlier connection means nothing to this session.
  UEncrypt::ClearAESKEY();
  ShowUILoading(false, 0);
  OpenSession();
  StartSendHeartBeat();
}

void GSNetMgr::OnReCoonOK() {
  UEncrypt::ClearAESKEY();
  ReopenSession();
}

void GSNetMgr::ShowConnectionBox(void (GSNetMgr::*button)(eng::Object*)) {
  ShowUILoading(false, 0);
  NetHooks* hooks = Hooks();
  if (!hooks) return;
  const eng::Weak<GSNetMgr> self(this);
  hooks->AskPlayer(
      [self, button](eng::Object* go) {
        if (GSNetMgr* mgr = self.Get()) (mgr->*button)(go);
      },
      Language::Instance.GetWord(kTextConnectionButton), Language::Instance.GetWord(kTextConnectionBox));
}

void GSNetMgr::OnCoonError() { ShowConnectionBox(&GSNetMgr::CoonectionAgain); }

void GSNetMgr::CoonectionAgain(eng::Object* /*go*/) {
  ShowUILoading(true, 0);
  CoonAgain();
}

void GSNetMgr::ReCoonection(eng::Object* /*go*/) {
  ShowUILoading(true, 0);
  ReCoon();
}

void GSNetMgr::OnNetError() {
  const CommonPlugins::ConnectionState state = State();
  if (state == CommonPlugins::ConnectInit || state == CommonPlugins::Connecting) return;
  SaveTempMsgList();
  if (Hooks() && Hooks()->BattleRunning()) autoRecoon = true;
  if (autoRecoon) {
    ShowUILoading(true, 0);
    ReCoon();
    autoRecoon = false;
    return;
  }
  Discoonnect();
  ShowConnectionBox(&GSNetMgr::ReCoonection);
}

void GSNetMgr::SaveTempMsgList() {
  // Order of resending: what was held before this connection, the request
  // still waiting for its reply, then whatever was queued and never sent.
  if (tempNeedResponseMsg && !Holds(sendListTemp, tempNeedResponseMsg) && !Holds(sendList, tempNeedResponseMsg))
    sendListTemp.push_back(tempNeedResponseMsg);
  for (MsgPtr& msg : sendList) {
    if (!msg || SessionOnly(msg->m_wMsgId) || Holds(sendListTemp, msg)) continue;
    sendListTemp.push_back(std::move(msg));
  }
  sendList.clear();
}

void GSNetMgr::SendTempMessage() {
  if (sendListTemp.empty()) return;
  // Ahead of anything queued since the connection came up, in the order held.
  for (auto it = sendListTemp.rbegin(); it != sendListTemp.rend(); ++it) {
    if (!*it || (*it)->m_wMsgId == C2GS_CONNECT_REQ) continue;
    sendList.push_front(*it);
  }
  sendListTemp.clear();
}

bool GSNetMgr::Send(MsgPtr msg) {
  if (!msg || Refuse(*msg)) return false;
  // Down, or up but not yet handed over: the connection's own handshake
  // must be the first thing it sends.
  if (!Ready()) {
    sendListTemp.push_back(std::move(msg));
    return true;
  }
  // Connected but before this session's key exchange: an encrypted request
  // could not be read by the server yet, so it waits for the login's end.
  if (needEncrypt && msg->needEncrypt && !UEncrypt::AESKEY()) {
    sendListTemp.push_back(std::move(msg));
    return true;
  }
  if (msg->needResponse && msg->m_wMsgId != C2GS_CONNECT_REQ) tempNeedResponseMsg = msg;
  sendList.push_back(std::move(msg));
  return true;
}

void GSNetMgr::OnSendingRequest(const MsgPtr& msg) {
  if (msg->m_wMsgId != C2GS_CONNECT_REQ) tempNeedResponseMsg = msg;
}

void GSNetMgr::OnNoSessionKey(const MsgPtr& msg) {
  if (!sendList.empty() && sendList.front() == msg) sendList.pop_front();
  if (msg->m_wMsgId == MSGID_HEART_BEAT) return;  // the next one comes in 10 seconds
  sendListTemp.push_back(msg);
}

void GSNetMgr::OnRecvData(std::span<const uint8_t> data) {
  try {
    const MsgHandlerTable* handlers = Handlers();
    if (!handlers) return;
    std::unique_ptr<CGameMessage> msg = handlers->Read(data, kFromGameServer, kLogPrefix);
    if (!msg) return;
    // Only a frame that parsed counts as the awaited reply.
    if (msg->confirmRev && msg->m_wMsgId != GS2C_FRESH_DEAD_TIDE) tempNeedResponseMsg = nullptr;
    recvList.push_back(std::move(msg));
  } catch (const std::exception&) {
  }
}

void GSNetMgr::OnHandleMessage(const MsgPtr& msg) {
  if (!autoRecoon) {
    autoRecoon = true;
    ShowUILoading(false, 0.2f);
  }
  if (msg->confirmRev) {
    sendTime = 0;
    ShowUILoading(false, 0);
  }
  if (const MsgHandlerTable* handlers = Handlers()) handlers->Dispatch(*msg, kLogPrefix);
}
