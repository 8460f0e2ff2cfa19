#include "world/ChatManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FileSyn.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/Wire.h"
#include "net/messages/RadioChatMessages.h"
#include "platform/application.h"
#include "platform/log.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"

namespace {

namespace fs = std::filesystem;
using ByteVec = std::vector<uint8_t>;

constexpr uint16_t kLineP2P = 1;
constexpr uint16_t kLineGroup = 2;
constexpr int32_t kDailyChatAllowance = 1005;  // tuning parameter
constexpr int32_t kMilitaryActionWaiting = 1;
// A friend-list record is read while this many bytes remain.
constexpr size_t kFriendRecordMin = 6;
// The smallest group-chat record: id, time and two empty texts.
constexpr size_t kGroupRecordMin = 24;

// Raised for a file whose bytes are not whole records.
struct CorruptFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class RecordWriter {
 public:
  template <class T>
  void Put(T value) {
    ByteVec raw(sizeof(T));
    WireWriter w(raw);
    w.Put(value);
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
  }
  void Text(const std::string& s) {
    Put<int32_t>(static_cast<int32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  const ByteVec& Bytes() const { return bytes_; }

 private:
  ByteVec bytes_;
};

std::string ReadText(WireReader& r) {
  const int32_t n = r.Get<int32_t>();
  if (n <= 0) return {};
  const auto b = r.Bytes(static_cast<size_t>(n));
  return std::string(b.begin(), b.end());
}

void Check(const WireReader& r, const std::string& path) {
  if (!r.Ok()) throw CorruptFile(path + " ends inside a record");
}

ByteVec ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  ByteVec data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return data;
}

// Replaces the file in one step: a failure leaves the previous one whole.
void WriteAll(const std::string& path, const ByteVec& data) {
  const std::string temp = path + ".tmp";
  try {
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) throw std::runtime_error("cannot create " + temp);
      out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
      out.flush();
      if (!out) throw std::runtime_error("cannot write " + temp);
    }
    fs::rename(temp, path);
  } catch (...) {
    std::error_code ec;
    fs::remove(temp, ec);
    throw;
  }
}

void Append(const std::string& path, const ByteVec& record) {
  ByteVec data = FileSyn::FileExists(path) ? ReadAll(path) : ByteVec();
  data.insert(data.end(), record.begin(), record.end());
  WriteAll(path, data);
}

// Keeps a broken file's bytes beside it and starts the file empty.
void SetAside(const std::string& path, const std::string& why) {
  eng::Log::Warning("ChatManager: " + why + ", read as empty");
  std::error_code ec;
  fs::rename(path, path + ".bad", ec);
  if (ec) fs::remove(path, ec);
  try {
    WriteAll(path, {});
  } catch (const std::exception& e) {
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

}  // namespace

void ChatManager::InitChatModel() {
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
  FriendListPath = ChatPath + "/firends";

  if (!FileSyn::DirectoryExists(ChatPath) || !ReadSignFile()) {
    try {
      FileSyn::CreateDirectory(ChatPath);
    } catch (const std::exception& e) {
      LogFailure("InitChatModel", e);
    }
    NetSender::Instance()->OnChatGetRecord();
  }

  if (TimeManager* time = Globals::MTimeManager.Get()) {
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

bool ChatManager::ReadSignFile() {
  try {
    if (!FileSyn::FileExists(FriendListPath)) {
      WriteAll(FriendListPath, {});
      return false;
    }
    FriendChatInfo.clear();
    const ByteVec data = ReadAll(FriendListPath);
    if (data.size() < kFriendRecordMin) {
      if (!data.empty()) eng::Log::Warning("ChatManager: short friend list " + FriendListPath + " taken as empty");
      return true;
    }
    WireReader r(data);
    while (r.Remaining() >= kFriendRecordMin) {
      const uint64_t id = r.Get<uint64_t>();
      const bool unread = r.Get<uint8_t>() != 0;
      const int32_t n = r.Get<int32_t>();
      Check(r, FriendListPath);
      if (id == 0) {
        CurrentMAChatData.HasNew = unread;
        continue;
      }
      FriendInfo info;
      info.FriendID = id;
      info.HasNew = unread;
      if (n > 0) {
        const auto name = r.Bytes(static_cast<size_t>(n));
        Check(r, FriendListPath);
        info.FriendName.assign(name.begin(), name.end());
      }
      FriendChatInfo.insert_or_assign(id, std::move(info));
    }
    return true;
  } catch (const CorruptFile& e) {
    FriendChatInfo.clear();
    SetAside(FriendListPath, e.what());
  } catch (const std::exception& e) {
    LogFailure("ReadSignFile", e);
  }
  return false;
}

void ChatManager::SaveReadSignFile() {
  if (!Bound("SaveReadSignFile")) return;
  RecordWriter w;
  for (const auto& [id, info] : FriendChatInfo) {
    w.Put<uint64_t>(id);
    w.Put<uint8_t>(info.HasNew ? 1 : 0);
    w.Text(info.FriendName);
  }
  w.Put<uint64_t>(0);
  w.Put<uint8_t>(CurrentMAChatData.HasNew ? 1 : 0);
  w.Put<int32_t>(0);
  try {
    WriteAll(FriendListPath, w.Bytes());
  } catch (const std::exception& e) {
    LogFailure("SaveReadSignFile", e);
  }
}

void ChatManager::WriteMessage(uint64_t friendID, const std::string& name, const std::string& info, int64_t time) {
  if (!Bound("WriteMessage")) return;
  RecordWriter w;
  w.Put<int64_t>(time);
  w.Text(name);
  w.Text(info);
  try {
    Append(P2PPath(friendID), w.Bytes());
  } catch (const std::exception& e) {
    LogFailure("WriteMessage", e);
  }
}

void ChatManager::WriteMAMessage(uint64_t friendID, const std::string& name, const std::string& info, int64_t time) {
  if (!Bound("WriteMAMessage")) return;
  RecordWriter w;
  w.Put<uint64_t>(friendID);
  w.Put<int64_t>(time);
  w.Text(name);
  w.Text(info);
  try {
    Append(MAChatPath, w.Bytes());
  } catch (const std::exception& e) {
    LogFailure("WriteMAMessage", e);
  }
}

void ChatManager::ReadOneP2PChat(uint64_t friendID) {
  CurrentChat.Messages.clear();
  CurrentChat.PlayerName.clear();
  CurrentChat.FriendID = friendID;
  if (!Bound("ReadOneP2PChat")) return;
  const std::string path = P2PPath(friendID);
  try {
    if (!FileSyn::FileExists(path)) WriteAll(path, {});
    const ByteVec data = ReadAll(path);
    std::vector<ChatMessage> lines;
    std::string friendName;
    WireReader r(data);
    while (r.Remaining() > 0) {
      ChatMessage m;
      m.SendTime = r.Get<int64_t>();
      const std::string name = ReadText(r);
      m.IsMe = name.empty();
      if (!m.IsMe) friendName = name;
      m.Content = ReadText(r);
      Check(r, path);
      lines.push_back(std::move(m));
    }
    CurrentChat.Messages = std::move(lines);
    CurrentChat.PlayerName = std::move(friendName);
    if (CurrentChat.Messages.size() > static_cast<size_t>(MAX_P2P_RECORD_NUM) * 2) ClearWirteP2PMessage();
  } catch (const CorruptFile& e) {
    SetAside(path, e.what());
  } catch (const std::exception& e) {
    LogFailure("ReadOneP2PChat", e);
  }
  SaveReadSignFile();
}

void ChatManager::ReadMAChat() {
  CurrentMAChatData.Messages.clear();
  if (!Bound("ReadMAChat")) return;
  try {
    if (!FileSyn::FileExists(MAChatPath)) WriteAll(MAChatPath, {});
    const ByteVec data = ReadAll(MAChatPath);
    std::vector<MAChatMessage> lines;
    WireReader r(data);
    while (r.Remaining() > 0) {
      if (r.Remaining() < kGroupRecordMin) throw CorruptFile(MAChatPath + " ends inside a record");
      MAChatMessage m;
      m.FriendID = r.Get<uint64_t>();
      m.SendTime = r.Get<int64_t>();
      m.FriendName = ReadText(r);
      m.Content = ReadText(r);
      Check(r, MAChatPath);
      lines.push_back(std::move(m));
    }
    CurrentMAChatData.Messages = std::move(lines);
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
  const size_t keep = static_cast<size_t>(std::max(MAX_P2P_RECORD_NUM, 0));
  if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
  RecordWriter w;
  for (const ChatMessage& m : lines) {
    w.Put<int64_t>(m.SendTime);
    w.Text(m.IsMe ? std::string() : CurrentChat.PlayerName);
    w.Text(m.Content);
  }
  try {
    WriteAll(P2PPath(CurrentChat.FriendID), w.Bytes());
  } catch (const std::exception& e) {
    LogFailure("ClearWirteP2PMessage", e);
  }
}

void ChatManager::ClearWirteAllMAMessage() {
  auto& lines = CurrentMAChatData.Messages;
  const size_t keep = static_cast<size_t>(std::max(MAX_MA_RECORD_NUM, 0));
  if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
  RecordWriter w;
  for (const MAChatMessage& m : lines) {
    w.Put<uint64_t>(m.FriendID);
    w.Put<int64_t>(m.SendTime);
    w.Text(m.FriendName);
    w.Text(m.Content);
  }
  try {
    WriteAll(MAChatPath, w.Bytes());
  } catch (const std::exception& e) {
    LogFailure("ClearWirteAllMAMessage", e);
  }
}

void ChatManager::HasSendP2PMessage(const std::string& info, uint64_t somebodyID) {
  const TimeManager* time = Globals::MTimeManager.Get();
  const int64_t now = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
  WriteMessage(somebodyID, std::string(), info, now);
  if (CurrentChat.FriendID != somebodyID) return;
  ChatMessage m{info, true, now};
  CurrentChat.Messages.push_back(m);
  EventManager::Notify(EventNames::Chat::NewP2PMessage, std::make_shared<const ChatMessage>(m));
}

void ChatManager::HasSendMAMessage(const std::string& info) {
  const TimeManager* time = Globals::MTimeManager.Get();
  const int64_t now = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
  const PlayerBasicData& me = PlayerData::Instance()->BasicData;
  MAChatMessage m{me.ID, me.Name, info, now};
  WriteMAMessage(m.FriendID, m.FriendName, m.Content, m.SendTime);
  if (!CurrentMAChatData.Loaded) return;
  CurrentMAChatData.Messages.push_back(m);
  EventManager::Notify(EventNames::Chat::NewMAMessage, std::make_shared<const MAChatMessage>(m));
}

void ChatManager::DeleteP2PMessage(uint64_t somebodyID) {
  FriendChatInfo.erase(somebodyID);
  SaveReadSignFile();
  DeleteOneP2PChat(somebodyID);
}

void ChatManager::DeleteOneP2PChat(uint64_t friendID) {
  if (!Bound("DeleteOneP2PChat")) return;
  try {
    FileSyn::DeleteFile(P2PPath(friendID));
  } catch (const std::exception& e) {
    LogFailure("DeleteOneP2PChat", e);
  }
}

void ChatManager::DeleteMAReocrd() {
  CurrentMAChatData.HasNew = false;
  CurrentMAChatData.Loaded = false;
  CurrentMAChatData.Messages.clear();
  SaveReadSignFile();
  if (!Bound("DeleteMAReocrd")) return;
  try {
    FileSyn::DeleteFile(MAChatPath);
  } catch (const std::exception& e) {
    LogFailure("DeleteMAReocrd", e);
  }
}

void ChatManager::DeleteAllReocrd() {
  if (ChatPath.empty()) return;
  try {
    if (FileSyn::DirectoryExists(ChatPath)) FileSyn::DeleteDirectory(ChatPath);
  } catch (const std::exception& e) {
    LogFailure("DeleteAllReocrd", e);
  }
}

void ChatManager::FreshTime() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (!tables) {
    eng::Log::Warning("ChatManager::FreshTime: no tables, the chat allowance is unchanged");
    return;
  }
  PlayerData::Instance()->TodayChatLimit = tables->GetFuncParaInt(kDailyChatAllowance);
}

void ChatManager::RecvLine(const Line& line, bool renameFriend) {
  if (line.wType == kLineGroup) {
    WriteMAMessage(line.ddRoleId, line.strName, line.strChatInfo, line.tmTime);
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
    std::shared_ptr<const ChatMessage> added;
    if (CurrentChat.FriendID == line.ddRoleId) {
      ChatMessage m{line.strChatInfo, false, line.tmTime};
      CurrentChat.Messages.push_back(m);
      added = std::make_shared<const ChatMessage>(std::move(m));
    }
    auto [it, created] = FriendChatInfo.try_emplace(line.ddRoleId);
    if (created) {
      it->second.FriendID = line.ddRoleId;
      it->second.FriendName = line.strName;
      it->second.Time = line.tmTime;
    }
    it->second.HasNew = true;
    if (renameFriend && !line.strName.empty()) it->second.FriendName = line.strName;
    EventManager::Notify(EventNames::Chat::NewP2PMessage, added);
  }
  SaveReadSignFile();
}

void ChatManager::RecvMessageCommon(const std::shared_ptr<const CMsgRefreshChatRes>& msg) {
  if (Present(msg.get(), "RecvMessageCommon"))
    RecvLine({msg->wType, msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime}, true);
}

void ChatManager::RecvMessageMA(const std::shared_ptr<const CMsgRefreshMAChatRes>& msg) {
  if (Present(msg.get(), "RecvMessageMA"))
    RecvLine({msg->wType, msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime}, false);
}

void ChatManager::RecvRecordP2PMine(const std::shared_ptr<const CMsgMyP2pChatInfoRes>& msg) {
  if (Present(msg.get(), "RecvRecordP2PMine"))
    WriteMessage(msg->ddRoleId, std::string(), msg->strChatInfo, msg->tmTime);
}

void ChatManager::RecvRecordP2PFriend(const std::shared_ptr<const CMsgOtherP2pChatInfoRes>& msg) {
  if (!Present(msg.get(), "RecvRecordP2PFriend")) return;
  WriteMessage(msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime);
  auto [it, created] = FriendChatInfo.try_emplace(msg->ddRoleId);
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
  WriteMAMessage(msg->ddRoleId, msg->strName, msg->strChatInfo, msg->tmTime);
}
