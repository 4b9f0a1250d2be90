// The frame routine: start-up, the menu, the fades and the screen changes at their ends.
#include <gtest/gtest.h>

#include "support/GameFixture.h"

namespace {

// Pixels of the fixture's sheets (see GameFixture.cpp).
constexpr uint32_t RevealBlock = 110;   // the sprite sheet's mosaic block
constexpr uint32_t CoverBlock = 56;     // the menu sheet's mosaic block
// For the coordinates used here the value lies between 6 and 55, so a menu pixel cannot be
// mistaken for CoverBlock (56), a sprite pixel (60 to 109) or RevealBlock (110). Pixel (8, 8)
// gives 6 + (1 + 1) = 8.
uint32_t MenuPixel(int x, int y) { return uint32_t(6 + (x / 8 + y / 8) % 50); }
uint32_t SpritePixel(int x, int y) { return uint32_t(60 + (x / 8 + y / 8) % 50); }

class FrameTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteSmallData();
        ShowGame();
        MusicOn = false;
        MouseX = 400;   // the pointer out of the way of the pixels the tests look at
        MouseY = 100;
        // Kept before the first frame runs, because the frames in ToQuietMenu already advance
        // MenuAnim; the animation test puts this copy back to count from a known point.
        menuAnimAtStart = MenuAnim;
    }
    // Sets the cover's state directly, without the click that normally starts one, so a test can
    // choose both the step it counts down from and the screen it ends in.
    void StartCover(int step, int next) {
        FadeOutOn = 1;
        FadeOutStep = step;
        NextScreen = next;
    }
    TSpriteRec menuAnimAtStart{};
    // The frame on the screen: the front buffer after the last flip.
    uint32_t Screen(int x, int y) { return Form1->PrimarySurface->PixelAt(x, y); }
    uint64_t Flips() { return Form1->DirectDraw->FlipCount(); }
    // Twenty calls bring FadeInStep to 20, where it stays, so later pixel checks see the plain
    // menu.
    void ToQuietMenu() {
        Frames(20);   // start-up and the whole reveal
        ASSERT_EQ(ScreenMode, 0);
    }
    // Calls until the running cover has ended.
    int CoverCalls() {
        return FramesUntil([] { return FadeOutOn == 0; }, 100);
    }
};

}  // namespace

TEST_F(FrameTest, TheFirstCallRunsStartUpAndAMenuFrameWhollyUnderTheReveal) {
    Frames(1);
    EXPECT_EQ(ScreenMode, 0);
    EXPECT_EQ(Flips(), 1u);
    EXPECT_EQ(Form1->PrimarySurface->Palette(), Form1->MenuPalette);
    EXPECT_EQ(FadeInStep, 1);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 9) ASSERT_EQ(Screen(x, y), RevealBlock) << x << "," << y;
}

TEST_F(FrameTest, TheMenuRevealShrinksForTenCallsThenIdles) {
    Frames(10);   // steps 0..9: at step 9 a 2 x 2 square stays in each cell
    // The square left at step 9 covers (9, 9) but not (8, 8), so these two neighbours pin down its
    // corner. The next call draws no square at all.
    EXPECT_EQ(Screen(9, 9), RevealBlock);
    EXPECT_EQ(Screen(8, 8), MenuPixel(8, 8));
    Frames(1);
    EXPECT_EQ(Screen(9, 9), MenuPixel(9, 9));
    Frames(9);
    EXPECT_EQ(FadeInStep, 20);
    Frames(5);
    EXPECT_EQ(FadeInStep, 20);
}

TEST_F(FrameTest, CoverLengthsAndTheDoubleFlipIntoPlay) {
    ToQuietMenu();
    struct Case {
        int start;
        int next;
        int calls;
        int flipsInLastCall;
        int modeAfter;
    } cases[] = {{20, NextLevel, 22, 2, ScreenPlay}, {10, NextLevel, 12, 2, ScreenPlay}};
    for (const Case& c : cases) {
        ScreenMode = ScreenMenu;
        StartCover(c.start, c.next);
        int calls = 0;
        uint64_t before = 0;
        while (FadeOutOn == 1 && calls < 100) {
            // Taken again before each call, so after the loop the difference counts the flips of
            // the last call alone.
            before = Flips();
            Frames(1);
            ++calls;
        }
        EXPECT_EQ(calls, c.calls) << "from " << c.start;
        EXPECT_EQ(int(Flips() - before), c.flipsInLastCall) << "from " << c.start;
        EXPECT_EQ(ScreenMode, c.modeAfter);
        EXPECT_EQ(FadeInOn, 1);
        EXPECT_EQ(Form1->PrimarySurface->Palette(), Form1->GamePalette);
    }
}

TEST_F(FrameTest, ACoverDrawsNothingUntilItsStepComesBelowTen) {
    ToQuietMenu();
    StartCover(20, NextLevel);
    Frames(11);   // steps 20..10
    EXPECT_EQ(Screen(10, 10), MenuPixel(10, 10));
    Frames(1);    // step 9: a 2 x 2 square in every cell
    EXPECT_EQ(Screen(10, 10), CoverBlock);
    EXPECT_EQ(Screen(8, 8), MenuPixel(8, 8));
    Frames(9);    // step 0 covers everything
    EXPECT_EQ(Screen(0, 0), CoverBlock);
    EXPECT_EQ(Screen(639, 479), CoverBlock);
}

TEST_F(FrameTest, HighlightZonesHaveOpenBoundsAndOneCopyPairSlidingApart) {
    ToQuietMenu();
    struct Case {
        int x, y;
        int zone;   // 0: none
    } cases[] = {
        {232, 251, 1}, {344, 296, 1}, {231, 260, 0}, {345, 260, 0}, {300, 250, 0}, {300, 297, 0},
        {118, 301, 2}, {493, 346, 2}, {117, 320, 0}, {494, 320, 0}, {300, 300, 0}, {300, 347, 0},
        {219, 354, 3}, {361, 406, 3}, {218, 380, 0}, {362, 380, 0}, {300, 353, 0}, {300, 407, 0},
        {50, 50, 0},
    };
    // Indexed by zone number; entry 0 is a filler, as zone 0 means no highlight.
    const int leftX[] = {0, 155, 45, 145};
    const int rightX[] = {0, 341, 490, 355};
    const int copyY[] = {0, 265, 315, 368};
    for (const Case& c : cases) {
        MouseX = c.x;
        MouseY = c.y;
        // Set again for each case, so a frame inside a zone must give 8 and one outside must leave
        // 7. The copies then stand 8 pixels outward of their base places: for zone 1 the left one
        // starts at 155 - 8 = 147 and the right one at 341 + 8 = 349. The added 3 samples a point
        // inside the copy.
        MenuPulse = 7;
        Frames(1);
        if (c.zone == 0) {
            EXPECT_EQ(MenuPulse, 7) << c.x << "," << c.y;
            continue;
        }
        ASSERT_EQ(MenuPulse, 8) << c.x << "," << c.y;
        EXPECT_EQ(Screen(leftX[c.zone] - 8 + 3, copyY[c.zone] + 3), SpritePixel(1 + 3, 40 + 3));
        EXPECT_EQ(Screen(rightX[c.zone] + 8 + 3, copyY[c.zone] + 3), SpritePixel(1 + 3, 40 + 3));
    }
}

TEST_F(FrameTest, ThePulseRunsThirtyFiveStepsAndStandsStillOutsideTheZones) {
    ToQuietMenu();
    MouseX = 300;
    MouseY = 270;
    MenuPulse = 0;
    // The pulse takes the 35 values 0 to 34, so the 35th call wraps it to 0.
    Frames(34);
    EXPECT_EQ(MenuPulse, 34);
    Frames(1);
    EXPECT_EQ(MenuPulse, 0);
    MouseY = 20;
    Frames(3);
    EXPECT_EQ(MenuPulse, 0);
}

TEST_F(FrameTest, SlidersShowTheirStartVolumes) {
    ToQuietMenu();
    SettingsOpen = true;
    Frames(1);
    // 53 music segments: the last at y 360, nothing at 365.
    EXPECT_EQ(Screen(571, 361), SpritePixel(316, 10));
    EXPECT_EQ(Screen(571, 366), MenuPixel(571, 366));
    // 60 sound segments: the last at y 395, nothing at 400.
    EXPECT_EQ(Screen(551, 396), SpritePixel(319, 10));
    EXPECT_EQ(Screen(551, 401), MenuPixel(551, 401));
    // The sampled sheet pixel is (31, 47), which is 60 + (3 + 5) = 68, a sprite value the menu
    // picture cannot hold.
    EXPECT_EQ(Screen(560, 95), SpritePixel(24 + 7, 42 + 5));    // the top slider end
    SettingsOpen = false;
    Frames(1);
    EXPECT_EQ(Screen(571, 361), MenuPixel(571, 361));
}

TEST_F(FrameTest, TheMenuAnimationStepsEveryNineCalls) {
    ToQuietMenu();
    MenuAnim = menuAnimAtStart;   // as the game form's first show left it
    // The restored animation needs seven calls to bring Speed to 0, and the eighth changes the
    // picture. The later steps take nine calls each.
    Frames(7);
    EXPECT_EQ(MenuAnim.Speed, 0);
    EXPECT_EQ(MenuAnim.ShowSrcY, 0);
    Frames(1);
    EXPECT_EQ(MenuAnim.ShowSrcY, 580);
    EXPECT_EQ(MenuAnim.FrameCol, 1);
    // With the step above this makes 20 steps, which bring the animation back to column 0, row 0.
    // Speed then holds 480, a much longer wait before the next step.
    Frames(9 * 19);
    EXPECT_EQ(MenuAnim.FrameCol, 0);
    EXPECT_EQ(MenuAnim.FrameRow, 0);
    EXPECT_EQ(MenuAnim.Speed, 480);
    EXPECT_EQ(MenuAnim.ShowSrcY, 580 + 360);
    // The sheet is shown shifted by (480, 580), so the value is 6 + (61 + 118) % 50 = 35; the
    // unshifted menu would give 53 here.
    EXPECT_EQ(Screen(10, 370), MenuPixel(490, 950));
}

TEST_F(FrameTest, PlayCoversEndInTheirScreens) {
    ToQuietMenu();
    StartCover(10, NextLevel);
    CoverCalls();
    ASSERT_EQ(ScreenMode, ScreenPlay);
    Frames(10);

    StartCover(10, NextBall);
    EXPECT_EQ(CoverCalls(), 12);
    EXPECT_EQ(ScreenMode, ScreenPlay);
    EXPECT_EQ(FadeInStep, 0);
    // More calls than the reveal has steps, to show that the counter stops at 10 in play, where
    // the menu's runs on to 20.
    Frames(15);
    EXPECT_EQ(FadeInStep, 10) << "the reveal stops at its last step";

    StartCover(10, NextMenu);
    EXPECT_EQ(CoverCalls(), 12);
    EXPECT_EQ(ScreenMode, ScreenMenu);
    EXPECT_EQ(FadeInOn, 1);
    EXPECT_EQ(FadeInStep, 0);
    EXPECT_EQ(Form1->PrimarySurface->Palette(), Form1->MenuPalette);
}

TEST_F(FrameTest, PauseDrawsItsPictureOverTheFrameBeforeLast) {
    ToQuietMenu();
    StartCover(10, NextLevel);
    CoverCalls();
    // Lets the level's reveal finish, so that levelPixel below is taken from a still picture.
    Frames(12);
    ScreenMode = ScreenPause;
    const uint64_t before = Flips();
    const uint32_t levelPixel = Screen(5, 5);
    // Two frames are run so that the check does not rest on a single flip: the picture must be
    // there and the level around it unchanged.
    Frames(2);
    EXPECT_EQ(Flips(), before + 2);
    EXPECT_EQ(Screen(160, 110), SpritePixel(11, 520));
    EXPECT_EQ(Screen(5, 5), levelPixel);
}

TEST_F(FrameTest, AMinimizedGameFormClosesTheProgram) {
    ToQuietMenu();
    Form1->WindowState = TWindowState::wsMinimized;
    Frames(1);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Application->Terminated());
}
