#include "support/ScriptedBattle.h"

namespace mftest {

namespace {
constexpr uint16_t kBattleStartReq = 29;
constexpr uint16_t kBattleResultReq = 24;
constexpr uint16_t kBattleStartAck = 16426;
constexpr uint16_t kMonsterInfo = 16437;
constexpr uint16_t kBattleResultRes = 16416;
constexpr uint16_t kPlaneInfo = 16438;
constexpr uint16_t kPlaneReportReq = 34;
constexpr uint16_t kPlaneFuelReq = 112;
// Server point states: 2 red (attackable), 3 green (safe).
constexpr uint8_t kServerRed = 2;
constexpr uint8_t kServerGreen = 3;
constexpr int32_t kSafeSeconds = 86400;
}  // namespace

ByteVec ScriptedBattle::StagePlan() {
  Bytes plan;
  plan.u16(kWaves).u16(0);
  plan.u16(1).u16(0).u16(2);
  plan.u16(0).u16(0).i32(102).f32(8.0f).u8(2).u8(1).i32(4).i32(10);
  plan.u16(1).u16(0).i32(103).f32(15.0f).u8(4).u8(1).i32(401).i32(1);
  plan.u16(2).u16(24000).u16(1);
  plan.u16(0).u16(250).i32(102).f32(0.0f).u8(6).u8(1).i32(101).i32(2);
  return Frame(kMonsterInfo, plan);
}

ByteVec ScriptedBattle::PlanePlan() {
  // Per plane: type (0 transporter, 1 bomber, 2 fighter), signal-bomb flag,
  // crates; per crate: status, items; per item: u16 id, u8 count.
  Bytes b;
  b.u8(kPlanes);
  b.u8(0).u8(0).u8(2);
  b.u8(0).u8(1).u16(1201).u8(1);
  b.u8(0).u8(2).u16(1203).u8(1).u16(402).u8(1);
  b.u8(1).u8(0).u8(0);
  b.u8(2).u8(0).u8(0);
  return Frame(kPlaneInfo, b);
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
    // The scripted stage comes with its support planes; a test's own stage flies none.
    if (stage.empty()) server.Write(c, PlanePlan());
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
    // Then bullets spent (i32), score (i32), hero 1008's drops (u16), helicopter sorties (i32).
    if (f.payload.size() >= 20) {
      lastBulletsSpent = static_cast<int32_t>(ReadU32(f.payload, 6));
      lastHelicopterCalls = static_cast<int32_t>(ReadU32(f.payload, 16));
    }
    Bytes b;
    b.i32(0).i32(point).u8(won ? kServerGreen : kServerRed).i64(won ? serverTime : 0).i32(won ? kSafeSeconds : 0).i32(0);
    server.Write(c, Frame(kBattleResultRes, b));
    lastResultPoint = point;
    lastOutcome = outcome;
    ++results;
    return true;
  }
  if (f.id == kPlaneReportReq) {
    // Planes (u8); per plane: type, signal-bomb flag, crates (u8 each), one status byte per crate.
    const auto& p = f.payload;
    if (p.empty()) return false;
    size_t at = 1;
    int planes = 0, crates = 0, opened = 0;
    for (; planes < p[0] && at + 3 <= p.size(); ++planes) {
      const uint8_t n = p[at + 2];
      at += 3;
      for (uint8_t i = 0; i < n && at < p.size(); ++i, ++at) {
        ++crates;
        opened += p[at] == 1;
      }
    }
    lastReportPlanes = planes;
    lastReportCrates = crates;
    lastReportOpened = opened;
    ++planeReports;
    return true;
  }
  if (f.id == kPlaneFuelReq) {
    // Plane id (i32), fuel used (i32).
    if (f.payload.size() < 8) return false;
    lastFuelPlane = static_cast<int32_t>(ReadU32(f.payload, 0));
    lastFuelUsed = static_cast<int32_t>(ReadU32(f.payload, 4));
    ++fuelReports;
    return true;
  }
  return false;
}

}  // namespace mftest
