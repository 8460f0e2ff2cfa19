#pragma once
// A whole player account as the game server pushes it at login, read from a
// JSON file (tests/support/data/account.json) and laid out byte by byte from
// the server's side: nothing here uses the client's message classes or wire
// code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FrameBuilder.h"

namespace mftest {

class ScriptedAccount {
 public:
  // How many entries a grown account's lists hold; a list the default
  // account already fills further keeps its own.
  struct Size {
    size_t mercenaries = 0;     // ids from 1001 up (25 reach 1025)
    size_t bagEntries = 0;      // the default's items, then ids from 20001 up
    size_t resourcePoints = 0;  // ids from 3000001 up
    size_t radio = 0;           // the default's kinds in turn, ids from 601 up
    size_t notices = 0;         // ids from 101 up
  };
  // Throws std::runtime_error when the file cannot be read or a field is
  // missing or of the wrong type.
  static ScriptedAccount Load(const std::string& path);
  // The shipped fixture account.
  static ScriptedAccount Default();
  // The path of the shipped fixture account.
  static std::string DefaultPath();
  // The fixture account grown to `size`, each added entry a copy of one of
  // the default's with a new id. Mercenaries past the shipped tables' four,
  // bag items from 20001 and points past 3000017 have no rows in the
  // shipped pack: a client that logs in with such an account needs a pack
  // that has them.
  static ScriptedAccount Grown(const Size& size);

  explicit ScriptedAccount(nlohmann::json doc);

  uint64_t RoleId() const;
  uint32_t IncreaseId() const;
  const nlohmann::json& Doc() const { return doc_; }

  // Whole frames pushed after the login reply, in the server's order: server
  // time, basic info, account info, formations, bag, resource boxes,
  // mercenaries, resource points, oil well, endless mode, random events,
  // radio and its muted kinds, achievements, collection, aircraft, military
  // action, guide step, handbook, notices. The dead-tide push is apart.
  std::vector<ByteVec> LoginPushes() const;
  // The dead-tide state push (16444) that ends the login.
  ByteVec DeadTideFrame() const;

  // Frames the server answers a request with; empty when it does not answer.
  std::vector<ByteVec> Replies(uint16_t requestId, const ByteVec& payload) const;

  // Payloads (after the id) of the single pushes, for tests that need one.
  ByteVec ServerTimePayload() const;
  ByteVec BasicInfoPayload() const;
  ByteVec FormationPayload() const;
  ByteVec BagPayload() const;
  ByteVec ResourceBoxPayload() const;
  ByteVec MercenaryPayload() const;
  ByteVec ResourcePointPayload() const;
  ByteVec OilWellPayload() const;
  ByteVec EndlessPayload() const;
  ByteVec RandomEventPayload() const;
  ByteVec RadioPayload() const;
  ByteVec RadioStatePayload() const;
  ByteVec AchievementPayload() const;
  ByteVec CollectionPayload() const;
  ByteVec AircraftPayload() const;
  ByteVec MilitaryActionPayload() const;
  ByteVec GuidePayload() const;
  ByteVec ZombieManualPayload() const;
  std::vector<ByteVec> NoticePayloads() const;
  ByteVec DeadTidePayload() const;

 private:
  nlohmann::json doc_;
};

}  // namespace mftest
