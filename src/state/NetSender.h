#pragma once
// Builders of the client requests. One instance, made on first use. Each
// call builds a fresh message and hands it to the manager of its server.
#include <cstdint>
#include <span>
#include <vector>

class NetSender {
 public:
  static NetSender* Instance();

  // ---- Login and connection ----
  // 133 on the game server: opens the key exchange.
  void OnConnnectReq();
  // 134 on the game server: the connection's AES key wrapped with the
  // server's RSA key.
  void OnSendAesKey(std::span<const uint8_t> keys);
  // 2 on the game server.
  void OnLoginReq();
  // 1 on the login server.
  void OnServerListReq();
  // 54273 on the chat server.
  void OnLoginChatReq();
  // 54274 through the chat manager's Send.
  void OnFastLoginChatReq();
  // 3 on the game server; nothing calls it.
  void OnFastLoginReq();

 private:
  NetSender() = default;
};
