/*
 * Runs the login connection up to the hand-over to the game server. OnLogin subscribes to the
 * server-list event before it opens the session. OnRecvData parses the list frame and queues it on
 * recvList, and OnHandleMessage gives the message to the session's handler table. The event ends
 * in ConnGameServer, which closes this connection and then, by the count, starts the game
 * connection or asks the player to restart. Connection errors lead to a box whose button connects
 * again.
 */
#include "net/LSNetMgr.h"

#include <exception>
#include <string>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/Registration.h"
#include "net/GSNetMgr.h"
#include "net/MsgHandlerTable.h"
#include "net/MsgId.h"
#include "net/messages/SessionMessages.h"
#include "platform/log.h"

MF_COMPONENT(LSNetMgr);

void LSNetMgr::OnLogin() {
  // A retried login replaces its subscription: two would start the game
  // connection twice.
  sbAfterGetServerList = EventManager::Subscribe(EventNames::Net::ServerList, this, &LSNetMgr::ConnGameServer);
  OpenSession();
}

void LSNetMgr::OnCoonError() { ReconnectLoginServerByHand(); }

void LSNetMgr::OnNetError() { ReconnectLoginServerByHand(); }

void LSNetMgr::OnReCoonOK() { ShowUILoading(false, 0); }

bool LSNetMgr::Send(MsgPtr msg) { return NetMgr::Send(std::move(msg)); }

void LSNetMgr::OnRecvData(std::span<const uint8_t> data) {
  if (data.size() < 2) return;
  // The id is little-endian: bytes 14 40 give 0x4014.
  const auto id = static_cast<uint16_t>(data[0] | data[1] << 8);
  if (id != LS2C_SERVER_LIST_RES) return;
  try {
    auto msg = std::make_shared<CServerListRes>();
    const FrameRead read = msg->ReadFrame(data);
    // A bad frame shows either in the result or as an exception; both ways log one line and queue
    // nothing.
    if (!read.Ok()) return MsgHandlerTable::LogParseFailure(kLogPrefix, id, kFromLoginServer, FrameReadText(read));
    recvList.push_back(std::move(msg));
  } catch (const std::exception& e) {
    MsgHandlerTable::LogParseFailure(kLogPrefix, id, kFromLoginServer, e.what());
  }
}

void LSNetMgr::OnHandleMessage(const MsgPtr& msg) {
  // Done before the id check, so a message with confirmRev set clears sendTime even when it is not
  // dispatched.
  if (msg->confirmRev) sendTime = 0;
  if (msg->m_wMsgId != LS2C_SERVER_LIST_RES) return;
  if (const MsgHandlerTable* handlers = Handlers()) handlers->Dispatch(*msg, kLogPrefix);
}

void LSNetMgr::ReconnectLoginServerByHand() {
  ShowUILoading(false, 0);
  NetHooks* hooks = Hooks();
  if (!hooks) return;
  // The box may outlive this manager, so its callback holds a weak reference and does nothing once
  // the manager is gone.
  const eng::Weak<LSNetMgr> self(this);
  hooks->AskPlayer(
      [self](eng::Object* go) {
        if (LSNetMgr* mgr = self.Get()) mgr->CoonectionAgain(go);
      },
      Language::Instance.GetWord(kTextConnectionButton), Language::Instance.GetWord(kTextConnectionBox));
}

void LSNetMgr::CoonectionAgain(eng::Object* /*go*/) {
  ShowUILoading(true, 0);
  CoonAgain();
}

void LSNetMgr::ConnGameServer(uint16_t count) {
  Discoonnect();
  sbAfterGetServerList.Reset();
  if (count > 1) {
    ConnGame();
  } else {
    NoServerQuitAPP(count);
  }
}

void LSNetMgr::ConnGame() {
  ShowUILoading(true, 0);
  if (GSNetMgr* gs = Globals::MNetManager.Get())
    gs->Init(GameDefine::m_strGameServerAddr, GameDefine::m_nGameServerPort);
}

void LSNetMgr::NoServerQuitAPP(int32_t serverCount) {
  eng::Log::Error(std::string(kLogPrefix) + "server list holds " + std::to_string(serverCount) + " servers");
  ShowUILoading(false, 0);
  NetHooks* hooks = Hooks();
  if (!hooks) return;
  // Needs no weak reference: Restart is static and the callback captures nothing of this manager.
  hooks->AskPlayer([](eng::Object* go) { Restart(go); }, Language::Instance.GetWord(kTextRestart),
                   Language::Instance.GetWord(kTextNoServer));
}

void LSNetMgr::Restart(eng::Object* /*sender*/) { Main::StartGame(); }
