#pragma once
// The radio inbox (a manager of the holder): the messages received since the
// last login and the player's per-kind mute settings.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/math.h"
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

// Where a message points on the map: nothing, an area id, or a map position.
using RadioTarget = std::variant<std::monostate, int32_t, eng::Vec2>;

// Titles, texts and targets are built from the kind's patterns and Params;
// a parameter the server did not send reads as 0 (a name as the empty text),
// and a name whose row is missing is empty, logged once per id.
struct RadioMessage {
  // The kind of system notices, which carry their own title and text.
  static constexpr uint8_t SYSTEMTYPE = 8;

  std::string Tite() const;
  std::string Content() const;
  // None also when a parameter of the target was not sent.
  RadioTarget Pos() const;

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
  // The same, for system notices only and for every other kind.
  bool HasSystemMsgNew() const;
  bool HasCommonMsgNew() const;
  // Marks an unread message read and tells the server (update 1); a read or
  // missing one sends nothing.
  void ReadMessage(int32_t id);
  // Removes a message and tells the server (update 2); a missing one sends nothing.
  void DeleteMessage(int32_t id);
  // Mutes or unmutes a kind and tells the server; a kind the radio table
  // does not list is logged and sends nothing.
  void IngnoreMessge(uint8_t type, bool yes);

  int32_t SYSTEMTYPE = RadioMessage::SYSTEMTYPE;

  std::map<int32_t, RadioMessage> AllRadioMsg;
  std::map<uint8_t, std::shared_ptr<RadioMessageType>> RadioMsgTypeState;
};
