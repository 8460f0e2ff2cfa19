/*
 * Stores private and group chat in files under a folder per account and mirrors the open
 * conversations in memory. Received and sent lines are encoded into pending buffers, which
 * FlushPending appends to the files at the end of the frame; the read methods flush the buffers
 * first, so they see the newest lines. A separate friend list file holds names and unread flags,
 * and when it cannot be read InitChatModel empties the record files and asks the server for the
 * history. Recency stamps decide which conversations go once there are more than
 * kMaxConversations. InitChatModel has to run first, because nothing is stored until it sets
 * ChatPath.
 */
#include "world/ChatManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FileSyn.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/messages/RadioChatMessages.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "world/ChatRecords.h"

namespace {

namespace fs = std::filesystem;
namespace cr = chat_records;
using ByteVec = std::vector<uint8_t>;

// Values of wType in a received line; RecvLine stores nothing for a type other than these two.
constexpr uint16_t kLineP2P = 1;
constexpr uint16_t kLineGroup = 2;
constexpr int32_t kDailyChatAllowance = 1005;  // tuning parameter
constexpr int32_t kMilitaryActionWaiting = 1;

// Raised for a file whose bytes are not whole records, or too many of them.
struct CorruptFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes that wait for the end of the frame's updates: a burst of chat lines
// in one frame costs one append per conversation and one friend list.
class FrameEndWrites : public eng::EngineService {
 public:
  // The write is skipped if its owner has gone by the end of the frame, so the callback may
  // capture the owner's bare pointer.
  void Add(std::weak_ptr<int> alive, std::function<void()> write) {
    pending_.emplace_back(std::move(alive), std::move(write));
  }
  void OnAfterUpdate() override {
    // The list is swapped out before it runs: a write that adds another one fills the new list, to
    // run after the next update, and does not disturb this loop.
    auto due = std::exchange(pending_, {});
    for (auto& [alive, write] : due)
      if (!alive.expired()) write();
  }

 private:
  std::vector<std::pair<std::weak_ptr<int>, std::function<void()>>> pending_;
};

// Reads through the queued writes, so a file written this frame reads as written.
ByteVec ReadAll(const std::string& path, size_t limit) {
  eng::files::ReadResult r = eng::files::ReadBounded(path, limit);
  // Too many bytes count as corruption, which callers answer by setting the file aside. Other
  // failures are plain runtime errors, which callers log while leaving the file alone.
  if (r.status == eng::files::ReadStatus::TooLarge) throw CorruptFile(r.error);
  if (!r.Ok()) throw std::runtime_error(r.error);
  return ByteVec(r.bytes.begin(), r.bytes.end());
}

// A queued write counts as an existing file even when its content is empty, because the optional
// is tested and not the string in it.
bool Exists(const std::string& path) { return eng::files::PendingContent(path) || FileSyn::FileExists(path); }

// Replaces the file in one step, off the frame: a failure, logged by the
// writer under `what`, leaves the previous one whole.
void WriteAll(const std::string& path, const ByteVec& data, const std::string& what) {
  eng::files::QueueWriteAtomic(path, std::string(data.begin(), data.end()), what + ": ");
}

// Adds one record at the end and gives the file's new size. A write that
// fails is cut off again, so the file never ends inside a record of ours.
size_t Append(const std::string& path, const ByteVec& record, const std::string& what) {
  // Appended to the queued content: the file on disk is about to be replaced.
  if (std::optional<std::string> pending = eng::files::PendingContent(path)) {
    // The queue holds complete contents, so the record is added to a copy and the whole is queued
    // again: 300 queued bytes and a 40-byte record queue 340 bytes and return 340.
    pending->append(record.begin(), record.end());
    const size_t size = pending->size();
    eng::files::QueueWriteAtomic(path, std::move(*pending), what + ": ");
    return size;
  }
  std::error_code ec;
  // This size is both the point to cut back to after a failed write and the base of the returned
  // size: 1000 bytes and a 50-byte record give 1050. A missing file counts as 0.
  const auto before = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw std::runtime_error("cannot open " + path);
  out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  // Flushed here so that a full disk shows in the stream state now; in the destructor nobody would
  // see it.
  out.flush();
  if (!out) {
    // Closed before the cut, so nothing still buffered can reach the file after it.
    out.close();
    fs::resize_file(path, before, ec);
    throw std::runtime_error("cannot write " + path);
  }
  return static_cast<size_t>(before) + record.size();
}

// The index of the first of the newest lines to keep: at most `count` of
// them and `bytes` in all, but always the newest.
template <class Line, class Size>
size_t KeepFrom(const std::vector<Line>& lines, size_t count, size_t bytes, Size size) {
  // Walks back from the newest line. With sizes 40, 30, 50 and a limit of 90 bytes, the totals run
  // 50, 80, 120; the last is too much, so the result is 1 and the lines of 30 and 50 stay. A count
  // of 0 returns lines.size().
  size_t first = lines.size();
  size_t total = 0;
  while (first > 0 && lines.size() - first < count) {
    total += size(lines[first - 1]);
    // The second test lets the newest line through even when it alone exceeds the byte limit.
    if (total > bytes && first != lines.size()) break;
    --first;
  }
  return first;
}

// Keeps a broken file's bytes beside it and starts the file empty.
void SetAside(const std::string& path, const std::string& why) {
  eng::Log::Warning("ChatManager: " + why + ", read as empty");
  // Both queued writes have to land before the rename: a late one to the path would bring the
  // broken file back, and a late one to the .bad name would overwrite the bytes moved there.
  eng::files::WaitForPendingWrite(path);
  eng::files::WaitForPendingWrite(path + ".bad");
  std::error_code ec;
  fs::rename(path, path + ".bad", ec);
  // If the file cannot be moved it is deleted, so that the next read does not meet the same broken
  // bytes.
  if (ec) fs::remove(path, ec);
  try {
    WriteAll(path, {}, "ChatManager");
  } catch (const std::exception& e) {
    // Logged and not passed on, because most callers are already inside a catch block whose
    // handling has to continue.
    eng::Log::Error(std::string("ChatManager: ") + e.what());
  }
}

void LogFailure(const char* what, const std::exception& e) {
  eng::Log::Error(std::string("ChatManager ") + what + ": " + e.what());
}

// The chat handlers always send a message; a null one is logged and skipped.
bool Present(const void* msg, const char* handler) {
  if (msg) return true;
  eng::Log::Warning(std::string("ChatManager::") + handler + ": no message in the notification");
  return false;
}

// A conversation file is named by the friend's id and nothing else.
bool ConversationId(const std::string& name, uint64_t& id) {
  // 20 digits is the length of the largest 64-bit id, 18446744073709551615.
  if (name.empty() || name.size() > 20) return false;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  // Printing the id again rejects other spellings of a number: "007" parses as 7 but prints as
  // "7". Names such as "42.bad" fail because parsing stops before the end.
  return ec == std::errc() && end == name.data() + name.size() && std::to_string(id) == name;
}

}  // namespace

// Flushes directly and does not schedule, since a callback left with FrameEndWrites runs only
// while alive_ lives.
ChatManager::~ChatManager() {
  // Nothing the last frame left pending is lost when the store goes.
  FlushPending();
}

// The order matters. Pending buffers know only friend ids, and their paths are built from ChatPath
// when they are written, so they are flushed before ChatPath changes. The handlers are subscribed
// before the history is requested, so that its lines find them.
void ChatManager::InitChatModel() {
  // What is pending for the previous account goes to that account's files.
  FlushPending();

  // Each login replaces the previous subscriptions: one handler per push.
  sbFreshCommon = EventManager::Subscribe(EventNames::Chat::CommonFresh, this, &ChatManager::RecvMessageCommon);
  sbFreshMA = EventManager::Subscribe(EventNames::Chat::MAFresh, this, &ChatManager::RecvMessageMA);
  sbRecordP2PMine = EventManager::Subscribe(EventNames::Chat::P2PMessageMine, this, &ChatManager::RecvRecordP2PMine);
  sbRecordP2PFriend =
      EventManager::Subscribe(EventNames::Chat::P2PMessageFriend, this, &ChatManager::RecvRecordP2PFriend);
  sbRecordMA = EventManager::Subscribe(EventNames::Chat::MAMessage, this, &ChatManager::RecvRecordMA);

  // The folder is named by the account's number, never by server text.
  const std::string account =
      eng::Application::PersistentDataPath() + "/" + std::to_string(PlayerData::Instance()->BasicData.ID);
  ChatPath = account + "/Chat";
  MAChatPath = ChatPath + "/ma";
  // The spelling is part of the stored data: with another name the existing list would seem
  // missing and the history would be fetched again. Neither this name nor "ma" is a number, so
  // ScanConversations takes neither for a friend's file.
  FriendListPath = ChatPath + "/firends";

  bool made = false;  // by this call, so nothing is in it
  const bool missing = !FileSyn::DirectoryExists(ChatPath);
  // With the folder missing, ReadSignFile is not called at all, so it does not try to write an
  // empty list where there is no folder yet.
  if (missing || !ReadSignFile()) {
    try {
      // Whatever waits to be written lands first: a folder made after it is empty.
      if (missing) {
        eng::files::FlushPendingWrites();
        made = FileSyn::CreateDirectory(ChatPath);
      }
    } catch (const std::exception& e) {
      // After a failure `made` stays false, so the folder is treated as one that may hold old
      // records.
      LogFailure("InitChatModel", e);
    }
    // The history comes back whole: what the files still hold would be doubled.
    if (!made) EmptyRecordFiles();
    NetSender::Instance()->OnChatGetRecord();
  }
  ScanConversations(!made);

  if (TimeManager* time = Globals::MTimeManager.Get()) {
    // TimeManager keeps this callback beyond the call, so the weak pointer guards against a day
    // change that comes after this object is gone. Assigning it replaces the callback of an
    // earlier login.
    std::weak_ptr<int> alive = alive_;
    time->FreshWhenDayChange = [this, alive] {
      if (!alive.expired()) FreshTime();
    };
  }
}

bool ChatManager::Bound(const char* operation) const {
  if (!ChatPath.empty()) return true;
  eng::Log::Warning(std::string("ChatManager::") + operation + ": no account bound yet, nothing stored");
  return false;
}

std::string ChatManager::P2PPath(uint64_t friendID) const { return ChatPath + "/" + std::to_string(friendID); }

// Returns true only when the list was read whole; false makes InitChatModel request the history. A
// missing list is created empty and still gives false.
bool ChatManager::ReadSignFile() {
  try {
    // Read straight away: a missing list is told by the open, not by a look before it.
    eng::files::ReadResult r = eng::files::ReadBounded(FriendListPath, cr::kMaxFriendListBytes);
    // A failed open also counts as missing when FileExists does not find the file; a file that
    // exists but cannot be read is an error instead and is not overwritten.
    if (r.status == eng::files::ReadStatus::Missing ||
        (r.status == eng::files::ReadStatus::Failed && !FileSyn::FileExists(FriendListPath))) {
      WriteAll(FriendListPath, {}, "ChatManager ReadSignFile");
      return false;
    }
    if (r.status == eng::files::ReadStatus::TooLarge) throw CorruptFile(r.error);
    if (!r.Ok()) throw std::runtime_error(r.error);
    // Cleared only once the bytes are in hand, so a read error leaves the entries in memory as
    // they were.
    FriendChatInfo.clear();
    const cr::FriendList list = cr::ParseFriendList(ByteVec(r.bytes.begin(), r.bytes.end()));
    if (!list.whole) throw CorruptFile(FriendListPath + " ends inside a record");
    CurrentMAChatData.HasNew = list.groupUnread;
    for (const cr::FriendEntry& e : list.friends) {
      FriendInfo info;
      info.FriendID = e.id;
      info.FriendName = e.name;
      info.HasNew = e.unread;
      // If an id is listed twice, the later entry wins.
      FriendChatInfo.insert_or_assign(e.id, std::move(info));
    }
    return true;
  } catch (const CorruptFile& e) {
    // A list that is too large throws before the clear above, so the old entries are dropped here.
    FriendChatInfo.clear();
    SetAside(FriendListPath, e.what());
  } catch (const std::exception& e) {
    LogFailure("ReadSignFile", e);
  }
  return false;
}

void ChatManager::EmptyRecordFiles() {
  eng::files::FlushPendingWrites();  // the folder is read as it stands on disk
  std::error_code ec;
  // Paths are collected first and written afterwards, because it is unspecified whether a
  // directory iterator sees files added or removed while it runs. The friend list and .bad files
  // match neither test and are left alone.
  std::vector<std::string> files;
  for (fs::directory_iterator it(ChatPath, ec), end; !ec && it != end; it.increment(ec)) {
    uint64_t id = 0;
    const std::string name = it->path().filename().string();
    if ((name == "ma" || ConversationId(name, id)) && it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  for (const std::string& path : files) {
    try {
      // Bytes we did not write are kept aside, as a read would keep them.
      const auto size = fs::file_size(path, ec);
      if (!ec && size > cr::kMaxChatFileBytes) {
        SetAside(path, path + " holds " + std::to_string(size) + " bytes, more than " +
                           std::to_string(cr::kMaxChatFileBytes));
        continue;
      }
      WriteAll(path, {}, "ChatManager EmptyRecordFiles");
    } catch (const std::exception& e) {
      LogFailure("EmptyRecordFiles", e);
    }
  }
}

// `wholeBytes` is the length of the complete records at the front. For 130 bytes whose last record
// begins at 120, the .bad file gets all 130 and the path the first 120. The copy is queued first,
// so an exception there leaves the original untouched.
void ChatManager::KeepWholeRecords(const std::string& path, const ByteVec& bytes, size_t wholeBytes) {
  eng::Log::Warning("ChatManager: " + path + " ends inside a record; its whole records are kept, the file set aside as " +
                    path + ".bad");
  try {
    WriteAll(path + ".bad", bytes, "ChatManager KeepWholeRecords");
    WriteAll(path, ByteVec(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(wholeBytes)),
             "ChatManager KeepWholeRecords");
  } catch (const std::exception& e) {
    LogFailure("KeepWholeRecords", e);
  }
}

// Only sets a flag; the list is written once by FlushPending, with the state it has at that
// moment.
void ChatManager::SaveReadSignFile() {
  if (!Bound("SaveReadSignFile")) return;
  friendListPending_ = true;
  ScheduleFlush();
}

void ChatManager::ScheduleFlush() {
  // Without a current engine there is no end of frame to wait for, so everything is written at
  // once.
  if (!eng::Engine::HasCurrent()) {
    FlushPending();
    return;
  }
  eng::Engine* engine = &eng::Engine::Current();
  // flushOn_ names the engine that already holds a callback, so further requests in the same frame
  // add none, while a different engine gets its own. The callback clears it first, which lets the
  // next request queue again.
  if (flushOn_ == engine) return;
  flushOn_ = engine;
  engine->Service<FrameEndWrites>().Add(alive_, [this] {
    flushOn_ = nullptr;
    FlushPending();
  });
}

// Does nothing when nothing is pending, so a callback still queued after a direct call is
// harmless.
void ChatManager::FlushPending() {
  FlushLines();
  if (dropped_ > 0) {
    eng::Log::Info("ChatManager: kept the " + std::to_string(kMaxConversations) + " most recent conversations, " +
                   std::to_string(dropped_) + " older one(s) removed");
    dropped_ = 0;
  }
  if (friendListPending_) WriteReadSignFile();
}

void ChatManager::FlushLines() {
  // The buffers are emptied before writing. AppendLines logs its own failures, so one bad file
  // does not hold up the other conversations.
  auto lines = std::exchange(pendingLines_, {});
  for (const auto& [id, bytes] : lines) {
    // Marked even if the append then fails, so that dropping the conversation later also tries to
    // delete its file.
    onDisk_.insert(id);
    AppendLines(P2PPath(id), bytes, false);
  }
  if (!pendingGroup_.empty()) AppendLines(MAChatPath, std::exchange(pendingGroup_, {}), true);
}

// Appends the lines and, once the file has grown past kCompactAt, reads it back and rewrites it
// with only its newest lines. That keeps the usual append cheap and the file bounded.
void ChatManager::AppendLines(const std::string& path, const ByteVec& lines, bool group) {
  if (ChatPath.empty()) return;
  try {
    if (Append(path, lines, "ChatManager AppendLines") <= cr::kCompactAt) return;
    ByteVec kept;
    try {
      const ByteVec now = ReadAll(path, cr::kMaxChatFileBytes);
      if (group) {
        const cr::GroupChat g = cr::ParseGroupChat(now);
        if (!g.whole) throw CorruptFile(path + " ends inside a record");
        // Up to twice the record limit is kept, the same threshold above which ReadMAChat trims.
        // With a limit of 50, 100 lines may stay here.
        const size_t first =
            KeepFrom(g.messages, static_cast<size_t>(std::max(MAX_MA_RECORD_NUM, 0)) * 2, cr::kCompactKeepBytes,
                     [](const MAChatMessage& m) { return 24 + m.FriendName.size() + m.Content.size(); });
        for (size_t i = first; i < g.messages.size(); ++i) {
          const MAChatMessage& m = g.messages[i];
          cr::PutGroupLine(kept, m.FriendID, m.SendTime, m.FriendName, m.Content);
        }
      } else {
        const cr::Conversation c = cr::ParseConversation(now);
        if (!c.whole) throw CorruptFile(path + " ends inside a record");
        const std::string& friendName = c.friendName;
        // The friend's name is counted only for the friend's lines, because the player's own are
        // stored with an empty name.
        const size_t first =
            KeepFrom(c.messages, static_cast<size_t>(std::max(MAX_P2P_RECORD_NUM, 0)) * 2, cr::kCompactKeepBytes,
                     [&](const ChatMessage& m) { return 16 + m.Content.size() + (m.IsMe ? 0 : friendName.size()); });
        for (size_t i = first; i < c.messages.size(); ++i) {
          const ChatMessage& m = c.messages[i];
          // The empty name is what marks a line as the player's own, so it has to survive the
          // rewrite.
          cr::PutConversationLine(kept, m.SendTime, m.IsMe ? std::string() : friendName, m.Content);
        }
      }
    } catch (const CorruptFile& e) {
      // Bytes we did not write: kept aside, and the file starts again at these lines.
      SetAside(path, e.what());
      // This content replaces the empty file that SetAside has just queued.
      kept = lines;
    }
    WriteAll(path, kept, "ChatManager AppendLines");
  } catch (const std::exception& e) {
    LogFailure("AppendLines", e);
  }
}

void ChatManager::WriteReadSignFile() {
  // Cleared before the write, so a failed write is not repeated each frame but waits for the next
  // change.
  friendListPending_ = false;
  if (ChatPath.empty()) return;
  // Oldest conversation first, so the file keeps which ones are recent.
  std::vector<std::pair<uint64_t, uint64_t>> order;
  order.reserve(FriendChatInfo.size());
  for (const auto& [id, info] : FriendChatInfo) {
    const auto seen = recency_.find(id);
    // An id without a stamp gets 0 and sorts as the oldest; equal stamps fall back to the id. With
    // id 20 stamped 7, id 9 stamped 3 and id 5 unstamped, the order is 5, 9, 20.
    order.emplace_back(seen == recency_.end() ? 0 : seen->second, id);
  }
  std::sort(order.begin(), order.end());
  std::vector<cr::FriendEntry> entries;
  entries.reserve(order.size());
  for (const auto& [stamp, id] : order) {
    const FriendInfo& info = FriendChatInfo.at(id);
    entries.push_back({id, info.HasNew, info.FriendName});
  }
  try {
    WriteAll(FriendListPath, cr::FriendListBytes(entries, CurrentMAChatData.HasNew),
             "ChatManager SaveReadSignFile");
  } catch (const std::exception& e) {
    LogFailure("SaveReadSignFile", e);
  }
}

// Rebuilds the recency order and the set of stored conversations for the account just bound.
// `readFolder` is false for a folder just created, which has nothing to list.
void ChatManager::ScanConversations(bool readFolder) {
  recency_.clear();
  onDisk_.clear();
  stamp_ = 0;
  std::vector<std::pair<fs::file_time_type, uint64_t>> files;
  if (readFolder) {
    eng::files::FlushPendingWrites();  // the folder is read as it stands on disk
    std::error_code ec;
    for (fs::directory_iterator it(ChatPath, ec), end; !ec && it != end; it.increment(ec)) {
      uint64_t id = 0;
      if (!ConversationId(it->path().filename().string(), id) || !it->is_regular_file(ec)) continue;
      files.emplace_back(it->last_write_time(ec), id);
    }
  }
  // Friends without a file count as the oldest, then files by their last write.
  for (const auto& [id, info] : FriendChatInfo) recency_[id] = ++stamp_;
  std::sort(files.begin(), files.end());
  for (const auto& [time, id] : files) {
    // A friend who has a file is stamped a second time and the later stamp counts. If three
    // friends got 1, 2 and 3 and only the first has a file, it moves to 4 and the second becomes
    // the oldest.
    recency_[id] = ++stamp_;
    onDisk_.insert(id);
  }
  DropOldestConversations();
}

// Stamps only grow, so the touched conversation becomes the most recent. Outside ScanConversations
// this is where ids enter recency_, hence the limit check here.
void ChatManager::Touch(uint64_t friendID) {
  recency_[friendID] = ++stamp_;
  if (recency_.size() > kMaxConversations) DropOldestConversations();
}

void ChatManager::DropOldestConversations() {
  bool friendsChanged = false;
  // Each round searches all stamps for the smallest and removes that conversation from every
  // record of it.
  while (recency_.size() > kMaxConversations) {
    auto oldest = recency_.end();
    for (auto it = recency_.begin(); it != recency_.end(); ++it) {
      // The open conversation stays, however old.
      if (it->first == CurrentChat.FriendID && CurrentChat.FriendID != 0) continue;
      if (oldest == recency_.end() || it->second < oldest->second) oldest = it;
    }
    // Reached when only the open conversation is left to choose from; without the break the loop
    // would erase end().
    if (oldest == recency_.end()) break;
    // Copied out because the erase below invalidates the iterator.
    const uint64_t id = oldest->first;
    recency_.erase(oldest);
    // A conversation with only the player's own lines may have no entry here. The flag stays true
    // once any round has removed one, so the list is then saved.
    friendsChanged |= FriendChatInfo.erase(id) > 0;
    // A conversation that never reached the disk has only its pending lines.
    if (onDisk_.erase(id) > 0)
      DeleteOneP2PChat(id);
    else
      pendingLines_.erase(id);
    ++dropped_;
  }
  // Logged with the frame's writes: one line however many went.
  if (friendsChanged)
    SaveReadSignFile();
  else
    ScheduleFlush();
}

// An empty name marks the player's own line. Touch comes before the buffer is looked up, because
// dropping old conversations can erase entries from pendingLines_.
void ChatManager::WriteMessage(uint64_t friendID, const std::string& name, const std::string& info, int64_t time) {
  if (!Bound("WriteMessage")) return;
  Touch(friendID);
  ByteVec& lines = pendingLines_[friendID];
  cr::PutConversationLine(lines, time, name, info);
  // A flood of long lines for one conversation waits for no frame.
  if (lines.size() > cr::kCompactAt) {
    // The bytes are moved out first, since `lines` refers into the entry erased next.
    const ByteVec due = std::exchange(lines, {});
    pendingLines_.erase(friendID);
    onDisk_.insert(friendID);
    AppendLines(P2PPath(friendID), due, false);
  }
  ScheduleFlush();
}

void ChatManager::WriteMAMessage(uint64_t friendID, const std::string& name, const std::string& info, int64_t time) {
  if (!Bound("WriteMAMessage")) return;
  cr::PutGroupLine(pendingGroup_, friendID, time, name, info);
  // As with private lines, an oversized buffer is appended at once and does not wait for the end
  // of the frame.
  if (pendingGroup_.size() > cr::kCompactAt) AppendLines(MAChatPath, std::exchange(pendingGroup_, {}), true);
  ScheduleFlush();
}

// Makes this the open conversation: RecvLine and HasSendP2PMessage add lines to CurrentChat only
// for this id, and DropOldestConversations spares it.
void ChatManager::ReadOneP2PChat(uint64_t friendID) {
  CurrentChat.Messages.clear();
  CurrentChat.PlayerName.clear();
  CurrentChat.FriendID = friendID;
  if (!Bound("ReadOneP2PChat")) return;
  // Lines still in the buffers have to reach the file or its queued content before it is read, or
  // the newest would be missing.
  FlushLines();
  const std::string path = P2PPath(friendID);
  try {
    // A conversation opened for the first time gets an empty file and counts towards the limit
    // from now on.
    if (!Exists(path)) {
      Touch(friendID);
      onDisk_.insert(friendID);
      WriteAll(path, {}, "ChatManager ReadOneP2PChat");
    }
    const ByteVec bytes = ReadAll(path, cr::kMaxChatFileBytes);
    cr::Conversation c = cr::ParseConversation(bytes);
    // The cut tail goes, so later appends stay readable.
    if (!c.whole) KeepWholeRecords(path, bytes, c.wholeBytes);
    CurrentChat.Messages = std::move(c.messages);
    CurrentChat.PlayerName = std::move(c.friendName);
    // Trimming starts only above twice the limit and then goes down to the limit, so the file is
    // not rewritten at each opening. With a limit of 50, 100 lines stay as they are and 101 become
    // 50.
    if (CurrentChat.Messages.size() > static_cast<size_t>(MAX_P2P_RECORD_NUM) * 2) ClearWirteP2PMessage();
  } catch (const CorruptFile& e) {
    SetAside(path, e.what());
  } catch (const std::exception& e) {
    LogFailure("ReadOneP2PChat", e);
  }
  SaveReadSignFile();
}

// Works as ReadOneP2PChat does, but the group has a single file that takes no part in the recency
// order.
void ChatManager::ReadMAChat() {
  CurrentMAChatData.Messages.clear();
  if (!Bound("ReadMAChat")) return;
  FlushLines();
  try {
    if (!Exists(MAChatPath)) WriteAll(MAChatPath, {}, "ChatManager ReadMAChat");
    const ByteVec bytes = ReadAll(MAChatPath, cr::kMaxChatFileBytes);
    cr::GroupChat g = cr::ParseGroupChat(bytes);
    if (!g.whole) KeepWholeRecords(MAChatPath, bytes, g.wholeBytes);
    CurrentMAChatData.Messages = std::move(g.messages);
    if (CurrentMAChatData.Messages.size() > static_cast<size_t>(MAX_MA_RECORD_NUM) * 2) ClearWirteAllMAMessage();
  } catch (const CorruptFile& e) {
    SetAside(MAChatPath, e.what());
  } catch (const std::exception& e) {
    LogFailure("ReadMAChat", e);
  }
  SaveReadSignFile();
}

void ChatManager::ClearWirteP2PMessage() {
  auto& lines = CurrentChat.Messages;
  // A negative limit counts as 0, which empties the conversation.
  const size_t keep = static_cast<size_t>(std::max(MAX_P2P_RECORD_NUM, 0));
  // The oldest lines are at the front: with 120 lines and 50 to keep, the first 70 go. The file is
  // then rebuilt from what is left, so memory and disk agree.
  if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
  ByteVec bytes;
  for (const ChatMessage& m : lines)
    cr::PutConversationLine(bytes, m.SendTime, m.IsMe ? std::string() : CurrentChat.PlayerName, m.Content);
  try {
    WriteAll(P2PPath(CurrentChat.FriendID), bytes, "ChatManager ClearWirteP2PMessage");
  } catch (const std::exception& e) {
    LogFailure("ClearWirteP2PMessage", e);
  }
}

void ChatManager::ClearWirteAllMAMessage() {
  auto& lines = CurrentMAChatData.Messages;
  const size_t keep = static_cast<size_t>(std::max(MAX_MA_RECORD_NUM, 0));
  if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
  ByteVec bytes;
  // Unlike a private conversation, each group line keeps its own sender's id and name.
  for (const MAChatMessage& m : lines) cr::PutGroupLine(bytes, m.FriendID, m.SendTime, m.FriendName, m.Content);
  try {
    WriteAll(MAChatPath, bytes, "ChatManager ClearWirteAllMAMessage");
  } catch (const std::exception& e) {
    LogFailure("ClearWirteAllMAMessage", e);
  }
}

void ChatManager::HasSendP2PMessage(const std::string& info, uint64_t somebodyID) {
  const TimeManager* time = Globals::MTimeManager.Get();
  // Without a TimeManager the line is stored with time 0.
  const int64_t now = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
  WriteMessage(somebodyID, std::string(), info, now);
  // The line is already queued for its file; memory and the event concern only the open
  // conversation.
  if (CurrentChat.FriendID != somebodyID) return;
  ChatMessage m{info, true, now};
  CurrentChat.Messages.push_back(m);
  EventManager::Notify(EventNames::Chat::NewP2PMessage, std::make_shared<const ChatMessage>(m));
}

void ChatManager::HasSendMAMessage(const std::string& info) {
  const TimeManager* time = Globals::MTimeManager.Get();
  const int64_t now = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
  const PlayerBasicData& me = PlayerData::Instance()->BasicData;
  // The player's own group line carries the real id and name, not the empty name used in private
  // conversations.
  MAChatMessage m{me.ID, me.Name, info, now};
  WriteMAMessage(m.FriendID, m.FriendName, m.Content, m.SendTime);
  // Until Loaded is set the line goes only to the file, and no event is sent.
  if (!CurrentMAChatData.Loaded) return;
  CurrentMAChatData.Messages.push_back(m);
  EventManager::Notify(EventNames::Chat::NewMAMessage, std::make_shared<const MAChatMessage>(m));
}

// The id leaves the friend list, the recency order and the stored set together, so it no longer
// counts towards the limit; DeleteOneP2PChat then removes its lines.
void ChatManager::DeleteP2PMessage(uint64_t somebodyID) {
  FriendChatInfo.erase(somebodyID);
  recency_.erase(somebodyID);
  onDisk_.erase(somebodyID);
  SaveReadSignFile();
  DeleteOneP2PChat(somebodyID);
}

void ChatManager::DeleteOneP2PChat(uint64_t friendID) {
  // Dropped even when no account is bound; otherwise the next flush would create the file again.
  pendingLines_.erase(friendID);
  if (!Bound("DeleteOneP2PChat")) return;
  try {
    // A queued write that landed after the deletion would bring the file back.
    eng::files::WaitForPendingWrite(P2PPath(friendID));
    FileSyn::DeleteFile(P2PPath(friendID));
  } catch (const std::exception& e) {
    LogFailure("DeleteOneP2PChat", e);
  }
}

void ChatManager::DeleteMAReocrd() {
  CurrentMAChatData.HasNew = false;
  CurrentMAChatData.Loaded = false;
  CurrentMAChatData.Messages.clear();
  // Buffered lines go too, or the end of the frame would write them into a new file.
  pendingGroup_.clear();
  SaveReadSignFile();
  if (!Bound("DeleteMAReocrd")) return;
  try {
    eng::files::WaitForPendingWrite(MAChatPath);
    FileSyn::DeleteFile(MAChatPath);
  } catch (const std::exception& e) {
    LogFailure("DeleteMAReocrd", e);
  }
}

void ChatManager::DeleteAllReocrd() {
  if (ChatPath.empty()) return;
  // The folder goes with everything in it, what waits to be written too.
  friendListPending_ = false;
  pendingLines_.clear();
  pendingGroup_.clear();
  recency_.clear();
  onDisk_.clear();
  try {
    // Writes already queued land before the folder is deleted, so none arrives after it.
    eng::files::FlushPendingWrites();
    if (FileSyn::DirectoryExists(ChatPath)) FileSyn::DeleteDirectory(ChatPath);
  } catch (const std::exception& e) {
    LogFailure("DeleteAllReocrd", e);
  }
}

// Runs when the day changes, through the callback set in InitChatModel, and resets the day's chat
// allowance from the tuning table.
void ChatManager::FreshTime() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (!tables) {
    eng::Log::Warning("ChatManager::FreshTime: no tables, the chat allowance is unchanged");
    return;
  }
  PlayerData::Instance()->TodayChatLimit = tables->GetFuncParaInt(kDailyChatAllowance);
}

// Common path of the two live pushes: the line is queued for its file, added to memory if its chat
// is open, marked unread and announced.
void ChatManager::RecvLine(const Line& line, bool renameFriend) {
  if (line.wType == kLineGroup) {
    WriteMAMessage(line.ddRoleId, line.strName, line.strChatInfo, line.tmTime);
    // Stays null when the group chat is not loaded; the event still goes out, so its listeners
    // have to accept a null message.
    std::shared_ptr<const MAChatMessage> added;
    if (CurrentMAChatData.Loaded) {
      MAChatMessage m{line.ddRoleId, line.strName, line.strChatInfo, line.tmTime};
      CurrentMAChatData.Messages.push_back(m);
      added = std::make_shared<const MAChatMessage>(std::move(m));
    }
    CurrentMAChatData.HasNew = true;
    EventManager::Notify(EventNames::Chat::NewMAMessage, added);
  } else if (line.wType == kLineP2P) {
    WriteMessage(line.ddRoleId, line.strName, line.strChatInfo, line.tmTime);
    // Null unless the sender's conversation is the open one, in which case listeners learn only
    // that something new has come.
    std::shared_ptr<const ChatMessage> added;
    if (CurrentChat.FriendID == line.ddRoleId) {
      ChatMessage m{line.strChatInfo, false, line.tmTime};
      CurrentChat.Messages.push_back(m);
      added = std::make_shared<const ChatMessage>(std::move(m));
    }
    // Looked up after WriteMessage, which can erase entries from FriendChatInfo by dropping old
    // conversations. Name and time are filled in only for a new entry.
    auto [it, created] = FriendChatInfo.try_emplace(line.ddRoleId);
    if (created) {
      it->second.FriendID = line.ddRoleId;
      it->second.FriendName = line.strName;
      it->second.Time = line.tmTime;
    }
    it->second.HasNew = true;
    // An empty name in the message keeps the one already known.
    if (renameFriend && !line.strName.empty()) it->second.FriendName = line.strName;
    EventManager::Notify(EventNames::Chat::NewP2PMessage, added);
  }
  SaveReadSignFile();
}

void ChatManager::RecvMessageCommon(const std::shared_ptr<const CMsgRefreshChatRes>& msg) {
  // Passing true lets a friend's changed name replace the stored one; RecvMessageMA passes false
  // and leaves it.
  if (Present(msg.get(), "RecvMessageCommon"))
    RecvLine({msg->wType, msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime}, true);
}

void ChatManager::RecvMessageMA(const std::shared_ptr<const CMsgRefreshMAChatRes>& msg) {
  if (Present(msg.get(), "RecvMessageMA"))
    RecvLine({msg->wType, msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime}, false);
}

void ChatManager::RecvRecordP2PMine(const std::shared_ptr<const CMsgMyP2pChatInfoRes>& msg) {
  // A history line of the player's own is only stored: it creates no friend entry, sets no unread
  // flag and sends no event.
  if (Present(msg.get(), "RecvRecordP2PMine"))
    WriteMessage(msg->ddRoleId, std::string(), msg->strChatInfo, msg->tmTime);
}

void ChatManager::RecvRecordP2PFriend(const std::shared_ptr<const CMsgOtherP2pChatInfoRes>& msg) {
  if (!Present(msg.get(), "RecvRecordP2PFriend")) return;
  WriteMessage(msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime);
  auto [it, created] = FriendChatInfo.try_emplace(msg->ddRoleId);
  // The friend's first history line creates the entry, without an unread mark; later ones add only
  // their text, so the list needs no saving.
  if (!created) return;
  it->second.FriendID = msg->ddRoleId;
  it->second.FriendName = msg->strName;
  it->second.Time = msg->tmTime;
  SaveReadSignFile();
}

void ChatManager::RecvRecordMA(const std::shared_ptr<const CMsgMAChatInfoRes>& msg) {
  if (!Present(msg.get(), "RecvRecordMA")) return;
  // The history of an action that has not begun is stale.
  if (PlayerData::Instance()->MilActitonData.militaryActstatus == kMilitaryActionWaiting) return;
  // Only stored: old lines neither mark the group chat unread nor send an event.
  WriteMAMessage(msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime);
}
