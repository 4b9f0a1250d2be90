// The game form's set-up, frame hooks, error handler and the blit retry.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "support/GameFixture.h"

namespace {

// Checks the game form against a simulated DirectDraw whose calls can be told to fail. Each test
// shows the form through the fixture, turns the application loop by hand, then reads the form, the
// global game state, the surfaces' pixels and the error messages collected so far. Faults have to
// be armed before the call they should hit: before the show for set-up errors, after it for blit
// and restore errors. The form, the application object and the armed faults are shared state, so a
// test that needs several shows rebuilds the fixture between them.
class DisplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteSmallData();
    }
    // The area is half-open: Left and Top are counted, Right and Bottom are not. VersionArea
    // therefore covers 155 by 20, or 3100 pixels. The comparison binds tighter than +=, so each
    // matching pixel adds 1.
    int CountPixels(IDirectDrawSurface* s, TRect area, uint32_t value) {
        int n = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) n += s->PixelAt(x, y) == value;
        return n;
    }
    static constexpr uint32_t White = 3;       // in the fixture palette
    static constexpr TRect VersionArea{205, 450, 360, 470};
};

using Call = IDirectDraw::Call;

// One way for the show to fail: arrange runs after the fixture is fresh and before the form is
// shown, and hooksOn tells whether the frame hooks should be running afterwards.
struct ShowFailure {
    const char* what;
    std::function<void()> arrange;
    const char* message;
    bool hooksOn;
};

}  // namespace

TEST_F(DisplayTest, ShowingTheFormBuildsTheDisplayAndStartsTheFrames) {
    ShowGame();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Form1->FrameHooksOn);
    ASSERT_NE(Form1->PrimarySurface, nullptr);
    ASSERT_NE(Form1->BackSurface, nullptr);
    EXPECT_EQ(Form1->DirectDraw->BitsPerPixel(), 8);
    EXPECT_EQ(Form1->MenuSurface->Height(), 1060);
    EXPECT_EQ(Form1->SpriteSurface->Height(), 760);
    EXPECT_EQ(Form1->StatsSurface->Width(), 640);
    for (IDirectDrawSurface* s : {Form1->StatsSurface, Form1->MenuSurface, Form1->LevelSurface,
                                  Form1->SpriteSurface, Form1->ScoreSurface})
        EXPECT_TRUE(s->HasColorKey());
    // No frame has run yet, so the mode still has its starting value; the tests that run frames
    // expect 0 or ScreenMenu instead.
    EXPECT_EQ(ScreenMode, -1);
    EXPECT_TRUE(Form1->Timer2.Enabled());
    EXPECT_EQ(PaddleW, 60);
    EXPECT_EQ(BallCount, 1);
    EXPECT_EQ(Balls[1].X, 22);
    EXPECT_DOUBLE_EQ(Balls[1].Speed, 0.7);
    EXPECT_EQ(BrickCount, 85);
    EXPECT_EQ(MenuAnim.SrcY, 580);
    EXPECT_TRUE(LevelFile.IsOpen());
    EXPECT_TRUE(static_cast<bool>(Application->OnMessage));
    EXPECT_TRUE(static_cast<bool>(Application->OnIdle));
}

TEST_F(DisplayTest, SixteenBitsWhenChosen) {
    ShowGame(16);
    EXPECT_EQ(Form1->DirectDraw->BitsPerPixel(), 16);
    EXPECT_EQ(Form1->BackSurface->BitsPerPixel(), 16);
}

TEST_F(DisplayTest, EachFailingStepStopsTheShowWithItsMessage) {
    // The number after the error code is how many calls succeed first. CreateSurface with none let
    // through fails on the primary surface, with 1 on the text surface and with 4 on the sheet.
    // Adding or reordering surfaces in the show shifts these counts.
    const ShowFailure cases[] = {
        {"display mode", [] { IDirectDraw::FailNext(Call::SetDisplayMode, DDERR_INVALIDMODE); },
         "Unable to set new display mode", false},
        {"primary surface", [] { IDirectDraw::FailNext(Call::CreateSurface, DDERR_OUTOFMEMORY); },
         "CreateSurface failed", false},
        {"back buffer", [] { IDirectDraw::FailNext(Call::GetAttachedSurface, DDERR_GENERIC); },
         "Failed to get background surface", false},
        {"text surface", [] { IDirectDraw::FailNext(Call::CreateSurface, DDERR_OUTOFMEMORY, 1); },
         "Unable to create Tumbo surface", false},
        {"text surface key", [] { IDirectDraw::FailNext(Call::SetColorKey, DDERR_GENERIC); },
         "Stats.SetColorKey failed", false},
        {"menu palette file", [] { std::remove("kiros.bmp"); }, "Cannot open file Kiros.bmp", false},
        {"palette", [] { IDirectDraw::FailNext(Call::CreatePalette, DDERR_GENERIC, 1); },
         "DirectDraw.CreatePalette failed", false},
        {"level picture", [] { std::remove("pictur1.bmp"); }, "Unable to load bitmap pictur1.bmp", false},
        {"sheet surface", [] { IDirectDraw::FailNext(Call::CreateSurface, DDERR_OUTOFMEMORY, 4); },
         "CreateSurface failed", false},
        {"sheet key", [] { IDirectDraw::FailNext(Call::SetColorKey, DDERR_GENERIC, 2); }, "SetColorKey failed", false},
        {"first level file", [] { std::remove("level1"); }, "File not found", true},
        {"short records file", [] { WriteBytes("records", std::vector<uint8_t>(40 * 3 + 7, 0)); },
         "Read beyond end of file", true},
    };
    for (const ShowFailure& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each round first ends that state and builds
        // a new one. The last round's state is left for the framework's own TearDown. Without
        // this, files removed by one case would still be absent in the next.
        TearDown();
        SetUp();
        c.arrange();
        ShowGame();
        std::vector<std::string> shown = Messages();
        // An ASSERT, since shown[0] below would be out of range on an empty list; it also ends the
        // whole loop, not just this case.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
        // Only the last two cases, the level file and the records, fail late enough for the hooks
        // to be on already.
        EXPECT_EQ(Form1->FrameHooksOn, c.hooksOn);
        EXPECT_EQ(static_cast<bool>(Application->OnIdle), c.hooksOn);
        EXPECT_TRUE(Form1->Visible());
    }
}

TEST_F(DisplayTest, AFailureBeforeTheHandlerIsInstalledGoesToTheDefaultBox) {
    IDirectDraw::FailNext(Call::SetCooperativeLevel, DDERR_GENERIC);
    ShowGame();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to acquire exclusive full-screen access"});
    EXPECT_FALSE(static_cast<bool>(Application->OnException));
    EXPECT_FALSE(Form1->FrameHooksOn);
}

TEST_F(DisplayTest, HooksAreInstalledOnceAndTheErrorHandlerPutsThemBackAsItFoundThem) {
    ShowGame();
    // The hooks are on after the show, so this second request must change nothing.
    Form1->SetFrameHooks(true);
    EXPECT_TRUE(Form1->FrameHooksOn);
    Form1->AppException(Exception("boom"));
    EXPECT_TRUE(Form1->FrameHooksOn);
    EXPECT_TRUE(static_cast<bool>(Application->OnMessage));
    Form1->SetFrameHooks(false);
    // Switching off twice must be harmless too, and the handler below must not turn on hooks that
    // it found off.
    Form1->SetFrameHooks(false);
    Form1->AppException(Exception("again"));
    EXPECT_FALSE(Form1->FrameHooksOn);
    EXPECT_FALSE(static_cast<bool>(Application->OnMessage));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"boom", "again"}));
}

TEST_F(DisplayTest, AnErrorInAFrameFromTheMessageHookReachesTheHandler) {
    ShowGame();
    std::remove("kiros.bmp");   // the first frame reloads it and fails
    Application->Post(TMsg{MsgKind::Paint, Form1});
    Application->ProcessOne();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to load bitmap kiros.bmp"});
    EXPECT_TRUE(Form1->FrameHooksOn);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(DisplayTest, BlitDoneDecidesWhetherTheCallIsMadeAgain) {
    ShowGame();
    Frames(1);
    // True means the blit is finished with, whether it worked or failed for good; false asks the
    // caller to repeat it.
    EXPECT_TRUE(Form1->BlitDone(DD_OK));
    EXPECT_FALSE(Form1->BlitDone(DDERR_WASSTILLDRAWING));
    EXPECT_TRUE(Form1->BlitDone(DDERR_INVALIDRECT));
    EXPECT_FALSE(Form1->BlitDone(DDERR_SURFACELOST));   // restored: try again
    IDirectDraw::FailNext(Call::Restore, DDERR_GENERIC);
    EXPECT_TRUE(Form1->BlitDone(DDERR_SURFACELOST));    // not restored: give up
}

TEST_F(DisplayTest, StillDrawingIsRetriedAndLostSurfacesAreRestoredOrDropped) {
    ShowGame();
    Frames(1);
    const TRect block{100, 100, 120, 120};
    // The block starts at 100,100 and lands at 0,0, so back buffer pixel 5,5 must equal sheet
    // pixel 105,105.
    auto drawn = [&] { return Form1->BackSurface->PixelAt(5, 5) == Form1->SpriteSurface->PixelAt(105, 105); };

    // None let through, then three refusals: the fourth attempt draws.
    IDirectDraw::FailNext(Call::BltFast, DDERR_WASSTILLDRAWING, 0, 3);
    Form1->Blit(0, 0, Form1->SpriteSurface, block, DDBLTFAST_NOCOLORKEY);
    EXPECT_TRUE(drawn());

    Form1->DirectDraw->LoseAllSurfaces();
    Form1->Blit(0, 0, Form1->SpriteSurface, block, DDBLTFAST_NOCOLORKEY);
    EXPECT_TRUE(drawn()) << "restored, pictures reloaded, drawn";
    // The level surface took no part in the blit, so this shows that one lost blit brings back the
    // whole set.
    EXPECT_EQ(Form1->LevelSurface->IsLost(), DD_OK);

    Form1->BackSurface->MarkLost();
    IDirectDraw::FailNext(Call::Restore, DDERR_GENERIC);
    Form1->Blit(0, 0, Form1->SpriteSurface, block, DDBLTFAST_NOCOLORKEY);   // returns: dropped
    EXPECT_EQ(Form1->BackSurface->IsLost(), DDERR_SURFACELOST);
}

TEST_F(DisplayTest, ABlitFromASheetThatCannotComeBackEnds) {
    ShowGame();
    Frames(1);
    Form1->SpriteSurface->MarkLost();
    // The large count keeps Restore failing through the frames below as well, so a retry loop
    // without an exit would show up here.
    IDirectDraw::FailNext(Call::Restore, DDERR_GENERIC, 2, 1000);   // the chain and the menu come back
    Form1->Blit(0, 0, Form1->SpriteSurface, TRect{0, 0, 20, 20}, DDBLTFAST_NOCOLORKEY);
    Frames(3);   // frames go on
    EXPECT_EQ(ScreenMode, 0);
}

// Showing the form queues its paint behind the first frame, so the version line is on the menu
// picture the loop puts on the screen, with no restore and no desktop expose needed.
TEST_F(DisplayTest, TheVersionLineIsOnTheFirstMenuTheLoopShows) {
    ShowGame();
    for (int turn = 0; turn < 25; ++turn) Application->ProcessOne(false);
    ASSERT_EQ(ScreenMode, ScreenMenu);
    ASSERT_GE(FadeInStep, 20) << "the reveal is over";
    EXPECT_GT(CountPixels(Form1->MenuSurface, VersionArea, White), 20);
    EXPECT_GT(CountPixels(Form1->PrimarySurface, VersionArea, White), 20) << "on the screen";
}

TEST_F(DisplayTest, TheVersionTextReturnsAfterARestoreAndAPaint) {
    ShowGame();
    Frames(1);   // the menu palette is on the screen
    // The frame reloads the menu picture over the text, which gives the restore below a clean
    // start to be measured from.
    EXPECT_EQ(CountPixels(Form1->MenuSurface, VersionArea, White), 0) << "the reload covered it";

    Form1->MenuSurface->MarkLost();
    EXPECT_EQ(Form1->RestoreSurfaces(), DD_OK);
    EXPECT_GT(CountPixels(Form1->MenuSurface, VersionArea, White), 20);
    EXPECT_EQ(Form1->MenuSurface->PixelAt(0, 0), 6u) << "its picture was loaded again";

    // A reload by itself wipes the text, so whoever reloads the menu picture has to paint
    // afterwards for the version to be seen.
    Form1->ReloadSurfaces(false);
    EXPECT_EQ(CountPixels(Form1->MenuSurface, VersionArea, White), 0);
    Form1->FormPaint();
    EXPECT_GT(CountPixels(Form1->MenuSurface, VersionArea, White), 20);
}

TEST_F(DisplayTest, TearDownReleasesEverythingEvenAfterAFailedShow) {
    // The primary surface is created and the text surface is not, so the destructor meets a
    // half-built display.
    IDirectDraw::FailNext(Call::CreateSurface, DDERR_OUTOFMEMORY, 1);
    ShowGame();
    // Reading the messages also empties the list; otherwise the show's own error would fail the
    // last check.
    Messages();
    MusicOn = true;   // the player was never opened: stopping it must not fail the tear-down
    delete Form1;
    // The global must not keep pointing at the deleted form once the fixture's tear-down follows.
    Form1 = nullptr;
    EXPECT_EQ(CurrentDirectDraw(), nullptr);
    EXPECT_FALSE(static_cast<bool>(Application->OnException));
    EXPECT_TRUE(Messages().empty());
}
