// The real window on SDL's offscreen video driver: the keys that switch between full screen and a
// window, a window lost during play, the pointer on the logical screen, the scaling modes' pictures
// read back from the window, and the intro form laid out on the logical screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "platform/Presentation.h"
#include "platform/window/Events.h"
#include "platform/window/Window.h"
#include "shell/Unit2.h"

namespace {
// Drives a real SDL window with made-up events and checks what comes out at the form, in the
// window's state or in its pixels. A test calls Start, skips itself if no window or renderer came
// up, shows a form, pushes events and then calls Pump, which carries them through PumpWindowEvents
// and the application's queue to the form's handlers. The variable below stands in for the game's
// state: the platform reads it through ScreenShown, so a test sets it before pumping. The
// parameterized suites run the same path over tables of cases, and TearDown takes down everything
// a test set up, also after a skip.
GameScreen screenShown = GameScreen::Other;
GameScreen ScreenShown() { return screenShown; }

// A form that notes what reaches it.
struct NotingForm : TForm {
    // The handlers capture this, so a NotingForm must stay at the address it was built at; a copy
    // would go on noting into the first one. They leave key and c, which come by reference,
    // unchanged.
    NotingForm() {
        OnKeyDown = [this](uint16_t& key, TShiftState) { keys.push_back(key); };
        OnKeyPress = [this](char& c) { chars.push_back(c); };
        OnMouseMove = [this](TShiftState, int x, int y) { moves.push_back({x, y}); };
    }
    std::vector<uint16_t> keys;
    std::vector<char> chars;
    struct Point {
        int x, y;
    };
    std::vector<Point> moves;
};

// Owns the application and the forms in app, form and Form2. Only Start and ShowNotingForm, or the
// test itself, fill them, so each may still be null when TearDown runs.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variables must be set before PlatformInit, since SDL looks at them when it picks its
        // video driver and renderer. They make the test independent of a display, a graphics card
        // and a sound device.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The variable outlives a test, so it is put back here; otherwise a test would start on
        // the screen the last one left behind.
        screenShown = GameScreen::Other;
        SetGameScreenQuery(ScreenShown);
    }

    void TearDown() override {
        // Forms go before the application and the application before the platform, the reverse of
        // the order they were made in. Deleting a null pointer does nothing, so a skipped test
        // passes through here too.
        delete form;
        delete Form2;
        // Form2 is a global that outlives the fixture: without this the next TearDown would delete
        // the same form twice.
        Form2 = nullptr;
        delete app;
        PlatformShutdown();
        SetGameScreenQuery(nullptr);
        // Empty means the test never left its folder. The check is an EXPECT, which does not
        // return on failure, so the variables below are cleared in any case.
        if (!oldFolder.empty()) {
            EXPECT_EQ(chdir(oldFolder.c_str()), 0);
        }
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        unsetenv("SDL_AUDIODRIVER");
    }

    // The platform with a real window, and an application with one form shown.
    bool Start(DisplayChoice display, int width = 0, int height = 0, ScaleMode scale = ScaleMode::Sharp) {
        PlatformOptions options;
        options.Display = display;
        options.WindowWidth = width;
        options.WindowHeight = height;
        options.Scale = scale;
        PlatformInit(options);
        // On false the application is not made and app stays null, so the caller has to skip
        // before it shows a form or pumps.
        if (!MainWindow() || !MainRenderer()) return false;
        app = new TApplication();
        return true;
    }
    void ShowNotingForm() {
        form = new NotingForm();
        form->Show();
    }

    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. A failed ASSERT leaves only this function: the test is marked failed but
    // runs on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static void PushKey(SDL_Keycode key, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        // The event carries the real window's id, as SDL's own events do, so Start must have
        // succeeded before anything is pushed.
        e.key.windowID = SDL_GetWindowID(MainWindow());
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
    }
    static void PushWindowEvent(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(MainWindow());
        e.window.event = event;
        Push(e);
    }
    static void PushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(MainWindow());
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    static void PushButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(MainWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // The window's events into messages, and the messages to the form.
    void Pump() {
        // Nothing pushed has any effect until this runs, so events pushed one after another are
        // handled in one go. The loop asks for the length anew each time and so also handles
        // messages that were queued while another was processed.
        PumpWindowEvents(*app);
        while (app->QueueLength() > 0) app->ProcessOne(false);
    }
    static DisplayChoice DisplayNow() {
        // The width and height are not wanted, so null is passed for them.
        DisplayChoice d = DisplayChoice::FullScreen;
        CurrentWindowPlacement(&d, nullptr, nullptr);
        return d;
    }

    TApplication* app = nullptr;
    NotingForm* form = nullptr;
    std::string oldFolder;
};

TEST_F(WindowTest, AltEnterAndF11SwitchTheDisplayAndNeverReachTheGame) {
    if (!Start(DisplayChoice::Window)) GTEST_SKIP() << "no offscreen window here";
    ShowNotingForm();
    struct Step {
        SDL_Keycode key;
        uint16_t mod;
        uint8_t repeat;
        DisplayChoice after;
    };
    // The steps build on each other, starting from the window: each real switch flips the display,
    // so the order matters. The repeated F11 must leave the window as the press before it made it,
    // and the last step ends in the window, which the check at the end of the test relies on.
    const Step steps[] = {
        {SDLK_RETURN, KMOD_LALT, 0, DisplayChoice::FullScreen}, {SDLK_RETURN, KMOD_RALT, 0, DisplayChoice::Window},
        {SDLK_KP_ENTER, KMOD_LALT, 0, DisplayChoice::FullScreen}, {SDLK_F11, KMOD_NONE, 0, DisplayChoice::Window},
        {SDLK_F11, KMOD_NONE, 1, DisplayChoice::Window},          // a held key switches once
        {SDLK_F11, KMOD_LSHIFT, 0, DisplayChoice::FullScreen},    {SDLK_F11, KMOD_NONE, 0, DisplayChoice::Window},
    };
    for (const Step& s : steps) {
        PushKey(s.key, s.mod, s.repeat);
        Pump();
        EXPECT_EQ(DisplayNow(), s.after) << "key " << s.key << " mod " << s.mod;
    }
    // The streamed message is evaluated only when the check fails, that is when keys holds
    // something, so front() is not called on an empty vector.
    EXPECT_TRUE(form->keys.empty()) << "the game saw key " << form->keys.front();
    EXPECT_TRUE(form->chars.empty());
    // Enter alone is the game's: a name entry ends with it.
    PushKey(SDLK_RETURN);
    // The lone Enter arrives both as a key and as the character '\r'. Both vectors were empty
    // until now, so comparing them whole also shows that nothing else came along.
    Pump();
    EXPECT_EQ(form->keys, std::vector<uint16_t>{VK::Return});
    EXPECT_EQ(form->chars, std::vector<char>{'\r'});
    EXPECT_EQ(DisplayNow(), DisplayChoice::Window);
}

TEST_F(WindowTest, TheWindowKeepsItsSizeThroughFullScreen) {
    if (!Start(DisplayChoice::Window, 800, 600)) GTEST_SKIP() << "no offscreen window here";
    DisplayChoice d;
    int w = 0, h = 0;
    CurrentWindowPlacement(&d, &w, &h);
    EXPECT_EQ(d, DisplayChoice::Window);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // The size change is pushed as an event and pumped before the switch, so that the platform has
    // taken in 1000 x 750 by the time it leaves the window.
    SDL_SetWindowSize(MainWindow(), 1000, 750);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    Pump();
    SetDisplayChoice(DisplayChoice::FullScreen);
    Pump();
    // In full screen the placement still reports the window's size, 1000 x 750, not that of the
    // screen; it is the size to go back to.
    CurrentWindowPlacement(&d, &w, &h);
    EXPECT_EQ(d, DisplayChoice::FullScreen);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 750);
    SetDisplayChoice(DisplayChoice::Window);
    Pump();
    // This asks SDL itself, so it checks the window really has its old size and not just that the
    // platform remembers it.
    SDL_GetWindowSize(MainWindow(), &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 750);
}

// One way of losing the window: the events are pushed in this order and pumped together. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct LostWindowCase {
    const char* name;
    DisplayChoice display;
    GameScreen screen;
    std::vector<uint8_t> events;
    int pauses;          // Pause keys the game gets
    bool minimized;      // the form is marked minimized (the game then ends)
};

// WindowTest derives from plain Test so that TEST_F can use it; the second base adds GetParam for
// TEST_P. The other parameterized suites here are built the same way.
class LostWindowTest : public WindowTest, public ::testing::WithParamInterface<LostWindowCase> {};

TEST_P(LostWindowTest, AWindowLostDuringPlayPausesItOnce) {
    const LostWindowCase& c = GetParam();
    if (!Start(c.display)) GTEST_SKIP() << "no offscreen window here";
    ShowNotingForm();
    screenShown = c.screen;
    for (uint8_t e : c.events) PushWindowEvent(e);
    Pump();
    // Losing the focus and being minimized are two events for one loss, so in play they must add
    // up to one Pause key, not two: a second one could undo the first.
    EXPECT_EQ(int(form->keys.size()), c.pauses);
    for (uint16_t key : form->keys) EXPECT_EQ(key, VK::Pause);
    EXPECT_EQ(form->WindowState == TWindowState::wsMinimized, c.minimized);
    // Once the pause went through, the next loss during play pauses again.
    if (c.pauses == 1) {
        // The variable screenShown still says Play, as nothing here changes it when the key
        // arrives. The second loss therefore counts as a new one, and the noted keys go from one
        // to two.
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        Pump();
        EXPECT_EQ(form->keys.size(), 2u);
    }
}

// In a window a loss sends Pause during play and nothing on the menu, while paused or in name
// entry. In full screen no Pause is sent: a minimize marks the form minimized whatever the screen,
// and losing the focus alone does nothing.
const LostWindowCase kLostWindows[] = {
    {"WindowMinimizedInPlay", DisplayChoice::Window, GameScreen::Play,
     {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, 1, false},
    {"WindowLosesFocusInPlay", DisplayChoice::Window, GameScreen::Play, {SDL_WINDOWEVENT_FOCUS_LOST}, 1, false},
    {"WindowMinimizedOnTheMenu", DisplayChoice::Window, GameScreen::Menu,
     {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, 0, false},
    {"WindowMinimizedWhilePaused", DisplayChoice::Window, GameScreen::Paused, {SDL_WINDOWEVENT_MINIMIZED}, 0, false},
    {"WindowMinimizedInNameEntry", DisplayChoice::Window, GameScreen::NameEntry, {SDL_WINDOWEVENT_MINIMIZED}, 0,
     false},
    {"FullScreenMinimizedInPlay", DisplayChoice::FullScreen, GameScreen::Play, {SDL_WINDOWEVENT_MINIMIZED}, 0, true},
    {"FullScreenMinimizedOnTheMenu", DisplayChoice::FullScreen, GameScreen::Menu, {SDL_WINDOWEVENT_MINIMIZED}, 0,
     true},
    {"FullScreenLosesFocusInPlay", DisplayChoice::FullScreen, GameScreen::Play, {SDL_WINDOWEVENT_FOCUS_LOST}, 0,
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LostWindowTest, ::testing::ValuesIn(kLostWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// A window manager may move the focus for a moment while the window goes on or off the full
// screen: that does not pause the game, a minimize does.
TEST_F(WindowTest, AFocusLostJustAfterASwitchDoesNotPause) {
    if (!Start(DisplayChoice::Window)) GTEST_SKIP() << "no offscreen window here";
    ShowNotingForm();
    screenShown = GameScreen::Play;
    SetDisplayChoice(DisplayChoice::FullScreen);
    // The test must end in the window: full screen does not pause on a lost focus anyway, so there
    // the check would pass without showing anything. Nothing is pumped between the switches and
    // the event, which keeps them close together.
    SetDisplayChoice(DisplayChoice::Window);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_TRUE(form->keys.empty());
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    EXPECT_EQ(form->keys, std::vector<uint16_t>{VK::Pause});
}

// A place in the window, in window pixels, and the logical pixel the form should be told.
struct PointerCase {
    int windowWidth, windowHeight;
    int x, y;
    int wantX, wantY;
};

class WindowPointerTest : public WindowTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(WindowPointerTest, FormsSeeThePointerOnTheLogicalScreen) {
    const PointerCase& c = GetParam();
    if (!Start(DisplayChoice::Window, c.windowWidth, c.windowHeight)) GTEST_SKIP() << "no offscreen window here";
    // The forms' screen stays 640 x 480 whatever the window's size.
    EXPECT_EQ(ScreenWidth(), 640);
    EXPECT_EQ(ScreenHeight(), 480);
    ShowNotingForm();
    PushMotion(c.x, c.y);
    Pump();
    ASSERT_EQ(form->moves.size(), 1u);
    EXPECT_EQ(form->moves[0].x, c.wantX);
    EXPECT_EQ(form->moves[0].y, c.wantY);
}

// At 1600 x 900 the scale is 900 / 480 = 1.875, so the picture is 1200 wide and spans x 200 to
// 1399. The point (199, 450) lies in the left bar: x is held at 0 and y is 450 / 1.875 = 240. The
// point (1500, 10) is past the right edge: x is held at 639 and y is 5.33, cut to 5. At 320 x 240
// each window pixel stands for two, so 319 gives 638.
INSTANTIATE_TEST_SUITE_P(Windows, WindowPointerTest,
                         ::testing::Values(PointerCase{1280, 960, 1156, 908, 578, 454},
                                           PointerCase{1280, 960, 0, 0, 0, 0},
                                           PointerCase{1600, 900, 199, 450, 0, 240},
                                           PointerCase{1600, 900, 1500, 10, 639, 5},
                                           PointerCase{640, 480, 300, 200, 300, 200},
                                           PointerCase{320, 240, 319, 239, 638, 478}));

struct ConfineCase {
    DisplayChoice display;
    GameScreen screen;
    bool confined;
};

class ConfineTest : public WindowTest, public ::testing::WithParamInterface<ConfineCase> {};

// Play holds the pointer in a window; everything else lets it go.
TEST_P(ConfineTest, ThePointerIsHeldInAWindowOnlyDuringPlay) {
    const ConfineCase& c = GetParam();
    if (!Start(c.display)) GTEST_SKIP() << "no offscreen window here";
    ShowNotingForm();
    screenShown = c.screen;
    Pump();
    // The test pushes no event, so the grab has to follow the screen query on a plain pump.
    EXPECT_EQ((SDL_GetWindowFlags(MainWindow()) & SDL_WINDOW_MOUSE_GRABBED) != 0, c.confined);
    // Leaving play lets it go again.
    screenShown = GameScreen::Paused;
    Pump();
    EXPECT_EQ(SDL_GetWindowFlags(MainWindow()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, ConfineTest,
                         ::testing::Values(ConfineCase{DisplayChoice::Window, GameScreen::Play, true},
                                           ConfineCase{DisplayChoice::Window, GameScreen::Menu, false},
                                           ConfineCase{DisplayChoice::Window, GameScreen::Intro, false},
                                           ConfineCase{DisplayChoice::Window, GameScreen::Table, false},
                                           ConfineCase{DisplayChoice::Window, GameScreen::NameEntry, false},
                                           ConfineCase{DisplayChoice::FullScreen, GameScreen::Play, false}));

// The system pointer hides over the picture of a form that draws its own, and shows over the bars
// and over a form that does not (the intro).
TEST_F(WindowTest, TheSystemPointerShowsOnlyOverTheBars) {
    if (!Start(DisplayChoice::Window, 1600, 900)) GTEST_SKIP() << "no offscreen window here";
    ShowNotingForm();
    struct Step {
        bool drawsOwnPointer;
        int x, y;
        bool shown;
    };
    // The picture spans x 200 to 1399 here, so 200 and 1399 are its outermost columns and 1400 is
    // the first of the right bar. The point (800, 450) comes twice, and only the form's
    // CursorHidden decides between hidden and shown.
    const Step steps[] = {{true, 800, 450, false}, {true, 100, 450, true},  {true, 1399, 899, false},
                          {true, 1400, 450, true}, {false, 800, 450, true}, {true, 200, 0, false}};
    for (const Step& s : steps) {
        form->CursorHidden = s.drawsOwnPointer;
        PushMotion(s.x, s.y);
        Pump();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, s.shown) << "(" << s.x << ", " << s.y << ")";
    }
}

// A form whose 640 x 480 picture is four plain quarters.
struct QuartersForm : TForm {
    // Ordered left to right, then top to bottom: quarter i has its corner at (i % 2 * 320, i / 2 *
    // 240), so number 2 is the lower left one. The scaling test finds its colour by the same rule.
    static constexpr SDL_Color kColours[4] = {{250, 40, 40, 255}, {40, 250, 40, 255}, {40, 40, 250, 255},
                                              {250, 250, 250, 255}};
    void PaintWidgets() override {
        SDL_Renderer* r = MainRenderer();
        for (int i = 0; i < 4; ++i) {
            SDL_SetRenderDrawColor(r, kColours[i].r, kColours[i].g, kColours[i].b, 255);
            const SDL_Rect q{(i % 2) * 320, (i / 2) * 240, 320, 240};
            SDL_RenderFillRect(r, &q);
        }
    }
};

struct ScalingCase {
    ScaleMode mode;
    int windowWidth, windowHeight;
};

std::string ScalingName(const ScalingCase& c) {
    const char* mode = c.mode == ScaleMode::Sharp ? "Sharp" : c.mode == ScaleMode::Pixel ? "Pixel" : "Smooth";
    return mode + std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight);
}

class ScalingTest : public WindowTest, public ::testing::WithParamInterface<ScalingCase> {};

// Whatever the mode, the window shows the picture at its place between black bars, each quarter
// of it in its own colour, up to its edges.
TEST_P(ScalingTest, TheWindowShowsThePictureAtItsPlace) {
    const ScalingCase& c = GetParam();
    if (!Start(DisplayChoice::Window, c.windowWidth, c.windowHeight, c.mode)) GTEST_SKIP() << "no offscreen window";
    // A local form is destroyed when the test's body ends, before TearDown deletes the application
    // and shuts the platform down.
    QuartersForm quarters;
    quarters.Show();
    RepaintWidgetForm(*app);
    int ww = 0, wh = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(MainRenderer(), &ww, &wh), 0);
    ASSERT_EQ(ww, c.windowWidth);
    ASSERT_EQ(wh, c.windowHeight);
    std::vector<uint32_t> window(size_t(ww) * size_t(wh));
    // The format has four bytes a pixel, hence a row length of ww * 4. Its top byte carries no
    // colour and is masked off before comparing.
    ASSERT_EQ(SDL_RenderReadPixels(MainRenderer(), nullptr, SDL_PIXELFORMAT_RGB888, window.data(), ww * 4), 0);
    const PictureRect p = PicturePlacement(c.mode, ww, wh);
    auto near = [](uint32_t got, SDL_Color want, int tolerance) {
        const int r = int((got >> 16) & 255), g = int((got >> 8) & 255), b = int(got & 255);
        return std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
               std::abs(b - want.b) <= tolerance;
    };
    // Every wrong pixel is counted but only the first three are reported, so a picture that is
    // wrong all over does not flood the log.
    int wrong = 0;
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x) {
            const uint32_t got = window[size_t(y) * size_t(ww) + size_t(x)] & 0xFFFFFF;
            const int dx = x - p.x, dy = y - p.y;
            if (dx < 0 || dy < 0 || dx >= p.w || dy >= p.h) {
                if (got != 0 && ++wrong <= 3) ADD_FAILURE() << "bar pixel (" << x << ", " << y << ") is " << got;
                continue;
            }
            // Where the quarters meet a smooth reduction blends them over a pixel or two.
            const int qx = dx * 2 / p.w, qy = dy * 2 / p.h;
            // Five columns and five rows around the seams are left out. With a picture 1200 wide
            // those are dx 598 to 602, as the seam is at 600.
            const bool nearSeam = std::abs(dx - p.w / 2) <= 2 || std::abs(dy - p.h / 2) <= 2;
            if (nearSeam) continue;
            // With a picture of 1200 x 900, dx 900 and dy 100 give qx = 1800 / 1200 = 1 and qy =
            // 200 / 900 = 0, so the colour is number 1, upper right. A difference of 2 in each
            // channel is allowed.
            if (!near(got, QuartersForm::kColours[qy * 2 + qx], 2) && ++wrong <= 3)
                ADD_FAILURE() << "picture pixel (" << x << ", " << y << ") is " << std::hex << got;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScalingTest,
                         ::testing::Values(ScalingCase{ScaleMode::Sharp, 1600, 900},
                                           ScalingCase{ScaleMode::Sharp, 1366, 768},
                                           ScalingCase{ScaleMode::Sharp, 1280, 960},
                                           ScalingCase{ScaleMode::Sharp, 500, 400},
                                           ScalingCase{ScaleMode::Pixel, 1600, 900},
                                           ScalingCase{ScaleMode::Pixel, 1400, 1000},
                                           ScalingCase{ScaleMode::Smooth, 1600, 900},
                                           ScalingCase{ScaleMode::Smooth, 1366, 768}),
                         [](const auto& info) { return ScalingName(info.param); });

// On any desktop the intro form covers the logical screen: panel at the top-left corner, button
// near the bottom-right one, and the pointer reaches the button at its scaled place.
TEST_F(WindowTest, TheIntroFormIsLaidOutOnTheLogicalScreen) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Noted before the folder changes, so TearDown goes back even if the test is skipped or fails
    // further down.
    oldFolder = cwd;
    ASSERT_EQ(chdir(BRICKFALL_GAME_DIR), 0);
    if (!Start(DisplayChoice::Window, 1280, 960)) GTEST_SKIP() << "no offscreen window here";
    Form2 = new TForm2();
    Form2->Show();
    EXPECT_EQ(Form2->Width, 640);
    EXPECT_EQ(Form2->Height, 480);
    EXPECT_EQ(Form2->Panel1.Left, 0);
    EXPECT_EQ(Form2->Panel1.Top, 0);
    EXPECT_EQ(Form2->Button1.Left, 540);
    EXPECT_EQ(Form2->Button1.Top, 420);
    // The button's middle, below the menu bar, twice as far in the window.
    const int x = 2 * (540 + 77 / 2), y = 2 * (420 + 29 / 2 + TMainMenu::BarHeight);
    PushMotion(x, y);
    PushButton(true, x, y);
    Pump();
    EXPECT_TRUE(Form2->Button1.Down());
    // The same place on the unscaled screen is not the button.
    PushButton(false, 1300, 1000);
    Pump();
    // Window x 578 is logical x 289, far left of the button at 540. If the pointer were passed on
    // unscaled, this press would hit the button.
    PushButton(true, x / 2, y / 2);
    Pump();
    EXPECT_FALSE(Form2->Button1.Down());
}
}  // namespace
