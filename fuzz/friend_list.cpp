// The friend-list parser on any bytes: fewer than six bytes are an empty
// list, ids are never 0, and what it keeps writes back to bytes that parse
// to the same entries and group mark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "world/ChatRecords.h"

namespace cr = chat_records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cr::FriendList f = cr::ParseFriendList(std::span<const uint8_t>(data, size));
  if (size < 6 && (!f.whole || !f.friends.empty() || f.groupUnread)) std::abort();
  for (const cr::FriendEntry& e : f.friends)
    if (e.id == 0) std::abort();
  const cr::ByteVec again = cr::FriendListBytes(f.friends, f.groupUnread);
  const cr::FriendList back = cr::ParseFriendList(again);
  if (!back.whole || back.groupUnread != f.groupUnread || back.friends.size() != f.friends.size()) std::abort();
  for (size_t i = 0; i < f.friends.size(); ++i) {
    const cr::FriendEntry &a = f.friends[i], &b = back.friends[i];
    if (a.id != b.id || a.unread != b.unread || a.name != b.name) std::abort();
  }
  return 0;
}
