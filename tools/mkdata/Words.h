// The words drawn into the pictures, in one language: the texts of data/lang/<code>.txt.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mk {

class Words {
public:
    Words(std::string code, std::map<std::string, std::string> texts) : code_(std::move(code)), texts_(std::move(texts)) {}
    const std::string& code() const { return code_; }
    // Every language has every key (ReadLanguages checks); a key missing here is a painter's typo.
    const std::string& operator[](const std::string& key) const;
    const std::map<std::string, std::string>& texts() const { return texts_; }

private:
    std::string code_;
    std::map<std::string, std::string> texts_;
};

// Every data/lang/*.txt, Russian first. Throws std::runtime_error naming every fault: a bad
// line, a file name that is no language code, a key one language has and another lacks.
std::vector<Words> ReadLanguages(const std::filesystem::path& dir);

}  // namespace mk
