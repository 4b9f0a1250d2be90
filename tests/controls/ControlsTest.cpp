// Keys and controllers through the real message loop, headless: what each key and button does on
// each screen, the speed-up of a held key frame by frame, the stick's dead zone, the name entry
// left alone, P beside Pause, pulling controllers out, the rumble of a lost life, and how soon a
// press shows on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Headless.h"
#include "platform/InputMapping.h"
#include "platform/Platform.h"
#include "shell/GameScreen.h"
#include "support/GameFixture.h"

namespace {

constexpr int kPad = 7;
constexpr int kFramesPerSecond = 60;

enum class Screen { Play, Paused, Menu, MenuSliders, Table, NameEntry };

const char* Name(Screen s) {
    switch (s) {
        case Screen::Play: return "play";
        case Screen::Paused: return "paused";
        case Screen::Menu: return "menu";
        case Screen::MenuSliders: return "menu with the volume bars";
        case Screen::Table: return "table";
        case Screen::NameEntry: return "name entry";
    }
    return "?";
}

class Controls : public GameFixture {
public:
    void SetUp() override {
        GameFixture::SetUp();
        ResetInputMapping();
        SetGameScreenQuery(QueryGameScreen);
        SetGameInputQuery(QueryGameInput);
        WriteSmallData();
        ShowGame();
        Turns(2);
    }
    void TearDown() override {
        ResetInputMapping();
        SetGameScreenQuery(nullptr);
        SetGameInputQuery(nullptr);
        SetOptions(100, 8000);
        GameFixture::TearDown();
    }

    static void SetOptions(int keyboardSpeed, int deadZone) {
        PlatformOptions options;
        options.Headless = true;
        options.KeyboardPaddleSpeed = keyboardSpeed;
        options.ControllerDeadZone = deadZone;
        PlatformInit(options);
    }

    // One turn of the loop (a message or an idle frame), the clock moving a sixtieth of a second.
    void Turn() {
        AdvanceClock(1000 / kFramesPerSecond);
        Application->ProcessOne();
    }
    void Turns(int n) {
        for (int i = 0; i < n; ++i) Turn();
    }
    bool TurnsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Turn();
        return done();
    }

    // The screen set up the way the game gets there, the pointer at (x, y), nothing queued.
    void Show(Screen s, int x = 300, int y = 200) {
        switch (s) {
            case Screen::Play:
            case Screen::Paused:
                ScreenMode = ScreenPlay;
                FadeOutOn = 0;
                FadeInStep = 10;
                BrickCount = 0;
                LaunchPending = 1;
                if (s == Screen::Paused) {
                    uint16_t pause = VK::Pause;
                    Form1->FormKeyDown(pause, 0);
                }
                break;
            case Screen::Menu:
            case Screen::MenuSliders:
                ScreenMode = ScreenMenu;
                SettingsOpen = s == Screen::MenuSliders;
                break;
            case Screen::Table:
            case Screen::NameEntry:
                Score = s == Screen::NameEntry ? 500 : 0;
                Form1->HighScores();
                break;
        }
        headless::MouseMove(x, y);
        Application->ProcessMessages();
    }

    void Tap(uint16_t key) {
        headless::PressKey(key);
        headless::ReleaseKey(key);
    }
    void Press(PadButton b) {
        headless::ControllerButton(kPad, b, true);
        headless::ControllerButton(kPad, b, false);
    }
};

// What one key or button does, screen by screen: where the pointer goes and what the game does.
enum class Effect { None, Launch, Pause, Resume, TableFade, OkFade, SettingsToggle, Abandon, NextTrack };

struct Case {
    Screen screen;
    int x, y;                       // the pointer before
    std::function<void(Controls&)> input;
    const char* what;
    int wantX, wantY;               // the pointer after one frame
    Effect effect;
};

TEST_F(Controls, KeysAndButtonsOnEachScreen) {
    auto key = [](uint16_t k) { return [k](Controls& t) { t.Tap(k); }; };
    auto hold = [](uint16_t k) { return [k](Controls&) { headless::PressKey(k); }; };
    auto pad = [](PadButton b) { return [b](Controls& t) { t.Press(b); }; };
    auto holdPad = [](PadButton b) { return [b](Controls&) { headless::ControllerButton(kPad, b, true); }; };
    const Case cases[] = {
        // Play: the paddle's keys, the click, P; Up, Down and Enter do nothing.
        {Screen::Play, 300, 200, hold(VK::Right), "Right", 301, 200, Effect::None},
        {Screen::Play, 300, 200, hold(VK::Left), "Left", 299, 200, Effect::None},
        {Screen::Play, 300, 200, hold(VK::Up), "Up", 300, 200, Effect::None},
        {Screen::Play, 300, 200, hold(VK::Down), "Down", 300, 200, Effect::None},
        {Screen::Play, 300, 200, key(VK::Space), "Space", 300, 200, Effect::Launch},
        {Screen::Play, 300, 200, key(VK::Return), "Enter", 300, 200, Effect::None},
        {Screen::Play, 300, 200, key(VK::P), "P", 300, 200, Effect::Pause},
        // The pointer beyond the paddle's reach (a paddle 60 wide: 580) starts from the reach.
        {Screen::Play, 590, 200, hold(VK::Left), "Left from the edge", 579, 200, Effect::None},
        {Screen::Paused, 300, 200, hold(VK::Right), "Right", 301, 200, Effect::None},
        {Screen::Paused, 300, 200, key(VK::P), "P", 300, 200, Effect::Resume},
        {Screen::Paused, 300, 200, key(VK::Space), "Space", 300, 200, Effect::None},
        // Menu: Up and Down jump between the switch and the three items.
        {Screen::Menu, 300, 200, hold(VK::Right), "Right", 301, 200, Effect::None},
        {Screen::Menu, 300, 200, key(VK::Down), "Down", 288, 273, Effect::None},
        {Screen::Menu, 288, 273, key(VK::Down), "Down from the first item", 305, 323, Effect::None},
        {Screen::Menu, 305, 323, key(VK::Down), "Down from the second item", 290, 380, Effect::None},
        {Screen::Menu, 290, 380, key(VK::Down), "Down from the last item", 290, 380, Effect::None},
        {Screen::Menu, 288, 273, key(VK::Up), "Up from the first item", 570, 50, Effect::None},
        {Screen::Menu, 570, 50, key(VK::Up), "Up from the switch", 570, 50, Effect::None},
        {Screen::Menu, 570, 50, key(VK::Down), "Down from the switch", 288, 273, Effect::None},
        {Screen::Menu, 580, 200, key(VK::Down), "Down on the closed bars", 288, 273, Effect::None},
        {Screen::Menu, 305, 323, key(VK::Return), "Enter on the second item", 305, 323, Effect::TableFade},
        {Screen::Menu, 570, 50, key(VK::Space), "Space on the switch", 570, 50, Effect::SettingsToggle},
        {Screen::Menu, 300, 200, key(VK::P), "P", 300, 200, Effect::None},
        // With the volume bars open, Up and Down slide along them.
        {Screen::MenuSliders, 580, 200, hold(VK::Down), "Down on the bars", 580, 201, Effect::None},
        {Screen::MenuSliders, 580, 200, hold(VK::Up), "Up on the bars", 580, 199, Effect::None},
        {Screen::MenuSliders, 300, 200, key(VK::Down), "Down off the bars", 288, 273, Effect::None},
        // Table: the arrows move the pointer, Space and Enter press "ok".
        {Screen::Table, 300, 200, hold(VK::Right), "Right", 301, 200, Effect::None},
        {Screen::Table, 300, 200, hold(VK::Down), "Down", 300, 201, Effect::None},
        {Screen::Table, 300, 200, hold(VK::Up), "Up", 300, 199, Effect::None},
        {Screen::Table, 335, 350, key(VK::Space), "Space on ok", 335, 350, Effect::OkFade},
        {Screen::Table, 335, 350, key(VK::Return), "Enter on ok", 335, 350, Effect::OkFade},
        {Screen::Table, 335, 350, key(VK::P), "P", 335, 350, Effect::None},
        // Name entry: every key is the name's.
        {Screen::NameEntry, 335, 350, hold(VK::Right), "Right", 335, 350, Effect::None},
        {Screen::NameEntry, 335, 350, hold(VK::Down), "Down", 335, 350, Effect::None},
        {Screen::NameEntry, 335, 350, key(VK::Space), "Space on ok", 335, 350, Effect::None},
        // Controllers: the d-pad as the arrows, A the click, B Escape, Start Pause, Back Home.
        {Screen::Play, 300, 200, holdPad(PadButton::Right), "d-pad right", 301, 200, Effect::None},
        {Screen::Play, 300, 200, pad(PadButton::A), "A", 300, 200, Effect::Launch},
        {Screen::Play, 300, 200, pad(PadButton::Start), "Start", 300, 200, Effect::Pause},
        {Screen::Play, 300, 200, pad(PadButton::B), "B", 300, 200, Effect::Abandon},
        {Screen::Play, 300, 200, pad(PadButton::Back), "Back", 300, 200, Effect::NextTrack},
        {Screen::Paused, 300, 200, pad(PadButton::Start), "Start", 300, 200, Effect::Resume},
        {Screen::Menu, 288, 273, pad(PadButton::Down), "d-pad down", 305, 323, Effect::None},
        {Screen::Menu, 305, 323, pad(PadButton::A), "A on the second item", 305, 323, Effect::TableFade},
        {Screen::Table, 335, 350, pad(PadButton::A), "A on ok", 335, 350, Effect::OkFade},
        // A controller in name entry still moves the pointer and clicks "ok".
        {Screen::NameEntry, 300, 200, holdPad(PadButton::Right), "d-pad right", 301, 200, Effect::None},
        {Screen::NameEntry, 335, 350, pad(PadButton::A), "A on ok", 335, 350, Effect::OkFade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.screen) << ": " << c.what);
        ResetInputMapping();
        headless::PlugController(kPad);
        Show(c.screen, c.x, c.y);
        const bool sliders = SettingsOpen;
        MusicOn = true;
        MidiTrack = 0;
        c.input(*this);
        Turn();
        EXPECT_EQ(MouseX, c.wantX);
        EXPECT_EQ(MouseY, c.wantY);
        for (uint16_t k : {VK::Left, VK::Right, VK::Up, VK::Down}) headless::ReleaseKey(k);
        for (PadButton b : {PadButton::Left, PadButton::Right, PadButton::Up, PadButton::Down})
            headless::ControllerButton(kPad, b, false);
        // A click is three messages, one a turn.
        ASSERT_TRUE(TurnsUntil([] { return Application->QueueLength() == 0; }, 10));
        EXPECT_EQ(LaunchPending == 0, c.effect == Effect::Launch);
        const bool paused = c.effect == Effect::Pause || (c.screen == Screen::Paused && c.effect != Effect::Resume);
        if (c.screen == Screen::Play || c.screen == Screen::Paused) {
            EXPECT_EQ(Paused, paused);
        }
        EXPECT_EQ(FadeOutOn == 1 && NextScreen == NextTable && ScreenMode == ScreenMenu, c.effect == Effect::TableFade);
        EXPECT_EQ(FadeOutOn == 1 && FadeOutStep > 10 && ScreenMode == ScreenTable, c.effect == Effect::OkFade);
        EXPECT_EQ(FadeOutOn == 1 && NextScreen == NextMenu && ScreenMode == ScreenPlay, c.effect == Effect::Abandon);
        EXPECT_EQ(MidiTrack, c.effect == Effect::NextTrack ? 1 : 0);
        if (c.screen == Screen::Menu || c.screen == Screen::MenuSliders) {
            EXPECT_EQ(SettingsOpen != sliders, c.effect == Effect::SettingsToggle);
        }
        if (FadeOutOn == 1) FadeOutOn = 0;
        Paused = false;
    }
}

// The left stick: x moves the paddle in play (y does nothing there), both move the pointer on
// the other screens; nothing moves inside the dead zone.
TEST_F(Controls, StickMovesThePointerPastTheDeadZone) {
    struct StickCase {
        Screen screen;
        int deadZone;
        PadAxis axis;
        int value;
        int wantDX, wantDY;   // the first frame's move
    };
    const StickCase cases[] = {
        {Screen::Play, 8000, PadAxis::LeftX, 8000, 0, 0},
        {Screen::Play, 8000, PadAxis::LeftX, -8000, 0, 0},
        {Screen::Play, 8000, PadAxis::LeftX, 8001, 1, 0},
        {Screen::Play, 8000, PadAxis::LeftX, -8001, -1, 0},
        {Screen::Play, 8000, PadAxis::LeftX, 32767, 14, 0},
        {Screen::Play, 8000, PadAxis::LeftX, -32768, -14, 0},
        {Screen::Play, 8000, PadAxis::LeftY, 32767, 0, 0},
        {Screen::Play, 0, PadAxis::LeftX, 1, 1, 0},
        {Screen::Play, 0, PadAxis::LeftX, 0, 0, 0},
        {Screen::Play, 32767, PadAxis::LeftX, 32767, 0, 0},
        {Screen::Play, 20000, PadAxis::LeftX, 16000, 0, 0},
        {Screen::Menu, 8000, PadAxis::LeftY, 32767, 0, 14},
        {Screen::Menu, 8000, PadAxis::LeftY, -32768, 0, -14},
        {Screen::Table, 8000, PadAxis::LeftX, -32768, -14, 0},
        {Screen::NameEntry, 8000, PadAxis::LeftY, 32767, 0, 14},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.screen) << " dead zone " << c.deadZone << " value " << c.value);
        SetOptions(100, c.deadZone);
        ResetInputMapping();
        headless::PlugController(kPad);
        Show(c.screen, 300, 200);
        headless::ControllerStick(kPad, c.axis, c.value);
        Turn();
        EXPECT_EQ(MouseX - 300, c.wantDX);
        EXPECT_EQ(MouseY - 200, c.wantDY);
        headless::ControllerStick(kPad, c.axis, 0);
        Turn();
    }
}

// The deflection sets the speed: further out is faster, and the speed holds while it does.
TEST_F(Controls, StickSpeedGrowsWithTheDeflection) {
    headless::PlugController(kPad);
    std::vector<int> moved;
    for (int value : {9000, 14000, 20000, 26000, 32767}) {
        Show(Screen::Table, 0, 200);
        headless::ControllerStick(kPad, PadAxis::LeftX, value);
        Turns(20);
        moved.push_back(MouseX);
        headless::ControllerStick(kPad, PadAxis::LeftX, 0);
        Turn();
    }
    for (size_t i = 1; i < moved.size(); ++i) EXPECT_GT(moved[i], moved[i - 1]) << i;
    EXPECT_EQ(moved.back(), 20 * 14) << "all the way out: 14 pixels a frame";
    EXPECT_GE(moved.front(), 20) << "just past the dead zone: still a pixel a frame";
}

// Held, a key starts with one pixel and speeds up smoothly to its top speed within half a second,
// which takes the paddle across about the screen's width in a second.
TEST_F(Controls, HeldKeySpeedsUpFrameByFrame) {
    PaddleSize = 0;
    Form1->smallbita();
    Show(Screen::Play, 0, 200);
    headless::PressKey(VK::Right);
    std::vector<int> steps;
    int last = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Turn();
        steps.push_back(PaddleX - last);
        last = PaddleX;
    }
    const std::vector<int> start(steps.begin(), steps.begin() + 4);
    EXPECT_EQ(start, (std::vector<int>{1, 1, 1, 1})) << "fine steps first";
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1]) << "frame " << i;
    for (size_t i = 24; i < steps.size(); ++i) EXPECT_EQ(steps[i], 14) << "top speed at frame " << i;
    int second = 0;
    for (int i = 0; i < kFramesPerSecond; ++i) second += i < int(steps.size()) ? steps[size_t(i)] : steps.back();
    EXPECT_GT(second, 560);
    EXPECT_LT(second, 700);

    headless::ReleaseKey(VK::Right);
    Turn();
    const int stopped = PaddleX;
    Turns(5);
    EXPECT_EQ(PaddleX, stopped) << "released, it stops";
    headless::PressKey(VK::Left);
    Turn();
    EXPECT_EQ(PaddleX, stopped - 1) << "pressed again, it starts slow";
}

// The top speed follows the player's setting, and Shift doubles it.
TEST_F(Controls, KeyboardSpeedSettingAndShift) {
    struct SpeedCase {
        int percent;
        bool shift;
        int topTimesTwo;   // the top speed in half pixels a frame
    };
    const SpeedCase cases[] = {{25, false, 7}, {50, false, 14}, {100, false, 28}, {100, true, 56}, {200, false, 56}};
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "%" << (c.shift ? " with Shift" : ""));
        SetOptions(c.percent, 8000);
        ResetInputMapping();
        Show(Screen::Table, 0, 200);
        if (c.shift) headless::PressKey(VK::Shift);
        headless::PressKey(VK::Right);
        Turns(25);
        const int before = MouseX;
        Turns(4);
        EXPECT_EQ((MouseX - before) * 2 / 4, c.topTimesTwo);
        headless::ReleaseKey(VK::Right);
        headless::ReleaseKey(VK::Shift);
    }
}

// A name is typed with the keys the mapping otherwise uses: they reach the name entry exactly as
// the plain keys do, and move, click and pause nothing.
TEST_F(Controls, NameEntryGetsEveryKeyUntouched) {
    auto type = [this](bool mapped) {
        Show(Screen::NameEntry, 335, 350);   // on "ok"
        const uint16_t keys[] = {VK::Right, VK::Down, VK::Space, VK::P, VK::Left, VK::Up, VK::Return};
        const char typed[] = {0, 0, ' ', 'p', 0, 0, 0};
        for (size_t i = 0; i < std::size(keys); ++i) {
            if (mapped) headless::PressKey(keys[i]);
            else headless::KeyDown(keys[i]);
            if (typed[i]) headless::TypeChar(typed[i]);
            Turns(5);
            if (mapped) headless::ReleaseKey(keys[i]);
        }
        Turns(5);
        return std::vector<std::string>{HighTable[1].Name, std::to_string(MouseX), std::to_string(MouseY),
                                        std::to_string(ScreenMode), std::to_string(FadeOutOn),
                                        std::to_string(Score)};
    };
    const std::vector<std::string> plain = type(false);
    EXPECT_EQ(plain, (std::vector<std::string>{" p", "335", "350", "3", "0", "0"}));
    HighTable[1] = bests{};
    EXPECT_EQ(type(true), plain);
    // After Enter the entry is closed; now Enter is the click on "ok".
    Tap(VK::Return);
    Turns(6);
    EXPECT_EQ(FadeOutOn, 1);
}

// P toggles pause in play exactly as the Pause key does, and only there.
TEST_F(Controls, PAgainstPause) {
    struct PauseCase {
        Screen screen;
        std::vector<uint16_t> keys;
        int wantScreen;
    };
    const PauseCase cases[] = {
        {Screen::Play, {VK::P}, ScreenPause},
        {Screen::Play, {VK::Pause}, ScreenPause},
        {Screen::Paused, {VK::P}, ScreenPlay},
        {Screen::Paused, {VK::Pause}, ScreenPlay},
        {Screen::Play, {VK::P, VK::P}, ScreenPlay},
        {Screen::Play, {VK::P, VK::Pause}, ScreenPlay},
        {Screen::Play, {VK::Pause, VK::P}, ScreenPlay},
        {Screen::Menu, {VK::P}, ScreenMenu},
        {Screen::Table, {VK::P}, ScreenTable},
        {Screen::NameEntry, {VK::P}, ScreenTable},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.screen) << " keys " << c.keys.size() << " first " << c.keys[0]);
        ResetInputMapping();
        Show(c.screen);
        for (uint16_t k : c.keys) {
            Tap(k);
            Turn();
        }
        Turns(2);
        EXPECT_EQ(ScreenMode, c.wantScreen);
        EXPECT_EQ(Paused, c.wantScreen == ScreenPause);
        if (ScreenMode == ScreenPause) Tap(VK::Pause);
        Turns(2);
    }
    // The keyboard's auto-repeat of a held P does not flicker the pause on and off.
    Show(Screen::Play);
    headless::PressKey(VK::P);
    for (int i = 0; i < 5; ++i) {
        headless::RepeatKey(VK::P);
        Turn();
    }
    headless::ReleaseKey(VK::P);
    Turn();
    EXPECT_EQ(ScreenMode, ScreenPause);
}

// Pulling out the last controller in play pauses; one of two, or any off the play-field, does not.
TEST_F(Controls, UnpluggingTheLastControllerPausesPlay) {
    struct UnplugCase {
        Screen screen;
        int pads;
        int wantScreen;
    };
    const UnplugCase cases[] = {
        {Screen::Play, 1, ScreenPause}, {Screen::Play, 2, ScreenPlay}, {Screen::Paused, 1, ScreenPause},
        {Screen::Menu, 1, ScreenMenu},  {Screen::Table, 1, ScreenTable},
    };
    for (const UnplugCase& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.screen) << " with " << c.pads << " controllers");
        ResetInputMapping();
        for (int p = 1; p <= c.pads; ++p) headless::PlugController(p);
        Show(c.screen);
        headless::UnplugController(1);
        Turns(2);
        EXPECT_EQ(ScreenMode, c.wantScreen);
        if (ScreenMode == ScreenPause) Tap(VK::Pause);
        Turns(2);
    }
}

// A lost life rumbles when a controller is in; a new game's lives do not.
TEST_F(Controls, ALostLifeRumbles) {
    for (bool withController : {true, false}) {
        SCOPED_TRACE(withController ? "with a controller" : "without");
        ResetInputMapping();
        if (withController) headless::PlugController(kPad);
        Show(Screen::Play, 0, 200);
        Lives = 3;
        Turn();
        const int before = RumblesRequested();
        // The ball below the paddle's line, the paddle far away: the last ball is lost.
        LaunchPending = 0;
        Balls[1].X = 500;
        Balls[1].Y = 460;
        Balls[1].DY = 1;
        ASSERT_TRUE(TurnsUntil([] { return Lives == 2; }, 5));
        Turns(2);
        EXPECT_EQ(RumblesRequested() - before, withController ? 1 : 0);
        Lives = 3;   // a new game
        Turns(2);
        EXPECT_EQ(RumblesRequested() - before, withController ? 1 : 0);
    }
}

// The left button of keys and controllers is the mouse's: a press, then a release and a click, so
// rapid fire shoots twice; two sources held together make one press and one click.
TEST_F(Controls, ClicksArePressAndRelease) {
    Show(Screen::Play);
    GunOn = 1;
    RapidFire = 1;
    LaunchPending = 0;
    headless::PlugController(kPad);
    headless::PressKey(VK::Space);
    Turns(2);
    EXPECT_EQ(ShotCount, 1) << "the press fires";
    headless::ControllerButton(kPad, PadButton::A, true);
    Turns(2);
    headless::ReleaseKey(VK::Space);
    Turns(2);
    EXPECT_EQ(ShotCount, 1) << "A still holds the button down";
    headless::ControllerButton(kPad, PadButton::A, false);
    Turns(2);
    EXPECT_EQ(ShotCount, 2) << "the click of the last release fires";
}

// How soon input shows: frames drawn after the input until one shows the paddle moved. The mouse
// takes the same road; neither may need more than one frame in between.
TEST_F(Controls, APressShowsOnTheNextFrameDrawn) {
    struct LatencyCase {
        const char* what;
        std::function<void()> input;
        std::function<void()> undo;
    };
    const LatencyCase cases[] = {
        {"mouse", [] { headless::MouseMove(310, 200); }, [] {}},
        {"Right key", [] { headless::PressKey(VK::Right); }, [] { headless::ReleaseKey(VK::Right); }},
        {"d-pad", [] { headless::ControllerButton(kPad, PadButton::Left, true); },
         [] { headless::ControllerButton(kPad, PadButton::Left, false); }},
        {"stick", [] { headless::ControllerStick(kPad, PadAxis::LeftX, 20000); },
         [] { headless::ControllerStick(kPad, PadAxis::LeftX, 0); }},
    };
    headless::PlugController(kPad);
    for (const LatencyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Show(Screen::Play, 300, 200);
        Turns(3);
        auto paddleRows = [] {
            const IDirectDrawSurface* front = Form1->PrimarySurface;
            const uint8_t* bits = front->Bits() + size_t(front->Pitch()) * size_t(PaddleY);
            return std::vector<uint8_t>(bits, bits + size_t(front->Pitch()) * 16);
        };
        const std::vector<uint8_t> before = paddleRows();
        c.input();
        int frames = 0;
        while (frames < 10 && paddleRows() == before) {
            Turn();
            ++frames;
        }
        EXPECT_LE(frames - 1, 1) << "frames drawn in between";
        EXPECT_NE(paddleRows(), before);
        c.undo();
        Turns(2);
    }
}

}  // namespace
