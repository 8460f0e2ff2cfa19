#pragma once
// The chat window and the radio over the running client: the chat store bound
// to player 77 ("Me") on files written by hand from their record layouts,
// the requests the window queues read back as frame bytes, the servers'
// answers handed to each connection's decoding and dispatch.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/FrameBuilder.h"
#include "support/MapFixture.h"

class UI_Chat;

namespace mftest {

class ChatScreenTest : public MapTest {
 protected:
  static constexpr uint64_t kMe = 77;
  struct Friend {
    uint64_t id;
    std::string name;
    bool unread = false;
  };
  struct Line {
    int64_t time;
    bool mine;
    std::string text;
  };

  ChatScreenTest();
  // The friend list file, then the store bound to the account.
  void Bind(const std::vector<Friend>& friends);
  std::string ChatFolder() const;
  // A conversation file of `lines`, the friend's lines under `name`.
  void WriteConversation(uint64_t friendId, const std::string& name, const std::vector<Line>& lines);
  // `n` lines "line 0".. "line n-1", a minute apart, every third the player's.
  void WriteNumbered(uint64_t friendId, const std::string& name, int n);
  ByteVec ReadFile(const std::string& name) const;
  bool FileExists(const std::string& name) const;

  UI_Chat* OpenConversation(uint64_t friendId);
  UI_Chat* OpenWriting();
  UI_Chat* OpenGroup();
  // The texts of the shown rows, in the table's child order (oldest first).
  std::vector<std::string> RowTexts() const;
  std::vector<eng::Object*> Rows() const;

  // Frames of the requests queued for the game server (held: no connection)
  // and for the chat server, with this id.
  std::vector<ByteVec> SentToGame(uint16_t id) const;
  std::vector<ByteVec> SentToChat(uint16_t id) const;
  void GameAnswers(uint16_t id, const ByteVec& payload);
  void ChatAnswers(uint16_t id, const ByteVec& payload);
  // Selects the field (a tap), then types `text` into it.
  void Type(const std::string& text);

  int64_t now = 0;  // server time at set-up
};

}  // namespace mftest
