/*
 * Keeps the language in force as a code and its parsed texts, which the functions here share.
 * UseLanguage replaces both and points the file lookup at the language's folder; PlayerText then
 * answers from the texts and falls back on the caller's Russian. InstalledLanguages parses the
 * files afresh for their names and leaves the shared state alone.
 */
#include "lang/Language.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/Files.h"
#include "lang/LanguageFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* LanguageFolder = "lang/";
constexpr const char* NameKey = "language.name";
constexpr const char* BaseLanguageName = "Русский";

// Changes together with currentTexts, in UseLanguage alone, so the code and the texts always
// belong to the same language.
std::string currentLanguage = BaseLanguage;
LanguageFile currentTexts;

std::string FileOf(const std::string& code) { return std::string(LanguageFolder) + code + ".txt"; }

// The file through the lookup (the current directory, then the data folders); false when absent.
bool ReadLanguageFile(const std::string& code, std::string& contents) {
    const std::string path = ResolveFileName(FileOf(code));
    if (!FileExists(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The files a language has of its own: the pictures and the film with words in them. One that
// is missing is named once; the Russian one stands in.
constexpr const char* LanguageOwnFiles[] = {"kiros.bmp", "super.bmp", "best.bmp", "Avi1.avi"};

void NameMissingOwnFiles(const std::string& code) {
    // Lives as long as the program, so switching back and forth between languages does not repeat
    // a message.
    static std::set<std::string> named;
    for (const char* file : LanguageOwnFiles) {
        const std::string own = code + "/" + file;
        // Asks the lookup where the file would come from, so the language folder must be set
        // before this is called.
        if (IsLanguageFile(ResolveFileName(file)) || !named.insert(own).second) continue;
        std::fprintf(stderr, "brickfall: %s is missing; the Russian file is used instead\n", own.c_str());
    }
}
}  // namespace

bool UseLanguage(const std::string& code) {
    std::string contents;
    // Checked before a path is built from it, so a code with a slash or a dot never reaches the
    // file lookup.
    const bool valid = IsLanguageCode(code);
    if (!valid || !ReadLanguageFile(code, contents)) {
        currentLanguage = BaseLanguage;
        currentTexts = {};
        SetLanguageFolder("");
        // Russian needs no file: its texts are the game's own.
        if (code == BaseLanguage) return true;
        std::fprintf(stderr, "brickfall: no language file %s; the texts are Russian\n",
                     valid ? FileOf(code).c_str() : ("for \"" + code + "\"").c_str());
        // Goes only one level deep: for Russian the call either reads its file or returns true
        // just above. The result is still false, as the language asked for is not in force.
        UseLanguage(BaseLanguage);
        return false;
    }
    // The texts are replaced as a whole, so a key missing from the new file cannot keep the words
    // of the previous language.
    currentTexts = ParseLanguageFile(contents, FileOf(code));
    for (const std::string& fault : currentTexts.faults) std::fprintf(stderr, "brickfall: %s\n", fault.c_str());
    currentLanguage = code;
    SetLanguageFolder(code == BaseLanguage ? "" : code);
    if (code != BaseLanguage) NameMissingOwnFiles(code);
    return true;
}

// Refers to the shared string, which the next UseLanguage changes; copy it to keep the old code.
const std::string& CurrentLanguage() { return currentLanguage; }

// Returns a copy, so the text outlives a change of language. A line rejected as faulty counts as
// missing and gives the Russian words.
std::string PlayerText(const std::string& key, const char* russian) {
    auto found = currentTexts.texts.find(key);
    return found != currentTexts.texts.end() ? found->second : std::string(russian);
}

std::vector<LanguageEntry> InstalledLanguages() {
    const std::string base = ResolveFileName(FileOf(BaseLanguage));
    if (!FileExists(base)) return {{BaseLanguage, BaseLanguageName}};
    // Only the folder in which the Russian file was found is listed.
    const fs::path folder = fs::path(base).parent_path();
    std::vector<std::string> codes;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".txt" || !entry.is_regular_file(error)) continue;
        const std::string code = p.stem().string();
        if (code != BaseLanguage && IsLanguageCode(code)) codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    // Russian was left out of the loop and goes in after the sort, so it stays first: ru, de, en.
    codes.insert(codes.begin(), BaseLanguage);
    std::vector<LanguageEntry> languages;
    for (const std::string& code : codes) {
        std::ifstream in(folder / (code + ".txt"), std::ios::binary);
        std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LanguageFile file = ParseLanguageFile(contents, FileOf(code));
        auto name = file.texts.find(NameKey);
        // A file without its own name is listed by its code, such as "de"; Russian has a built-in
        // name instead.
        languages.push_back({code, name != file.texts.end() ? name->second
                                   : code == BaseLanguage ? std::string(BaseLanguageName) : code});
    }
    return languages;
}
