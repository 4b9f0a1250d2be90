/*
 * Loads a folder of language files into one Words object per language and looks up single texts in
 * them. Each file is parsed first, then its keys are compared with the base language's in both
 * directions. Faults are gathered along the way and thrown together at the end, so one run shows
 * them all and no partial list is returned.
 */
#include "Words.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "lang/LanguageFile.h"

namespace mk {

namespace fs = std::filesystem;

// Uses find because the map's own operator[] would insert an empty text and can't be called on a
// const map. The reference points into texts_, so it lives no longer than this object.
const std::string& Words::operator[](const std::string& key) const {
    auto found = texts_.find(key);
    if (found == texts_.end()) throw std::runtime_error("lang/" + code_ + ".txt: no text for '" + key + "'");
    return found->second;
}

std::vector<Words> ReadLanguages(const fs::path& dir) {
    std::vector<std::pair<std::string, LanguageFile>> files;
    std::vector<std::string> faults;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());   // the same order on every file system
    for (const fs::path& p : paths) {
        const std::string code = p.stem().string(), name = "lang/" + p.filename().string();
        if (!IsLanguageCode(code)) { faults.push_back(name + ": the file name is no language code"); continue; }
        std::ifstream in(p, std::ios::binary);
        std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LanguageFile file = ParseLanguageFile(contents, name);
        faults.insert(faults.end(), file.faults.begin(), file.faults.end());
        // The base language goes to the front whatever its place in the sort: third of three, it
        // ends up first and the other two keep their order. The key checks below rely on it being
        // at index 0.
        if (code == BaseLanguage) files.insert(files.begin(), {code, std::move(file)});
        else files.push_back({code, std::move(file)});
    }
    // The empty test must come first, as front() on an empty vector is undefined.
    if (files.empty() || files.front().first != BaseLanguage)
        faults.push_back("lang/" + std::string(BaseLanguage) + ".txt: missing; it holds the game's own texts");
    else
        for (size_t i = 1; i < files.size(); ++i) {
            for (const std::string& key : MissingKeys(files.front().second, files[i].second))
                faults.push_back("lang/" + files[i].first + ".txt: no text for '" + key + "'");
            for (const std::string& key : MissingKeys(files[i].second, files.front().second))
                faults.push_back("lang/" + files[i].first + ".txt: '" + key + "' is no key of lang/" + BaseLanguage + ".txt");
        }
    if (!faults.empty()) {
        std::string all = "the language files have faults:";
        for (const std::string& f : faults) all += "\n  " + f;
        throw std::runtime_error(all);
    }
    std::vector<Words> words;
    for (auto& [code, file] : files) words.emplace_back(code, std::move(file.texts));
    return words;
}

}  // namespace mk
