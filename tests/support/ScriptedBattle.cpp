#include "support/ScriptedBattle.h"

namespace mftest {

namespace {
constexpr uint16_t kBattleStartReq = 29;
constexpr uint16_t kBattleResultReq = 24;
constexpr uint16_t kBattleStartAck = 16426;
constexpr uint16_t kMonsterInfo = 16437;
constexpr uint16_t kBattleResultRes = 16416;
// Server point states: 2 red (attackable), 3 green (safe).
constexpr uint8_t kServerRed = 2;
constexpr uint8_t kServerGreen = 3;
constexpr int32_t kSafeSeconds = 86400;
}  // namespace

ByteVec ScriptedBattle::StagePlan() {
  Bytes plan;
  plan.u16(kWaves).u16(0);
  plan.u16(1).u16(0).u16(2);
  plan.u16(0).u16(0).i32(102).f32(8.0f).u8(2).u8(0);
  plan.u16(1).u16(0).i32(102).f32(8.0f).u8(6).u8(0);
  plan.u16(2).u16(500).u16(1);
  plan.u16(0).u16(250).i32(102).f32(0.0f).u8(4).u8(0);
  return Frame(kMonsterInfo, plan);
}

void ScriptedBattle::Serve(ScriptedGameServer& server) {
  server.OnRequest([this, &server](ServerConnection& c, const ClientFrame& f) { Answer(server, c, f); });
}

bool ScriptedBattle::Answer(ScriptedGameServer& server, ServerConnection& c, const ClientFrame& f) {
  if (f.id == kBattleStartReq) {
    // Fight type (1 byte), then the point or event id.
    if (f.payload.size() < 5) return false;
    lastStartPoint = static_cast<int32_t>(ReadU32(f.payload, 1));
    server.Write(c, Frame(kBattleStartAck, Bytes().i32(0)));
    server.Write(c, stage.empty() ? StagePlan() : stage);
    ++starts;
    return true;
  }
  if (f.id == kBattleResultReq) {
    // The point, then the outcome (16 bits).
    if (f.payload.size() < 6) return false;
    const int32_t point = static_cast<int32_t>(ReadU32(f.payload, 0));
    const int16_t outcome = static_cast<int16_t>(ReadU16(f.payload, 4));
    const bool won = outcome == 1;
    Bytes b;
    b.i32(0).i32(point).u8(won ? kServerGreen : kServerRed).i64(won ? serverTime : 0).i32(won ? kSafeSeconds : 0).i32(0);
    server.Write(c, Frame(kBattleResultRes, b));
    lastResultPoint = point;
    lastOutcome = outcome;
    ++results;
    return true;
  }
  return false;
}

}  // namespace mftest
