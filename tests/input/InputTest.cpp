// Mouse and keys: the clamped pointer, the paddle, the hot zones, firing, launching, pause,
// Escape, the level-skip and music keys.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/GameFixture.h"
#include "platform/Application.h"
#include "platform/Headless.h"
#include "world/GameState.h"

namespace {

// The smallest playable MIDI file: one empty track.
void WriteMidi(const std::string& name) {
    WriteBytes(name, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                      'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0});
}

// The tests reach the game in two ways. Key and MoveTo call the form's handlers directly and take
// effect at once; the headless calls queue input, which has no effect until the application
// processes its messages.
class Input : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteSmallData();
        ShowGame();
    }

    // Straight into play, no cover running, nothing launched.
    void Play() {
        // One frame gets start-up out of the way first; the screen is then switched by hand, so no
        // level list is opened and no cover runs.
        Frames(1);
        ScreenMode = ScreenPlay;
        FadeOutOn = 0;
        BrickCount = 0;
    }

    void Key(uint16_t code) {
        uint16_t key = code;
        Form1->FormKeyDown(key, 0);
    }
    void MoveTo(int x, int y) { Form1->FormMouseMove(0, x, y); }
};

TEST_F(Input, PointerIsClamped) {
    struct Case {
        int x, y, mouseX, mouseY;
    };
    // The limit is not quite a plain clamp: 590 and 410 are kept as they are, but anything beyond
    // them becomes 589 or 409. So 591 ends up left of 590.
    const Case cases[] = {
        {591, 411, 589, 409}, {590, 410, 590, 410}, {589, 409, 589, 409},
        {1000, 2000, 589, 409}, {0, 0, 0, 0}, {300, 200, 300, 200},
    };
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        headless::MouseMove(c.x, c.y);
        Application->ProcessMessages();
        EXPECT_EQ(MouseX, c.mouseX);
        EXPECT_EQ(MouseY, c.mouseY);
    }
}

TEST_F(Input, PaddleFollowsThePointer) {
    struct Case {
        int screen;
        int size;
        int x;
        int paddleX;
    };
    // In play the paddle stops where its right end meets the field's edge, at 445 for size 4 and
    // 580 for size 0. On the other screens it takes the pointer's x without that limit, so on the
    // table 591 gives the clamped 589.
    const Case cases[] = {
        {ScreenPlay, 4, 500, 445}, {ScreenPlay, 4, 445, 445}, {ScreenPlay, 4, 591, 445},
        {ScreenPlay, 0, 590, 580}, {ScreenPlay, 0, 500, 500}, {ScreenPause, 4, 500, 500},
        {ScreenMenu, 4, 500, 500}, {ScreenTable, 4, 591, 589},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " size " << c.size << " x " << c.x);
        ScreenMode = c.screen;
        PaddleSize = c.size;
        // Called after PaddleSize changes, so that the limit tested belongs to the new size.
        Form1->smallbita();
        MoveTo(c.x, 200);
        EXPECT_EQ(PaddleX, c.paddleX);
    }
}

// Zones are open rectangles: a click on a border line does nothing.
TEST_F(Input, MenuZonesHaveOpenBounds) {
    enum class Effect { None, NewGame, Table, SettingsSwitch };
    struct Case {
        int x, y;
        Effect effect;
    };
    // Each zone is tried on its border lines and just inside opposite corners. New Game, for
    // example, takes x from 232 to 344 and y from 251 to 296, while 231, 345, 250 and 297 miss it.
    const Case cases[] = {
        {231, 270, Effect::None},    {345, 270, Effect::None},    {300, 250, Effect::None},
        {300, 297, Effect::None},    {232, 251, Effect::NewGame}, {344, 296, Effect::NewGame},
        {117, 320, Effect::None},    {494, 320, Effect::None},    {300, 300, Effect::None},
        {300, 347, Effect::None},    {118, 301, Effect::Table},   {493, 346, Effect::Table},
        {218, 380, Effect::None},    {362, 380, Effect::None},    {300, 353, Effect::None},
        {300, 407, Effect::None},    {550, 50, Effect::None},     {551, 50, Effect::SettingsSwitch},
        {560, 100, Effect::None},    {589, 99, Effect::SettingsSwitch},
    };
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A hit leaves a cover running, the settings open or the level list open, so everything is
        // put back before the next case.
        NextScreen = 0;
        FadeOutOn = 0;
        FadeOutStep = 0;
        SettingsOpen = false;
        if (LevelListFile.IsOpen()) LevelListFile.Close();
        // FormClick takes no position; it acts on the place of the last pointer move, which
        // therefore has to come first.
        MoveTo(c.x, c.y);

        Form1->FormClick();

        // Even a hit leaves the menu on the screen: the click just starts the cover, and the
        // change is made when the cover ends.
        EXPECT_EQ(ScreenMode, ScreenMenu);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_EQ(LevelListFile.IsOpen(), c.effect == Effect::NewGame);
        EXPECT_EQ(SettingsOpen, c.effect == Effect::SettingsSwitch);
        switch (c.effect) {
        case Effect::NewGame:
            EXPECT_EQ(NextScreen, NextLevel);
            EXPECT_EQ(FadeOutOn, 1);
            // A new game starts its cover at step 20 and the table at step 10, so the way into a
            // game takes ten calls longer.
            EXPECT_EQ(FadeOutStep, 20);
            break;
        case Effect::Table:
            EXPECT_EQ(NextScreen, NextTable);
            EXPECT_EQ(FadeOutOn, 1);
            EXPECT_EQ(FadeOutStep, 10);
            break;
        default:
            EXPECT_EQ(FadeOutOn, 0);
            EXPECT_EQ(NextScreen, 0);
            break;
        }
    }
}

TEST_F(Input, QuitItemClosesTheGame) {
    Frames(1);
    // The innermost corner point of the third menu zone, one pixel inside both of its borders.
    MoveTo(219, 354);
    Form1->FormClick();
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Application->Terminated());
}

// The first click leaves start-up and is then a menu click at the same place.
TEST_F(Input, FirstClickOpensTheMenuAndActsOnIt) {
    struct Case {
        int x, y;
        bool startsGame;
    };
    // The second place lies in no menu zone, so that click must leave start-up and do nothing
    // more.
    for (const Case& c : {Case{300, 270, true}, Case{20, 200, false}}) {
        SCOPED_TRACE(c.startsGame);
        ScreenMode = ScreenStartup;
        FadeOutOn = 0;
        NextScreen = 0;
        if (LevelListFile.IsOpen()) LevelListFile.Close();
        MoveTo(c.x, c.y);

        Form1->FormClick();

        EXPECT_EQ(ScreenMode, ScreenMenu);
        // The menu palette on the primary surface shows that the click itself ran start-up, as no
        // frame is run here.
        EXPECT_EQ(Form1->PrimarySurface->Palette(), Form1->MenuPalette);
        EXPECT_EQ(FadeOutOn, c.startsGame ? 1 : 0);
        EXPECT_EQ(NextScreen, c.startsGame ? NextLevel : 0);
        EXPECT_EQ(LevelListFile.IsOpen(), c.startsGame);
    }
}

// Through the real loop: a left click is a press and a click, a right press only a press.
TEST_F(Input, ShotsFromClicksAndPresses) {
    struct Case {
        int gun, rapid;
        TMouseButton button;
        int shots;
    };
    // With rapid fire the press fires one shot and the click that follows fires another, hence 2
    // for the left button and 1 for the right. Without rapid fire the click alone fires, so the
    // right button gives none. Without the gun nothing fires.
    const Case cases[] = {
        {1, 1, TMouseButton::mbLeft, 2},  {1, 1, TMouseButton::mbRight, 1}, {1, 0, TMouseButton::mbLeft, 1},
        {1, 0, TMouseButton::mbRight, 0}, {0, 1, TMouseButton::mbLeft, 0},  {0, 0, TMouseButton::mbLeft, 0},
    };
    Play();
    BallCount = 0;   // no ball to lose, and the power-ups with it
    // Empties the queue left from showing the game, so that the first case counts its own input
    // alone.
    Application->ProcessMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gun " << c.gun << " rapid " << c.rapid << " right "
                                        << (c.button == TMouseButton::mbRight));
        GunOn = c.gun;
        RapidFire = c.rapid;
        ShotCount = 0;
        headless::MouseDown(c.button);
        headless::MouseUp(c.button);
        Application->ProcessMessages();
        EXPECT_EQ(ShotCount, c.shots);
    }
}

TEST_F(Input, ShotLeavesTheGunAndAFullListTakesNoMore) {
    Play();
    PaddleX = 123;
    Form1->FireShot();
    ASSERT_EQ(ShotCount, 1);
    // The shot starts 9 pixels right of the paddle's x: 123 + 9 = 132.
    EXPECT_EQ(Shots[1].X, 132);
    EXPECT_EQ(Shots[1].Y, 420);

    ShotCount = ShotCapacity;
    // A marker in the last slot. Shots is counted from 1, so this is the place an overfull list
    // would write to; X still being 7 shows that it was left alone.
    Shots[ShotCapacity].X = 7;
    Form1->FireShot();
    EXPECT_EQ(ShotCount, ShotCapacity);
    EXPECT_EQ(Shots[ShotCapacity].X, 7);
}

// A click launches: waiting balls start, held balls bounce off, every Held clears, then the gun.
TEST_F(Input, ClickReleasesEveryBallBeforeTheGunFires) {
    Play();
    PaddleSize = 1;
    Form1->smallbita();
    PaddleX = 100;
    LaunchPending = 1;
    GunOn = 1;
    ShotCount = 0;
    BallCount = 3;
    // The last field is Held, so balls 1 and 3 lie on the paddle and ball 2 is in flight.
    Balls[1] = TBallRec{140, 300, 1, 2, 1.0, 1};
    Balls[2] = TBallRec{50, 60, 1, 2, 1.0, 0};
    Balls[3] = TBallRec{101, 300, 3, 2, 1.0, 1};

    Form1->FormClick();

    EXPECT_EQ(LaunchPending, 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Balls[i].Held, 0) << i;
    // The new direction depends on where the ball lies on the paddle. Ball 1 is 40 pixels from its
    // left end and leaves to the right with (2, -3); ball 3 is 1 pixel from it and leaves flat to
    // the left with (-4, -1).
    EXPECT_EQ(Balls[1].DX, 2);
    EXPECT_EQ(Balls[1].DY, -3);
    // The bounce also sets the ball's height: it lay at 300 and is moved to 442.
    EXPECT_EQ(Balls[1].Y, 442);
    EXPECT_EQ(Balls[3].DX, -4);
    EXPECT_EQ(Balls[3].DY, -1);
    EXPECT_EQ(Balls[2].Y, 60) << "a ball not held is not bounced";
    EXPECT_EQ(Balls[2].DY, 2);
    EXPECT_EQ(ShotCount, 1);
}

TEST_F(Input, ClickWhilePausedDoesNothing) {
    Play();
    ScreenMode = ScreenPause;
    LaunchPending = 1;
    GunOn = 1;
    ShotCount = 0;
    BallCount = 1;
    Balls[1] = TBallRec{140, 300, 1, 2, 1.0, 1};
    // This is inside the New Game zone, so a click wrongly handled as a menu click would start a
    // cover and be noticed.
    MoveTo(300, 270);
    Form1->FormClick();
    EXPECT_EQ(LaunchPending, 1);
    EXPECT_EQ(Balls[1].Held, 1);
    EXPECT_EQ(ShotCount, 0);
    EXPECT_EQ(FadeOutOn, 0);
}

// Pause, Escape, Pause: the cover waits for the resume, then runs to the menu.
TEST_F(Input, PauseEscapePauseFadesToTheMenu) {
    Frames(1);
    MoveTo(300, 270);
    Form1->FormClick();
    // Waits for the cover to end in play. The limit of 40 frames keeps a cover that does not end
    // from hanging the test.
    ASSERT_LT(FramesUntil([] { return ScreenMode == ScreenPlay; }, 40), 40);
    Score = 500;

    headless::KeyDown(VK::Pause);
    Application->ProcessMessages();
    EXPECT_EQ(ScreenMode, ScreenPause);
    EXPECT_TRUE(Paused);
    headless::KeyDown(VK::Escape);
    Application->ProcessMessages();
    // The score is given up at the key press, although the screen itself changes much later.
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(NextScreen, NextMenu);
    EXPECT_EQ(FadeOutOn, 1);
    // The cover is already switched on, but frames drawn on the pause screen do not count its step
    // down.
    Frames(5);
    EXPECT_EQ(FadeOutStep, 10) << "no fade while paused";
    EXPECT_EQ(ScreenMode, ScreenPause);

    headless::KeyDown(VK::Pause);
    Application->ProcessOne();
    EXPECT_EQ(ScreenMode, ScreenPlay);
    EXPECT_FALSE(Paused);
    // Steps 10 down to 0 are 11 calls and one more ends the cover, so the full 12 are still to
    // come after the turn that handled the key.
    EXPECT_EQ(FramesUntil([] { return ScreenMode == ScreenMenu; }, 40), 12);
    EXPECT_EQ(Score, 0);
    EXPECT_FALSE(LevelListFile.IsOpen());
}

// Pausing stops every countdown; resuming restarts only those with time left.
TEST_F(Input, PauseHoldsThePowerUpTimers) {
    struct Case {
        int barrier, ghost, fire;
    };
    // Zero and negative times both count as run out, so the timers for them must stay off after
    // the resume.
    const Case cases[] = {{5, 0, -1}, {0, 3, 0}, {0, 0, 2}, {1, 1, 1}, {0, -1, 0}};
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barrier << " " << c.ghost << " " << c.fire);
        BarrierTime = c.barrier;
        GhostBallTime = c.ghost;
        FireBallTime = c.fire;
        // All three are switched on whatever the times are, so that each one found off afterwards
        // was really stopped by the pause.
        for (TTimer* t : {&Form1->Timer2, &Form1->Timer3, &Form1->Timer4}) t->SetEnabled(true);
        Key(VK::Pause);
        EXPECT_FALSE(Form1->Timer2.Enabled());
        EXPECT_FALSE(Form1->Timer3.Enabled());
        EXPECT_FALSE(Form1->Timer4.Enabled());
        Key(VK::Pause);
        EXPECT_EQ(Form1->Timer2.Enabled(), c.barrier > 0);
        EXPECT_EQ(Form1->Timer3.Enabled(), c.ghost > 0);
        EXPECT_EQ(Form1->Timer4.Enabled(), c.fire > 0);
        // The pause stops the timer but leaves the remaining time as it was.
        EXPECT_EQ(BarrierTime, c.barrier);
        EXPECT_EQ(ScreenMode, ScreenPlay);
    }
}

// Home moves through the 22 tracks; the first press after start-up plays track 1.
TEST_F(Input, HomeCyclesTheTracks) {
    WriteMidi("thanks.mid");
    for (int t = 1; t <= 22; ++t) WriteMidi("mid" + std::to_string(t) + ".mid");
    Play();
    ASSERT_TRUE(MusicOn);
    for (int press = 1; press <= 23; ++press) {
        // MidiTrack is 0 before the first press, so press n plays track n, and the 23rd press
        // comes round to track 1.
        const int track = press <= 22 ? press : 1;
        headless::KeyDown(VK::Home);
        Application->ProcessMessages();
        EXPECT_EQ(MidiTrack, track);
        EXPECT_EQ(Form1->MediaPlayer1.FileName, "mid" + std::to_string(track) + ".mid");
    }
    EXPECT_TRUE(MusicOn);
}

TEST_F(Input, HomeWithoutMusicOrOutsidePlayDoesNothing) {
    Play();
    MusicOn = false;
    Key(VK::Home);
    EXPECT_EQ(MidiTrack, 0);
    // Music is on again here, so the pause screen alone must be what keeps the key from working.
    MusicOn = true;
    ScreenMode = ScreenPause;
    Key(VK::Home);
    EXPECT_EQ(MidiTrack, 0);
}

// Escape and End act only in a game; on other screens no key does anything.
TEST_F(Input, KeysOutsideAGameDoNothing) {
    Frames(1);
    for (int screen : {ScreenStartup, ScreenMenu, ScreenTable}) {
        for (uint16_t key : {VK::Escape, VK::End, VK::Pause, VK::Home}) {
            SCOPED_TRACE(testing::Message() << "screen " << screen << " key " << key);
            ScreenMode = screen;
            // Score and level start at values the keys would change in a game: Escape sets the
            // score to 0 and End moves the level on.
            Score = 70;
            LevelNo = 1;
            FadeOutOn = 0;
            Key(key);
            EXPECT_EQ(ScreenMode, screen);
            EXPECT_EQ(Score, 70);
            EXPECT_EQ(FadeOutOn, 0);
            EXPECT_EQ(LevelNo, 1);
            EXPECT_FALSE(Paused);
        }
    }
    EXPECT_TRUE(Form1->Visible());
}

TEST_F(Input, EndSkipsToTheNextLevelAtOnce) {
    Frames(1);
    MoveTo(300, 270);
    // The click starts a real game and so opens the level list, which the helper Play does not do.
    // The screen is then forced to play, skipping the cover.
    Form1->FormClick();
    ScreenMode = ScreenPlay;
    FadeOutOn = 0;
    Key(VK::End);
    EXPECT_EQ(LevelNo, 2);
    EXPECT_EQ(FadeOutOn, 0) << "no cover";
    // The new level is still revealed from step 0, though no cover came before it.
    EXPECT_EQ(FadeInOn, 1);
    EXPECT_EQ(FadeInStep, 0);
}

TEST_F(Input, EscapeInPlayReturnsToTheMenuAndClosesTheSettings) {
    Play();
    SettingsOpen = true;
    Score = 300;
    Key(VK::Escape);
    EXPECT_EQ(NextScreen, NextMenu);
    // The same ten-step cover as from the menu to the table; the screen changes when it has run
    // out.
    EXPECT_EQ(FadeOutStep, 10);
    EXPECT_EQ(FadeOutOn, 1);
    EXPECT_EQ(Score, 0);
    EXPECT_FALSE(SettingsOpen);
}

// The sliders act only while the settings are open; x 570 is on neither.
TEST_F(Input, VolumeSliders) {
    WriteMidi("thanks.mid");
    Frames(1);
    ASSERT_TRUE(MusicOn);
    struct Case {
        bool open;
        int x, y;
        int music, sound;
    };
    // The volume is 600 for each pixel below y 100. On the music slider y 101 gives 1 * 600 = 600,
    // and on the sound slider y 200 gives 100 * 600 = 60000. The other volume must keep its
    // starting value.
    const Case cases[] = {
        {true, 580, 101, 600, 180000},   {true, 560, 200, 160000, 60000}, {true, 570, 200, 160000, 180000},
        {false, 580, 300, 160000, 180000}, {false, 560, 300, 160000, 180000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.open ? " open" : " closed"));
        MusicVolume = 160000;
        SoundVolume = 180000;
        SettingsOpen = c.open;
        MoveTo(c.x, c.y);
        Form1->FormClick();
        EXPECT_EQ(MusicVolume, c.music);
        EXPECT_EQ(SoundVolume, c.sound);
        // Clicks on or between the sliders must not close the settings either.
        EXPECT_EQ(SettingsOpen, c.open);
    }
}

TEST_F(Input, OkZoneOfTheTable) {
    Frames(1);
    // One point inside the zone, one left of it and one below it. The hit starts a cover at step
    // 20, and the table stays on the screen until that cover ends.
    for (auto [x, y, covers] : {std::tuple{300, 350, true}, std::tuple{270, 350, false}, std::tuple{300, 400, false}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        ScreenMode = ScreenTable;
        FadeOutOn = 0;
        FadeOutStep = 0;
        MoveTo(x, y);
        Form1->FormClick();
        EXPECT_EQ(FadeOutOn, covers ? 1 : 0);
        EXPECT_EQ(FadeOutStep, covers ? 20 : 0);
        EXPECT_EQ(ScreenMode, ScreenTable);
    }
}

// On the table the pointer redraws the "ok" button, which clears its rectangle first.
TEST_F(Input, PointerOnTheTableRedrawsTheOkButton) {
    Frames(1);
    IDirectDrawSurface* stats = Form1->StatsSurface;
    for (int screen : {ScreenPlay, ScreenTable}) {
        SCOPED_TRACE(screen);
        // The marker is written again in each round. In play it must survive the pointer move; on
        // the table the redraw clears the rectangle and turns it to 0.
        stats->SetPixel(399, 399, 7);
        ScreenMode = screen;
        MoveTo(300, 350);
        EXPECT_EQ(stats->PixelAt(399, 399), screen == ScreenTable ? 0u : 7u);
    }
}

}  // namespace
