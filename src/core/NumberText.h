#pragma once
// Numbers in data files and compact list texts, parsed the same way on every
// device: the "C" number format (a point for decimals, no group separators),
// whatever the device's language. White space (tab, line breaks, vertical
// tab, form feed, space) around the number is allowed, and a leading "+" or
// "-" sign.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace numtext {

bool TryParseInt32(std::string_view text, int32_t& out);
bool TryParseInt64(std::string_view text, int64_t& out);
bool TryParseUInt8(std::string_view text, uint8_t& out);
// Decimal or exponent notation, "inf", "infinity" and "nan" in any case.
// A finite text beyond the float range fails; one too small gives 0.
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

// Throwing forms: std::invalid_argument naming the text.
int32_t Int32(std::string_view text);
float Float(std::string_view text);

std::string_view Trim(std::string_view text);

// The pieces of a list text between `sep`s, empty pieces kept: "" gives one
// empty piece, "a," gives "a" and "". The pieces point into `text`.
std::vector<std::string_view> Split(std::string_view text, char sep);

// Converts toward zero; NaN gives 0 and values beyond the range give the
// nearest limit, so a bad number never becomes undefined behaviour.
int32_t SaturateToInt32(double value);

// Server amounts can be anything: sums stop at the 32-bit limits instead of
// wrapping. AddNonNegative also stops at 0.
int32_t ClampToInt32(int64_t value);
int32_t SaturatingAdd(int32_t a, int64_t b);
int32_t AddNonNegative(int32_t a, int64_t b);
// 64-bit differences of server values (times, durations) that stop at the
// limits instead of overflowing.
int64_t SaturatingAdd64(int64_t a, int64_t b);
int64_t SaturatingSub64(int64_t a, int64_t b);

// A download size as the player reads it ("512Bytes", "3KB", "1.5M"), in the
// unit `unitOf` calls for; megabytes with one decimal, rounded half away
// from zero.
std::string SizeText(int64_t size, int64_t unitOf);
// Hexadecimal digits (no "0x"), white space allowed around them, at most 64
// bits. False for anything else, the empty text included.
bool ParseHex64(std::string_view text, uint64_t& out);

}  // namespace numtext
