// Chat over the real login: the account info binds the chat record store,
// which asks the scripted game server for the history and stores the lines
// that follow as files in the persistent folder.
#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>

#include "config/DataTableManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"
#include "world/ChatManager.h"

namespace {

using mftest::Bytes;
using mftest::Frame;

// Builds the string from the full byte range, so zero bytes inside the binary records are kept.
std::string Str(const mftest::ByteVec& b) { return std::string(b.begin(), b.end()); }

class ChatLogin : public mftest::LoginFlowTest {
 protected:
  // The chat address must be set before the login starts, because the client connects to the chat
  // server in the course of it.
  ChatLogin() {
    GameDefine::m_strChatServerAddr = chat.server.Host();
    GameDefine::m_nChatServerPort = chat.server.Port();
    game.OnRequest([this](mftest::ServerConnection&, const mftest::ClientFrame& f) {
      // Counts a history request only if it is empty and arrived encrypted in a form the server
      // could decrypt.
      if (f.id == 130 && f.payload.empty() && f.encrypted && f.decrypted) ++historyRequests;
    });
  }

  mftest::ScriptedChatServer chat;
  // Atomic because the server's callback raises it while the test polls it.
  std::atomic<int> historyRequests{0};
};

TEST_F(ChatLogin, AFirstLoginAsksForTheHistoryAndStoresTheLinesThatFollow) {
  LogInWith({
      Frame(16518, mftest::AccountInfoPayload(0, 4242)),
      // History: a line of the friend's, then a live private line.
      Frame(16527, Bytes().u64(9003).text(64, "Bob").i64(1700000001).str16("old")),
      Frame(16525, Bytes().u8(0).u16(1).u64(9003).text(64, "Bob").i64(1700000002).str16("new")),
  });
  ASSERT_TRUE(Until([&] { return historyRequests == 1 && chat.logins == 1; }));

  const auto dir = data.Path() / "4242" / "Chat";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  // Lines are appended in order of arrival: time, then name and text, each behind an i32 length.
  // The name loses its 64-byte padding and takes 3 bytes.
  EXPECT_EQ(data.Read("4242/Chat/9003"), Str(Bytes().i64(1700000001).i32(3).raw("Bob").i32(3).raw("old")) +
                                             Str(Bytes().i64(1700000002).i32(3).raw("Bob").i32(3).raw("new")));
  // An entry is the id, the unread flag and the name. The last one, with id 0, belongs to no
  // friend.
  EXPECT_EQ(data.Read("4242/Chat/firends"), Str(Bytes().u64(9003).u8(1).i32(3).raw("Bob").u64(0).u8(0).i32(0)));
  ASSERT_NE(Globals::MChatManager, nullptr);
  EXPECT_TRUE(Globals::MChatManager->FriendChatInfo.at(9003).HasNew);
}

TEST_F(ChatLogin, ALoginWithStoredRecordsDoesNotAskAgain) {
  std::filesystem::create_directories(data.Path() / "4242" / "Chat");
  // The flags are the reverse of the first test: the friend has nothing new, while the entry with
  // id 0 does and is read back into CurrentMAChatData.
  data.Write("4242/Chat/firends", Str(Bytes().u64(9003).u8(0).i32(3).raw("Bob").u64(0).u8(1).i32(0)));
  LogInWith({Frame(16518, mftest::AccountInfoPayload(0, 4242))});
  ASSERT_TRUE(Until([&] { return chat.logins == 1; }));
  // The condition never holds, so this simply waits 100 ms. A request sent by mistake gets time to
  // arrive before the count is checked.
  Until([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(historyRequests, 0);
  EXPECT_EQ(Globals::MChatManager->FriendChatInfo.at(9003).FriendName, "Bob");
  EXPECT_TRUE(Globals::MChatManager->CurrentMAChatData.HasNew);
}

}  // namespace
