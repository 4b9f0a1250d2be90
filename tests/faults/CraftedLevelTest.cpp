// Level files whose fields or counts sit at the ends of the 32-bit range: the frames play on
// them with defined wrap-around arithmetic (the sanitizer build stops on any signed overflow).
#include <climits>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"

namespace {

constexpr int PlayTurns = 400;
constexpr int TurnsPerClick = 25;
constexpr int BallCapacity = 100;

const char* const FieldNames[17] = {"W",     "H",         "Sheet",    "X",       "Y",    "FrameCol",
                                    "FrameRow", "FrameCols", "FrameRows", "SrcX", "SrcY", "Kind",
                                    "Bonus", "Tick",      "Speed",    "ShowSrcY", "AnimDelay"};

struct CraftCase {
    std::string name;
    int field;            // 0..16: that field of every brick; -1: the list entry's counts
    int32_t value;
};

std::vector<CraftCase> Cases() {
    std::vector<CraftCase> cases;
    for (int field = 0; field < 17; ++field) {
        if (field == 2) continue;   // Sheet: every loaded brick gets 1
        cases.push_back({std::string(FieldNames[field]) + "_max", field, INT32_MAX});
        cases.push_back({std::string(FieldNames[field]) + "_min", field, INT32_MIN});
    }
    cases.push_back({"bricks_left_max", -1, INT32_MAX});
    cases.push_back({"bricks_left_min", -1, INT32_MIN});
    return cases;
}

// A row of bricks across the ball's way, of kinds that animate, change and count differently.
std::vector<TSpriteRec> CraftedBricks(const CraftCase& c) {
    const int kinds[] = {2, 3, 0, 15, 11, 6, 1, 8};
    std::vector<TSpriteRec> bricks;
    for (int i = 0; i < 16; ++i) {
        TSpriteRec b = MakeBrick(40 * i, 300 - 30 * (i % 3), 40, 20, kinds[i % 8], i % 5);
        b.FrameCols = 2;
        b.FrameRows = 2;
        b.AnimDelay = 1 + i % 3;
        if (c.field >= 0) (&b.W)[c.field] = c.value;
        bricks.push_back(b);
    }
    return bricks;
}

class CraftedLevelTest : public FaultsFixture, public ::testing::WithParamInterface<CraftCase> {};

TEST_P(CraftedLevelTest, FramesPlayOnWithTheFieldAtItsLimit) {
    WriteSmallData();
    const CraftCase& c = GetParam();
    const std::vector<TSpriteRec> bricks = CraftedBricks(c);
    std::vector<LevelEntry> entries(13, LevelEntry{16, 12, 1, 1});
    if (c.field < 0) entries[0].BricksLeft = c.value;
    WriteLevelList(entries);
    for (int n = 1; n <= 13; ++n) WriteLevelFile(n, bricks);
    ShowGame(8, false);
    ASSERT_NO_FATAL_FAILURE(PlayFromTheMenu());

    GunOn = 1;   // shots rise through the bricks too
    const uint64_t flipsBefore = Flips();
    for (int turn = 0; turn < PlayTurns; ++turn) {
        if (turn % TurnsPerClick == 0) {
            headless::MouseMove(200 + turn % 240, 300);
            headless::Click();   // launches, then fires
        }
        Application->ProcessOne(false);
        ASSERT_GE(BallCount, 0);
        ASSERT_LE(BallCount, BallCapacity);
    }
    EXPECT_GE(Flips(), flipsBefore + PlayTurns) << "every turn ran a frame to its flip";
    EXPECT_TRUE(TakeShownMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, CraftedLevelTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
