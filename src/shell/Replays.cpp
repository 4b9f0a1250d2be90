/*
 * Records the games of a session to replay files, reads such files back and finds the one that
 * belongs to a row of the high-score table. StartKeepingGames opens the session's recording with a
 * header note and installs WatchTurn, which follows the screen mode, copies score and level, and
 * has a game's start and end marked in the journal. ReadReplayBytes rebuilds the header and the
 * claims from that note and those marks. The watch, its flags and the watcher's process id are
 * shared by these functions, so one game is followed at a time. Old files are pruned as a kept
 * game ends.
 */
#include "shell/Replays.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/Files.h"
#include "platform/Journal.h"
#include "platform/Platform.h"
#include "platform/WaveMix.h"
#include "input/HotZones.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "shell/LevelSets.h"
#include "world/GameState.h"

#ifndef BRICKFALL_VERSION
#define BRICKFALL_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* NoteTitle = "brickfall replay 1";
constexpr const char* StartMark = "game start";
constexpr const char* EndMark = "game end";
constexpr const char* RecordsName = "records";
constexpr const char* ProgramName = "brickfall";
constexpr const char* DataProbe = "1.wav";
constexpr int TableRows = 10;

// ---- the note: "key=value" lines, every byte below a space, '%' and DEL as %XX ----

std::string Escaped(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // A line break in a value would end its line in the note, so it becomes "%0A": 0x0A >> 4
        // is 0 and 0x0A & 15 is 10, the letter A. Escaping '%' itself, as "%25", keeps the way
        // back unambiguous. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
        if (c < 0x20 || c == '%' || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescaped(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        // A '%' near the end of the text gives -1 for the digit that is not there, so "%4" is
        // refused rather than read past its end.
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        *out += char(high * 16 + low);
        i += 2;
    }
    return true;
}

// The fields of "key=value" lines after a first line `title`; false when the title or a line is wrong.
bool Fields(const std::string& text, const std::string& title, std::map<std::string, std::string>* fields) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != title) return false;
    while (std::getline(in, line)) {
        // Only the first '=' splits the line, so a value may hold more of them. An empty line has
        // none and spoils the whole text; a repeated key keeps its last value.
        const size_t equals = line.find('=');
        std::string value;
        if (equals == std::string::npos || !Unescaped(line.substr(equals + 1), &value)) return false;
        (*fields)[line.substr(0, equals)] = value;
    }
    return true;
}

std::string Line(const std::string& key, const std::string& value) { return key + "=" + Escaped(value) + "\n"; }

// Accepts a whole decimal number and leaves *out alone otherwise. At most nine characters, the
// sign included, keep the value within an int (999999999 is the largest), so atoi cannot overflow.
// A lone "-" is refused.
bool Number(const std::map<std::string, std::string>& fields, const std::string& key, int* out) {
    auto it = fields.find(key);
    if (it == fields.end() || it->second.empty() || it->second.size() > 9) return false;
    for (size_t i = 0; i < it->second.size(); ++i)
        if ((it->second[i] < '0' || it->second[i] > '9') && !(i == 0 && it->second[i] == '-' && it->second.size() > 1))
            return false;
    *out = std::atoi(it->second.c_str());
    return true;
}

std::string Field(const std::map<std::string, std::string>& fields, const std::string& key) {
    auto it = fields.find(key);
    return it == fields.end() ? "" : it->second;
}

// ---- files ----

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The settings in force as the file would hold them.
std::string SettingsText(const GameSettings& settings) {
    std::string text;
    for (const SettingsKeyValue& kv : SettingsKeyValues(settings))
        if (!kv.Value.empty()) text = WithSetting(text, kv.Section, kv.Key, kv.Value);
    return text;
}

// Files the player or the program writes beside the data, left out of its digest.
bool PlayersFile(const fs::path& file) {
    const std::string name = file.filename().string();
    return strcasecmp(name.c_str(), RecordsName) == 0 || strcasecmp(name.c_str(), ProgramName) == 0 ||
           name.ends_with(".bak") || name.starts_with(".");
}

std::string Hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// ---- the replays folder ----

fs::path StateHome() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr && home[0] == '/' ? home : "/tmp") / ".local" / "state";
}

// The replays in `folder`, newest first (their names are the times they began).
std::vector<fs::path> ReplaysIn(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ReplayExtension && entry.is_regular_file(error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    return files;
}

// Ties a file to a table row by level set, score and name together. A game cut short or one with
// score 0 matches no row.
bool Claims(const ReplayFile& file, const std::string& levelSet, const TableRow& row) {
    return file.ended && file.score > 0 && file.header.levelSet == levelSet && file.score == row.score &&
           file.name == row.name;
}

std::string NewReplayPath(const std::string& folder) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The stamp is UTC with fixed-width fields, so sorting the names as text sorts them by time,
    // whatever the local time zone.
    const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    std::string path = (fs::path(folder) / stamp).string();
    std::error_code error;
    // A second game begun in the same millisecond gets "-1" behind the stamp, the next "-2", so a
    // name already in use is not chosen.
    for (int n = 1; fs::exists(path + ReplayExtension, error); ++n) path = (fs::path(folder) / stamp).string() + "-" + std::to_string(n);
    return path + ReplayExtension;
}

std::vector<TableRow> TableNow() {
    std::vector<TableRow> rows;
    for (int row = 1; row <= TableRows; ++row) rows.push_back(TableRow{HighTable[row].Name, HighTable[row].Score});
    return rows;
}

// ---- the watch ----

GameWatch watch;
bool inPlay = false;         // the watched game reached play
// Set only once play was reached, so a table shown before that does not end the game.
bool tableReached = false;
bool keeping = false;        // files are written (else a replay is watched)
bool copyFailedOnce = false;

// True while the menu is fading out towards a level. WatchTurn asks it only while no game is being
// followed, so a fade lasting several turns starts one game.
bool GameBegins() { return ScreenMode == ScreenMenu && FadeOutOn == 1 && NextScreen == NextLevel; }

void GameBegan() {
    watch = GameWatch{};
    watch.started = true;
    watch.startTurn = JournalTurn();
    inPlay = tableReached = false;
    if (!keeping) return;
    JournalMark(GameStartMark());
    std::error_code error;
    fs::create_directories(ReplayFolder(), error);
    if (!StartJournalCopy(NewReplayPath(ReplayFolder())) && !copyFailedOnce) {
        copyFailedOnce = true;
        std::fprintf(stderr, "brickfall: games cannot be kept in %s\n", ReplayFolder().c_str());
    }
}

void GameEnded() {
    watch.ended = true;
    // Taken from the table only when the entry row holds this game's score; otherwise the name
    // stays empty. The range test comes before HighTable is indexed.
    if (tableReached && watch.score > 0 && EntryRow >= 1 && EntryRow <= TableRows && HighTable[EntryRow].Score == watch.score)
        watch.name = HighTable[EntryRow].Name;
    if (!keeping) return;
    // The end mark has to be written while the copy is open, and pruning follows once the copy has
    // ended, since ReplaysIn will list this game's file too.
    JournalMark(GameEndMark(watch.score, watch.level, watch.name));
    EndJournalCopy();
    PruneReplays(ReplayFolder(), ChosenLevelSet(), TableNow());
}

// ---- watching a row's game: the program itself runs with --replay, in a window of its own ----

pid_t watcher = 0;

bool StillWatching() {
    int status = 0;
    // waitpid with WNOHANG gives 0 while the child runs. Once it has ended the call also collects
    // it, and the id is cleared so that it is not waited for again.
    if (watcher > 0 && waitpid(watcher, &status, WNOHANG) == 0) return true;
    watcher = 0;
    return false;
}

void WatchRow(int row) {
    // A replayed session never starts another; one replay at a time.
    if (IsReplaying() || StillWatching() || row < 1 || row > TableRows) return;
    const std::string path = ReplayOfRow(ReplayFolder(), ChosenLevelSet(), TableRow{HighTable[row].Name, HighTable[row].Score});
    if (path.empty()) return;
    const std::string option = "--replay=" + path;
    char* argv[] = {const_cast<char*>(ProgramName), const_cast<char*>(option.c_str()), nullptr};
    if (posix_spawn(&watcher, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) watcher = 0;
    // The replay plays the game's sound and music; ours would sound over it.
    if (watcher > 0) MuteAudioOutput(true);
}

void HearAgainWhenWatchingEnds() {
    if (watcher > 0 && !StillWatching()) MuteAudioOutput(false);
}

void WatchTurn() {
    HearAgainWhenWatchingEnds();
    if (watch.started && !watch.ended) {
        // Copied only during play or pause, so watch.score keeps the final score when Score later
        // goes back to 0 on the table screen.
        if (ScreenMode == ScreenPlay || ScreenMode == ScreenPause) {
            watch.score = Score;
            watch.level = LevelNo;
            // Keeps the menu, still showing as a game begins, from being taken for that game's
            // end.
            inPlay = true;
        }
        if (ScreenMode == ScreenTable && inPlay) tableReached = true;
        // The game is over once its name is in the table (or it earned no row), so its row can
        // be watched from the table at once; a game left with Escape ends on the menu.
        if ((tableReached && ScreenMode == ScreenTable && Score == 0) || (ScreenMode == ScreenMenu && inPlay)) GameEnded();
    }
    // Tested after the end, so a game that ends on the menu can be followed by a new one in the
    // same turn.
    if ((!watch.started || watch.ended) && GameBegins()) GameBegan();
}

ReplayHeader SessionHeader() {
    ReplayHeader h;
    h.version = BRICKFALL_VERSION;
    h.dataDigest = InstalledDataDigest();
    h.screenWidth = ScreenWidth();
    h.screenHeight = ScreenHeight();
    h.colors = DisplayColorCount();
    h.settings = SettingsText(RunSettings());
    h.noMusic = RunSettings().NoMusic;
    h.noSound = RunSettings().NoSound;
    h.levelSet = ChosenLevelSet();
    // The built-in levels have an empty path and leave the text empty. The text of a listed set is
    // stored whole, so the replay can write the set out again under the same id.
    for (const LevelSetEntry& set : AvailableLevelSets())
        if (set.id == h.levelSet && !set.path.empty()) h.levelSetText = ReadBytes(set.path);
    if (FileExists(RecordsName)) h.records = ReadBytes(ResolveFileName(RecordsName));
    return h;
}

}  // namespace

// ParseHeaderNote reads these keys back by name, so a key renamed here has to be renamed there
// too. The settings, the set's text and the table may hold line breaks and other control bytes,
// which Line escapes.
std::string HeaderNote(const ReplayHeader& h) {
    return std::string(NoteTitle) + "\n" + Line("version", h.version) + Line("data", h.dataDigest) +
           Line("screen", std::to_string(h.screenWidth) + "x" + std::to_string(h.screenHeight)) +
           Line("colors", std::to_string(h.colors)) + Line("settings", h.settings) +
           Line("no_music", h.noMusic ? "1" : "0") + Line("no_sound", h.noSound ? "1" : "0") +
           Line("level_set", h.levelSet) + Line("level_set_text", h.levelSetText) + Line("records", h.records);
}

bool ParseHeaderNote(const std::string& note, ReplayHeader* h) {
    std::map<std::string, std::string> f;
    if (!Fields(note, NoteTitle, &f)) return false;
    *h = ReplayHeader{};
    h->version = Field(f, "version");
    h->dataDigest = Field(f, "data");
    const std::string screen = Field(f, "screen");
    const size_t x = screen.find('x');
    // "800x600" splits at x = 3 into "800" and "600". Without an 'x' the height is empty, and
    // Number then refuses the header.
    std::map<std::string, std::string> size{{"w", screen.substr(0, x)}, {"h", x == std::string::npos ? "" : screen.substr(x + 1)}};
    if (h->version.empty() || h->dataDigest.empty() || !Number(size, "w", &h->screenWidth) ||
        !Number(size, "h", &h->screenHeight) || !Number(f, "colors", &h->colors))
        return false;
    h->settings = Field(f, "settings");
    h->noMusic = Field(f, "no_music") == "1";
    h->noSound = Field(f, "no_sound") == "1";
    h->levelSet = Field(f, "level_set");
    h->levelSetText = Field(f, "level_set_text");
    h->records = Field(f, "records");
    return true;
}

std::string GameStartMark() { return StartMark; }

std::string GameEndMark(int score, int level, const std::string& name) {
    return std::string(EndMark) + "\n" + Line("score", std::to_string(score)) + Line("level", std::to_string(level)) +
           Line("name", name);
}

bool ReadReplayBytes(const std::vector<uint8_t>& bytes, ReplayFile* out, std::string* why) {
    *out = ReplayFile{};
    auto fail = [why](const char* reason) {
        *why = reason;
        return false;
    };
    if (bytes.empty()) return fail("is empty");
    JournalSummary summary;
    const bool journal = InspectJournal(bytes, &summary);
    if (summary.corrupt) return fail("is damaged");
    if (!journal || !ParseHeaderNote(summary.note, &out->header)) return fail("is no Brickfall replay");
    // A recording that was killed stops short of the gzip stream's end; any other damage is
    // damage.
    if (summary.damaged && !summary.cut) return fail("is damaged");
    out->turns = summary.turns;
    bool started = false;
    // The first start mark gives the starting turn. Marks before it, and later ones that are no
    // end mark, are skipped; if several end marks follow, the last one's claims stand.
    for (const JournalMarkAt& mark : summary.marks) {
        if (mark.text == StartMark && !started) {
            started = true;
            out->startTurn = mark.turn;
            continue;
        }
        std::map<std::string, std::string> f;
        if (!started || !Fields(mark.text, EndMark, &f)) continue;
        out->ended = Number(f, "score", &out->score) && Number(f, "level", &out->level);
        out->name = Field(f, "name");
    }
    if (!started) return fail("holds no game");
    return true;
}

bool ReadReplayFile(const std::string& path, ReplayFile* out, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot be read";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadReplayBytes(bytes, out, why);
}

std::string ReplayRefusal(const ReplayFile& file) {
    // Recorded input leads to the same game only under the same rules and data, so both must match
    // exactly. A different version is reported before different data.
    if (file.header.version != BRICKFALL_VERSION)
        return "was recorded by Brickfall " + file.header.version + "; this is Brickfall " BRICKFALL_VERSION
               ", which cannot replay it exactly";
    if (file.header.dataDigest != InstalledDataDigest())
        return "was recorded with other data files than this game's; it cannot be replayed exactly";
    return "";
}

std::string DataDigest(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file(error) && !PlayersFile(it->path())) files.push_back(it->path());
    // Directory order is not fixed, and both checksums depend on order, so the files are sorted
    // first.
    std::sort(files.begin(), files.end());
    uLong names = crc32(0, nullptr, 0), contents = adler32(0, nullptr, 0);
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, folder, error).string();
        // The name is taken relative to the folder, so the same data installed elsewhere gives the
        // same digest. The closing null is counted in (size + 1) to keep a name apart from what
        // follows it.
        names = crc32(names, reinterpret_cast<const Bytef*>(name.c_str()), uInt(name.size() + 1));
        const std::string bytes = ReadBytes(file.string());
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
        names = crc32(names, reinterpret_cast<const Bytef*>(&crc), sizeof crc);
        contents = adler32(contents, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
    }
    return Hex(uint32_t(names)) + Hex(uint32_t(contents));
}

// The folder the file lookup finds the game's data in, by a file no language replaces.
std::string InstalledDataDigest() {
    // The digest reads the data files whole, so it is worked out once per folder and kept for the
    // run; files changed later are not noticed.
    static std::map<std::string, std::string> digests;
    std::error_code error;
    const std::string folder = fs::absolute(ResolveFileName(DataProbe), error).parent_path().string();
    auto it = digests.find(folder);
    if (it == digests.end()) it = digests.emplace(folder, DataDigest(folder)).first;
    return it->second;
}

std::string ReplayFolder() { return (StateHome() / "brickfall" / "replays").string(); }

void PruneReplays(const std::string& folder, const std::string& levelSet, const std::vector<TableRow>& rows, int keep) {
    const std::vector<fs::path> files = ReplaysIn(folder);
    // The list is newest first, so with keep = 3 and five files the first three stay and indexes 3
    // and 4 are examined. A negative keep counts as 0.
    for (size_t i = size_t(std::max(keep, 0)); i < files.size(); ++i) {
        ReplayFile file;
        std::string why;
        // A readable replay of another level set stays, because rows holds only this set's table.
        // An unreadable file claims no row and is removed.
        if (ReadReplayFile(files[i].string(), &file, &why) && file.header.levelSet != levelSet) continue;
        const bool inTable = std::any_of(rows.begin(), rows.end(), [&](const TableRow& row) { return Claims(file, levelSet, row); });
        std::error_code error;
        if (!inTable) fs::remove(files[i], error);
    }
}

std::string ReplayOfRow(const std::string& folder, const std::string& levelSet, const TableRow& row) {
    // With several files claiming the row, the newest is taken.
    for (const fs::path& path : ReplaysIn(folder)) {
        ReplayFile file;
        std::string why;
        if (ReadReplayFile(path.string(), &file, &why) && Claims(file, levelSet, row)) return path.string();
    }
    return "";
}

void StartKeepingGames() {
    watch = GameWatch{};
    // keeping is set before the watcher is installed, since GameBegan and GameEnded read it.
    keeping = StartSessionRecording(HeaderNote(SessionHeader()));
    if (keeping) SetJournalTurnWatcher(WatchTurn);
    SetTableRowClicked(WatchRow);
}

const GameWatch& WatchedGame() { return watch; }

void WatchReplayedGame() {
    watch = GameWatch{};
    // With keeping off, WatchTurn follows the replay for its result but writes no marks or files.
    keeping = false;
    SetJournalTurnWatcher(WatchTurn);
}
