#pragma once
// The local chat record store: a plain object that Globals creates for each
// managers holder.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ChatManager {
 public:
  struct FriendInfo {
    uint64_t FriendID = 0;
    std::string FriendName;
    int64_t Time = 0;
    bool HasNew = false;
  };
  struct ChatMessage {
    std::string Content;
    bool IsMe = false;
    int64_t SendTime = 0;
  };
  struct ChatData {
    uint64_t FriendID = 0;
    std::string PlayerName;
    std::vector<ChatMessage> Messages;
  };
  struct MAChatMessage {
    uint64_t FriendID = 0;
    std::string FriendName;
    std::string Content;
    int64_t SendTime = 0;
  };
  struct MAChatData {
    bool HasNew = false;
    bool Loaded = false;
    std::vector<MAChatMessage> Messages;
  };

  ChatManager() = default;

  std::string ChatPath;
  std::string MAChatPath;
  std::string FriendListPath;
  int32_t MAX_MA_RECORD_NUM = 12;
  int32_t MAX_P2P_RECORD_NUM = 12;
  std::map<uint64_t, FriendInfo> FriendChatInfo;
  ChatData CurrentChat;
  MAChatData CurrentMAChatData;
};
