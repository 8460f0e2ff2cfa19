/*
 * Wires the update, login, game and chat servers together so that a client given only the update
 * address can find the rest. The update server's list names the login server, whose servers list
 * in turn names the game and chat servers.
 */
#include "support/LoopbackWorld.h"

#include <sstream>

namespace mftest {
namespace {

// Pads to at least three numbers: "0.3" becomes 0, 3, 0. A part that is not a number makes stoi
// throw.
std::vector<int> VersionParts(const std::string& version) {
  std::vector<int> parts;
  std::stringstream in(version);
  std::string part;
  while (std::getline(in, part, '.')) parts.push_back(std::stoi(part));
  while (parts.size() < 3) parts.push_back(0);
  return parts;
}

nlohmann::json Endpoint(const LoopbackServer& s) { return {{"host", s.Host()}, {"port", s.Port()}}; }

}  // namespace

// The member order in the header matters: ownKey is made before key refers to it, and key before
// game takes it.
LoopbackWorld::LoopbackWorld(std::shared_ptr<const ScriptedAccount> acc, const std::string& clientVersion,
                             const ServerRsaKey* sharedKey)
    : account(std::move(acc)),
      ownKey(sharedKey ? nullptr : std::make_unique<ServerRsaKey>(2048)),
      key(sharedKey ? *sharedKey : *ownKey) {
  game.UseAccount(account);
  // Game first, then chat.
  login.servers = {{game.server.Host(), game.server.Port()}, {chat.server.Host(), chat.server.Port()}};
  const nlohmann::json entry = {{"Version", VersionParts(clientVersion)},
                                {"IPAddress", login.server.Host()},
                                {"Port", login.server.Port()},
                                {"ResoucresAddress", update.Url("/res/")},
                                {"PackageAddress", update.Url("/package")}};
  update.Route("/AssetBundle/Android/ServerList.txt",
               HttpResponse::Ok(nlohmann::json{{"List", nlohmann::json::array({entry})}}.dump()));
}

LoopbackWorld::~LoopbackWorld() { update.Stop(); }

std::string LoopbackWorld::UpdateUrl() const {
  std::string url = update.Url("");
  // Drops one trailing slash, so paths starting with "/" can be appended.
  if (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

nlohmann::json LoopbackWorld::Describe() const {
  return {{"update", UpdateUrl()},
          {"login", Endpoint(login.server)},
          {"game", Endpoint(game.server)},
          {"chat", Endpoint(chat.server)}};
}

}  // namespace mftest
