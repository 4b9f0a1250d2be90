// The platform's folders call each other in one direction only, and only the folders that talk
// to SDL, FFmpeg and FluidSynth include their headers: read off the #include lines of the source
// tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

const fs::path kSource = fs::path(BRICKFALL_SOURCE_DIR) / "src";
const fs::path kPlatform = kSource / "platform";

// Each folder and the folders it may include (itself always). The top of src/platform/, start-up,
// may include them all.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"core", {}},
    {"forms", {"core"}},
    {"drawing", {"core", "forms"}},
    {"widgets", {"core", "forms", "drawing"}},
    {"audio", {"core", "forms", "drawing", "widgets"}},
    {"mapping", {"core", "forms", "drawing"}},
    {"window", {"core", "forms", "drawing", "widgets", "audio", "mapping"}},
    {"headless", {"core", "forms", "drawing", "widgets", "audio", "mapping"}},
};
constexpr const char* kTop = "";   // files directly in src/platform/ other than the faces

// The headers the game includes at the top of src/platform/, and the folder each belongs to.
const std::map<std::string, std::string> kFaces = {
    {"Types.h", "core"},       {"Charset.h", "core"},      {"Clock.h", "core"},
    {"Exceptions.h", "core"},  {"Files.h", "core"},        {"Journal.h", "core"},
    {"Application.h", "forms"}, {"Dialogs.h", "forms"},    {"Forms.h", "forms"},
    {"Timer.h", "forms"},      {"Canvas.h", "drawing"},    {"Display.h", "drawing"},
    {"Gdi.h", "drawing"},      {"Widgets.h", "widgets"},   {"MediaPlayer.h", "audio"},
    {"WaveMix.h", "audio"},    {"InputMapping.h", "mapping"}, {"Bindings.h", "mapping"},
    {"Presentation.h", "window"},
    {"Headless.h", "headless"}, {"Platform.h", kTop},          {"TextFiles.h", "core"},
};

// The folders of src/ above the platform and the folders each may include (itself always). The
// game's own folders know each other (they share TForm1); the program's shell sits on top of
// everything, and nothing reaches up into it.
const std::set<std::string> kGameFolders = {"world", "display", "gfx", "frame", "rules", "input", "scores", "sound"};
std::set<std::string> GameAnd(std::set<std::string> more) {
    more.insert(kGameFolders.begin(), kGameFolders.end());
    return more;
}
const std::map<std::string, std::set<std::string>> kSourceMayInclude = [] {
    std::map<std::string, std::set<std::string>> rules = {
        {"platform", {}},
        {"levels", {}},
        // The player's words for a level set's fault are said from the levels library's parts.
        {"lang", {"platform", "levels"}},
        {"settings", {"platform", "lang"}},
        {"editor", GameAnd({"platform", "lang", "levels"})},
        // The computer player reads the game's state and plays through the platform's input.
        {"autoplay", GameAnd({"platform", "lang", "levels"})},
        {"shell/screens", GameAnd({"platform", "lang", "levels", "settings"})},
        {"shell", GameAnd({"platform", "lang", "levels", "settings", "editor", "autoplay", "shell/screens"})},
    };
    for (const std::string& folder : kGameFolders) rules[folder] = GameAnd({"platform", "lang", "levels"});
    return rules;
}();

// Files of src/ that may include SDL's, FFmpeg's or X11's headers.
bool MayUseSdl(const fs::path& file) {
    const fs::path relative = fs::relative(file, kPlatform);
    const std::string folder = relative.begin()->string();
    if (folder == "window" || folder == "audio" || folder == "widgets") return true;
    const std::string name = file.filename().string();
    return folder == "drawing" &&
           (name.rfind("DeviceContext.", 0) == 0 || name.rfind("Fonts.", 0) == 0 || name.rfind("Gdi.", 0) == 0);
}

std::vector<fs::path> SourceFiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    return files;
}

struct Include {
    std::string target;   // as written between the quotes or brackets
    bool system = false;  // <...>
};

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line)) found.push_back({m[2].str(), m[1].str() == "<"});
    }
    return found;
}

// The folder of a file of src/platform/ (kTop for start-up, the face's folder for a face).
std::string FolderOf(const fs::path& file) {
    const fs::path relative = fs::relative(file, kPlatform);
    if (std::distance(relative.begin(), relative.end()) > 1) return relative.begin()->string();
    auto face = kFaces.find(relative.string());
    return face != kFaces.end() ? face->second : kTop;
}

// A quoted include of a platform file, resolved: "platform/x", or "x" beside the including file.
bool PlatformTarget(const fs::path& from, const Include& include, fs::path* target) {
    if (include.system) return false;
    fs::path candidate = from.parent_path() / include.target;
    if (!fs::exists(candidate)) candidate = kSource / include.target;
    if (!fs::exists(candidate)) return false;
    const std::string relative = fs::relative(fs::canonical(candidate), fs::canonical(kPlatform)).string();
    if (relative.rfind("..", 0) == 0) return false;
    *target = kPlatform / relative;
    return true;
}

bool Allowed(const std::string& from, const std::string& to) {
    if (from == to || std::string(from) == kTop) return true;
    if (std::string(to) == kTop) return false;
    auto rule = kMayInclude.find(from);
    return rule != kMayInclude.end() && rule->second.count(to) > 0;
}

// One node for a header and the file that defines it: folder/stem (a face counts as its
// folder's file of the same name). Two groups know each other by design and count as one: the
// application and the forms and timers that register with it, and a surface and the device
// context it lends.
std::string UnitOf(const fs::path& file) {
    const std::string unit = FolderOf(file) + "/" + file.stem().string();
    if (unit == "forms/Forms" || unit == "forms/Timer") return "forms/Application";
    if (unit == "drawing/DeviceContext") return "drawing/Display";
    return unit;
}
}  // namespace

TEST(PlatformLayout, EveryFolderIncludesOnlyTheFoldersBelowIt) {
    std::vector<std::string> wrong;
    for (const fs::path& file : SourceFiles(kPlatform)) {
        const std::string from = FolderOf(file);
        if (from != kTop) {
            EXPECT_TRUE(kMayInclude.count(from)) << file << " lies in a folder of no rule";
        }
        for (const Include& include : IncludesOf(file)) {
            fs::path target;
            if (!PlatformTarget(file, include, &target)) continue;
            const std::string to = FolderOf(target);
            if (!Allowed(from, to))
                wrong.push_back(fs::relative(file, kSource).string() + " (" + from + ") includes " + include.target + " (" +
                                (to.empty() ? "start-up" : to) + ")");
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(PlatformLayout, NoFileOfThePlatformReachesBackToItselfThroughItsIncludes) {
    std::map<std::string, std::set<std::string>> edges;
    for (const fs::path& file : SourceFiles(kPlatform))
        for (const Include& include : IncludesOf(file)) {
            fs::path target;
            if (PlatformTarget(file, include, &target) && UnitOf(target) != UnitOf(file))
                edges[UnitOf(file)].insert(UnitOf(target));
        }
    std::map<std::string, int> state;   // 1: on the path being walked, 2: done
    std::vector<std::string> path, circle;
    std::function<bool(const std::string&)> walk = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : edges[unit]) {
            if (state[next] == 1) {
                circle.assign(std::find(path.begin(), path.end(), next), path.end());
                circle.push_back(next);
                return true;
            }
            if (state[next] == 0 && walk(next)) return true;
        }
        path.pop_back();
        state[unit] = 2;
        return false;
    };
    for (const auto& [unit, targets] : edges) {
        if (state[unit] == 0 && walk(unit)) break;
    }
    EXPECT_EQ(circle, std::vector<std::string>{});
}

TEST(PlatformLayout, OnlyTheWindowAudioWidgetsAndTextAndBitmapDrawingSeeSdlOrFfmpeg) {
    static const std::regex library(R"(^(SDL|libav|libsw|X11/|fontconfig/|fluidsynth))");
    std::vector<std::string> wrong;
    for (const fs::path& file : SourceFiles(kSource)) {
        const bool inPlatform = fs::relative(file, kPlatform).string().rfind("..", 0) != 0;
        if (inPlatform && MayUseSdl(file)) continue;
        for (const Include& include : IncludesOf(file))
            if (include.system && std::regex_search(include.target, library))
                wrong.push_back(fs::relative(file, kSource).string() + " includes <" + include.target + ">");
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

// The rules above would pass over an empty or misread tree.
TEST(PlatformLayout, TheRulesSeeTheWholePlatform) {
    std::set<std::string> folders;
    size_t includes = 0;
    for (const fs::path& file : SourceFiles(kPlatform)) {
        folders.insert(FolderOf(file));
        includes += IncludesOf(file).size();
    }
    for (const auto& [folder, below] : kMayInclude) EXPECT_TRUE(folders.count(folder)) << folder;
    EXPECT_GT(includes, 100u);
}

// The folder of src/ a file or an include lies in: its first part, or "shell/screens".
std::string SourceFolderOf(const fs::path& relative) {
    auto part = relative.begin();
    const std::string first = part->string();
    if (first == "shell" && std::distance(relative.begin(), relative.end()) > 2 && (++part)->string() == "screens")
        return "shell/screens";
    return first;
}

TEST(SourceLayout, EveryFolderOfSrcIncludesOnlyTheFoldersBelowIt) {
    std::vector<std::string> wrong;
    std::set<std::string> seen;
    for (const fs::path& file : SourceFiles(kSource)) {
        const std::string from = SourceFolderOf(fs::relative(file, kSource));
        seen.insert(from);
        const auto rule = kSourceMayInclude.find(from);
        if (rule == kSourceMayInclude.end()) {
            ADD_FAILURE() << file << " lies in a folder of no rule";
            continue;
        }
        for (const Include& include : IncludesOf(file)) {
            if (include.system || !fs::exists(kSource / include.target)) continue;
            const std::string to = SourceFolderOf(fs::path(include.target));
            if (to != from && !rule->second.count(to))
                wrong.push_back(fs::relative(file, kSource).string() + " (" + from + ") includes " + include.target);
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
    for (const auto& [folder, below] : kSourceMayInclude) EXPECT_TRUE(seen.count(folder)) << folder;
}
