/*
 * Plays the login, game and chat servers for tests by hooking a frame callback onto a
 * LoopbackServer and writing back prepared frames. AutoAccept polls for connections on its own
 * thread and keeps them, so a test can wait for one with At. The game server handles the login
 * itself and passes other requests first to the account, then to the test's handler. Its pushes,
 * tide, account and handler share one mutex, since tests set them while reading threads use them.
 */
#include "support/ScriptedServers.h"

#include <algorithm>

namespace mftest {

AutoAccept::AutoAccept(LoopbackServer& server) : server_(server) {
  // The short accept timeout makes the loop look at stop_ about every 20 ms even when nobody
  // connects, so Stop can join without waiting for a client.
  thread_ = std::thread([this] {
    while (!stop_) {
      auto c = server_.Accept(20ms);
      if (!c) continue;
      std::lock_guard lock(mu_);
      conns_.push_back(std::move(c));
    }
  });
}

AutoAccept::~AutoAccept() { Stop(); }

// The join comes before the closing: once the thread is gone no connection can be added that would
// miss its Close. The servers call this in their destructors, while the members their frame
// callbacks use still exist; the second call from ~AutoAccept finds nothing to join.
void AutoAccept::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (const auto& c : Connections()) c->Close();
}

std::vector<std::shared_ptr<ServerConnection>> AutoAccept::Connections() const {
  std::lock_guard lock(mu_);
  return conns_;
}

size_t AutoAccept::Count() const {
  std::lock_guard lock(mu_);
  return conns_.size();
}

// Looks at the list before the clock, so even a zero timeout returns a connection that is already
// there. Gives nullptr once the time is up.
std::shared_ptr<ServerConnection> AutoAccept::At(size_t n, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    {
      std::lock_guard lock(mu_);
      if (conns_.size() > n) return conns_[n];
    }
    if (std::chrono::steady_clock::now() > until) return nullptr;
    std::this_thread::sleep_for(1ms);
  }
}

ByteVec ServerListPayload(const std::vector<std::pair<std::string, uint16_t>>& servers, int32_t result) {
  Bytes b;
  b.i32(result).u16(static_cast<uint16_t>(servers.size()));
  for (const auto& [host, port] : servers) b.text(16, host).u16(port);
  return b;
}

ByteVec RsaKeyPayload(const std::vector<uint8_t>& der) {
  return Bytes().u16(static_cast<uint16_t>(der.size())).raw(der);
}

ByteVec LoginResPayload(int32_t result, uint64_t roleId) { return Bytes().i32(result).u64(roleId); }

ByteVec DeadTidePayload(uint8_t status) { return Bytes().u8(status).i32(600).i64(1700000000).i32(3000001).u16(0); }

ByteVec AccountInfoPayload(uint16_t gm, uint32_t id) { return Bytes().u16(gm).u32(id); }

ScriptedLoginServer::ScriptedLoginServer() {
  server.OnFrame([this](ServerConnection& c, const ClientFrame& f) {
    if (f.id != 1) return;
    ++listRequests;
    if (answer) c.Write(Frame(16385, ServerListPayload(servers)));
  });
}

// Only a reference to the key is kept, so the caller's key must outlive this server. The default
// tide frame lets a login complete without SetDeadTide.
ScriptedGameServer::ScriptedGameServer(const ServerRsaKey& k) : key(k), deadTide_(Frame(16444, DeadTidePayload())) {
  server.UseRsaKey(&key);
  server.OnFrame([this](ServerConnection& c, const ClientFrame& f) { Handle(c, f); });
}

void ScriptedGameServer::SetLoginPushes(std::vector<ByteVec> pushes) {
  std::lock_guard lock(mu_);
  pushes_ = std::move(pushes);
}

void ScriptedGameServer::UseAccount(std::shared_ptr<const ScriptedAccount> account) {
  roleId = account->RoleId();
  std::lock_guard lock(mu_);
  pushes_ = account->LoginPushes();
  deadTide_ = account->DeadTideFrame();
  // Moved last, because the lines above still read through the pointer.
  account_ = std::move(account);
}

void ScriptedGameServer::SetDeadTide(ByteVec frame) {
  std::lock_guard lock(mu_);
  deadTide_ = std::move(frame);
}

void ScriptedGameServer::OnRequest(RequestHandler handler) {
  std::lock_guard lock(mu_);
  onRequest_ = std::move(handler);
}

bool ScriptedGameServer::Write(ServerConnection& c, const ByteVec& bytes) {
  const size_t budget = budget_;
  const size_t done = written_;
  // With a budget of 100 and 90 bytes written, a 30-byte frame has room for 10 and is cut there. A
  // budget already passed leaves room for 0. The count runs over all connections together.
  if (budget != SIZE_MAX && done + bytes.size() > budget) {
    const size_t room = budget > done ? budget - done : 0;
    written_ = budget;
    budget_ = SIZE_MAX;  // one cut; later connections run whole
    cutDone_ = true;
    return c.WriteAndCut(bytes, room);
  }
  written_ += bytes.size();
  return c.Write(bytes);
}

void ScriptedGameServer::Handle(ServerConnection& c, const ClientFrame& f) {
  if (!f.decrypted) return;
  switch (f.id) {
    case 133:
      if (answerConnect) Write(c, Frame(16534, RsaKeyPayload(key.Der())));
      return;
    case 134:
      return;  // the connection took the AES key from it
    case 2: {
      ++logins;
      if (!answerLogin) return;
      if (const int32_t failed = loginResult; failed != 0) {
        Write(c, Frame(16386, LoginResPayload(failed, 0)));
        return;
      }
      // Copies are taken under the lock and written after it is released, so a slow client does
      // not block a test that is setting new pushes.
      std::vector<ByteVec> pushes;
      ByteVec tide;
      {
        std::lock_guard lock(mu_);
        pushes = pushes_;
        tide = deadTide_;
      }
      Write(c, Frame(16386, LoginResPayload(0, roleId)));
      for (const ByteVec& p : pushes) Write(c, p);
      Write(c, tide);
      return;
    }
    case 0xF002:
      return;
    default: {
      RequestHandler handler;
      std::shared_ptr<const ScriptedAccount> account;
      {
        std::lock_guard lock(mu_);
        handler = onRequest_;
        account = account_;
      }
      // Account and handler both see the frame, so one request can be answered twice. The handler
      // runs outside the lock and may therefore call OnRequest or SetDeadTide itself without
      // deadlocking.
      if (account)
        for (const ByteVec& reply : account->Replies(f.id, f.payload)) Write(c, reply);
      if (handler) handler(c, f);
    }
  }
}

ScriptedChatServer::ScriptedChatServer() {
  server.OnFrame([this](ServerConnection& c, const ClientFrame& f) {
    if (f.id == 54273) {
      ++logins;
      c.Write(Frame(54529, Bytes().i32(0)));
    } else if (f.id == 54274) {
      ++fastLogins;
      c.Write(Frame(54530, Bytes().i32(0)));
    }
  });
}

}  // namespace mftest
