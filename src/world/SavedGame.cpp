/*
 * Turns the game in progress into a text of named lines closed by a check sum, and such a text
 * back into a game. SavedGameText writes straight from the globals; ReadSavedGame parses into a
 * SavedGame and leaves the globals alone; PutSavedGame then copies that into the globals. Writer
 * and reader go through the same lines in the same order and share NumberLines, so a change to one
 * side needs the same change on the other. Restoring has to come before ContinueGame, which reads
 * the level list up to the restored LevelNo.
 */
#include "world/SavedGame.h"

#include <zlib.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

std::string ContinueOffer;

namespace {

const char* const FirstLine = "brickfall saved game";
constexpr int Wide = 1000000;          // beyond any place or size a game reaches
constexpr int MostLevels = 10000;
constexpr double MostBallSpeed = 1000;
constexpr int MostPowerUp = 72;

// The whole numbers of the state, each a line "name value", in this order, within its bounds.
struct NumberLine {
    const char* Name;
    // Null where no int stands behind the line: Paused is a bool, so the writer prints it itself
    // and PutSavedGame skips the row.
    int* Value;
    // Both ends are allowed. The bounds are checked on reading only, so a rule change that lets a
    // value go further has to widen them here, or the game it saves will be refused.
    int Low, High;
};
// A row's position is also its index in SavedGame::Numbers, and its place in the file. Adding,
// removing or moving a row therefore changes the file format.
const std::vector<NumberLine>& NumberLines() {
    // Built once, on the first call; the rows hold addresses, so the writer still sees the current
    // values each time.
    static const std::vector<NumberLine> lines = {
        {"paused", nullptr, 0, 1},   // the game was paused when it was left (it comes back paused)
        {"next_screen", &NextScreen, NextMenu, NextBall},
        {"fade_out_on", &FadeOutOn, 0, 1},
        {"fade_out_step", &FadeOutStep, -2, 20},
        {"fade_in_on", &FadeInOn, 0, 1},
        {"fade_in_step", &FadeInStep, 0, 20},
        {"mouse_x", &MouseX, 0, 639},
        {"mouse_y", &MouseY, 0, 479},
        {"paddle_x", &PaddleX, -Wide, Wide},
        {"paddle_y", &PaddleY, -Wide, Wide},
        {"paddle_size", &PaddleSize, 0, 4},
        {"paddle_w", &PaddleW, 0, Wide},
        {"paddle_h", &PaddleH, 0, Wide},
        {"paddle_src_x", &PaddleSrcX, -Wide, Wide},
        {"paddle_src_y", &PaddleSrcY, -Wide, Wide},
        {"sticky_paddle", &StickyPaddle, 0, 1},
        {"gun", &GunOn, 0, 1},
        {"rapid_fire", &RapidFire, 0, 1},
        {"launch_pending", &LaunchPending, 0, 1},
        {"ball_src_x", &BallSrcX, -Wide, Wide},
        {"ball_src_y", &BallSrcY, -Wide, Wide},
        {"ball_w", &BallW, 0, Wide},
        {"ball_h", &BallH, 0, Wide},
        {"barrier_time", &BarrierTime, -1, MostPowerUp},
        {"ghost_ball_time", &GhostBallTime, -1, MostPowerUp},
        {"fire_ball_time", &FireBallTime, -1, MostPowerUp},
        {"catch_count", &CatchCount, 0, 5},
        {"catch_marks_x", &CatchMarksX, -Wide, Wide},
        {"score", &Score, INT_MIN, INT_MAX},
        {"lives", &Lives, 0, INT_MAX},
        {"level", &LevelNo, 1, MostLevels},
        {"levels", &LevelCount, 2, MostLevels + 1},
        {"bricks_left", &BricksLeft, INT_MIN, INT_MAX},
        {"music_track", &MidiTrack, 0, 22},
        {"sound_channel", &SoundChannel, 0, 64},
        {"channels", &ChannelCount, 1, 64},
    };
    return lines;
}

// ---- writing ----

std::string Real(double v) {
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // whatever the locale: 0.7 is written as "0.7" and loses nothing on the way back.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A text of one line: what cannot be in a line is left out.
std::string OneLine(const std::string& s) {
    std::string out;
    // A line feed inside a name would start an extra line, and the reader would then not find the
    // next name where it expects it.
    for (char c : s)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

void PutRecord(std::ostringstream& out, const char* name, const TSpriteRec& r) {
    out << name;
    // The seventeen values must stand in the same order as the field pointers in ReadRecord, since
    // the file does not name them.
    for (int32_t v : {r.W, r.H, r.Sheet, r.X, r.Y, r.FrameCol, r.FrameRow, r.FrameCols, r.FrameRows, r.SrcX, r.SrcY,
                      r.Kind, r.Bonus, r.Tick, r.Speed, r.ShowSrcY, r.AnimDelay})
        out << ' ' << v;
    out << '\n';
}

// N is the array's length, one more than the list's capacity, so the loop ends within the array
// whatever the count says.
template <int N>
void PutSprites(std::ostringstream& out, const char* list, const char* entry, const TSpriteRec (&records)[N], int count) {
    out << list << ' ' << count << '\n';
    for (int i = 1; i <= count && i < N; ++i) PutRecord(out, entry, records[i]);
}

// The length is given apart from the text so that the reader can sum only the part before the
// check line.
uint32_t CheckSum(const std::string& text, size_t length) {
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(length)));
}

std::string Hex(uint32_t v) {
    char buf[16];
    // Always eight lower-case digits, 0x1f as "0000001f", because the reader compares the sums as
    // text.
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// ---- reading ----

bool Whole(std::string_view text, long long low, long long high, long long& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    // The number must fill the whole text: "12x" stops at the x and is refused, as are an empty
    // text and a leading space or plus sign. A value outside the bounds is still left in out, so
    // callers must go by the result.
    return r.ec == std::errc() && r.ptr == end && out >= low && out <= high;
}

// The text's lines, read in order; each fault names its line.
class Lines {
public:
    explicit Lines(const std::string& text) {
        size_t at = 0;
        // A line feed ends a line and does not begin another: "a\nb\n" gives two lines, and "a\nb"
        // gives the same two but marks the text as unended.
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            if (end == std::string::npos) {
                unended_ = true;
                lines_.push_back(text.substr(at));
                break;
            }
            lines_.push_back(text.substr(at, end - at));
            at = end + 1;
        }
    }
    bool Unended() const { return unended_; }
    size_t Count() const { return lines_.size(); }
    size_t At() const { return next_; }

    // The next line, which must begin with `name` and a space: the rest of it.
    bool Take(const char* name, std::string& rest, std::string& error) {
        // The space belongs to the match. It keeps "level" from accepting the line "levels 14",
        // and it means that an empty value is still written with a space after its name.
        const std::string expected = std::string(name) + ' ';
        if (next_ >= lines_.size()) return Fail("ends before its line \"" + std::string(name) + "\"", error);
        const std::string& line = lines_[next_];
        if (line.compare(0, expected.size(), expected) != 0)
            return Fail("has no line \"" + std::string(name) + "\" where it should be", error);
        rest = line.substr(expected.size());
        ++next_;
        return true;
    }
    // The next line's whole numbers after its name: exactly `count` of them, each within bounds.
    bool Numbers(const char* name, size_t count, long long low, long long high, std::vector<long long>& out,
                 std::string& error) {
        std::string rest;
        if (!Take(name, rest, error)) return false;
        out.clear();
        std::string_view left = rest;
        while (!left.empty()) {
            // For "12 5" the first pass takes "12" and leaves "5"; the second finds no space,
            // takes the rest and ends the loop. Two spaces in a row give an empty piece, which
            // Whole refuses.
            const size_t space = left.find(' ');
            long long v = 0;
            if (!Whole(left.substr(0, space), low, high, v)) return Fail("has a number out of place", error);
            out.push_back(v);
            left = space == std::string_view::npos ? std::string_view() : left.substr(space + 1);
        }
        // Checked after the loop, so too few numbers and too many are refused alike, and callers
        // can index the result up to count without a further test.
        if (out.size() != count) return Fail("has the wrong count of numbers", error);
        return true;
    }
    bool Number(const char* name, long long low, long long high, long long& out, std::string& error) {
        std::vector<long long> one;
        if (!Numbers(name, 1, low, high, one, error)) return false;
        out = one[0];
        return true;
    }
    bool Fail(const std::string& what, std::string& error) const {
        error = "line " + std::to_string(next_ + 1) + " " + what;
        return false;
    }

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
    bool unended_ = false;
};

bool RealNumber(Lines& in, const char* name, double low, double high, double& out, std::string& error) {
    std::string rest;
    if (!in.Take(name, rest, error)) return false;
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    // from_chars also accepts "nan" and "inf". The finite test is needed because a NaN compares
    // false with both bounds and would slip through them.
    if (r.ec != std::errc() || r.ptr != rest.data() + rest.size() || !std::isfinite(out) || out < low || out > high)
        return in.Fail("has a number out of place", error);
    return true;
}

bool ReadRecord(Lines& in, const char* name, TSpriteRec& r, std::string& error) {
    std::vector<long long> v;
    if (!in.Numbers(name, 17, INT32_MIN, INT32_MAX, v, error)) return false;
    // Same order as PutRecord. Numbers has made sure that there are exactly 17 values, so the loop
    // below stays inside this array.
    int32_t* fields[] = {&r.W, &r.H, &r.Sheet, &r.X, &r.Y, &r.FrameCol, &r.FrameRow, &r.FrameCols, &r.FrameRows,
                         &r.SrcX, &r.SrcY, &r.Kind, &r.Bonus, &r.Tick, &r.Speed, &r.ShowSrcY, &r.AnimDelay};
    for (size_t i = 0; i < v.size(); ++i) *fields[i] = int32_t(v[i]);
    return true;
}

// "name count" and then count entries, each read by `entry`.
bool ReadList(Lines& in, const char* name, int capacity, const std::function<bool()>& entry, std::string& error) {
    long long count = 0;
    // The count is held to the capacity before any entry is read, so a huge number is refused at
    // once instead of being worked through.
    if (!in.Number(name, 0, capacity, count, error)) return false;
    for (long long i = 0; i < count; ++i)
        if (!entry()) return false;
    return true;
}

template <int N>
bool ReadSprites(Lines& in, const char* list, const char* entry, std::vector<TSpriteRec>& out, std::string& error) {
    out.clear();
    // The lists leave slot 0 unused, so N - 1 is the most that fits: 201 slots for bricks allow
    // 200. N has to be named by the caller, as no argument carries it.
    return ReadList(in, list, N - 1, [&] {
        out.push_back(TSpriteRec{});
        return ReadRecord(in, entry, out.back(), error);
    }, error);
}

bool ReadBall(Lines& in, TBallRec& b, std::string& error) {
    std::string rest;
    if (!in.Take("ball", rest, error)) return false;
    // Numbers cannot read this line, because the speed is a real among whole numbers. The fields
    // are split as text first; a missing one stays empty and then fails its conversion.
    std::istringstream fields(rest);
    std::string x, y, dx, dy, speed, held, more;
    fields >> x >> y >> dx >> dy >> speed >> held;
    long long v[5] = {};
    const std::string* whole[5] = {&x, &y, &dx, &dy, &held};
    // The last of the five is Held, which may only be 0 or 1; the others may be any 32-bit value.
    for (int i = 0; i < 5; ++i)
        if (!Whole(*whole[i], i == 4 ? 0 : INT32_MIN, i == 4 ? 1 : INT32_MAX, v[i]))
            return in.Fail("has a number out of place", error);
    const auto r = std::from_chars(speed.data(), speed.data() + speed.size(), b.Speed);
    // The size of the speed is bounded, not its sign, so a negative one is accepted. Reading into
    // more succeeds only if a seventh field follows, which makes the line invalid.
    if (r.ec != std::errc() || r.ptr != speed.data() + speed.size() || !std::isfinite(b.Speed) ||
        std::fabs(b.Speed) > MostBallSpeed || (fields >> more))
        return in.Fail("has a number out of place", error);
    b.X = int32_t(v[0]);
    b.Y = int32_t(v[1]);
    b.DX = int32_t(v[2]);
    b.DY = int32_t(v[3]);
    b.Held = int32_t(v[4]);
    return true;
}

bool Text(Lines& in, const char* name, bool mayBeEmpty, std::string& out, std::string& error) {
    if (!in.Take(name, out, error)) return false;
    // Only the music may be empty; ContinueGame then starts none.
    if (!mayBeEmpty && out.empty()) return in.Fail("is empty", error);
    // As unsigned char, the bytes of non-ASCII letters are 128 or more and pass; as a signed char
    // they could be negative and count as control characters.
    for (unsigned char c : out)
        if (c < ' ') return in.Fail("holds a control character", error);
    return true;
}

// Follows the line order of SavedGameText and stops at the first fault. The game is filled along
// the way, so after a failure it holds a mixture and must not be used.
bool ReadBody(Lines& in, SavedGame& game, std::string& error) {
    std::string name;
    if (!Text(in, "difficulty", false, name, error)) return false;
    if (!DifficultyFromName(name.c_str(), &game.Level)) return in.Fail("names no difficulty", error);
    if (!Text(in, "level_set", false, game.LevelSet, error) || !Text(in, "music", true, game.Music, error) ||
        !Text(in, "picture", false, game.Picture, error))
        return false;
    long long random = 0;
    if (!in.Number("random", 0, UINT32_MAX, random, error)) return false;
    // The bound above already keeps the value within 32 bits, so the cast loses nothing.
    game.Random = uint32_t(random);
    if (!RealNumber(in, "speed_step", 0, 1, game.Step, error)) return false;
    game.Numbers.clear();
    // Every row is stored, even the one without an address, so that Numbers keeps the same indexes
    // as NumberLines.
    for (const NumberLine& line : NumberLines()) {
        long long v = 0;
        if (!in.Number(line.Name, line.Low, line.High, v, error)) return false;
        game.Numbers.push_back(int(v));
    }
    game.BallList.clear();
    game.ShotList.clear();
    if (!ReadList(in, "balls", BallCapacity, [&] {
            game.BallList.push_back(TBallRec{});
            return ReadBall(in, game.BallList.back(), error);
        }, error))
        return false;
    if (!ReadList(in, "shots", ShotCapacity, [&] {
            std::vector<long long> v;
            if (!in.Numbers("shot", 2, INT32_MIN, INT32_MAX, v, error)) return false;
            // A shot is saved with its place only; the other fields come back as zero.
            game.ShotList.push_back(TBallRec{int32_t(v[0]), int32_t(v[1]), 0, 0, 0, 0});
            return true;
        }, error))
        return false;
    return ReadSprites<BrickCapacity + 1>(in, "bricks", "brick", game.BrickList, error) &&
           ReadSprites<ExplosionCapacity + 1>(in, "explosions", "explosion", game.ExplosionList, error) &&
           ReadSprites<DropCapacity + 1>(in, "drops", "drop", game.DropList, error);
}

template <typename T, int N>
void PutList(T (&list)[N], int& count, const std::vector<T>& saved) {
    // Counting from 0 lets AppendEntry fill the slots from 1 on, so saved[0] lands in list[1].
    // Entries beyond the capacity are dropped, and old ones above the new count stay in the array
    // but no longer count as live.
    count = 0;
    for (const T& entry : saved)
        if (T* slot = AppendEntry(list, count)) *slot = entry;
}

}  // namespace

int SavedGame::Number(const char* name) const {
    const std::vector<NumberLine>& lines = NumberLines();
    // The second test covers a SavedGame that has not been filled, whose Numbers may be shorter
    // than the table.
    for (size_t i = 0; i < lines.size() && i < Numbers.size(); ++i)
        if (std::string_view(lines[i].Name) == name) return Numbers[i];
    // An unknown name gives 0 as well, so a caller cannot tell it from a stored 0.
    return 0;
}

std::string SavedGameText(const std::string& levelSet, const std::string& music) {
    std::ostringstream out;
    out << FirstLine << ' ' << SavedGameVersion << '\n';
    out << "difficulty " << RulesOf(GameDifficulty).Name << '\n';
    out << "level_set " << OneLine(levelSet) << '\n';
    out << "music " << OneLine(music) << '\n';
    out << "picture " << OneLine(PictureName) << '\n';
    out << "random " << RandomState() << '\n';
    out << "speed_step " << Real(SpeedStep) << '\n';
    for (const NumberLine& line : NumberLines())
        out << line.Name << ' ' << (line.Value ? *line.Value : int(Paused)) << '\n';
    out << "balls " << BallCount << '\n';
    for (int i = 1; i <= BallCount && i <= BallCapacity; ++i) {
        const TBallRec& b = Balls[i];
        out << "ball " << b.X << ' ' << b.Y << ' ' << b.DX << ' ' << b.DY << ' ' << Real(b.Speed) << ' ' << b.Held << '\n';
    }
    out << "shots " << ShotCount << '\n';
    for (int i = 1; i <= ShotCount && i <= ShotCapacity; ++i) out << "shot " << Shots[i].X << ' ' << Shots[i].Y << '\n';
    PutSprites(out, "bricks", "brick", Bricks, BrickCount);
    PutSprites(out, "explosions", "explosion", Explosions, ExplosionCount);
    PutSprites(out, "drops", "drop", Drops, DropCount);
    std::string text = out.str();
    // The sum covers everything up to and including the line feed before "check", and the reader
    // has to take exactly the same bytes.
    return text + "check " + Hex(CheckSum(text, text.size())) + '\n';
}

bool ReadSavedGame(const std::string& text, SavedGame& game, std::string& error) {
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    // Tested before the text is split, since Lines copies all of it.
    if (text.size() > SavedGameMaxBytes) {
        error = "the file is too large for a saved game";
        return false;
    }
    Lines in(text);
    std::string version;
    if (!in.Take(FirstLine, version, error)) {
        // Replaces the message from Take: a file of another kind deserves a plainer answer than a
        // missing line.
        error = "the file is not a saved game of Brickfall";
        return false;
    }
    long long v = 0;
    if (!Whole(version, 1, INT_MAX, v)) return in.Fail("has no version number", error);
    // Decided before the body is read, because a newer format may have other lines. A lower
    // version goes through the same ReadBody as the current one.
    if (v > SavedGameVersion) {
        error = "the file was saved by a newer Brickfall (version " + version + "; this one reads " +
                std::to_string(SavedGameVersion) + ")";
        return false;
    }
    game.Version = int(v);
    if (!ReadBody(in, game, error)) return false;
    // The check line ends the file: the sum of every byte before it.
    const size_t checked = text.rfind("\ncheck ");
    std::string sum;
    // A text cut inside its last number can still parse, "12" becoming "1", so the missing final
    // line feed is tested before the check line is looked for.
    if (in.Unended() || !in.Take("check", sum, error)) {
        if (in.Unended()) error = "the file is cut short";
        return false;
    }
    if (in.At() != in.Count()) return in.Fail("goes on after its check sum", error);
    // The check line is known to be the last by now, so the search from the end has found it.
    // checked is the place of the line feed before it, and checked + 1 bytes include that line
    // feed, as in SavedGameText.
    if (checked == std::string::npos || sum != Hex(CheckSum(text, checked + 1))) {
        error = "the file does not match its check sum";
        return false;
    }
    return true;
}

// Tests nothing itself, so it is meant for a game that ReadSavedGame has accepted. Volumes, the
// high-score table and the open files are not touched.
void PutSavedGame(const SavedGame& game) {
    // ChosenDifficulty keeps the player's setting, so the next new game does not take over the
    // difficulty of this one.
    GameDifficulty = game.Level;
    SetRandomState(game.Random);
    SpeedStep = game.Step;
    PictureName = game.Picture;
    const std::vector<NumberLine>& lines = NumberLines();
    for (size_t i = 0; i < lines.size() && i < game.Numbers.size(); ++i)
        if (lines[i].Value) *lines[i].Value = game.Numbers[i];
    // The live counts come from the entries put back; only BricksLeft is a number line of its own,
    // as it may differ from the number of bricks in the list.
    PutList(Balls, BallCount, game.BallList);
    PutList(Shots, ShotCount, game.ShotList);
    PutList(Bricks, BrickCount, game.BrickList);
    PutList(Explosions, ExplosionCount, game.ExplosionList);
    PutList(Drops, DropCount, game.DropList);
    // It comes back paused, as the pause key leaves a game: the player starts it.
    ScreenMode = ScreenPause;
    // Set whatever the "paused" line said; that value remains available through SavedGame::Number.
    Paused = true;
}
