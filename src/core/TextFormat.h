#pragma once
// Fills "{0}", "{1}", ... in a localised format text. "{{" and "}}" stand for
// single braces. A placeholder whose index has no argument, or that is not
// closed, is kept as written, so a wrong text never loses the rest.
#include <initializer_list>
#include <string>
#include <string_view>

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);
// A 32-bit float the way format texts show it: up to seven significant digits,
// no trailing zeros ("1.5", "2", "0.3333333").
std::string FloatToText(float value);
