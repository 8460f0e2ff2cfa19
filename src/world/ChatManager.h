#pragma once
// The local chat record store: a plain object that Globals creates for each
// managers holder. It keeps the player's private conversations and the
// military-action group chat in files under the persistent folder, a friend
// list with an unread flag per friend, and loads one conversation (or the
// group chat) into memory on request.
//
// Files live in ChatPath, packed little-endian records without header; a
// text is an i32 byte count (0 or less: empty) and its UTF-8 bytes.
//   conversation "<friend id>": i64 time, text name (empty: the player's own), text line
//   group chat "ma":            u64 sender, i64 time, text name, text line
//   friend list "firends":      u64 id, u8 unread, text name, least recent
//                               conversation first; then one group record
//                               (id 0, group unread, length 0)
// Lines are appended to their file after the frame's updates, one append per
// file however many lines came (a failed append is cut off again), and the
// friend list is written then too, once; a read, a new account and the
// store's end write what waits first. Trims and the friend list replace their
// file through a temporary file and a rename, so a failure leaves the
// previous file whole.
// What the files may hold is bounded (ChatRecords.h): an append that takes a
// conversation or the group chat past 256 KiB rewrites it with its newest
// lines; a read refuses a file over its bound; at most kMaxConversations
// conversations are kept, the least recently written going first. A friend
// list that does not parse, or a file over its bound, is logged, set aside as
// "<file>.bad" and read as empty; a conversation or the group chat cut inside
// its last record keeps its whole records (the bytes set aside as well).
// When the history is asked for again (no folder or no readable friend list),
// the conversation and group files are emptied first, so its replay does
// not double them.
//
// Events it publishes (one argument each): "Chat.NewP2P" with a
// std::shared_ptr<const ChatManager::ChatMessage> (null when the line is
// not of the conversation loaded) and "Chat.NewMA" with a
// std::shared_ptr<const ChatManager::MAChatMessage> (null while the group
// chat is not loaded).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EventManager.h"

class CMsgMAChatInfoRes;
class CMsgMyP2pChatInfoRes;
class CMsgOtherP2pChatInfoRes;
class CMsgRefreshChatRes;
class CMsgRefreshMAChatRes;

// A line of a private conversation; at namespace scope so the bus can name it.
struct ChatMessage {
  std::string Content;
  bool IsMe = false;
  int64_t SendTime = 0;
};
// A line of the group chat.
struct MAChatMessage {
  uint64_t FriendID = 0;
  std::string FriendName;
  std::string Content;
  int64_t SendTime = 0;
};

class ChatManager {
 public:
  struct FriendInfo {
    uint64_t FriendID = 0;
    std::string FriendName;
    int64_t Time = 0;  // server time of the line that made the entry; not stored
    bool HasNew = false;
  };
  using ChatMessage = ::ChatMessage;
  struct ChatData {
    uint64_t FriendID = 0;
    std::string PlayerName;  // the friend's name as the conversation file has it
    std::vector<ChatMessage> Messages;
  };
  using MAChatMessage = ::MAChatMessage;
  struct MAChatData {
    bool HasNew = false;
    bool Loaded = false;  // set by the chat screen once it shows the group chat
    std::vector<MAChatMessage> Messages;
  };

  // Conversations kept on the device; a line from one more sender removes
  // the least recently written one (file and friend entry), never the open one.
  static constexpr size_t kMaxConversations = 100;

  ChatManager() = default;
  ~ChatManager();
  ChatManager(const ChatManager&) = delete;
  ChatManager& operator=(const ChatManager&) = delete;

  // Binds the store to the logged-in account: subscribes to the chat pushes
  // (once, whatever the number of logins), builds the paths from the
  // player's id, asks the game server for the history when the folder or the
  // friend list is missing or unreadable, and takes the daily reset of the
  // chat allowance.
  void InitChatModel();
  // Loads one conversation into CurrentChat; more than 24 lines are cut to
  // the last 12, in memory and in the file.
  void ReadOneP2PChat(uint64_t friendID);
  // Loads the group chat into CurrentMAChatData.Messages, with the same cut.
  void ReadMAChat();
  // The game server took the player's line to `somebodyID`.
  void HasSendP2PMessage(const std::string& info, uint64_t somebodyID);
  // The chat server took the player's group line.
  void HasSendMAMessage(const std::string& info);
  // Forgets one conversation: its friend entry and its file.
  void DeleteP2PMessage(uint64_t somebodyID);
  // Forgets the group chat: unread and loaded marks, the lines and the file.
  void DeleteMAReocrd();
  // The same, under the name the military-action cycle calls.
  void DeleteMAChatRecord() { DeleteMAReocrd(); }
  // Deletes the player's whole chat folder; the model in memory stays.
  void DeleteAllReocrd();
  // Rewrites the friend list from memory after this frame's updates, once
  // however many calls (at once when no engine runs).
  void SaveReadSignFile();

  std::string ChatPath;
  std::string MAChatPath;
  std::string FriendListPath;
  int32_t MAX_MA_RECORD_NUM = 12;
  int32_t MAX_P2P_RECORD_NUM = 12;
  // The chat pushes, from InitChatModel until the store goes.
  Subscription sbFreshCommon;
  Subscription sbFreshMA;
  Subscription sbRecordP2PMine;
  Subscription sbRecordP2PFriend;
  Subscription sbRecordMA;
  std::map<uint64_t, FriendInfo> FriendChatInfo;
  ChatData CurrentChat;
  MAChatData CurrentMAChatData;

 private:
  // One incoming line of the common channel or of the chat server.
  struct Line {
    uint16_t wType = 0;
    uint64_t ddRoleId = 0;
    std::string strName;
    std::string strChatInfo;
    int64_t tmTime = 0;
  };

  // False (with a log line) until InitChatModel has given the paths.
  bool Bound(const char* operation) const;
  std::string P2PPath(uint64_t friendID) const;
  // Loads the friend list; false when it is missing (then created empty) or
  // unreadable.
  bool ReadSignFile();
  void WriteReadSignFile();
  // Empties the conversation and group files before the history is asked for.
  void EmptyRecordFiles();
  // A file cut inside its last record: the whole records before the cut stay
  // (the bytes as they were kept beside it as "<file>.bad").
  void KeepWholeRecords(const std::string& path, const std::vector<uint8_t>& bytes, size_t wholeBytes);
  // The frame's pending lines and friend list, written after its updates
  // (at once when no engine runs).
  void ScheduleFlush();
  void FlushPending();
  void FlushLines();
  // Appends whole records; past kCompactAt the file keeps its newest lines.
  void AppendLines(const std::string& path, const std::vector<uint8_t>& lines, bool group);
  // Learns the conversations on disk and their order of last write; a
  // folder just made is not read (it holds none).
  void ScanConversations(bool readFolder);
  // A line was written to this conversation: it becomes the most recent.
  void Touch(uint64_t friendID);
  void DropOldestConversations();
  void WriteMessage(uint64_t friendID, const std::string& name, const std::string& info, int64_t time);
  void WriteMAMessage(uint64_t friendID, const std::string& name, const std::string& info, int64_t time);
  void ClearWirteP2PMessage();
  void ClearWirteAllMAMessage();
  void DeleteOneP2PChat(uint64_t friendID);
  void FreshTime();

  void RecvLine(const Line& line, bool renameFriend);
  void RecvMessageCommon(const std::shared_ptr<const CMsgRefreshChatRes>& msg);
  void RecvMessageMA(const std::shared_ptr<const CMsgRefreshMAChatRes>& msg);
  void RecvRecordP2PMine(const std::shared_ptr<const CMsgMyP2pChatInfoRes>& msg);
  void RecvRecordP2PFriend(const std::shared_ptr<const CMsgOtherP2pChatInfoRes>& msg);
  void RecvRecordMA(const std::shared_ptr<const CMsgMAChatInfoRes>& msg);

  // Each known conversation's stamp of last write; higher is more recent.
  std::map<uint64_t, uint64_t> recency_;
  uint64_t stamp_ = 0;
  // Conversations with a file; the others have only pending lines.
  std::set<uint64_t> onDisk_;
  // Conversations removed since the last write, for its log line.
  size_t dropped_ = 0;
  bool friendListPending_ = false;
  // Records waiting for the frame's end, by conversation, and the group's.
  std::map<uint64_t, std::vector<uint8_t>> pendingLines_;
  std::vector<uint8_t> pendingGroup_;
  // The engine whose frame end will write them; null when none is due.
  const void* flushOn_ = nullptr;
  // Lets the daily hook, held by the time manager, and the frame's pending
  // write see that the store is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
