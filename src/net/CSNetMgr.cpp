/*
 * Queues chat messages and passes received ones to their handlers. Send fills sendList, OnRecvData
 * parses a frame into recvList, and OnHandleMessage gives a message to the handler table.
 * Connection events go straight to the base's open, reopen and retry calls.
 */
#include "net/CSNetMgr.h"

#include <exception>

#include "core/Registration.h"
#include "net/MsgId.h"
#include "platform/log.h"

MF_COMPONENT(CSNetMgr);

void CSNetMgr::OnLogin() {
  OpenSession();
  StartSendHeartBeat();
}

void CSNetMgr::OnCoonError() { CoonAgain(); }

void CSNetMgr::OnNetError() { ReCoon(); }

void CSNetMgr::OnReCoonOK() {
  eng::Log::Info("recoon cs");
  ReopenSession();
}

bool CSNetMgr::Send(MsgPtr msg) {
  if (!msg || Refuse(*msg)) return false;
  if (msg->m_wMsgId != C2CS_FAST_LOGIN_REQ) {
    sendList.push_back(std::move(msg));
    return true;
  }
  // The new connection must know who we are before any chat line, however
  // many lines wait; one already at the head says it.
  if (!sendList.empty() && sendList.front()->m_wMsgId == C2CS_FAST_LOGIN_REQ) return true;
  sendList.push_front(std::move(msg));
  return true;
}

void CSNetMgr::OnRecvData(std::span<const uint8_t> data) {
  try {
    const MsgHandlerTable* handlers = Handlers();
    if (!handlers) return;
    if (std::unique_ptr<CGameMessage> msg = handlers->Read(data, kFromChatServer, kLogPrefix))
      recvList.push_back(std::move(msg));
  } catch (const std::exception&) {
  }
}

void CSNetMgr::OnHandleMessage(const MsgPtr& msg) {
  // The wait is ended before the dispatch, so a wait that the handler itself starts is not cleared
  // here.
  if (msg->confirmRev) {
    sendTime = 0;
    ShowUILoading(false, 0);
  }
  if (const MsgHandlerTable* handlers = Handlers()) handlers->Dispatch(*msg, kLogPrefix);
}
