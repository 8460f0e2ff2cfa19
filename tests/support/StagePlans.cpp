/*
 * Writes each wave plan field by field into a byte buffer and returns it framed under id 16437.
 * All the plans share one layout: a wave count and a zero, then per wave its number, a second u16
 * and the count of entries that follow. An entry is an index, a u16, the monster id, x, lane and a
 * drop count, with an item id and an amount per drop.
 */
#include "support/StagePlans.h"

namespace mftest {

ByteVec TwoRunnerWavesPlan() {
  Bytes plan;
  plan.u16(2).u16(0);
  plan.u16(1).u16(0).u16(2);
  plan.u16(0).u16(0).i32(102).f32(-2.5f).u8(7).u8(1).i32(4).i32(2);
  plan.u16(1).u16(0).i32(102).f32(0.0f).u8(1).u8(0);
  plan.u16(2).u16(500).u16(1);
  plan.u16(0).u16(250).i32(102).f32(0.0f).u8(1).u8(0);
  return Frame(16437, plan);
}

ByteVec HugeDropPlan() {
  Bytes plan;
  plan.u16(1).u16(0);
  plan.u16(1).u16(0).u16(2);
  plan.u16(0).u16(0).i32(102).f32(8.0f).u8(2).u8(1).i32(1).i32(999999);
  plan.u16(1).u16(0).i32(102).f32(8.0f).u8(6).u8(1).i32(4).i32(2147483647);
  return Frame(16437, plan);
}

ByteVec OffFieldPlan(const std::vector<float>& xs) {
  Bytes plan;
  plan.u16(1).u16(0);
  plan.u16(1).u16(0).u16(static_cast<uint16_t>(xs.size()));
  for (size_t i = 0; i < xs.size(); ++i)
    plan.u16(static_cast<uint16_t>(i)).u16(0).i32(102).f32(xs[i]).u8(static_cast<uint8_t>(1 + i % 7)).u8(0);
  return Frame(16437, plan);
}

ByteVec CrowdPlan(int count) {
  Bytes plan;
  plan.u16(1).u16(0);
  plan.u16(1).u16(0).u16(static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    // x stays below 18: a count of 4 gives 0, 4.5, 9 and 13.5.
    const float x = 18.0f * static_cast<float>(i) / static_cast<float>(count);
    plan.u16(static_cast<uint16_t>(i)).u16(0).i32(102).f32(x).u8(static_cast<uint8_t>(1 + i % 7)).u8(0);
  }
  return Frame(16437, plan);
}

}  // namespace mftest

namespace mftest {

ByteVec EmptyWavesPlan(int waves) {
  Bytes plan;
  plan.u16(static_cast<uint16_t>(waves)).u16(0);
  for (int i = 0; i < waves; ++i) plan.u16(static_cast<uint16_t>(i + 1)).u16(0).u16(0);
  return Frame(16437, plan);
}

}  // namespace mftest
