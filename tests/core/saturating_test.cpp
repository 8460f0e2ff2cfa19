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

// Differences and sums of server times and durations: every extreme the wire
// can carry stops at a limit instead of overflowing.
struct Wide {
  int64_t a;
  int64_t b;
  int64_t sum;   // SaturatingAdd64
  int64_t diff;  // SaturatingSub64
};

class Saturating64 : public testing::TestWithParam<Wide> {};

TEST_P(Saturating64, AddsAndSubtractsWithinTheLimits) {
  const Wide& c = GetParam();
  EXPECT_EQ(numtext::SaturatingAdd64(c.a, c.b), c.sum);
  EXPECT_EQ(numtext::SaturatingSub64(c.a, c.b), c.diff);
}

INSTANTIATE_TEST_SUITE_P(Cases, Saturating64,
                         testing::Values(Wide{1700000075, 1700000000, 3400000075, 75},  // normal
                                         Wide{0, 0, 0, 0}, Wide{-5, 7, 2, -12},           // zero, negative
                                         Wide{0, kMin64, kMin64, kMax64}, Wide{-1, kMin64, kMin64, kMax64},
                                         Wide{1700000000, kMin64, kMin64 + 1700000000, kMax64},
                                         Wide{kMin64, 1, kMin64 + 1, kMin64}, Wide{kMin64, kMin64, kMin64, 0},
                                         Wide{kMax64, 1, kMax64, kMax64 - 1}, Wide{kMax64, -1, kMax64 - 1, kMax64},
                                         Wide{-2, kMax64, kMax64 - 2, kMin64}, Wide{kMax64, kMax64, kMax64, 0}));

}  // namespace
