#pragma once
// The radio inbox (a manager of the holder): the messages received since the
// last login and the player's per-kind mute settings.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

class CMsgRadioMsgInfo;
class CMsgRadioState;

// One kind of radio message, shared by every message of the kind.
struct RadioMessageType {
  uint8_t Type = 0;
  std::string Title;    // title pattern
  std::string Content;  // text pattern
  uint8_t SHowFrame = 0;  // band of the radio screen
  bool CanIngnore = false;
  bool HasIngnore = false;  // muted by the player
};

struct RadioMessage {
  int32_t ID = 0;
  std::shared_ptr<RadioMessageType> Type;
  int64_t BirthTime = 0;  // seconds
  bool HasRead = false;
  std::string Tilte;  // own title and text (kind 8)
  std::string Des;
  std::vector<int32_t> Params;
};

class RadioManager : public eng::Component {
 public:
  // Empties the inbox and rebuilds the kinds from the radio table, none muted.
  void Init();
  // Files the messages of a radio push under their ids, the later of one id
  // kept; a kind without a record is logged and skipped, kind 6 never kept.
  void Store(const CMsgRadioMsgInfo& msg);
  // Mutes the kinds of a mute push; one without a record is logged and skipped.
  void Mute(const CMsgRadioState& msg);
  // True when a message of a kind that is not muted is unread.
  bool HasNew() const;

  std::map<int32_t, RadioMessage> AllRadioMsg;
  std::map<uint8_t, std::shared_ptr<RadioMessageType>> RadioMsgTypeState;
};
