/*
 * Finds level sets, plays single levels of them in a fresh game and turns the results into lines
 * of text. A PlaySet keeps the source text of a set; PlayOnce compiles it into a temporary folder,
 * starts the game there, hands over to PlayLevel and tears everything down again. The report
 * functions work only on the LevelResults gathered in a LevelReport. A run changes the process's
 * working folder and the global Form1 and Application, so runs must follow one another, not
 * overlap.
 */
#include "autoplay/Playtest.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "display/Unit1.h"
#include "levels/LevelSet.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Journal.h"
#include "world/GameState.h"

namespace fs = std::filesystem;

namespace autoplay {
namespace {

constexpr const char* OwnSetFile = "brickfall.levels";   // the generator writes the own levels so
constexpr const char* SetsFolder = "sets";
constexpr size_t SetWidth = 22, TitleWidth = 36;

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compiling here checks the set and yields its name, author and titles; the levels themselves are
// dropped, and PrepareSet compiles the text again. On false, `error` holds the message and `set`
// may be partly filled.
bool ReadSet(const fs::path& path, bool own, PlaySet& set, std::string& error) {
    try {
        set.text = Slurp(path);
        const lv::LevelSet parsed = lv::CompileLevelSet(set.text, path.filename().string());
        set.name = own ? OwnSetName : parsed.name;
        set.author = parsed.author;
        set.titles = parsed.titles;
        set.file = path.string();
        set.own = own;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// A folder of our own for the run in the temporary folder ($TMPDIR, or /tmp): the game writes
// its records there, and a set's compiled files lie in it.
struct RunFolder {
    fs::path path;
    RunFolder() {
        std::error_code error;
        fs::path under = fs::temp_directory_path(error);
        if (error) under = "/tmp";
        std::string pattern = (under / "brickfall-playtest-XXXXXX").string();
        // mkdtemp writes the chosen name over the X letters in place, so afterwards the pattern is
        // the path of the new folder.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + pattern);
        path = pattern;
    }
    ~RunFolder() {
        // A failed removal is ignored, as a destructor must not throw.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // This also catches a file that did not open, since the stream stays in its failed state
    // through the write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Part seconds are dropped: 5430 frames are 90 s, shown as 1:30.
std::string Clock(int frames) {
    const int seconds = frames / FramesPerSecond;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

template <typename Field>
double Mean(const LevelReport& report, Field field) {
    double sum = 0;
    for (const LevelResult& r : report.runs) sum += r.*field;
    return report.runs.empty() ? 0 : sum / double(report.runs.size());
}

// `text` cut or padded to `width` letters (not bytes: titles may be Russian).
std::string Column(const std::string& text, size_t width) {
    std::string out;
    size_t letters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 the bytes after a letter's first look like 10xxxxxx. Only first bytes are
        // counted, and the cut falls only before one, so a two-byte Cyrillic letter is never
        // split.
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && letters == width) break;
        letters += starts;
        out += text[i];
    }
    return out + std::string(width - letters, ' ');
}

// One to five marks: the median time of the cleared runs against these bounds, one mark more
// when a run was not cleared or a life was lost on the way.
constexpr int MarkBounds[] = {90, 150, 210, 300};   // seconds
constexpr int MostMarks = 5;

}  // namespace

// Writes the list as `levels` and the levels as `level1`, `level2` and so on, and returns how many
// there are, which ShowNewGame needs for the wrap.
int PrepareSet(const PlaySet& set, const std::string& folder) {
    const lv::LevelSet compiled = lv::CompileLevelSet(set.text, set.file);
    const fs::path to(folder);
    WriteBytes(to / "levels", lv::EncodeLevelList(compiled.levels));
    for (size_t i = 0; i < compiled.levels.size(); ++i)
        WriteBytes(to / ("level" + std::to_string(i + 1)), lv::EncodeLevelFile(compiled.levels[i]));
    return int(compiled.levels.size());
}

// The old form and application go before the state is reset, and the new ones are made after it.
// On the first call both pointers may be null, which delete allows.
void ShowNewGame(int setLevels) {
    delete Form1;
    delete Application;
    ResetGameState();
    Application = new TApplication();
    Form1 = new TForm1();
    ColorDepth = 8;
    SoundOn = false;
    MusicOn = false;
    Application->MainForm = Form1;
    Form1->Show();
    // A set of 3 levels gives 4. This comes last, so neither the reset nor the form's start can
    // overwrite it; 0 leaves the game's own count.
    if (setLevels > 0) LevelCount = setLevels + 1;   // where the game wraps back to its first
}

void CloseGame() {
    if (IsRecording()) StopRecording();
    delete Form1;
    // Cleared pointers keep the deletes in the next ShowNewGame from freeing the same objects
    // twice.
    Form1 = nullptr;
    delete Application;
    Application = nullptr;
    SetLevelSetFolder("");
}

std::vector<PlaySet> ShippedSets(const std::string& dataFolder) {
    std::vector<PlaySet> sets;
    std::string error;
    PlaySet own;
    if (ReadSet(fs::path(dataFolder) / OwnSetFile, true, own, error)) sets.push_back(own);
    std::vector<fs::path> files;
    // With an error code given, a missing folder yields no entries instead of throwing.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::path(dataFolder) / SetsFolder, ignored))
        if (entry.path().extension() == lv::kSetFileSuffix) files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same list each time.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        PlaySet set;
        if (ReadSet(file, false, set, error)) sets.push_back(set);
        else std::fprintf(stderr, "playtest: a set skipped: %s\n", error.c_str());
    }
    return sets;
}

// An existing file wins over a shipped set of the same name. Otherwise the set's name matches in
// any case, but the file's stem only exactly. `set` stays untouched when nothing matches.
bool FindSet(const std::string& nameOrFile, const std::string& dataFolder, PlaySet& set, std::string& error) {
    std::error_code ignored;
    if (fs::is_regular_file(nameOrFile, ignored)) return ReadSet(nameOrFile, false, set, error);
    for (const PlaySet& shipped : ShippedSets(dataFolder)) {
        const std::string id = fs::path(shipped.file).stem().string();
        if (strcasecmp(shipped.name.c_str(), nameOrFile.c_str()) == 0 || id == nameOrFile) {
            set = shipped;
            return true;
        }
    }
    error = "no level set " + nameOrFile;
    return false;
}

LevelResult PlayOnce(const PlaySet& set, int level, const std::string& dataFolder, const RunOptions& options) {
    RunFolder folder;
    if (chdir(folder.path.c_str()) != 0) throw std::runtime_error("cannot enter " + folder.path.string());
    SetDataFolders({dataFolder});
    int levels = 0;
    if (!set.own) {
        levels = PrepareSet(set, folder.path.string());
        SetLevelSetFolder(folder.path.string());
    }
    // From before the game form shows, so the timers' first readings are in the journal too.
    if (!options.journal.empty() && !StartRecording(options.journal, set.name))
        throw std::runtime_error("cannot record " + options.journal);
    ShowNewGame(levels);
    LevelResult result;
    // The game is closed on both ways out, before `folder` is destroyed and its files go.
    try {
        result = PlayLevel(level, options);
    } catch (...) {
        CloseGame();
        throw;
    }
    CloseGame();
    // Leaves the run's folder before its destructor deletes it, so the process does not stay in a
    // folder that is gone. A failure is only reported, as the result already stands.
    if (chdir("/") != 0) std::perror("chdir");
    return result;
}

int LevelReport::Cleared() const {
    return int(std::count_if(runs.begin(), runs.end(), [](const LevelResult& r) { return r.cleared; }));
}

std::string RunLine(int run, const LevelResult& result) {
    return "run " + std::to_string(run) + ": cleared=" + std::to_string(int(result.cleared)) +
           " seconds=" + std::to_string(result.frames / FramesPerSecond) + " lives_lost=" +
           std::to_string(result.livesLost) + " bricks_left=" + std::to_string(result.bricks - result.bricksDestroyed);
}

// Runs not cleared are left out. With an even number the later of the two middle times is taken:
// of 1:00 and 1:30 it gives 1:30.
std::string MedianTime(const LevelReport& report) {
    std::vector<int> times;
    for (const LevelResult& r : report.runs)
        if (r.cleared) times.push_back(r.frames);
    if (times.empty()) return "-";
    std::sort(times.begin(), times.end());
    return Clock(times[times.size() / 2]);
}

// A median of 160 s reaches the bounds 90 and 150, so 3 marks, or 4 if any run failed or lost a
// life. With no cleared run there is no median, and the level gets the most marks.
int Difficulty(const LevelReport& report) {
    std::vector<int> times;
    bool hard = false;
    for (const LevelResult& r : report.runs) {
        if (r.cleared) times.push_back(r.frames);
        hard = hard || !r.cleared || r.livesLost > 0;
    }
    if (times.empty()) return MostMarks;
    std::sort(times.begin(), times.end());
    const int seconds = times[times.size() / 2] / FramesPerSecond;
    int marks = 1;
    for (int bound : MarkBounds) marks += seconds >= bound;
    return std::min(MostMarks, marks + int(hard));
}

// The widths must match those in ReportLine, where the percent sign fills the seventh place of the
// bricks column.
std::string ReportHeader() {
    char line[160];
    std::snprintf(line, sizeof line, "%s %5s  %s %7s %6s %6s %6s %7s  %s", Column("set", SetWidth).c_str(), "level",
                  Column("title", TitleWidth).c_str(), "cleared", "time", "lives", "balls", "bricks", "marks");
    return line;
}

std::string ReportLine(const LevelReport& report) {
    double bricks = 0, destroyed = 0;
    // Bricks are summed over the runs before dividing: 20 of 40 and 40 of 40 give 75%. A run that
    // never reached its level has 0 bricks and does not weigh on the share.
    for (const LevelResult& r : report.runs) bricks += r.bricks, destroyed += r.bricksDestroyed;
    char cleared[16], line[400];
    std::snprintf(cleared, sizeof cleared, "%d/%d", report.Cleared(), int(report.runs.size()));
    std::snprintf(line, sizeof line, "%s %5d  %s %7s %6s %6.1f %6.1f %6.0f%%  %s",
                  Column(report.set, SetWidth).c_str(), report.level, Column(report.title, TitleWidth).c_str(), cleared, MedianTime(report).c_str(),
                  Mean(report, &LevelResult::livesLost), Mean(report, &LevelResult::ballsLost),
                  bricks > 0 ? 100 * destroyed / bricks : 100.0, std::string(size_t(Difficulty(report)), '*').c_str());
    return line;
}

// A level cleared in some runs but not in others is in neither count.
std::string ReportSummary(const std::vector<LevelReport>& reports) {
    int always = 0, never = 0, frames = 0;
    for (const LevelReport& r : reports) {
        if (r.Cleared() == int(r.runs.size())) ++always;
        if (r.Cleared() == 0) ++never;
        for (const LevelResult& run : r.runs) frames += run.frames;
    }
    char line[200];
    std::snprintf(line, sizeof line, "%d levels: %d cleared in every run, %d never cleared; %s of game time played",
                  int(reports.size()), always, never, Clock(frames).c_str());
    return line;
}

}  // namespace autoplay
