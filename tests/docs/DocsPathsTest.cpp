// The README and docs/ send a reader to files by their paths: each path they name in backticks
// must be there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

const fs::path kSource = BRICKFALL_SOURCE_DIR;

std::vector<fs::path> Documents() {
    std::vector<fs::path> docs = {kSource / "README.md"};
    for (const auto& entry : fs::directory_iterator(kSource / "docs"))
        if (entry.path().extension() == ".md") docs.push_back(entry.path());
    return docs;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `src/...`, `tests/...` and the like, up to the first character no path of ours holds; a
// trailing ":line", "/" or ".", a wildcard and a placeholder in capitals are not part of a file.
std::vector<std::string> NamedPaths(const std::string& text) {
    static const std::regex path(
        R"(`((?:src|tests|data|docs|tools|bench|fuzz|packaging|debian|\.ci)/[A-Za-z0-9_./+-]*)[^`]*`)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator(); ++it) {
        std::string p = (*it)[1].str();
        while (!p.empty() && (p.back() == '/' || p.back() == '.')) p.pop_back();
        found.push_back(p);
    }
    return found;
}

TEST(Docs, EveryPathTheDocsNameInBackticksExists) {
    size_t named = 0;
    for (const fs::path& doc : Documents()) {
        for (const std::string& p : NamedPaths(Slurp(doc))) {
            ++named;
            // A pattern (`src/*/Foo.cpp`, `data/lang/<code>.txt`) names no one file.
            if (p.find('*') != std::string::npos) continue;
            EXPECT_TRUE(fs::exists(kSource / p)) << doc.filename() << " names " << p;
        }
    }
    EXPECT_GT(named, 20u) << "the docs name hardly any path: is the pattern right?";
}

TEST(Docs, ThePathPatternTakesWhatTheDocsWrite) {
    EXPECT_EQ(NamedPaths("see `src/settings/SettingsTable.cpp:12` and `docs/levels.md`."),
              (std::vector<std::string>{"src/settings/SettingsTable.cpp", "docs/levels.md"}));
    EXPECT_EQ(NamedPaths("`tests/e2e/` holds `bench/cost/run-cost.sh PROGRAM`"),
              (std::vector<std::string>{"tests/e2e", "bench/cost/run-cost.sh"}));
    EXPECT_EQ(NamedPaths("`make test` and `brickfall.ini`"), std::vector<std::string>{});
}

}  // namespace
