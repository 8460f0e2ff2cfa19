#pragma once
// Every server a client meets on the way to the map, on 127.0.0.1: the
// update server (HTTP, the server list that names the login server), the
// login, game and chat servers, the game server serving a scripted account.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "support/HttpServer.h"
#include "support/ScriptedAccount.h"
#include "support/ScriptedServers.h"
#include "support/ServerCrypto.h"

namespace mftest {

class LoopbackWorld {
 public:
  // `clientVersion`: the version the update list announces ("0.3.0"), so a
  // client of that version finds nothing to download.
  // `sharedKey`: the game server's RSA key (made anew when null).
  explicit LoopbackWorld(std::shared_ptr<const ScriptedAccount> account, const std::string& clientVersion = "0.3.0",
                         const ServerRsaKey* sharedKey = nullptr);
  ~LoopbackWorld();
  LoopbackWorld(const LoopbackWorld&) = delete;
  LoopbackWorld& operator=(const LoopbackWorld&) = delete;

  // {"update": url, "login": {"host", "port"}, "game": {...}, "chat": {...}}:
  // what a client needs to find the servers (the runner's --servers file).
  nlohmann::json Describe() const;
  // The update server's address, without a trailing slash.
  std::string UpdateUrl() const;

  std::shared_ptr<const ScriptedAccount> account;
  std::unique_ptr<ServerRsaKey> ownKey;
  const ServerRsaKey& key;
  HttpServer update;
  ScriptedLoginServer login;
  ScriptedGameServer game{key};
  ScriptedChatServer chat;
};

}  // namespace mftest
