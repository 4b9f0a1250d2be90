// The settings file: read, then one key set as the game sets it. Every problem is one line, and
// the edit gives the new value while the reader sees every other key as before.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/SettingsFile.h"

namespace {
// A good value for each key, by its place in the file's key list.
const char* const GoodValues[] = {"600", "186000", "65536", "window", "1280", "960",
                                  "smooth", "off", "en", "My castles", "400", "0"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> problems;
    const GameSettings before = ParseSettings(text, GameSettings{}, problems);
    for (const std::string& p : problems)
        if (p.find('\n') != std::string::npos || p.size() > 300) std::abort();

    const std::vector<SettingsKeyValue> keys = SettingsKeyValues(before);
    const size_t which = data[0] % keys.size();
    const char* value = GoodValues[which % (sizeof GoodValues / sizeof GoodValues[0])];
    const std::string edited = WithSetting(text, keys[which].Section, keys[which].Key, value);

    std::vector<std::string> ignored;
    const std::vector<SettingsKeyValue> after = SettingsKeyValues(ParseSettings(edited, GameSettings{}, ignored));
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& expected = i == which ? std::string(value) : keys[i].Value;
        if (after[i].Value != expected) std::abort();
    }
    return 0;
}
