/*
 * Checks reading single hex digits, writing bytes as hex text, and turning colours into such text
 * and back. The digit cases run through one parameterized test; the encoder and colour tests use
 * fixed bytes.
 */
#include "platform/hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/color.h"

namespace {

struct DigitCase {
  char c;
  // -1 means that the character is not a hex digit.
  int value;
};

class HexDigit : public ::testing::TestWithParam<DigitCase> {};

TEST_P(HexDigit, ReadsEitherCaseAndRejectsTheNeighbours) { EXPECT_EQ(eng::hex::Digit(GetParam().c), GetParam().value); }

// The edges of each digit range and the characters just outside them.
INSTANTIATE_TEST_SUITE_P(Edges, HexDigit,
                         ::testing::Values(DigitCase{'0', 0}, DigitCase{'9', 9}, DigitCase{'a', 10},
                                           DigitCase{'f', 15}, DigitCase{'A', 10}, DigitCase{'F', 15},
                                           DigitCase{'/', -1}, DigitCase{':', -1}, DigitCase{'`', -1},
                                           DigitCase{'g', -1}, DigitCase{'@', -1}, DigitCase{'G', -1},
                                           DigitCase{'\0', -1}, DigitCase{'\xff', -1}));

TEST(HexEncode, TwoDigitsPerByteHighNibbleFirst) {
  // 0x0f shows that the leading zero is kept, and 0xa5 that the high nibble comes first.
  const std::vector<uint8_t> bytes = {0x00, 0x0f, 0xa5, 0xff, 0x10};
  EXPECT_EQ(eng::hex::Encode(bytes), "000fa5ff10");
  EXPECT_EQ(eng::hex::Encode(bytes, true), "000FA5FF10");
  EXPECT_EQ(eng::hex::Encode({}), "");
}

TEST(HexEncode, ColourTextRoundTrips) {
  // 222 is 0xDE, 162 is 0xA2, 2 is 0x02 and 128 is 0x80, the alpha that only ToHex(true) appends.
  const eng::Color c = eng::Color::FromBytes(222, 162, 2, 128);
  EXPECT_EQ(c.ToHex(false), "DEA202");
  EXPECT_EQ(c.ToHex(true), "DEA20280");
  const auto back = eng::Color::FromHex("dea20280");
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->SameBytes(c));
  // One bad digit refuses the whole text.
  EXPECT_FALSE(eng::Color::FromHex("DEA20G").has_value());
}

}  // namespace
