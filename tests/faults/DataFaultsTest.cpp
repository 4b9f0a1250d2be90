// Every data file missing or cut short in turn, with the game run through the path that reads
// it: the show of the game form, the first frames, a game started from the menu, all thirteen
// levels skipped with End, every music track chosen with Home, Escape to the menu, the table
// opened and left with "ok". Each case lists the messages each step must show; everywhere else
// the game goes on silently, and frames keep coming unless the show stopped before the hooks.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/WaveMix.h"

namespace {

enum Stage { Show, FirstFrames, StartPlay, SkipLevels, ChooseMusic, BackToMenu, OpenTable, LeaveTable, StageCount };
const char* const StageNames[StageCount] = {"show",         "first frames", "start play", "skip levels",
                                            "choose music", "back to menu", "open table", "leave table"};

const std::string FileNotFound = "File not found";
const std::string FileNotOpen = "File not open";
const std::string ReadBeyondEnd = "Read beyond end of file";

constexpr int LevelsPlayed = 13;
constexpr int MusicTracks = 22;
constexpr int SoundNumbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};
constexpr uint64_t EffectsMs = 60000;    // longer than all the effects one after another
constexpr int RecordsRows = 10;
constexpr int RecordsBytes = 400;

// Screen places: the three menu items and the table's "ok".
constexpr int NewGameX = 300, NewGameY = 270;
constexpr int TableItemX = 300, TableItemY = 320;
constexpr int OkX = 330, OkY = 350;
constexpr int StepLimit = 300;

std::string Lower(std::string s) {
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string KnownName(int row) { return "Row " + std::to_string(row); }
int32_t KnownScore(int row) { return 5000 - 400 * row; }
std::vector<uint8_t> KnownRecords() { return RecordsFileOf(KnownName, KnownScore); }

struct FaultCase {
    std::string file;
    Damage damage = Damage::Missing;
    std::array<std::vector<std::string>, StageCount> messages{};
    bool framesStop = false;       // the show ends before the frame hooks: no frame ever runs
    bool musicOff = false;         // the music player failed: MusicOn cleared, nothing shown
    int silentSound = 0;           // the sound whose file gives no wave
    int recordsRowsRead = 0;       // rows of the known table the start-up read takes
    std::vector<Stage> road;       // the steps that meet the file, in the order of a game
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << CaseLabel(c.file, c.damage); }

std::vector<std::string> Times(int count, const std::string& message) {
    return std::vector<std::string>(size_t(count), message);
}
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

constexpr Damage AllDamages[] = {Damage::Missing, Damage::Half, Damage::FewBytes};

// Roads through the game, each the shortest that meets the files given to it.
const std::vector<Stage> WholeRoad{Show,        FirstFrames, StartPlay, SkipLevels,
                                   ChooseMusic, BackToMenu,  OpenTable, LeaveTable};
const std::vector<Stage> ThroughTheLevels{Show, FirstFrames, StartPlay, SkipLevels};
const std::vector<Stage> ThroughTheTracks{Show, FirstFrames, StartPlay, ChooseMusic};
const std::vector<Stage> ToTheMenuMusic{Show, FirstFrames, StartPlay, BackToMenu};
const std::vector<Stage> ToTheMenu{Show, FirstFrames};
const std::vector<Stage> ToTheTable{Show, FirstFrames, OpenTable, LeaveTable};

FaultCase Case(const std::string& file, Damage damage, const std::vector<Stage>& road) {
    FaultCase c;
    c.file = file;
    c.damage = damage;
    c.road = road;
    return c;
}

// The four pictures of the show: a palette is read from the file before its surface, so a
// missing file fails at the palette and a broken one at the surface.
void AddShowPictures(std::vector<FaultCase>& cases) {
    struct Sheet {
        const char* file;
        const char* paletteName;   // as the show names it; empty when it makes no palette
    };
    const Sheet sheets[] = {{"kiros.bmp", "Kiros.bmp"}, {"super.bmp", "super.bmp"}, {"best.bmp", "best.bmp"},
                            {"pictur1.bmp", ""}};
    for (const Sheet& s : sheets) {
        for (Damage d : AllDamages) {
            FaultCase c = Case(s.file, d, {Show});
            const bool palettefails = d == Damage::Missing && s.paletteName[0] != '\0';
            c.messages[Show] = {palettefails ? std::string("Cannot open file ") + s.paletteName
                                             : std::string("Unable to load bitmap ") + s.file};
            c.framesStop = true;
            cases.push_back(c);
        }
    }
}

// A later level's picture fails when End brings its level in; the next level loads again.
void AddLevelPictures(std::vector<FaultCase>& cases) {
    for (int n = 2; n <= LevelsPlayed; ++n) {
        const std::string file = "pictur" + std::to_string(n) + ".bmp";
        for (Damage d : AllDamages) {
            FaultCase c = Case(file, d, ThroughTheLevels);
            c.messages[SkipLevels] = {"Unable to load bitmap " + file};
            cases.push_back(c);
        }
    }
}

void AddSounds(std::vector<FaultCase>& cases) {
    for (int n : SoundNumbers) {
        for (Damage d : AllDamages) {
            // The show opens the waves; each is then played as its event plays it.
            FaultCase c = Case(std::to_string(n) + ".wav", d, ToTheMenu);
            c.silentSound = n;
            cases.push_back(c);
        }
    }
}

// The menu music starts at the first frame and again on Escape; Home runs through every track.
void AddMusic(std::vector<FaultCase>& cases) {
    std::vector<std::string> files{"thanks.mid"};
    for (int n = 1; n <= MusicTracks; ++n) files.push_back("mid" + std::to_string(n) + ".mid");
    for (const std::string& file : files) {
        for (Damage d : AllDamages) {
            FaultCase c = Case(file, d, file == "thanks.mid" ? ToTheMenuMusic : ThroughTheTracks);
            c.musicOff = true;
            cases.push_back(c);
        }
    }
}

// "levels" is opened at the start of a game and read at every level change; the wrap after
// level 13 opens it again.
void AddLevelList(std::vector<FaultCase>& cases) {
    // The list is closed on the way back to the menu.
    const std::vector<Stage> road{Show, FirstFrames, StartPlay, SkipLevels, BackToMenu};
    FaultCase missing = Case("levels", Damage::Missing, road);
    missing.messages[StartPlay] = {FileNotFound};
    missing.messages[SkipLevels] = Then(Times(LevelsPlayed - 1, FileNotOpen), {FileNotFound});

    // 104 bytes: six entries and half of the seventh.
    FaultCase half = Case("levels", Damage::Half, road);
    half.messages[SkipLevels] = Times(LevelsPlayed - 6, ReadBeyondEnd);

    // Two numbers of the first entry: every entry read fails, the first one also after the wrap.
    FaultCase few = Case("levels", Damage::FewBytes, road);
    few.messages[StartPlay] = {ReadBeyondEnd};
    few.messages[SkipLevels] = Times(LevelsPlayed, ReadBeyondEnd);
    cases.insert(cases.end(), {missing, half, few});
}

// "level1" is opened by the show (a missing one stops it after the hooks are on), loaded by
// the start of a game and again after the wrap; the others when End brings their level in.
void AddLevelFiles(std::vector<FaultCase>& cases) {
    for (int n = 1; n <= LevelsPlayed; ++n) {
        for (Damage d : AllDamages) {
            FaultCase c = Case("level" + std::to_string(n), d, ThroughTheLevels);
            const std::string message = d == Damage::Missing ? FileNotFound : ReadBeyondEnd;
            if (n == 1) {
                if (d == Damage::Missing) c.messages[Show] = {message};
                c.messages[StartPlay] = {message};
            }
            c.messages[SkipLevels] = {message};
            cases.push_back(c);
        }
    }
}

void AddRecords(std::vector<FaultCase>& cases) {
    cases.push_back(Case("records", Damage::Missing, ToTheTable));
    FaultCase half = Case("records", Damage::Half, ToTheTable);
    half.messages[Show] = {ReadBeyondEnd};
    half.recordsRowsRead = RecordsRows / 2;
    cases.push_back(half);
    FaultCase few = Case("records", Damage::FewBytes, ToTheTable);
    few.messages[Show] = {ReadBeyondEnd};
    cases.push_back(few);
}

std::vector<FaultCase> AllCases() {
    std::vector<FaultCase> cases{Case("", Damage::Missing, WholeRoad)};   // nothing broken
    AddShowPictures(cases);
    AddLevelPictures(cases);
    AddSounds(cases);
    AddMusic(cases);
    AddLevelList(cases);
    AddLevelFiles(cases);
    AddRecords(cases);
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    return CaseLabel(info.param.file, info.param.damage);
}

class DataFaultTest : public FaultsFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    std::array<std::vector<std::string>, StageCount> seen{};

    void Reached(Stage stage) { seen[stage] = Messages(); }

    // The case's road; returns early, with a failure, when a screen is not reached.
    void PlayThrough(const std::vector<Stage>& road) {
        ShowGame(8, true);
        Reached(Show);
        if (GetParam().framesStop) return;
        for (Stage stage : road) {
            if (stage == Show) continue;
            Walk(stage);
            if (HasFatalFailure()) return;
            Reached(stage);
        }
    }

    static void Walk(Stage stage) {
        switch (stage) {
            case FirstFrames:
                ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu && FadeInStep >= 20; }, StepLimit));
                break;
            case StartPlay:
                ClickAt(NewGameX, NewGameY);
                ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, StepLimit));
                break;
            case SkipLevels:
                for (int i = 0; i < LevelsPlayed; ++i) Press(VK::End);
                EXPECT_EQ(LevelNo, 1) << "thirteen level changes wrap to the first level";
                break;
            case ChooseMusic:
                for (int i = 0; i < MusicTracks; ++i) Press(VK::Home);
                break;
            case BackToMenu:
                Press(VK::Escape);
                ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu && FadeOutOn == 0; }, StepLimit));
                break;
            case OpenTable:
                ClickAt(TableItemX, TableItemY);
                ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable && FadeInStep >= 10; }, StepLimit));
                break;
            case LeaveTable:
                ClickAt(OkX, OkY);
                ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }, StepLimit));
                break;
            default:
                break;
        }
    }

    void ExpectWaves(int silent) {
        for (int n : SoundNumbers) {
            if (n == silent) {
                EXPECT_EQ(Waves[n], nullptr) << "sound " << n;
            } else {
                EXPECT_NE(Waves[n], nullptr) << "sound " << n;
            }
        }
    }

    // Every effect once, each on a free channel by the time it is due: all sound but the
    // silent one.
    void ExpectEffectsPlay(int silent) {
        AdvanceClock(EffectsMs);   // what the game played so far has ended
        TakePlayedWaves();
        for (int n : SoundNumbers) Form1->PlayEffect(n);
        AdvanceClock(EffectsMs);
        std::vector<std::string> heard;
        for (const PlayedWave& w : TakePlayedWaves()) heard.push_back(Lower(w.FileName));
        for (int n : SoundNumbers) {
            const bool played = std::count(heard.begin(), heard.end(), std::to_string(n) + ".wav") == 1;
            EXPECT_EQ(played, n != silent) << "sound " << n;
        }
    }

    void ExpectSavedTable(int rowsRead) {
        const std::vector<uint8_t> saved = ReadBytes(ResolveFileName("records"));
        ASSERT_EQ(saved.size(), size_t(RecordsBytes));
        const std::vector<uint8_t> known = KnownRecords();
        for (int row = 1; row <= RecordsRows; ++row) {
            if (row <= rowsRead) {
                EXPECT_EQ(HighTable[row].Name, KnownName(row)) << "row " << row;
                EXPECT_EQ(HighTable[row].Score, KnownScore(row)) << "row " << row;
            } else {
                EXPECT_EQ(HighTable[row].Name, "") << "row " << row;
                EXPECT_EQ(HighTable[row].Score, 0) << "row " << row;
            }
        }
        // The rows read go back to the file as they came.
        const long readBytes = long(RecordsBytes / RecordsRows) * rowsRead;
        EXPECT_TRUE(std::equal(known.begin(), known.begin() + readBytes, saved.begin()));
    }
};

TEST_P(DataFaultTest, ShowsTheFilesErrorWhereItIsReadAndGoesOn) {
    const FaultCase& c = GetParam();
    LinkDataWith(c.file, c.damage);
    if (c.file == "records") WriteDamaged("records", KnownRecords(), c.damage);
    TakePlayedWaves();

    PlayThrough(c.road);
    for (int stage = 0; stage < StageCount; ++stage)
        EXPECT_EQ(seen[stage], c.messages[stage]) << "messages at " << StageNames[stage];
    if (HasFatalFailure()) return;

    if (c.framesStop) {
        EXPECT_FALSE(Form1->FrameHooksOn);
        const uint64_t before = Flips();
        Loop(5);
        EXPECT_EQ(Flips(), before) << "no frame runs after a failed set-up";
        EXPECT_TRUE(Messages().empty());
        return;
    }

    EXPECT_TRUE(Form1->FrameHooksOn);
    EXPECT_EQ(MusicOn, !c.musicOff);
    ExpectWaves(c.silentSound);
    ExpectEffectsPlay(c.silentSound);
    if (c.road.back() == LeaveTable) ExpectSavedTable(c.recordsRowsRead);

    const uint64_t before = Flips();
    Loop(10);
    EXPECT_GE(Flips(), before + 10) << "frames keep coming";
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(EachFile, DataFaultTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
