/*
 * Measures the well-formed UTF-8 character at a position and uses that to turn arbitrary bytes
 * into one printable line. PrintableLine steps through the text by the measured length; where that
 * is 0 it escapes a single byte and moves on, so it gets to the end on malformed input too.
 */
#include "settings/PlainText.h"

#include <cstdint>
#include <cstdio>

size_t Utf8CharLength(std::string_view s, size_t at) {
    const auto c = uint8_t(s[at]);
    if (c < 0x80) return 1;
    const size_t extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    // Has to come before the reads of s[at + 1] and beyond, which a cut sequence would take past
    // the end.
    if (extra == 0 || at + extra >= s.size()) return 0;
    const auto second = uint8_t(s[at + 1]);
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second > 0x8F))
        return 0;
    for (size_t k = 1; k <= extra; ++k)
        if ((uint8_t(s[at + k]) & 0xC0) != 0x80) return 0;
    return extra + 1;
}

namespace {

bool IsControl(uint8_t c) { return c < 0x20 || c == 0x7F; }

// U+0080 to U+009F: a terminal may take them for the start of an escape sequence too.
bool IsC1Control(std::string_view s, size_t at) { return uint8_t(s[at]) == 0xC2 && uint8_t(s[at + 1]) < 0xA0; }

std::string Escaped(uint8_t c) {
    switch (c) {
        case '\n': return "\\n";
        case '\t': return "\\t";
        case '\r': return "\\r";
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            return hex;
        }
    }
}

}  // namespace

std::string PrintableLine(std::string_view s, size_t maxChars) {
    std::string out;
    size_t chars = 0, at = 0;
    for (; at < s.size() && chars < maxChars; ++chars) {
        const size_t length = Utf8CharLength(s, at);
        // The limit counts characters read, not written: the bytes C2 85 count as one and come out
        // as "\xC2\x85".
        const bool plain = length == 1 ? !IsControl(uint8_t(s[at])) : length > 1 && !(length == 2 && IsC1Control(s, at));
        const size_t taken = length == 0 ? 1 : length;
        if (plain)
            out.append(s, at, taken);
        else
            for (size_t k = 0; k < taken; ++k) out += Escaped(uint8_t(s[at + k]));
        at += taken;
    }
    // Text of exactly maxChars characters gets no dots.
    if (at < s.size()) out += "...";
    return out;
}
