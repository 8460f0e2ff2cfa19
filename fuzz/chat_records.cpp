// The conversation and group-chat file parsers on any bytes: what a parse
// keeps writes back, as a trim does, to bytes that parse whole to the same
// lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "world/ChatRecords.h"

namespace cr = chat_records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  const cr::Conversation c = cr::ParseConversation(bytes);
  cr::ByteVec again;
  for (const ChatMessage& m : c.messages)
    cr::PutConversationLine(again, m.SendTime, m.IsMe ? std::string() : c.friendName, m.Content);
  const cr::Conversation back = cr::ParseConversation(again);
  if (!back.whole || back.messages.size() != c.messages.size() || back.friendName != c.friendName) std::abort();
  for (size_t i = 0; i < c.messages.size(); ++i) {
    const ChatMessage &a = c.messages[i], &b = back.messages[i];
    if (a.Content != b.Content || a.IsMe != b.IsMe || a.SendTime != b.SendTime) std::abort();
  }

  const cr::GroupChat g = cr::ParseGroupChat(bytes);
  cr::ByteVec group;
  for (const MAChatMessage& m : g.messages) cr::PutGroupLine(group, m.FriendID, m.SendTime, m.FriendName, m.Content);
  // Every record read is at least as long as its rewrite (negative counts read as empty).
  if (group.size() > size || (g.whole && g.messages.empty() && size != 0)) std::abort();
  const cr::GroupChat gb = cr::ParseGroupChat(group);
  if (!gb.whole || gb.messages.size() != g.messages.size()) std::abort();
  for (size_t i = 0; i < g.messages.size(); ++i) {
    const MAChatMessage &a = g.messages[i], &b = gb.messages[i];
    if (a.FriendID != b.FriendID || a.SendTime != b.SendTime || a.FriendName != b.FriendName ||
        a.Content != b.Content)
      std::abort();
  }
  return 0;
}
