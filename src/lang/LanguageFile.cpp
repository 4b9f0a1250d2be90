/*
 * Turns the bytes of a language file into key and text pairs plus a list of faults, one line at a
 * time. Each line is trimmed, split at its first '=' and checked for a proper key and showable
 * text; the first check that fails records one fault and drops only that line. The functions keep
 * nothing between calls, and the code check and key comparison work on their arguments alone.
 */
#include "lang/LanguageFile.h"

namespace {

// Counted in bytes before trimming; a Cyrillic letter takes two in UTF-8, so about 2048 of them
// fit.
constexpr size_t LongestLine = 4096;   // a text is a caption or a line on screen, never more

// The carriage return counts as space, so files with Windows line ends parse like any other.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && IsSpace(s[from])) ++from;
    while (to > from && IsSpace(s[to - 1])) --to;
    return s.substr(from, to - from);
}

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool IsKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!IsKeyChar(c)) return false;
    return true;
}

// Well-formed UTF-8 without control characters (a tab excepted): what a caption can show.
bool IsShowableUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        unsigned long cp;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t') return false;
            if (c == 0x7f) return false;
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow and holds the top bits. For D1 8F one follows:
        // 0x11 shifted left by 6, with 0x0F added, is 0x44F, the letter "я".
        if ((c & 0xe0) == 0xc0) { extra = 1; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; cp = c & 0x07; }
        else return false;
        // i + extra is the index of the last byte of the character; it is tested before the loop
        // reads that far.
        if (i + size_t(extra) >= s.size()) return false;   // cut short
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        static const unsigned long smallest[4] = {0, 0x80, 0x800, 0x10000};
        // Refuses a character written in more bytes than it needs, surrogates and values past the
        // Unicode range. C0 AF decodes to 0x2F, below the 0x80 a two-byte form must reach.
        if (cp < smallest[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

}  // namespace

// "ru" and "pt_br" pass; "e", "EN", "engl" and "pt_" do not.
bool IsLanguageCode(const std::string& code) {
    size_t letters = 0;
    while (letters < code.size() && code[letters] >= 'a' && code[letters] <= 'z') ++letters;
    if (letters < 2 || letters > 3) return false;
    if (letters == code.size()) return true;
    if (code[letters] != '_' || letters + 1 == code.size()) return false;
    for (size_t i = letters + 1; i < code.size(); ++i)
        if (!((code[i] >= 'a' && code[i] <= 'z') || (code[i] >= '0' && code[i] <= '9'))) return false;
    return true;
}

LanguageFile ParseLanguageFile(const std::string& contents, const std::string& fileName) {
    LanguageFile out;
    size_t at = 0;
    int lineNumber = 0;
    // A byte-order mark is what some editors put first; it is no part of the first key.
    if (contents.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
    while (at < contents.size()) {
        size_t end = contents.find('\n', at);
        if (end == std::string::npos) end = contents.size();
        const std::string raw = contents.substr(at, end - at);
        // Steps over the newline; for a last line without one this lands past the end and stops
        // the loop.
        at = end + 1;
        // Counted before any line is skipped, so blank lines and comments keep the numbers in step
        // with an editor's.
        ++lineNumber;
        auto fault = [&](const std::string& what) {
            out.faults.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + what);
        };
        if (raw.size() > LongestLine) { fault("line too long"); continue; }
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' splits the line: "a = b=c" gives the key "a" and the text "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) { fault("no '=' in the line"); continue; }
        const std::string key = Trim(line.substr(0, eq));
        const std::string text = Trim(line.substr(eq + 1));
        if (!IsKey(key)) { fault("bad key '" + key + "' (lower-case letters, digits, '.', '_', '-')"); continue; }
        if (!IsShowableUtf8(text)) { fault("the text of '" + key + "' is not UTF-8 text"); continue; }
        if (text.empty()) { fault("the text of '" + key + "' is empty"); continue; }
        // emplace leaves an existing key alone, so the first of two texts stays and the second
        // becomes a fault.
        if (!out.texts.emplace(key, text).second) { fault("'" + key + "' given twice"); continue; }
    }
    return out;
}

// Looks one way only; swap the arguments to find the keys that b has and a lacks. The order is the
// map's, sorted by key.
std::vector<std::string> MissingKeys(const LanguageFile& a, const LanguageFile& b) {
    std::vector<std::string> missing;
    for (const auto& [key, text] : a.texts)
        if (!b.texts.count(key)) missing.push_back(key);
    return missing;
}
