// Starting a game and moving through the levels: the level list, the level files, the wrap after
// the thirteenth level and what each step resets or keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/GameFixture.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Headless.h"
#include "world/GameState.h"

namespace {

constexpr int Levels = 13;

// Level k has k bricks in row y = 20k, brick r at x = 10r; its entry asks 100 + k bricks to win,
// shows picture (k - 1) % 3 + 1 and plays music 30 + k.
TSpriteRec LevelBrick(int k, int r) {
    // The tick is the brick's mark: brick 2 of level 3 carries 3002, so a test can tell from one
    // field which record landed in which slot. LevelBrick(9, 9), with 9009, serves as a marker for
    // slots a load must not touch.
    TSpriteRec b = MakeBrick(10 * r, 20 * k, 30, 10, k % 5);
    b.Tick = 1000 * k + r;
    return b;
}

// The smallest playable MIDI file: one empty track.
void WriteMidi(const std::string& name) {
    // The lengths written in the file must agree with the bytes after them, 6 for the header and 4
    // for the track; whoever adds an event has to raise the second one.
    WriteBytes(name, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                      'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0});
}

// Gives each test a complete set of thirteen small levels on disk. Tests that need another list or
// level file overwrite or remove it before the StartGame call that reads it.
class LevelsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteSmallData();
        std::vector<LevelEntry> entries;
        for (int k = 1; k <= Levels; ++k) {
            // The four fields are brick count, bricks to win, picture and music. Level 5 gets {5,
            // 105, 2, 35}: the count and the number to win differ so that a mix-up shows.
            entries.push_back(LevelEntry{k, 100 + k, (k - 1) % 3 + 1, 30 + k});
            std::vector<TSpriteRec> bricks;
            for (int r = 1; r <= k; ++r) bricks.push_back(LevelBrick(k, r));
            // The file holds exactly as many records as the entry announces, so the default levels
            // load without an error.
            WriteLevelFile(k, bricks);
            WriteMidi("mid" + std::to_string(30 + k) + ".mid");
        }
        WriteLevelList(entries);
        WriteMidi("thanks.mid");
    }

    void Show() {
        ShowGame();
        Frames(1);   // the menu, with its palette on the screen
    }

    // Level k is the one in the table, its entry read.
    void ExpectLevel(int k) {
        EXPECT_EQ(LevelNo, k);
        // A fatal assertion here leaves only this helper, not the calling test; it keeps the loop
        // below from comparing slots the level did not fill.
        ASSERT_EQ(BrickCount, k);
        // The number to win comes from the list entry, not from counting the bricks, which is why
        // it can be 100 above them.
        EXPECT_EQ(BricksLeft, 100 + k);
        EXPECT_EQ(PictureName, "pictur" + std::to_string((k - 1) % 3 + 1) + ".bmp");
        // The table is used from index 1, so brick r of the level is Bricks[r].
        for (int r = 1; r <= k; ++r) {
            EXPECT_EQ(Bricks[r].X, 10 * r);
            EXPECT_EQ(Bricks[r].Y, 20 * k);
            EXPECT_EQ(Bricks[r].Tick, 1000 * k + r);
        }
    }

    // Runs turns of the real message loop until `done` holds; false when it never does.
    bool LoopUntil(const std::function<bool()>& done, int turns) {
        // The condition is tested before each turn and once more after the last, so it may already
        // hold at the start, and a change made by the final turn still counts.
        for (int i = 0; i < turns; ++i) {
            if (done()) return true;
            Application->ProcessOne();
        }
        return done();
    }
};

TEST_F(LevelsTest, AfterThirteenComesLevelOneWithScoreAndLivesKept) {
    Show();
    Form1->StartGame();
    ExpectLevel(1);
    // Set after StartGame, which puts the score to 0 and the lives to 3 itself.
    Score = 4321;
    Lives = 2;
    for (int k = 2; k <= Levels; ++k) {
        SCOPED_TRACE(k);
        Form1->Newmission();
        ExpectLevel(k);
        EXPECT_EQ(Form1->MediaPlayer1.FileName, "mid" + std::to_string(30 + k) + ".mid");
    }
    Form1->Newmission();
    ExpectLevel(1);
    EXPECT_EQ(Form1->MediaPlayer1.FileName, "mid31.mid");
    EXPECT_TRUE(MusicOn);
    EXPECT_EQ(Score, 4321);
    EXPECT_EQ(Lives, 2);
    // One more step shows that the wrap also put the list back to its start: the entry after level
    // 1 is level 2's again.
    Form1->Newmission();
    ExpectLevel(2);
}

TEST_F(LevelsTest, EndKeyOnLevelThirteenWraps) {
    Show();
    Form1->StartGame();
    for (int k = 2; k <= Levels; ++k) Form1->Newmission();
    ASSERT_EQ(LevelNo, 13);
    // Set by hand because no frames have run since StartGame, so the fade that leads into play has
    // not finished.
    ScreenMode = ScreenPlay;
    uint16_t key = VK::End;
    Form1->FormKeyDown(key, 0);
    ExpectLevel(1);
    EXPECT_EQ(FadeInOn, 1);
    EXPECT_EQ(FadeInStep, 0);
}

TEST_F(LevelsTest, ZeroBricksLoadNothingButTheFileMustExist) {
    // The first entry has no bricks but still asks for 5 to win, which shows that the two numbers
    // are taken over independently.
    WriteLevelList({{0, 5, 1, 1}, {2, 2, 1, 1}});
    Show();
    // Marks the first slot before the load; the mark must still be there afterwards, since zero
    // records are to be read.
    Bricks[1] = LevelBrick(9, 9);
    Form1->StartGame();
    EXPECT_EQ(BrickCount, 0);
    EXPECT_EQ(BricksLeft, 5);
    EXPECT_EQ(Bricks[1].Tick, 9009) << "no record read";

    // The entry still says zero bricks, so only opening the file can fail now, not reading a
    // record.
    std::remove("level1");
    try {
        Form1->StartGame();
        FAIL() << "a missing level file must fail";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST_F(LevelsTest, SheetIsOneWhateverWasStored) {
    std::vector<TSpriteRec> stored;
    for (int sheet : {0, 7, -3}) {
        TSpriteRec b;
        int32_t* fields = &b.W;
        // Fills the record as 17 consecutive 32-bit fields beginning at W, which this loop and the
        // comparison below rely on. Each record has its own hundred, 500 for sheet 0, 1200 for 7
        // and 200 for -3, so a swapped field or record shows.
        for (int f = 0; f < 17; ++f) fields[f] = 100 * (sheet + 5) + f;
        // Must follow the loop, which would otherwise overwrite the sheet value under test.
        b.Sheet = sheet;
        stored.push_back(b);
    }
    WriteLevelFile(1, stored);
    WriteLevelList({{3, 3, 1, 1}});
    Show();
    Form1->StartGame();
    ASSERT_EQ(BrickCount, 3);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        TSpriteRec expected = stored[size_t(r - 1)];
        // The only field expected to differ from the file; the other sixteen must come through
        // unchanged.
        expected.Sheet = 1;
        const int32_t* want = &expected.W;
        const int32_t* got = &Bricks[r].W;
        for (int f = 0; f < 17; ++f) EXPECT_EQ(got[f], want[f]) << "field " << f;
    }
}

TEST_F(LevelsTest, OnlyTheFirstBrickCountRecordsAreUsed) {
    // Five records are stored but the entry below asks for two, so the surplus must stay unread.
    WriteLevelFile(1, {LevelBrick(1, 1), LevelBrick(1, 2), LevelBrick(1, 3), LevelBrick(1, 4), LevelBrick(1, 5)});
    WriteLevelList({{2, 2, 1, 1}});
    Show();
    Bricks[3] = LevelBrick(9, 9);
    Form1->StartGame();
    EXPECT_EQ(BrickCount, 2);
    EXPECT_EQ(Bricks[2].Tick, 1002);
    // The mark in the slot after the last brick shows that the third record was not written there.
    EXPECT_EQ(Bricks[3].Tick, 9009);
}

TEST_F(LevelsTest, NewGameOnTheNarrowPaddleLaterLevelsOnTheNormalOne) {
    Show();
    // Starts from a size that neither StartGame nor Newmission sets, so the 0 and 1 expected below
    // cannot be left over.
    PaddleSize = 3;
    Form1->smallbita();
    Form1->StartGame();
    EXPECT_EQ(PaddleSize, 0);
    EXPECT_EQ(PaddleW, 60);
    EXPECT_EQ(PaddleSrcX, 212);
    Form1->Newmission();
    EXPECT_EQ(PaddleSize, 1);
    EXPECT_EQ(PaddleW, 80);
    EXPECT_EQ(PaddleSrcX, 2);
}

TEST_F(LevelsTest, StartGameResetsTheGameAndKeepsThePowerUps) {
    Show();
    // Everything is first given a value StartGame would not produce where a reset is expected, and
    // a recognisable one where the value has to survive.
    GunOn = 1;
    RapidFire = 1;
    GhostBallTime = 9;
    FireBallTime = 8;
    BarrierTime = 7;
    StickyPaddle = 1;
    Form1->Timer3.SetEnabled(true);
    // The fields are position, step, speed and the held flag, in that order; all six are expected
    // back unchanged.
    Balls[1] = TBallRec{33, 44, -3, 2, 1.7, 1};
    MidiTrack = 5;
    CatchCount = 4;
    Score = 99;
    Lives = 1;
    LevelNo = 7;
    ExplosionCount = 2;
    DropCount = 3;
    ShotCount = 4;
    BallCount = 5;
    ChannelCount = 3;
    LaunchPending = 0;
    BallW = BallH = 16;

    Form1->StartGame();

    // StartGame only begins the cover towards the level: the next screen is set and the fade-out
    // is on at step 20, with no frame run yet.
    EXPECT_EQ(NextScreen, NextLevel);
    EXPECT_EQ(FadeOutStep, 20);
    EXPECT_EQ(FadeOutOn, 1);
    EXPECT_EQ(LaunchPending, 1);
    // The channel count is put back to 7, not to zero like the counters after it.
    EXPECT_EQ(ChannelCount, 7);
    EXPECT_EQ(ExplosionCount, 0);
    EXPECT_EQ(DropCount, 0);
    EXPECT_EQ(ShotCount, 0);
    EXPECT_EQ(BallCount, 1);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(BallW, 8);
    EXPECT_EQ(BallH, 8);
    EXPECT_EQ(BarrierTime, 0);
    EXPECT_EQ(StickyPaddle, 0);
    EXPECT_EQ(CatchCount, 0);
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(LevelNo, 1);
    // Left as they were:
    EXPECT_EQ(GunOn, 1);
    EXPECT_EQ(RapidFire, 1);
    EXPECT_EQ(GhostBallTime, 9);
    EXPECT_EQ(FireBallTime, 8);
    EXPECT_TRUE(Form1->Timer3.Enabled());
    EXPECT_EQ(Balls[1].X, 33);
    EXPECT_EQ(Balls[1].Y, 44);
    EXPECT_EQ(Balls[1].DX, -3);
    EXPECT_EQ(Balls[1].DY, 2);
    EXPECT_DOUBLE_EQ(Balls[1].Speed, 1.7);
    EXPECT_EQ(Balls[1].Held, 1);
    EXPECT_EQ(MidiTrack, 5);
    EXPECT_EQ(Form1->MediaPlayer1.FileName, "mid31.mid") << "the music of the first entry";
}

TEST_F(LevelsTest, NewmissionResetsThePowerUpsAndKeepsTheGame) {
    Show();
    // Newmission moves on from the current level, so a game must have been started before the
    // values below are disturbed.
    Form1->StartGame();
    GunOn = RapidFire = StickyPaddle = 1;
    BarrierTime = GhostBallTime = FireBallTime = 20;
    for (TTimer* t : {&Form1->Timer2, &Form1->Timer3, &Form1->Timer4}) t->SetEnabled(true);
    LaunchPending = 0;
    BallCount = 4;
    ExplosionCount = DropCount = ShotCount = 3;
    Balls[1] = TBallRec{123, 234, -4, -1, 2.2, 1};
    BallSrcX = 5;
    BallW = BallH = 22;
    Score = 500;
    Lives = 5;
    CatchCount = 3;
    MidiTrack = 9;
    // Taken before the step so that the picture can be compared afterwards; levels 1 and 2 use
    // pictures 1 and 2.
    const uint32_t firstPicture = Form1->LevelSurface->PixelAt(0, 0);

    Form1->Newmission();

    ExpectLevel(2);
    EXPECT_EQ(GunOn, 0);
    EXPECT_EQ(RapidFire, 0);
    EXPECT_EQ(StickyPaddle, 0);
    EXPECT_EQ(BarrierTime, 0);
    EXPECT_EQ(GhostBallTime, 0);
    // The fire ball's time is set to -1 while the ghost ball's goes to 0, so the two must not be
    // reset by one shared value.
    EXPECT_EQ(FireBallTime, -1);
    EXPECT_FALSE(Form1->Timer2.Enabled());
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_FALSE(Form1->Timer4.Enabled());
    EXPECT_EQ(LaunchPending, 1);
    EXPECT_EQ(BallCount, 1);
    EXPECT_EQ(ExplosionCount, 0);
    EXPECT_EQ(DropCount, 0);
    EXPECT_EQ(ShotCount, 0);
    // The ball keeps its position, but its step and speed go back to 1, 2 and 0.7. Held was
    // already 1, so that check holds whether the flag is kept or set.
    EXPECT_EQ(Balls[1].X, 123);
    EXPECT_EQ(Balls[1].Y, 234);
    EXPECT_EQ(Balls[1].Held, 1);
    EXPECT_EQ(Balls[1].DX, 1);
    EXPECT_EQ(Balls[1].DY, 2);
    EXPECT_DOUBLE_EQ(Balls[1].Speed, 0.7);
    EXPECT_EQ(BallSrcX, 97);
    EXPECT_EQ(BallW, 8);
    EXPECT_EQ(BallH, 8);
    EXPECT_EQ(Score, 500);
    EXPECT_EQ(Lives, 5);
    EXPECT_EQ(CatchCount, 3);
    EXPECT_EQ(MidiTrack, 9);
    EXPECT_EQ(FadeInOn, 1);
    EXPECT_EQ(FadeInStep, 0);
    EXPECT_NE(Form1->LevelSurface->PixelAt(0, 0), firstPicture) << "the second level's picture is loaded";
}

// The power-ups StartGame does not clear survive a game left with Escape.
TEST_F(LevelsTest, EscapeLeavesPowerUpsForTheNextGame) {
    Show();
    Form1->StartGame();
    // FramesUntil returns the limit when the condition never comes true, so a result below 40
    // means that play was reached.
    ASSERT_LT(FramesUntil([] { return ScreenMode == ScreenPlay; }, 40), 40);
    GunOn = 1;
    RapidFire = 1;
    GhostBallTime = 30;
    FireBallTime = 20;
    BarrierTime = 10;
    StickyPaddle = 1;
    uint16_t key = VK::Escape;
    Form1->FormKeyDown(key, 0);
    ASSERT_LT(FramesUntil([] { return ScreenMode == ScreenMenu; }, 40), 40);
    // Leaving the game must close the level list, which stays open from one level to the next
    // while playing.
    EXPECT_FALSE(LevelListFile.IsOpen());

    Form1->StartGame();

    EXPECT_EQ(GunOn, 1);
    EXPECT_EQ(RapidFire, 1);
    EXPECT_EQ(GhostBallTime, 30);
    EXPECT_EQ(FireBallTime, 20);
    // Of the six power-ups set above, StartGame clears just the barrier and the sticky paddle; the
    // other four carry over into the new game.
    EXPECT_EQ(BarrierTime, 0);
    EXPECT_EQ(StickyPaddle, 0);
    ExpectLevel(1);
}

// Through the real loop: the error is shown, and the menu's cover started before it still runs
// to its end into play.
TEST_F(LevelsTest, MissingLevelListShowsFileNotFoundAndTheCoverRunsOn) {
    // Removed before the window is shown, so the failure comes only when the click starts the
    // game.
    std::remove("levels");
    Show();
    Messages();
    headless::MouseMove(300, 270);
    headless::Click();
    // The click is handled in the message loop, so the file error is not thrown into the test as
    // in the direct calls; it appears as a message instead.
    ASSERT_TRUE(LoopUntil([] { return FadeOutOn == 1; }, 20));
    EXPECT_EQ(Messages(), std::vector<std::string>{"File not found"});
    EXPECT_EQ(NextScreen, NextLevel);
    // The fade had begun before the list was opened, so the error does not stop it and the screen
    // still changes to play.
    EXPECT_TRUE(LoopUntil([] { return ScreenMode == ScreenPlay; }, 40));
    EXPECT_EQ(FadeOutOn, 0);
}

TEST_F(LevelsTest, ShortLevelFileReportsTheReadErrorAndKeepsWhatWasRead) {
    WriteLevelFile(1, {LevelBrick(1, 1), LevelBrick(1, 2), LevelBrick(1, 3)});
    // The entry promises five bricks but the file has three, so reading fails at the fourth
    // record, after three good ones.
    WriteLevelList({{5, 5, 1, 1}});
    Show();
    Bricks[4] = LevelBrick(9, 9);
    try {
        Form1->StartGame();
        FAIL() << "a short level file must fail";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_EQ(BrickCount, 3) << "only the bricks read count";
    EXPECT_EQ(Bricks[3].Tick, 1003);
    // The mark in slot 4 shows that the failed read left that slot alone, in line with the count
    // stopping at 3.
    EXPECT_EQ(Bricks[4].Tick, 9009);
}

// A failed load never leaves more bricks live than the table holds, nor bricks of another level.
TEST_F(LevelsTest, FailedLoadsKeepTheBrickCountSound) {
    struct Case {
        const char* what;
        std::vector<uint8_t> list;
        bool levelFile;
        const char* message;
        int brickCount;
    };
    // Builds one complete list entry of 16 bytes with the given brick count, 10 to win, picture 1
    // and music 1, low byte first.
    auto entry = [](int32_t count) {
        std::vector<uint8_t> bytes;
        for (int32_t v : {count, 10, 1, 1})
            for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return bytes;
    };
    // How far the load got decides the count. With no level file it is 0, even for an entry of
    // 250. The cut entry gives a count of 0x1388 = 5000 and then ends, so the count is held at the
    // table's size. With an empty list nothing is read and the 1 set below stays.
    const Case cases[] = {
        {"missing level file", entry(3), false, "File not found", 0},
        {"missing level file, overfull entry", entry(250), false, "File not found", 0},
        {"entry cut after a huge count", {0x88, 0x13, 0, 0}, true, "Read beyond end of file", BrickCapacity},
        {"empty list", {}, true, "Read beyond end of file", 1},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("levels", c.list);
        // Each case decides for itself whether the level file exists, so the one from the case
        // before has to go first.
        std::remove("level1");
        if (c.levelFile) WriteLevelFile(1, {LevelBrick(1, 1)});
        BrickCount = 1;
        try {
            Form1->StartGame();
            ADD_FAILURE() << "the load must fail";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(BrickCount, c.brickCount);
        // Forces play with no fade running, so the frames below really use the brick table with
        // whatever count the failed load left.
        ScreenMode = ScreenPlay;
        FadeOutOn = 0;
        Frames(2);   // bricks drawn and hit within the table
    }
}

// A level of as many bricks as the table holds plays as it is; more are cut to the table, the
// game set up, and then it is reported.
TEST_F(LevelsTest, AFullEntryPlaysAndAnOverfullOneFillsTheTableAndIsReported) {
    struct Case {
        int count;
        int records;
        bool overfull;
    };
    // 200 and 201 stand on either side of the limit. The last case has 210 records for an entry of
    // 1000: reading must stop at the table's end, or it would run out of file and give a read
    // error instead.
    for (const Case& c : {Case{BrickCapacity, BrickCapacity, false}, Case{201, 201, true}, Case{250, 250, true},
                          Case{1000, 210, true}}) {
        SCOPED_TRACE(c.count);
        std::vector<TSpriteRec> bricks;
        for (int r = 1; r <= c.records; ++r) bricks.push_back(LevelBrick(1, r));
        WriteLevelFile(1, bricks);
        // Both entries ask for the same count and both files hold the same bricks, so Newmission
        // meets the same situation as StartGame.
        WriteLevelList({{c.count, 10, 1, 1}, {c.count, 10, 2, 1}});
        WriteLevelFile(2, bricks);
        // The window is made once, in the first round, after the files are written; later rounds
        // replace the files and start a new game in it.
        if (!Form1) Show();
        // A value StartGame must change to 3, which proves that it finished the setup before
        // throwing.
        Lives = 1;

        try {
            Form1->StartGame();
            if (c.overfull) ADD_FAILURE() << "an overfull level must be reported";
        } catch (const EInOutError&) {
            ADD_FAILURE() << "not a file error";
        } catch (const Exception& e) {
            EXPECT_TRUE(c.overfull) << "a full table is no fault: " << e.what();
            EXPECT_NE(std::string(e.what()).find("200"), std::string::npos) << e.what();
        }
        EXPECT_EQ(BrickCount, BrickCapacity);
        // The last slot must hold record 200, with tick 1200, so the table is filled to its end
        // and in order.
        EXPECT_EQ(Bricks[BrickCapacity].Tick, 1000 + BrickCapacity);
        EXPECT_EQ(Lives, 3) << "the game is set up all the same";
        EXPECT_EQ(LevelNo, 1);

        if (c.overfull) {
            // The next level is overfull too, and is likewise reported only after the step is
            // complete: number, bricks and fade-in are checked below for both outcomes.
            EXPECT_THROW(Form1->Newmission(), Exception);
        } else {
            EXPECT_NO_THROW(Form1->Newmission());
        }
        EXPECT_EQ(LevelNo, 2);
        EXPECT_EQ(BrickCount, BrickCapacity);
        EXPECT_EQ(FadeInOn, 1);
    }
}

}  // namespace
