/*
 * Converts chat lines and the friend list to packed bytes and back. The parsers run a WireReader
 * over the input, build one record in a local and add it to the result only if the reader is still
 * Ok after the last field, so a cut record leaves nothing half filled. The writers append fields
 * in the order in which the parsers read them, so a change to one side needs the same change on
 * the other.
 */
#include "world/ChatRecords.h"

#include "net/Wire.h"

namespace chat_records {

namespace {

// A friend-list record is read while this many bytes remain.
constexpr size_t kFriendRecordMin = 6;
// The smallest group-chat record: id, time and two empty texts.
constexpr size_t kGroupRecordMin = 24;

// A count of 0 or less ends the text at once. Nothing is checked here after the read; callers test
// r.Ok() once the whole record is read.
std::string ReadText(WireReader& r) {
  const int32_t n = r.Get<int32_t>();
  if (n <= 0) return {};
  const auto b = r.Bytes(static_cast<size_t>(n));
  return std::string(b.begin(), b.end());
}

template <class T>
void Put(ByteVec& out, T value) {
  uint8_t raw[sizeof(T)];
  WireWriter w(raw);
  w.Put(value);
  out.insert(out.end(), raw, raw + sizeof(T));
}

// The count is in bytes, not characters: a two-byte UTF-8 letter is stored as count 2 and takes 6
// bytes.
void PutText(ByteVec& out, const std::string& s) {
  Put<int32_t>(out, static_cast<int32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

Conversation ParseConversation(std::span<const uint8_t> bytes) {
  Conversation c;
  WireReader r(bytes);
  while (r.Remaining() > 0) {
    ChatMessage m;
    m.SendTime = r.Get<int64_t>();
    std::string name = ReadText(r);
    m.Content = ReadText(r);
    if (!r.Ok()) {
      c.whole = false;
      break;
    }
    // Must be settled before the name is moved from on the next line.
    m.IsMe = name.empty();
    if (!m.IsMe) c.friendName = std::move(name);
    c.messages.push_back(std::move(m));
    // Moves on only past accepted records: two 18-byte lines and 5 stray bytes give wholeBytes 36
    // and whole false.
    c.wholeBytes = r.Pos();
  }
  return c;
}

GroupChat ParseGroupChat(std::span<const uint8_t> bytes) {
  GroupChat g;
  WireReader r(bytes);
  while (r.Remaining() > 0) {
    if (r.Remaining() < kGroupRecordMin) {
      g.whole = false;
      break;
    }
    MAChatMessage m;
    m.FriendID = r.Get<uint64_t>();
    m.SendTime = r.Get<int64_t>();
    m.FriendName = ReadText(r);
    m.Content = ReadText(r);
    if (!r.Ok()) {
      g.whole = false;
      break;
    }
    g.messages.push_back(std::move(m));
    g.wholeBytes = r.Pos();
  }
  return g;
}

FriendList ParseFriendList(std::span<const uint8_t> bytes) {
  FriendList f;
  if (bytes.size() < kFriendRecordMin) return f;
  WireReader r(bytes);
  while (r.Remaining() >= kFriendRecordMin) {
    FriendEntry e;
    e.id = r.Get<uint64_t>();
    e.unread = r.Get<uint8_t>() != 0;
    const int32_t n = r.Get<int32_t>();
    // Id 0 marks the group record, for which no name bytes are read.
    if (e.id != 0 && n > 0) {
      const auto name = r.Bytes(static_cast<size_t>(n));
      e.name.assign(name.begin(), name.end());
    }
    if (!r.Ok()) {
      f.whole = false;
      break;
    }
    if (e.id == 0)
      f.groupUnread = e.unread;
    else
      f.friends.push_back(std::move(e));
  }
  return f;
}

void PutConversationLine(ByteVec& out, int64_t time, const std::string& name, const std::string& text) {
  Put<int64_t>(out, time);
  PutText(out, name);
  PutText(out, text);
}

void PutGroupLine(ByteVec& out, uint64_t sender, int64_t time, const std::string& name, const std::string& text) {
  Put<uint64_t>(out, sender);
  Put<int64_t>(out, time);
  PutText(out, name);
  PutText(out, text);
}

ByteVec FriendListBytes(const std::vector<FriendEntry>& friends, bool groupUnread) {
  ByteVec out;
  for (const FriendEntry& e : friends) {
    Put<uint64_t>(out, e.id);
    Put<uint8_t>(out, e.unread ? 1 : 0);
    PutText(out, e.name);
  }
  // Written even with no friends, 13 bytes (8 + 1 + 4), so the group's unread flag survives an
  // empty list.
  Put<uint64_t>(out, 0);
  Put<uint8_t>(out, groupUnread ? 1 : 0);
  Put<int32_t>(out, 0);
  return out;
}

}  // namespace chat_records
