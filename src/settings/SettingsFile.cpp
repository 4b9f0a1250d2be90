#include "settings/SettingsFile.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <string>

#include "settings/PlainText.h"
#include "settings/SettingsTable.h"

const char* const SettingsFileHeader =
    "# Brickfall settings, kept between runs (see brickfall(6)).\n"
    "# One \"key = value\" a line; a line starting with # is a comment.\n";

namespace {

// ---- one line ----

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Control characters other than tab, or bytes that are not UTF-8: nothing a person wrote.
bool HasJunk(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t length = Utf8CharLength(s, i);
        if (length == 0) return true;
        const auto c = uint8_t(s[i]);
        if (length == 1 && ((c < 0x20 && c != '\t') || c == 0x7F)) return true;
        i += length;
    }
    return false;
}

// Calls `visit` with each line of a text, without its '\n' (and without a '\r' before it).
struct Line {
    size_t Begin;   // offset of the line in the text
    size_t End;     // offset just past its '\n' (or the end of the text)
    std::string_view Text;
};

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t newline = text.find('\n', begin);
        size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view body = text.substr(begin, (newline == std::string_view::npos ? text.size() : newline) - begin);
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        visit(Line{begin, end, body});
        begin = end;
    }
}

// What a line is, as far as its shape goes.
enum class LineKind { Blank, Comment, Section, KeyValue, BadSection, NoEquals, Junk, TooLong };

struct ParsedLine {
    LineKind Kind;
    std::string Section;   // Section: the lower-case name
    std::string Key;       // KeyValue: the lower-case key
    std::string_view Value;
};

ParsedLine ParseLine(std::string_view raw, bool first) {
    // A byte-order mark may open the file.
    if (first && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    if (raw.size() > SettingsMaxLine) return {LineKind::TooLong, {}, {}, {}};
    if (HasJunk(raw)) return {LineKind::Junk, {}, {}, {}};
    std::string_view s = Trim(raw);
    if (s.empty()) return {LineKind::Blank, {}, {}, {}};
    if (s.front() == '#' || s.front() == ';') return {LineKind::Comment, {}, {}, {}};
    if (s.front() == '[') {
        if (s.back() != ']' || s.size() < 3) return {LineKind::BadSection, {}, {}, {}};
        return {LineKind::Section, Lower(Trim(s.substr(1, s.size() - 2))), {}, {}};
    }
    size_t equals = s.find('=');
    if (equals == std::string_view::npos || Trim(s.substr(0, equals)).empty()) return {LineKind::NoEquals, {}, {}, {}};
    return {LineKind::KeyValue, {}, Lower(Trim(s.substr(0, equals))), Trim(s.substr(equals + 1))};
}

// ---- the keys ----

// A choice's name and a language's code are taken in any case.
std::string ValueAsGiven(const Setting& setting, std::string_view value) {
    return setting.Kind == SettingKind::Choice ? Lower(value) : std::string(value);
}

// A value short and plain enough to be quoted in a message.
std::string Quoted(std::string_view value) {
    constexpr size_t MaxQuoted = 40;
    if (value.size() > MaxQuoted) return "\"" + std::string(value.substr(0, MaxQuoted)) + "...\"";
    return "\"" + std::string(value) + "\"";
}

// The file's binding lines, by kind and action: their line numbers (0: not in the file).
struct BindingLines {
    int Key[PlayActionCount] = {};
    int Button[PlayActionCount] = {};
};

// One key bound to two actions: the later line loses and its action takes its default; again
// until no key is bound twice (the defaults never clash, so each round settles one line).
template <typename T>
void SettleClashes(std::array<T, PlayActionCount>& slots, const std::array<T, PlayActionCount>& defaults,
                   int (&lines)[PlayActionCount], const char* prefix, T none, std::string (*name)(T),
                   std::vector<std::string>& problems) {
    for (bool clash = true; clash;) {
        clash = false;
        for (int i = 0; i < PlayActionCount && !clash; ++i)
            for (int j = i + 1; j < PlayActionCount && !clash; ++j) {
                if (slots[i] != slots[j] || slots[i] == none) continue;
                const int loser = lines[j] >= lines[i] ? j : i, other = loser == i ? j : i;
                if (lines[loser] == 0) return;
                problems.push_back("line " + std::to_string(lines[loser]) + ": " + prefix +
                                   PlayActionName(PlayAction(loser)) + " " + Quoted(name(slots[loser])) +
                                   ": already bound to " + PlayActionName(PlayAction(other)) +
                                   "; the default is used");
                slots[loser] = defaults[loser];
                lines[loser] = 0;
                clash = true;
            }
    }
}

std::string KeyText(uint16_t key) { return KeyName(key); }
std::string ButtonText(int button) { return ButtonName(button); }

}  // namespace

GameSettings ParseSettings(std::string_view text, const GameSettings& defaults, std::vector<std::string>& problems) {
    GameSettings values = defaults;
    BindingLines bindingLines;
    std::string section;
    int number = 0;
    size_t unnamed = 0;
    // A file of nothing but bad lines is named in a few lines, not in millions.
    auto name = [&](const std::string& problem) {
        if (problems.size() < SettingsMaxNamedLines)
            problems.push_back("line " + std::to_string(number) + ": " + problem);
        else
            ++unnamed;
    };
    ForEachLine(text, [&](const Line& line) {
        ++number;
        ParsedLine p = ParseLine(line.Text, number == 1);
        switch (p.Kind) {
            case LineKind::Blank:
            case LineKind::Comment:
                break;
            case LineKind::Section:
                section = p.Section;
                break;
            case LineKind::BadSection:
                name("a section header needs its closing ]");
                break;
            case LineKind::NoEquals:
                name("not a \"key = value\" line");
                break;
            case LineKind::Junk:
                name("control characters or bytes that are not UTF-8");
                break;
            case LineKind::TooLong:
                name("longer than " + std::to_string(SettingsMaxLine) + " bytes");
                break;
            case LineKind::KeyValue: {
                const Setting* setting = FindSetting(section, p.Key);
                if (!setting) break;
                // A bad value leaves the key as it was before the line: its default, unless an
                // earlier line set it. Free text is taken only when a person could have typed it.
                const bool typed = setting->Kind != SettingKind::Text || !HasJunk(p.Value);
                if (typed && SetSettingText(*setting, ValueAsGiven(*setting, p.Value), values)) {
                    if (setting->Kind == SettingKind::Key) bindingLines.Key[setting->Action] = number;
                    if (setting->Kind == SettingKind::Button) bindingLines.Button[setting->Action] = number;
                } else {
                    name(p.Key + " " + Quoted(p.Value) + ": it takes " + ExpectedText(*setting) + "; the default is used");
                }
                break;
            }
        }
    });
    InputBindings& b = values.Bindings;
    SettleClashes(b.Key, defaults.Bindings.Key, bindingLines.Key, "key_", NoKey, KeyText, problems);
    SettleClashes(b.Button, defaults.Bindings.Button, bindingLines.Button, "button_", NoButton, ButtonText,
                  problems);
    if (unnamed > 0)
        problems.push_back(std::to_string(unnamed) + " more line" + (unnamed == 1 ? "" : "s") +
                           " that cannot be used, not named");
    return values;
}

std::vector<SettingsKeyValue> SettingsKeyValues(const GameSettings& values) {
    std::vector<SettingsKeyValue> out;
    for (const Setting& s : SettingsTable()) out.push_back({s.Section, s.Key, SettingText(s, values)});
    return out;
}

std::string WithSetting(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
    const std::string wantSection = Lower(section);
    const std::string wantKey = Lower(key);
    const std::string newLine = std::string(key) + " = " + std::string(value);

    std::string current;             // the section the walk is in
    bool inWanted = wantSection.empty();
    size_t replaceBegin = std::string::npos, replaceEnd = 0;
    bool replaceHadCr = false;
    size_t insertAt = std::string::npos;   // just past the wanted section's last key or header
    size_t firstHeader = std::string::npos;
    int number = 0;
    ForEachLine(text, [&](const Line& line) {
        ++number;
        ParsedLine p = ParseLine(line.Text, number == 1);
        if (p.Kind == LineKind::Section) {
            if (firstHeader == std::string::npos) firstHeader = line.Begin;
            current = p.Section;
            inWanted = current == wantSection;
            if (inWanted && insertAt == std::string::npos) insertAt = line.End;
            return;
        }
        if (!inWanted || p.Kind != LineKind::KeyValue) return;
        insertAt = line.End;
        if (p.Key == wantKey) {
            replaceBegin = line.Begin;
            replaceEnd = line.End;
            const bool hasNewline = text[line.End - 1] == '\n';
            replaceHadCr = line.Text.size() + (hasNewline ? 1 : 0) < line.End - line.Begin;
        }
    });

    std::string out(text);
    if (replaceBegin != std::string::npos) {
        const bool hadNewline = replaceEnd > replaceBegin && text[replaceEnd - 1] == '\n';
        std::string replacement = newLine + (replaceHadCr ? "\r" : "") + (hadNewline ? "\n" : "");
        // A byte-order mark opening the file stays.
        if (replaceBegin == 0 && text.starts_with("\xEF\xBB\xBF")) replacement = "\xEF\xBB\xBF" + replacement;
        out.replace(replaceBegin, replaceEnd - replaceBegin, replacement);
        return out;
    }
    if (insertAt == std::string::npos && wantSection.empty()) insertAt = firstHeader;
    // Nothing goes before a byte-order mark: the line after it would lose its meaning.
    const bool afterMark = insertAt == 0 && text.starts_with("\xEF\xBB\xBF");
    if (afterMark) insertAt = 3;
    if (insertAt != std::string::npos) {
        // The line before the insertion point may be the text's last, without its newline.
        std::string piece = newLine + "\n";
        if (insertAt > 0 && !afterMark && out[insertAt - 1] != '\n') piece = "\n" + piece;
        out.insert(insertAt, piece);
        return out;
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    if (!wantSection.empty()) out += (out.empty() ? "[" : "\n[") + wantSection + "]\n";
    out += newLine + "\n";
    return out;
}
