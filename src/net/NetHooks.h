#pragma once
// What the connection managers need from the layers above the protocol,
// without their headers. The composition root (app/ManagersRoot.h) hands each
// manager of a new holder its session and the hooks.
//
//   session: the client state's dispatch table of what arrives and the
//            requests that open a session (after a connect, after a
//            reconnection);
//   hooks:   the interface (waiting overlay, a box asking the player) and the
//            battle (whether one runs).
//
// A manager without a session drops what arrives and sends no login, each
// with one error line; without hooks it shows nothing and sees no battle.
#include <functional>
#include <string>

#include "platform/object.h"

class MsgHandlerTable;

struct ConnectionSession {
  const MsgHandlerTable* handlers = nullptr;  // outlives the manager (the tables are static)
  std::function<void()> open;                 // the first request after a connect
  std::function<void()> reopen;               // the first request after a reconnection; none: nothing sent
};

class NetHooks {
 public:
  using ClickHandler = std::function<void(eng::Object*)>;
  virtual ~NetHooks() = default;

  // The waiting overlay: shown (clicks blocked at once, drawn after `delay`
  // seconds) or hidden (after `delay` seconds, 0: at once).
  virtual void ShowWaiting(bool show, float delay) = 0;
  // A box with one button labelled `button` that closes it and runs `onButton`.
  virtual void AskPlayer(ClickHandler onButton, const std::string& button, const std::string& message) = 0;
  // A battle has been set up and has not ended yet.
  virtual bool BattleRunning() const = 0;
  // The fight itself is being fought (not its set-up or settlement).
  virtual bool Fighting() const = 0;
};
