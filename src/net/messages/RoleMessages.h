#pragma once
// The role as a whole: formations, name, test-console commands, account
// binding and deletion. Offsets count from the payload (frame offset 6).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/messages/SessionMessages.h"

// One formation; 26 bytes.
struct TableFormation {
  int32_t nPos1 = 0;  // the mercenary in slot 1; 0 for an empty slot
  int32_t nPos2 = 0;
  int32_t nPos3 = 0;
  int32_t nPos4 = 0;
  int32_t nPos5 = 0;
  int32_t nBattleID = 0;
  uint8_t byCryptType = 0;
  uint8_t byCryptKey = 0;

  static constexpr int32_t kLength = 26;

  static constexpr auto Fields() {
    using R = TableFormation;
    return wire::Layout(wire::i32(&R::nPos1), wire::i32(&R::nPos2), wire::i32(&R::nPos3), wire::i32(&R::nPos4),
                        wire::i32(&R::nPos5), wire::i32(&R::nBattleID), wire::u8(&R::byCryptType),
                        wire::u8(&R::byCryptKey));
  }
};

// Three formations of five slots; row i is formation i, column 0 slot 1.
using FormationGrid = std::array<std::array<int32_t, 5>, 3>;

namespace wire {

// u16 count, then that many TableFormation records. Record i fills row i of
// the grid; records past the grid's rows are read and skipped. The last
// record read is kept whole. The writer gives record i the slots of row i (or
// of the kept record past the grid) and the kept record's other fields.
template <class T>
struct FormationRecords {
  uint16_t T::*count;
  FormationGrid T::*grid;
  TableFormation T::*last;

  void Write(const T& o, WireWriter& w) const {
    const uint16_t n = o.*count;
    w.Put<uint16_t>(n);
    for (uint16_t i = 0; i < n; ++i) {
      TableFormation rec = o.*last;
      if (i < (o.*grid).size()) {
        const auto& row = (o.*grid)[i];
        rec.nPos1 = row[0];
        rec.nPos2 = row[1];
        rec.nPos3 = row[2];
        rec.nPos4 = row[3];
        rec.nPos5 = row[4];
      }
      WriteFields(rec, w);
    }
  }

  void Read(T& o, WireReader& r) const {
    const uint16_t n = r.Get<uint16_t>();
    o.*count = n;
    for (uint16_t i = 0; i < n && r.Ok(); ++i) {
      TableFormation rec;
      ReadFields(rec, r);
      if (!r.Ok()) return;
      if (i < (o.*grid).size()) (o.*grid)[i] = {rec.nPos1, rec.nPos2, rec.nPos3, rec.nPos4, rec.nPos5};
      o.*last = rec;
    }
  }
};

template <class T>
constexpr FormationRecords<T> formation_records(uint16_t T::*count, FormationGrid T::*grid, TableFormation T::*last) {
  return {count, grid, last};
}

// u16 count, then that many f32. The count is the parameters' length, or
// `length` when there are no parameters at all; the frame then carries that
// many zero parameters, so its length always matches its count.
template <class T>
struct GmParams {
  std::optional<std::vector<float>> T::*params;
  uint16_t T::*length;

  void Write(const T& o, WireWriter& w) const {
    const auto& p = o.*params;
    if (!p) {
      w.Put<uint16_t>(o.*length);
      w.PutZeros(size_t{4} * (o.*length));
      return;
    }
    if (p->size() > 0xFFFF) return w.Fail(WireError::CountTooLarge);
    w.Put<uint16_t>(static_cast<uint16_t>(p->size()));
    for (float f : *p) w.Put<float>(f);
  }

  void Read(T& o, WireReader& r) const {
    const uint16_t n = r.Get<uint16_t>();
    if (n > r.Remaining() / 4) return r.Fail(WireError::Truncated);
    std::vector<float> v(n);
    for (float& f : v) f = r.Get<float>();
    if (r.Ok()) o.*params = std::move(v);
  }
};

template <class T>
constexpr GmParams<T> gm_params(std::optional<std::vector<float>> T::*params, uint16_t T::*length) {
  return {params, length};
}

}  // namespace wire

// 25: client to game server. Sets the role's name (answer 16417). Frame
// 8 + the name's UTF-8 byte count.
class CMsgSetName final : public WireMessage<CMsgSetName> {
 public:
  CMsgSetName() { m_wMsgId = C2GS_SET_NAME_REQ; }
  std::string m_sName;
  static constexpr auto Fields() { return wire::Layout(wire::str16(&CMsgSetName::m_sName)); }
};

// 28: client to game server; no reply awaited. Stores one formation. Frame 28 bytes.
class CMsgSetFormation final : public WireMessage<CMsgSetFormation> {
 public:
  CMsgSetFormation() {
    m_wMsgId = C2GS_SET_FORMATION;
    needResponse = false;
  }
  uint16_t wIndex = 0;                   // 0 to 2
  std::array<int32_t, 5> m_Formation{};  // slot 1 first; 0 for an empty slot
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgSetFormation::wIndex), wire::array(&CMsgSetFormation::m_Formation));
  }
};

// 109: client to game server; no reply awaited. Chooses the current
// formation. Frame 8 bytes.
class CMsgSetCurrentFormationReq final : public WireMessage<CMsgSetCurrentFormationReq> {
 public:
  CMsgSetCurrentFormationReq() {
    m_wMsgId = C2GS_SET_CURRENT_FORMATION;
    needResponse = false;
  }
  uint16_t wIndex = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u16(&CMsgSetCurrentFormationReq::wIndex)); }
};

// 122: client to game server. A test-console command (answer 16517). Frame
// 10 + 4 per parameter.
class CMsgGMReq final : public WireMessage<CMsgGMReq> {
 public:
  CMsgGMReq() { m_wMsgId = C2GS_GM_REQ; }
  uint16_t wCmdType = 0;
  std::optional<std::vector<float>> fPrams;
  uint16_t length = 0;  // the count sent when fPrams is absent
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgGMReq::wCmdType), wire::gm_params(&CMsgGMReq::fPrams, &CMsgGMReq::length));
  }
};

// 136: client to game server. Binds the account to a platform sign-in
// (answer 16536). Frame 72 bytes.
class CMsgBindAccountReq final : public WireMessage<CMsgBindAccountReq> {
 public:
  CMsgBindAccountReq() { m_wMsgId = C2GS_BIND_ACCOUNT; }
  uint16_t wPlatform = 0;  // PlatformType
  PlatformUid m_szPlatformUId{};

  // Keeps at most 63 bytes, so the field always ends with a NUL.
  void SetPlatformUid(std::span<const uint8_t> arrPlatformUid) { CopyPlatformUid(m_szPlatformUId, arrPlatformUid); }
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgBindAccountReq::wPlatform),
                        wire::text<64>(&CMsgBindAccountReq::m_szPlatformUId));
  }
};

// 8191: client to game server; no reply awaited by the connection. Deletes
// the role. Frame 6 bytes.
class CMsgDeleteRole final : public WireMessage<CMsgDeleteRole> {
 public:
  CMsgDeleteRole() {
    m_wMsgId = C2GS_DELETE_ROLE;
    needResponse = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 16390: game server to client, at login. The three formations, as a grid.
class CMsgFormation final : public WireMessage<CMsgFormation> {
 public:
  CMsgFormation() {
    m_wMsgId = GS2C_ROLE_FORMATION_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;       // at most 3 expected
  FormationGrid fromation{};   // row i: formation i
  TableFormation m_Formation;  // the last record read, kept whole
  static constexpr auto Fields() {
    return wire::Layout(
        wire::formation_records(&CMsgFormation::m_wCount, &CMsgFormation::fromation, &CMsgFormation::m_Formation));
  }
};

// 16417: game server to client. Answers 25; carries no result code, so
// m_nResult stays 0 and every answer counts as a success.
class CMsgSetNameRes final : public WireMessage<CMsgSetNameRes> {
 public:
  CMsgSetNameRes() { m_wMsgId = GS2C_SET_NAME_RES; }
  int32_t m_nResult = 0;  // not on the wire
  std::string m_sName;
  static constexpr auto Fields() { return wire::Layout(wire::str16(&CMsgSetNameRes::m_sName)); }
};

// 16420: game server to client. A block of data; parsed, then ignored.
class CMsgClientResponseData final : public WireMessage<CMsgClientResponseData> {
 public:
  CMsgClientResponseData() {
    m_wMsgId = GS2C_ROLE_INFO_RES;
    confirmRev = false;
  }
  int32_t m_nReslut = 0;
  uint16_t m_wLen = 0;
  std::vector<uint8_t> m_szData;  // empty when m_wLen is 0
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgClientResponseData::m_nReslut),
                        wire::bytes16(&CMsgClientResponseData::m_wLen, &CMsgClientResponseData::m_szData));
  }
};

// 16517: game server to client. Answers 122 with the command's results.
class CMsgGMRes final : public WireMessage<CMsgGMRes> {
 public:
  CMsgGMRes() { m_wMsgId = GS2C_GM_RES; }
  uint16_t wResult = 0;  // 0 on success
  uint16_t wCount = 0;
  std::vector<float> fPrams;  // empty when wCount is 0
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgGMRes::wResult), wire::list16(&CMsgGMRes::wCount, &CMsgGMRes::fPrams));
  }
};

// 16533: game server to client. Answers 8191; the client restarts whatever
// the value. Payload 1 byte.
class CMsgDeleteRoleRes final : public WireMessage<CMsgDeleteRoleRes> {
 public:
  CMsgDeleteRoleRes() { m_wMsgId = GS2C_DELETE_ROLE_RES; }
  uint8_t byResult = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u8(&CMsgDeleteRoleRes::byResult)); }
};

// 16536: game server to client. Answers 136; 0 bound, otherwise failed.
// Payload 1 byte.
class CMsgBindAccountRes final : public WireMessage<CMsgBindAccountRes> {
 public:
  CMsgBindAccountRes() { m_wMsgId = GS2C_BIND_ACCOUNT_RES; }
  uint8_t byResult = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u8(&CMsgBindAccountRes::byResult)); }
};

// The rows of these classes in the id-to-class table.
void AddRoleMessages(MsgClassTable& table);
