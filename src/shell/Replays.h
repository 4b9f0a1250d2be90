// Every game kept as a replay. The program journals its whole session in memory from the moment
// its forms are made (platform/Journal.h); a game begun from the menu gets a file of its own in
// $XDG_STATE_HOME/brickfall/replays/ (~/.local/state/brickfall/replays/), a gzip journal that
// holds the session up to the game's end: what came before the game is replayed unseen, so the
// game starts from the very state it started from (the power-ups and the ball's flight a game
// carries over, the timers, the pictures). The file is written as the game goes, flushed once a
// second.
//
// The journal's note says what the session was played with: the program's version, a digest of
// the data files, the desktop, the settings in force, the level set (its text), the high-score
// table it started with. Its marks say where the game began ("game start") and how it ended
// ("game end score=S level=L name=N").
//
// The last KeptGames games are kept, and older ones while the table of their level set has a
// row with their name and score.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int KeptGames = 20;
constexpr const char* ReplayExtension = ".bfr";

// What a session was played with.
struct ReplayHeader {
    std::string version;
    std::string dataDigest;
    int screenWidth = 0, screenHeight = 0, colors = 0;
    std::string settings;       // the settings file's text of the settings in force
    bool noMusic = false, noSound = false;
    std::string levelSet;       // the chosen set's id
    std::string levelSetText;   // its file's text ("" for the game's own)
    std::string records;        // the bytes of the high-score table it started with ("" for none)
};

// A replay file as read, and what it claims.
struct ReplayFile {
    ReplayHeader header;
    uint64_t startTurn = 0;     // the game's first turn
    uint64_t turns = 0;         // every turn recorded
    bool ended = false;         // the game's end is in the file (else it was cut short)
    int score = 0, level = 0;   // the claims of an ended game
    std::string name;           // the name typed into the table
};

// The note and the marks, and their reading.
std::string HeaderNote(const ReplayHeader& header);
bool ParseHeaderNote(const std::string& note, ReplayHeader* header);
std::string GameStartMark();
std::string GameEndMark(int score, int level, const std::string& name);

// Reads a replay's bytes or file. False with `why` ("is empty", "is no Brickfall replay", "is
// damaged", "holds no game") when it cannot be replayed.
bool ReadReplayBytes(const std::vector<uint8_t>& bytes, ReplayFile* out, std::string* why);
bool ReadReplayFile(const std::string& path, ReplayFile* out, std::string* why);

// Why this program cannot replay `file` exactly ("" when it can): another version or other data.
std::string ReplayRefusal(const ReplayFile& file);

// A digest of the game's data files in `folder` (the program and the player's own files left
// out), and the one of the data the file lookup finds now.
std::string DataDigest(const std::string& folder);
std::string InstalledDataDigest();

// $XDG_STATE_HOME/brickfall/replays (by default ~/.local/state/brickfall/replays).
std::string ReplayFolder();

// One game's result as the tables keep it.
struct TableRow {
    std::string name;
    int score = 0;
};

// The kept-files rule over the replays in `folder`: every file but the newest `keep` is removed
// unless `rows` (the table of the level set `levelSet`) has a row with its name and score; files
// of other level sets are left alone.
void PruneReplays(const std::string& folder, const std::string& levelSet, const std::vector<TableRow>& rows,
                  int keep = KeptGames);

// The newest replay in `folder` of a game of `levelSet` that ended with `row`; "" when none.
std::string ReplayOfRow(const std::string& folder, const std::string& levelSet, const TableRow& row);

// The session's recording, started when the forms are made; from then on every game begun from
// the menu is kept. Does nothing while a journal is recorded or replayed for other ends
// (BRICKFALL_RECORD, BRICKFALL_REPLAY).
void StartKeepingGames();
// The game as it goes, turn by turn: where it began and how it ended. The program watches it to
// keep its replay; a replay watches it to check its claims.
struct GameWatch {
    bool started = false, ended = false;
    uint64_t startTurn = 0;
    int score = 0, level = 0;
    std::string name;
};
const GameWatch& WatchedGame();
// Watches the replayed game (no files written).
void WatchReplayedGame();
