// A game controller in the real loop: SDL's virtual joystick, given a controller mapping after it
// is plugged in, and keys pushed as SDL events, through the window's event dispatch of SDL's dummy
// video driver. A scripted game: the menu item chosen and clicked from the controller, launch,
// paddle moves by stick, d-pad and keys, pause and resume by Start and by P, a lost life that
// rumbles, and the controller pulled out in play, which pauses. The session is journaled, and
// its replay must end in the same state on the same picture.
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/InputMapping.h"
#include "platform/Journal.h"
#include "platform/window/Window.h"
#include "shell/GameScreen.h"
#include "support/GameFixture.h"
#include "support/GameStateLines.h"

namespace {

// The virtual controller's buttons and axes, and the mapping that names them.
enum VirtualButton { kA = 0, kB = 1, kBack = 4, kStart = 6, kDpadUp = 11, kDpadDown = 12, kDpadLeft = 13, kDpadRight = 14 };
constexpr int kAxisLeftX = 0;
constexpr const char* kLayout =
    "Brickfall test pad,a:b0,b:b1,back:b4,start:b6,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,";
constexpr int kTurnLimit = 2000;

int rumbles = 0;
int Rumble(void*, Uint16 low, Uint16 high) {
    if (low > 0 || high > 0) ++rumbles;
    return 0;
}

class ControllerLoop : public GameFixture {
protected:
    PlatformOptions ProgramPlatform() const override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy driver's window never has the focus; without this SDL drops the controller.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        return PlatformOptions{};
    }

    void SetUp() override {
        GameFixture::SetUp();
        if (!MainWindow()) GTEST_SKIP() << "no window of SDL's dummy video driver here";
        ResetInputMapping();
        SetGameScreenQuery(QueryGameScreen);
        SetGameInputQuery(QueryGameInput);
        rumbles = 0;
    }
    void TearDown() override {
        Unplug();
        EndJournalAndInputMapping();
        GameFixture::TearDown();
    }

    // Plugs the controller in; SDL learns its mapping only afterwards, as from a file read late.
    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.vendor_id = 0x1209;
        desc.product_id = 0xbf01;
        desc.name = "Brickfall test pad";
        desc.Rumble = Rumble;
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_, 0) << SDL_GetError();
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_), guid, sizeof guid);
        ASSERT_GE(SDL_GameControllerAddMapping((std::string(guid) + "," + kLayout).c_str()), 0) << SDL_GetError();
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_);
        ASSERT_TRUE(TurnsUntil([id] { return SDL_JoystickFromInstanceID(id) != nullptr; }, 10)) << "the game opens it";
        joystick_ = SDL_JoystickFromInstanceID(id);
    }
    void Unplug() {
        if (device_ < 0) return;
        SDL_JoystickDetachVirtual(device_);
        device_ = -1;
        joystick_ = nullptr;
    }

    void Turn() { Application->ProcessOne(false); }
    void Turns(int n) {
        for (int i = 0; i < n; ++i) Turn();
    }
    bool TurnsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Turn();
        return done();
    }

    void Button(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
    void PressButton(int button) {
        Button(button, true);
        Turns(2);
        Button(button, false);
        Turns(4);
    }
    void Stick(int value) { SDL_JoystickSetVirtualAxis(joystick_, kAxisLeftX, Sint16(value)); }
    void Key(SDL_Keycode key, bool down, Uint16 modifiers = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = modifiers;
        SDL_PushEvent(&e);
    }
    void TapKey(SDL_Keycode key) {
        Key(key, true);
        Turns(2);
        Key(key, false);
        Turns(2);
    }

    // The scripted game; the checks say what each step must have done.
    void PlayScriptedGame() {
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenMenu; }, 10));
        Plug();
        ASSERT_NE(joystick_, nullptr);

        // Down from the top of the screen: the first item; A starts the game.
        PressButton(kDpadDown);
        PressButton(kDpadDown);
        PressButton(kDpadUp);
        EXPECT_EQ(MouseX, 288);
        EXPECT_EQ(MouseY, 273);
        // Alt+Enter is the window's, not a click on the item.
        Key(SDLK_RETURN, true, KMOD_LALT);
        Turns(3);
        Key(SDLK_RETURN, false);
        Turns(3);
        EXPECT_EQ(FadeOutOn, 0);
        PressButton(kA);
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 60));
        ASSERT_EQ(LaunchPending, 1);

        // The stick all the way right, then left; the d-pad; the arrow keys.
        const int start = PaddleX;
        Stick(32767);
        Turns(10);
        EXPECT_GT(PaddleX, start + 100);
        Stick(-32768);
        Turns(5);
        Stick(0);
        Turns(2);
        const int afterStick = PaddleX;
        Turns(5);
        EXPECT_EQ(PaddleX, afterStick) << "the stick at rest";
        Button(kDpadLeft, true);
        Turns(8);
        Button(kDpadLeft, false);
        Turns(2);
        EXPECT_LT(PaddleX, afterStick);
        const int afterDpad = PaddleX;
        Key(SDLK_RIGHT, true);
        Turns(12);
        Key(SDLK_RIGHT, false);
        Turns(2);
        EXPECT_GT(PaddleX, afterDpad);

        // A launches; Start pauses and resumes, and so does P.
        PressButton(kA);
        EXPECT_EQ(LaunchPending, 0);
        PressButton(kStart);
        EXPECT_EQ(ScreenMode, ScreenPause);
        PressButton(kStart);
        EXPECT_EQ(ScreenMode, ScreenPlay);
        TapKey(SDLK_p);
        EXPECT_EQ(ScreenMode, ScreenPause);
        TapKey(SDLK_p);
        EXPECT_EQ(ScreenMode, ScreenPlay);

        // Keep the paddle away from the ball: a life is lost, and the controller rumbles.
        const int lives = Lives;
        ASSERT_TRUE(TurnsUntil(
            [this, lives] {
                Stick(Balls[1].X < 320 ? 32767 : -32768);
                return Lives < lives;
            },
            kTurnLimit))
            << "ball at " << Balls[1].X << ", " << Balls[1].Y << ", paddle at " << PaddleX;
        Stick(0);
        Turns(3);
        EXPECT_EQ(rumbles, 1);
        ASSERT_TRUE(TurnsUntil([] { return FadeOutOn == 0; }, 30));

        // Out goes the controller: the game pauses.
        Unplug();
        Turns(3);
        EXPECT_EQ(ScreenMode, ScreenPause);
    }

    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// Levels without bricks: the ball only bounces and falls.
void WriteEmptyLevels() {
    std::vector<LevelEntry> entries;
    for (int n = 1; n <= 13; ++n) {
        entries.push_back(LevelEntry{0, 5, 1, n});
        WriteLevelFile(n, {});
    }
    WriteLevelList(entries);
}

TEST_F(ControllerLoop, AScriptedGameByControllerAndKeysReplaysToTheSameState) {
    WriteSmallData();
    WriteEmptyLevels();
    const std::string journal = folder + ".journal";
    ASSERT_TRUE(StartRecording(journal, "controller game"));
    ShowGame();
    PlayScriptedGame();
    StopRecording();
    if (HasFatalFailure()) return;
    const std::vector<std::string> recordedState = GameStateLines();
    const std::vector<uint8_t> recordedPicture = ScreenPicture();
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    // A new run of the program in a new folder replays the journal; nothing is plugged in.
    StartAnotherRun();
    ResetInputMapping();
    WriteSmallData();
    WriteEmptyLevels();
    ASSERT_TRUE(StartReplay(journal));
    ShowGame();
    for (int i = 0; i < 5000 && !ReplayFinished(); ++i) Turn();
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_EQ(GameStateLines(), recordedState);
    EXPECT_EQ(DifferingBytes(ScreenPicture(), recordedPicture), 0u);
    std::remove(journal.c_str());
}

}  // namespace
