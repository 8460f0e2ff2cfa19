// Server amounts added to the player's counters stop at the 32-bit limits
// (and at 0 where a count cannot be negative) instead of wrapping round.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/NumberText.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

struct Case {
  int32_t a;
  int64_t b;
  int32_t sum;       // SaturatingAdd
  int32_t counted;   // AddNonNegative
};

class Saturating : public testing::TestWithParam<Case> {};

TEST_P(Saturating, AddsWithinTheLimits) {
  const Case& c = GetParam();
  EXPECT_EQ(numtext::SaturatingAdd(c.a, c.b), c.sum);
  EXPECT_EQ(numtext::AddNonNegative(c.a, c.b), c.counted);
}

INSTANTIATE_TEST_SUITE_P(Cases, Saturating,
                         testing::Values(Case{5, 7, 12, 12}, Case{5, -7, -2, 0}, Case{kMax - 1, 5, kMax, kMax},
                                         Case{kMin + 1, -5, kMin, 0}, Case{0, kMax64, kMax, kMax},
                                         Case{0, kMin64, kMin, 0}, Case{-3, kMax64, kMax, kMax},
                                         Case{3, kMin64, kMin, 0}));

TEST(Saturating, ClampsSixtyFourBitValues) {
  EXPECT_EQ(numtext::ClampToInt32(int64_t{1} << 40), kMax);
  EXPECT_EQ(numtext::ClampToInt32(-(int64_t{1} << 40)), kMin);
  EXPECT_EQ(numtext::ClampToInt32(-42), -42);
}

}  // namespace
