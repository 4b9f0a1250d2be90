// The language of everything the player reads: the intro's captions and message, the texts the
// game draws (the version line, the table's credit lines) and the pictures with words in them.
// The texts come from lang/<code>.txt in the game's data (see data/lang/README.md); the pictures
// of a language other than Russian lie in a folder named by its code, which the file lookup
// searches first.
#pragma once
#include <string>
#include <vector>

// Switches to `code` ("ru", "en" ...): reads lang/<code>.txt and sets the language folder for the
// files read from now on. Bad lines of the file are named on standard error and left out; a text
// the file lacks is the Russian one. A language without a file gives one line on standard error
// and Russian (false is returned then). Called by main at start, and by the intro's menu.
bool UseLanguage(const std::string& code);

// The language in force ("ru" until UseLanguage says otherwise).
const std::string& CurrentLanguage();

// The text for `key` in the language in force; `russian`, the game's own text, when the
// language has none (as before any UseLanguage, so the game's tests see the Russian texts).
std::string PlayerText(const std::string& key, const char* russian);
// A text named once with its Russian words, for the screens' tables of texts.
struct TextKey {
    const char* Key;
    const char* Russian;
};
inline std::string PlayerText(const TextKey& t) { return PlayerText(t.Key, t.Russian); }

// The languages that have a file, Russian first, each by its code and by its own name.
struct LanguageEntry {
    std::string code;
    std::string name;
};
std::vector<LanguageEntry> InstalledLanguages();
