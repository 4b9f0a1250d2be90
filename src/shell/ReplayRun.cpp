/*
 * Replays one recorded game as a whole program run. RunReplay reads and checks the file,
 * SetUpSession rebuilds the recorded surroundings in a temporary folder, and then the ordinary
 * forms and application loop run on the recorded input. The result goes to a window, to a video or
 * to Report, which compares the watched game with the file's claims. The order matters: names are
 * made absolute and the file is checked before the environment and current folder change, and the
 * temporary folder is removed last, as RunReplay returns.
 */
#include "shell/ReplayRun.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "display/Unit1.h"
#include "lang/Language.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Journal.h"
#include "platform/Platform.h"
#include "platform/window/ReplayVideo.h"
#include "platform/window/ReplayViewer.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "shell/GameFolders.h"
#include "shell/LevelSets.h"
#include "shell/ProgramForms.h"
#include "shell/Replays.h"
#include "world/GameState.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* RecordsName = "records";
constexpr size_t EmptyTableBytes = 400;   // ten rows of nothing: what no file gives

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    // A bare name such as "Records" has an empty parent; an error from that is dropped and the
    // file goes into the current folder.
    fs::create_directories(path.parent_path(), error);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own for the replayed session's files, gone when the run ends.
struct Scratch {
    fs::path root;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "brickfall-replay-XXXXXX").string();
        // mkdtemp fills in the X's in place and makes the folder; if it fails, root stays empty,
        // which RunReplay tests before going on.
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~Scratch() {
        std::error_code error;
        if (!root.empty()) fs::remove_all(root, error);
    }
};

// Everything the session began with, put in place before the forms are made.
bool SetUpSession(const ReplayHeader& h, const Scratch& scratch, std::string* failure) {
    // The real data folder is found before the variables below point into the scratch folder, so
    // the change cannot alter the search. With no separate data folder the current one serves.
    const GameFolders real = ChooseGameFolders(ExecutableFolder());
    const std::string data = real.data.empty() ? real.current : real.data.front();
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        setenv(variable, (scratch.root / variable).c_str(), 1);

    LoadSettings(SettingsFilePath());   // the scratch folder's: none, so the defaults
    std::vector<std::string> problems;
    RunSettings() = ParseSettings(h.settings, GameSettings{}, problems);
    // Set after the assignment above, which replaces the whole settings object and would undo
    // them.
    RunSettings().NoMusic = h.noMusic;
    RunSettings().NoSound = h.noSound;
    PlatformOptions options = RunSettings().Window;
    options.Headless = true;
    if (!PlatformInit(options)) {
        *failure = WindowFailure();
        return false;
    }
    SetHeadlessScreenSize(h.screenWidth, h.screenHeight);
    SetHeadlessColorCount(h.colors);
    if (EnterGameFolder(GameFolders{(scratch.root / "game").string(), {data}}, failure).empty()) return false;
    UseLanguage(RunSettings().Language);
    // The text must be on disk before ChooseLevelSet looks for the id; UserLevelSetFolder now lies
    // under the scratch folder's XDG_DATA_HOME.
    if (!h.levelSetText.empty()) WriteBytes(fs::path(UserLevelSetFolder()) / (h.levelSet + ".levels"), h.levelSetText);
    ChooseLevelSet(h.levelSet);
    // An empty table is written out as 400 zero bytes, 40 for each of the ten rows. Both writes
    // come after EnterGameFolder, since a relative name lands in whatever folder is current at
    // that time.
    const std::string table = h.records.empty() ? std::string(EmptyTableBytes, '\0') : h.records;
    WriteBytes("Records", table);
    WriteBytes(ResolveFileName(RecordsName), table);
    return true;
}

// The line over a watched game, in the player's language: whose game, its score and its level.
std::string Caption(const ReplayFile& file) {
    if (!file.ended) return PlayerText("replay.cut_short", "Повтор игры, прерванной на середине");
    const std::string who = file.name.empty() ? PlayerText("replay.unnamed", "игрок без имени") : file.name;
    return PlayerText("replay.caption", "Повтор") + ": " + who + ", " + PlayerText("replay.score", "очки") + " " +
           std::to_string(file.score) + ", " + PlayerText("replay.level", "уровень") + " " + std::to_string(file.level);
}

// What the replayed game came to, beside what the file claims.
int Report(const std::string& path, const ReplayFile& file) {
    const GameWatch& got = WatchedGame();
    const std::string& mismatch = ReplayMismatch();
    std::printf("%s: score %d, level %d\n", path.c_str(), got.score, got.level);
    // An unfinished recording has no score to check, so only a divergence during the replay makes
    // it fail.
    if (!file.ended) {
        std::printf("the game was cut short and claims nothing; replayed to where it stopped\n");
        return mismatch.empty() ? 0 : 1;
    }
    const bool matches = mismatch.empty() && got.ended && got.score == file.score && got.level == file.level &&
                         got.name == file.name;
    std::printf("it claims score %d, level %d: %s\n", file.score, file.level, matches ? "it matches" : "it does NOT match");
    if (!mismatch.empty()) std::printf("the replay went another way at %s\n", mismatch.c_str());
    return matches ? 0 : 1;
}
}  // namespace

int RunReplay(const std::string& named, ReplayAction action, const ReplayRequest& request) {
    // The session's files are set up in a folder of its own, which becomes the current one: the
    // replay's and the video's names are taken from here first.
    std::error_code error;
    const std::string path = fs::absolute(named, error).string();
    const std::string videoPath = request.videoPath.empty() ? "" : fs::absolute(request.videoPath, error).string();
    ReplayFile file;
    std::string why;
    // ReplayRefusal runs only when the file could be read, and its text replaces why; an empty
    // text means the replay is accepted. It runs here, while the lookup still finds the installed
    // data.
    if (!ReadReplayFile(path, &file, &why) || !(why = ReplayRefusal(file)).empty()) {
        std::fprintf(stderr, "brickfall: %s %s; it is not played\n", path.c_str(), why.c_str());
        return 1;
    }
    Scratch scratch;
    std::string failure;
    int status = 1;
    if (scratch.root.empty() || !SetUpSession(file.header, scratch, &failure)) {
        std::fprintf(stderr, "brickfall: cannot replay %s: %s\n", path.c_str(), failure.c_str());
    } else if (!StartReplay(path, true)) {
        std::fprintf(stderr, "brickfall: %s cannot be read\n", path.c_str());
    } else {
        const OfflineMixParts sound{!request.noSound, !request.noMusic};
        ReplayViewerOptions view{file.startTurn, Caption(file), RunSettings().Window.Display == DisplayChoice::FullScreen,
                                 sound};
        const ReplayVideoOptions video{videoPath, request.videoScale, file.startTurn, file.turns, sound};
        if (action == ReplayAction::Watch && !OpenReplayViewer(view, &failure)) {
            std::fprintf(stderr, "brickfall: cannot open a window: %s\n", failure.c_str());
        } else if (action == ReplayAction::Video && !OpenReplayVideo(video, &failure)) {
            std::fprintf(stderr, "brickfall: cannot make the video: %s\n", failure.c_str());
        } else {
            // Must come before the loop, as it installs the turn watcher that gathers the score,
            // level and name for Report.
            WatchReplayedGame();
            Application = new TApplication();
            MakeProgramForms();
            Application->Run();
            status = action == ReplayAction::Verify ? Report(path, file) : 0;
            // A video that cannot be finished turns the run into a failure though the replay
            // itself played through.
            if (action == ReplayAction::Video && !CloseReplayVideo(&failure)) {
                std::fprintf(stderr, "brickfall: %s\n", failure.c_str());
                status = 1;
            }
            CloseReplayViewer();
            DestroyProgramForms();
            delete Application;
            Application = nullptr;
        }
        SetJournalTurnWatcher(nullptr);
        StopReplay();
    }
    // Reached also when the set-up or the replay's start failed; scratch is destroyed after it, on
    // return.
    PlatformShutdown();
    return status;
}
