// The settings file as text: `key = value` lines, `#` (or `;`) comment lines, `[section]`
// headers. Reading takes the keys it knows and names every line it cannot use; writing changes
// one key's line and leaves every other byte as it was, so comments, unknown keys and even
// damaged lines survive a rewrite.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings.h"

// The values of a file's text laid over `defaults`. Each line that cannot be used adds one
// message to `problems` ("line N: ..."), up to SettingsMaxNamedLines of them, then one message
// with how many more there were; its key keeps its value from `defaults`. Unknown keys and
// sections are not problems: a newer game may have written them.
GameSettings ParseSettings(std::string_view text, const GameSettings& defaults, std::vector<std::string>& problems);

// The text of `values` for each key the file knows, in file order.
struct SettingsKeyValue {
    std::string Section;   // "" for the keys before any section header
    std::string Key;
    std::string Value;     // "" when the value is the game's own start value (no line)
};
std::vector<SettingsKeyValue> SettingsKeyValues(const GameSettings& values);

// `text` with `key` of `section` set to `value`: the key's last line in its section is replaced,
// or a line is added at the end of the section (the section is added at the end of the text
// when missing). Everything else stays byte for byte.
std::string WithSetting(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

// What a new file starts with.
extern const char* const SettingsFileHeader;

// Longest line the reader takes; a longer one is named and skipped.
constexpr size_t SettingsMaxLine = 4096;
// Most bad lines named one by one.
constexpr size_t SettingsMaxNamedLines = 20;
