// The settings file: read, then one key set as the game sets it. Every problem is one line, and
// the edit gives the new value while the reader sees every other key as before. A binding may
// meet the same key on another line: then one of the two takes its default, and no key or button
// is ever bound twice.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

namespace {
// A good value other than its default for each setting of the table: the last choice, the
// largest number, a set's name, and for the bindings keys and buttons that never clash.
const char* const KeyValues[PlayActionCount] = {"A", "D", "F5", "Q", "N", "Tab", "Delete"};
const char* const ButtonValues[PlayActionCount] = {"x", "y", "lb", "rb", "none", "back", "start"};

std::string GoodValue(const Setting& s) {
    switch (s.Kind) {
        case SettingKind::Choice: return ChoicesOf(s).back().Name;
        case SettingKind::Number: return std::to_string(s.Max);
        case SettingKind::Text: return "My castles";
        case SettingKind::Key: return KeyValues[s.Action];
        case SettingKind::Button: return ButtonValues[s.Action];
    }
    return "";
}

bool IsBinding(const SettingsKeyValue& kv) { return kv.Key.starts_with("key_") || kv.Key.starts_with("button_"); }

template <typename T>
bool Doubled(const std::array<T, PlayActionCount>& slots, T none) {
    for (int i = 0; i < PlayActionCount; ++i)
        for (int j = i + 1; j < PlayActionCount; ++j)
            if (slots[i] == slots[j] && slots[i] != none) return true;
    return false;
}
// The languages a game installs, ru and en, as files of a folder of this run's own: the file's
// `language` takes the installed ones.
std::string languageFolder;
void RemoveLanguages() { std::filesystem::remove_all(languageFolder); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/brickfall-fuzz-settings-XXXXXX";
    if (!mkdtemp(folder)) return 0;
    languageFolder = folder;
    std::filesystem::create_directories(languageFolder + "/lang");
    for (const char* code : {"ru", "en"})
        std::ofstream(languageFolder + "/lang/" + code + ".txt") << "language.name = " << code << "\n";
    SetDataFolders({languageFolder});
    std::atexit(RemoveLanguages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> problems;
    const GameSettings before = ParseSettings(text, GameSettings{}, problems);
    for (const std::string& p : problems)
        if (p.find('\n') != std::string::npos || p.size() > 300) std::abort();

    const std::vector<SettingsKeyValue> keys = SettingsKeyValues(before);
    const size_t which = data[0] % keys.size();
    const std::string value = GoodValue(SettingsTable()[which]);
    const std::string edited = WithSetting(text, keys[which].Section, keys[which].Key, value);

    std::vector<std::string> ignored;
    const GameSettings read = ParseSettings(edited, GameSettings{}, ignored);
    if (Doubled(read.Bindings.Key, NoKey) || Doubled(read.Bindings.Button, NoButton)) std::abort();
    const std::vector<SettingsKeyValue> after = SettingsKeyValues(read);
    const std::vector<SettingsKeyValue> defaults = SettingsKeyValues(GameSettings{});
    const bool binding = IsBinding(keys[which]);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& expected = i == which ? value : keys[i].Value;
        if (after[i].Value == expected) continue;
        // The edited binding may lose to a line binding the same key and take its default; the
        // other bindings may trade places with it.
        if (binding && IsBinding(keys[i]) && (i != which || after[i].Value == defaults[i].Value)) continue;
        std::abort();
    }
    return 0;
}
