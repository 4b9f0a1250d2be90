// Which folder the game runs from, built in place and installed, and where "Records" then goes.
#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/Files.h"
#include "shell/GameFolders.h"
#include "support/GameFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

// Sets or clears a variable for one test.
using ScopedEnv = ScopedEnvironment;

// A folder tree in the test's temporary folder: prefix/lib/brickfall for the program,
// prefix/share/brickfall for installed data, home/ for the user.
class GameFoldersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        root = fs::path(folder);
        program = root / "prefix" / "lib" / "brickfall";
        share = root / "prefix" / "share" / "brickfall";
        home = root / "home";
        fs::create_directories(program);
        fs::create_directories(share);
        fs::create_directories(home);
        Touch(share / "super.bmp");
    }
    fs::path root, program, share, home;
};

enum class Marker { None, Lower, Upper, Folder };
enum class Expect { InPlace, XdgFolder, HomeFolder };

struct FolderCase {
    const char* name;
    Marker marker;                       // what lies beside the program
    std::optional<std::string> xdg;      // XDG_DATA_HOME; "@" stands for the test's folder
    Expect expect;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class ChooseGameFoldersCase : public GameFoldersTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ChooseGameFoldersCase, PicksTheFolderByTheRule) {
    const FolderCase& c = GetParam();
    if (c.marker == Marker::Lower) Touch(program / "super.bmp");
    if (c.marker == Marker::Upper) Touch(program / "SUPER.BMP");
    if (c.marker == Marker::Folder) fs::create_directories(program / "super.bmp");
    std::optional<std::string> xdg = c.xdg;
    if (xdg && !xdg->empty() && (*xdg)[0] == '@') *xdg = (root / "xdg").string();
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
    ScopedEnv homeEnv("HOME", home.string());

    GameFolders chosen = ChooseGameFolders(program.string());

    switch (c.expect) {
        case Expect::InPlace:
            EXPECT_EQ(fs::path(chosen.current), program);
            EXPECT_TRUE(chosen.data.empty());
            return;
        case Expect::XdgFolder:
            EXPECT_EQ(fs::path(chosen.current), root / "xdg" / "brickfall");
            break;
        case Expect::HomeFolder:
            EXPECT_EQ(fs::path(chosen.current), home / ".local" / "share" / "brickfall");
            break;
    }
    ASSERT_EQ(chosen.data.size(), 1u);
    EXPECT_EQ(fs::path(chosen.data[0]), fs::canonical(share));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChooseGameFoldersCase,
    ::testing::Values(
        FolderCase{"BuiltInPlace", Marker::Lower, "@", Expect::InPlace},
        FolderCase{"BuiltInPlaceMarkerInCapitals", Marker::Upper, std::nullopt, Expect::InPlace},
        FolderCase{"InstalledWithXdgDataHome", Marker::None, "@", Expect::XdgFolder},
        FolderCase{"InstalledWithoutXdgDataHome", Marker::None, std::nullopt, Expect::HomeFolder},
        FolderCase{"InstalledWithEmptyXdgDataHome", Marker::None, "", Expect::HomeFolder},
        FolderCase{"InstalledWithRelativeXdgDataHome", Marker::None, "relative/data", Expect::HomeFolder},
        FolderCase{"AFolderNamedLikeTheMarkerIsNoData", Marker::Folder, "@", Expect::XdgFolder}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// An installed program finds the data of each usual layout from its own folder.
struct LayoutCase {
    const char* name;
    const char* programFolder;   // under the test's tree
    const char* dataFolder;      // under the test's tree; holds the data
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class InstalledLayoutCase : public GameFoldersTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(InstalledLayoutCase, FindsTheDataOfTheLayout) {
    const fs::path tree = root / "tree";
    const fs::path installed = tree / GetParam().programFolder;
    const fs::path data = tree / GetParam().dataFolder;
    fs::create_directories(installed);
    fs::create_directories(data);
    Touch(data / "kiros.bmp");
    ScopedEnv xdgEnv("XDG_DATA_HOME", (root / "xdg").string());

    GameFolders chosen = ChooseGameFolders(installed.string());

    EXPECT_EQ(fs::path(chosen.current), root / "xdg" / "brickfall");
    ASSERT_EQ(chosen.data.size(), 1u);
    EXPECT_EQ(fs::path(chosen.data[0]), fs::canonical(data));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, InstalledLayoutCase,
    ::testing::Values(LayoutCase{"LibBrickfallWithShareBrickfall", "lib/brickfall", "share/brickfall"},
                      LayoutCase{"LibBrickfallWithShareGames", "lib/brickfall", "share/games/brickfall"},
                      LayoutCase{"LibGamesWithShareGames", "lib/games/brickfall", "share/games/brickfall"},
                      LayoutCase{"GamesWithShareGames", "games", "share/games/brickfall"},
                      LayoutCase{"BinWithShareBrickfall", "bin", "share/brickfall"},
                      LayoutCase{"BinWithShareGames", "bin", "share/games/brickfall"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// With no data in any layout the game looks in the folder its install was configured with, so
// that the missing files are reported there.
TEST_F(GameFoldersTest, NoDataAnywhereNamesTheConfiguredFolder) {
    fs::remove_all(share);
    const fs::path installed = root / "tree" / "games";
    fs::create_directories(installed);
    ScopedEnv xdgEnv("XDG_DATA_HOME", (root / "xdg").string());

    GameFolders chosen = ChooseGameFolders(installed.string());

    ASSERT_EQ(chosen.data.size(), 1u);
    EXPECT_EQ(fs::path(chosen.data[0]), fs::weakly_canonical(installed / BRICKFALL_DATA_FROM_PROGRAM));
}

// Root may write anywhere, so the folders are chosen by an ordinary user: a child process that
// names them on its stderr, one a line (the folder run from, then the data folders).
TEST_F(GameFoldersTest, DataBesideAReadOnlyProgramIsReadFromThere) {
    Touch(program / "super.bmp");
    fs::permissions(program, fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    ScopedEnv xdgEnv("XDG_DATA_HOME", (root / "xdg").string());

    int status = -1;
    const std::string named = AsUnprivileged(
        [&] {
            const GameFolders chosen = ChooseGameFolders(program.string());
            std::fprintf(stderr, "%s\n", chosen.current.c_str());
            for (const std::string& data : chosen.data) std::fprintf(stderr, "%s\n", data.c_str());
            return 0;
        },
        status);
    fs::permissions(program, fs::perms::owner_write, fs::perm_options::add);

    ASSERT_NE(status, CouldNotDropPrivileges) << "could not become an unprivileged user";
    ASSERT_EQ(status, 0) << named;
    std::istringstream lines(named);
    std::string current, data, more;
    std::getline(lines, current);
    std::getline(lines, data);
    EXPECT_EQ(fs::path(current), root / "xdg" / "brickfall");
    EXPECT_EQ(fs::path(data), program);
    EXPECT_FALSE(std::getline(lines, more)) << "one data folder only, not also " << more;
}

TEST_F(GameFoldersTest, EnteringCreatesThePerUserFolderAndReadsDataFromTheInstalledOne) {
    Touch(share / "Kiros.bmp");
    const fs::path user = root / "xdg" / "brickfall";

    EXPECT_EQ(EnterGameFolder({user.string(), {share.string()}}), user.string());

    EXPECT_EQ(fs::current_path(), user);
    EXPECT_EQ(fs::path(ResolveFileName("kiros.bmp")), share / "Kiros.bmp");
    Touch(user / "KIROS.BMP");   // a file of the user's own folder comes first
    EXPECT_EQ(ResolveFileName("kiros.bmp"), "KIROS.BMP");
}

TEST_F(GameFoldersTest, AFolderThatCannotBeMadeIsReported) {
    Touch(root / "file");
    EXPECT_EQ(EnterGameFolder({(root / "file" / "brickfall").string(), {share.string()}}), "");
}

// A per-user folder that cannot be made, entered or written is reported with the folder and the
// reason; the game never falls back on whatever folder it was started from.
struct UnusableCase {
    const char* name;
    std::function<void(const fs::path& root)> arrange;   // makes root/xdg/brickfall unusable
};

class UnusableFolderTest : public GameFoldersTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFolderTest, IsReportedAndNotEntered) {
    const fs::path before = fs::current_path();
    GetParam().arrange(root);
    const fs::path user = root / "xdg" / "brickfall";
    std::string failure;
    EXPECT_EQ(EnterGameFolder({user.string(), {share.string()}}, &failure), "");
    EXPECT_NE(failure.find("cannot use the game folder " + user.string() + ": "), std::string::npos) << failure;
    EXPECT_EQ(fs::current_path(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableFolderTest,
    ::testing::Values(
        UnusableCase{"XdgDataHomeIsAFile", [](const fs::path& r) { Touch(r / "xdg"); }},
        UnusableCase{"BrickfallIsAFile",
                     [](const fs::path& r) {
                         fs::create_directories(r / "xdg");
                         Touch(r / "xdg" / "brickfall");
                     }},
        UnusableCase{"SymlinkLoop",
                     [](const fs::path& r) {
                         fs::create_directories(r / "xdg");
                         fs::create_symlink(r / "xdg" / "brickfall", r / "xdg" / "brickfall");
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Any one data file beside the program marks the data as there: a missing sprite sheet is that
// file's error, not a move to another folder.
TEST_F(GameFoldersTest, DataBesideWithoutTheSpriteSheetStaysInPlace) {
    Touch(program / "kiros.bmp");
    Touch(program / "level1");
    EXPECT_EQ(ChooseGameFolders(program.string()).current, program.string());
}

// The whole game, installed: its pictures come from the installed data, and the table it saves
// lands in the per-user folder, not beside the data.
TEST_F(GameFoldersTest, AnInstalledGameSavesRecordsInThePerUserFolder) {
    fs::remove_all(root / "prefix" / "share" / "brickfall");
    fs::create_directory_symlink(BRICKFALL_GAME_DIR, share);
    auto recordsInData = [] {
        int found = 0;
        for (const auto& entry : fs::directory_iterator(BRICKFALL_GAME_DIR))
            found += strcasecmp(entry.path().filename().c_str(), "records") == 0;
        return found;
    };
    const int recordsBefore = recordsInData();
    ScopedEnv xdgEnv("XDG_DATA_HOME", (root / "xdg").string());

    const std::string current = EnterGameFolder(ChooseGameFolders(program.string()));
    ShowGame();
    Form1->endscore();

    EXPECT_EQ(fs::path(current), root / "xdg" / "brickfall");
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(fs::exists(root / "xdg" / "brickfall" / "Records"));
    EXPECT_EQ(fs::file_size(root / "xdg" / "brickfall" / "Records"), 400u);
    EXPECT_EQ(recordsInData(), recordsBefore);
}

}  // namespace
