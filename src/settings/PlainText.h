// Text from outside (a settings file, the command line) checked before it is used or echoed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 character at `at` of `s`: 1 to 4 bytes, 0 when the bytes there are no
// well-formed UTF-8 (a cut sequence, an overlong form, a surrogate, above U+10FFFF).
size_t Utf8CharLength(std::string_view s, size_t at);

// `s` as one line a terminal shows as it stands: at most `maxChars` characters (then "..."),
// control characters and bytes that are not UTF-8 written as \n, \t, \r or \xNN.
std::string PrintableLine(std::string_view s, size_t maxChars);
