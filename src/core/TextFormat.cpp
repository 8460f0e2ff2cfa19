/*
 * Fills numbered placeholders in one left-to-right scan and turns floats into short text.
 */
#include "core/TextFormat.h"

#include <cstdio>
#include <vector>

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> list(args);
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}".
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out.push_back('}');
      ++i;
      continue;
    }
    if (c == '{') {
      const size_t close = format.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view inside = format.substr(i + 1, close - i - 1);
        // Anything after a comma or colon is ignored: "{0:F2}" inserts argument 0 unchanged.
        const size_t format = inside.find_first_of(",:");
        const std::string_view digits = inside.substr(0, format);
        size_t index = 0;
        // At most four digits count as an index, so a longer one stays as written.
        bool ok = !digits.empty() && digits.size() < 5;
        for (char d : digits) {
          if (d < '0' || d > '9') ok = false;
          index = index * 10 + static_cast<size_t>(d - '0');
        }
        if (ok && index < list.size()) {
          out += list[index];
          // Jumps past the placeholder; inserted text is not scanned, so braces in an argument
          // stay literal.
          i = close;
          continue;
        }
      }
    }
    out.push_back(c);
  }
  return out;
}

std::string FloatToText(float value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  std::string s = buf;
  // Large values get a capital exponent: 12345678 becomes "1.234568E+07".
  for (char& ch : s)
    if (ch == 'e') ch = 'E';
  return s;
}
