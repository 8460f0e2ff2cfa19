#pragma once
// The chat store's three file layouts, parsed from and written to bytes
// without touching the disk (the layouts are described in ChatManager.h).
// A parse keeps every whole record before the first broken one and says
// whether the bytes were whole records.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "world/ChatManager.h"

namespace chat_records {

using ByteVec = std::vector<uint8_t>;

// What one read of a conversation or group-chat file may hold. The store's
// own appends never take a file past kCompactAt plus one line; anything
// larger was not written by it and is set aside unread.
constexpr size_t kMaxChatFileBytes = 1 << 20;
// An append that takes a conversation or the group chat past this rewrites
// it with its newest lines, so files stay small between loads.
constexpr size_t kCompactAt = 256 * 1024;
// What a rewrite after kCompactAt keeps: at most this many bytes of the
// newest lines (always the newest one).
constexpr size_t kCompactKeepBytes = 128 * 1024;
// The friend list holds at most ChatManager::kMaxConversations entries of
// 13 bytes and a name from a 64-byte field (under 8 KiB); anything past this
// was not written by the store.
constexpr size_t kMaxFriendListBytes = 64 * 1024;

struct Conversation {
  std::vector<ChatMessage> messages;
  std::string friendName;  // the last non-empty name, as the loader takes it
  bool whole = true;       // false: the bytes end inside a record
  size_t wholeBytes = 0;   // the bytes of the whole records before any cut
};
struct GroupChat {
  std::vector<MAChatMessage> messages;
  bool whole = true;
  size_t wholeBytes = 0;
};
struct FriendEntry {
  uint64_t id = 0;
  bool unread = false;
  std::string name;
};
struct FriendList {
  std::vector<FriendEntry> friends;  // in file order; a later id replaces an earlier one when loaded
  bool groupUnread = false;
  bool whole = true;
};

Conversation ParseConversation(std::span<const uint8_t> bytes);
GroupChat ParseGroupChat(std::span<const uint8_t> bytes);
FriendList ParseFriendList(std::span<const uint8_t> bytes);

// One record each; `name` empty for the player's own line.
void PutConversationLine(ByteVec& out, int64_t time, const std::string& name, const std::string& text);
void PutGroupLine(ByteVec& out, uint64_t sender, int64_t time, const std::string& name, const std::string& text);
// Friend records, then the one group record.
ByteVec FriendListBytes(const std::vector<FriendEntry>& friends, bool groupUnread);

}  // namespace chat_records
