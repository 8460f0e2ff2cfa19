#pragma once
// The composition root of the client: the one place that knows every layer.
// The managers holder ("GlobalScripts") carries a ManagersRoot first; its wake
// fills the Globals registry with the holder's managers, installs its screen
// manager as the core's IScreenManager, makes the chat store
// and hands each connection manager its session (the client state's dispatch
// table and login requests) and the hooks through which the protocol reaches
// the interface and the battle. The restart's steps above the core are
// installed in Main before main runs.
#include <memory>

#include "platform/object.h"
#include "state/Airport.h"

class ChatManager;
class CSNetMgr;
class GSNetMgr;
class IScreenManager;
class LSNetMgr;
class NetHooks;

class ManagersRoot : public eng::Component {
 public:
  ManagersRoot();
  ~ManagersRoot() override;
  void Awake() override;
  void OnDestroy() override;

 private:
  // Freed with this component, at the engine's next safe point, so a caller
  // still inside the chat store when a restart happens is not left dangling.
  std::unique_ptr<ChatManager> chat_;
  AirportManager airport_;
  // The screen manager this holder installed, removed when the holder goes.
  IScreenManager* screens_ = nullptr;
};

namespace root {

// The hooks the connection managers use: the current holder's screen manager
// and the battle singleton. Process-long.
NetHooks& ClientNetHooks();

// Session and hooks of one connection, as the holder's wake gives them; for
// code that builds a manager on its own.
void Wire(LSNetMgr& login);
void Wire(GSNetMgr& game);
void Wire(CSNetMgr& chat);
// Each connection manager on `holder`.
void WireConnections(eng::Object& holder);

}  // namespace root
