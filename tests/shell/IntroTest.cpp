// The intro form, driven headless through the application's loop and its mouse input.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "VideoFiles.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/InputMapping.h"
#include "platform/MediaPlayer.h"
#include "platform/Platform.h"
#include "shell/GameScreen.h"
#include "lang/Language.h"
#include "settings/Settings.h"
#include "shell/Unit2.h"
#include "support/AudioFiles.h"
#include "support/FormClicks.h"
#include "support/GameFixture.h"

namespace {
// At 15 frames a second, frame 100 is due after 100 * 1000 / 15, just under 6667 ms. The waits
// given to RunFor in the video tests are measured against this.
constexpr int VideoFps = 15;

// Splits at line feeds and drops them. Text that ends in a line feed gives no extra empty line and
// empty text gives no lines at all, so captured output can be compared with an exact list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
// Shared by ColourCountTest and the Russian entry of Languages, so the default text and the
// translated one are held to the same words.
constexpr const char* SixteenColoursText = "На вашем экране должно быть 256 цветов.";

// Fixture for the intro tests. A test first writes its data with WriteIntroData, then calls
// StartProgram, and after that acts on Form2 and Form1 through clicks, keys and the manual clock.
class IntroTest : public GameFixture {
protected:
    // The base comes first. Taking the media record here empties it, so a test that counts what
    // was played, such as the two entries expected after the show, counts from its own start.
    void SetUp() override {
        GameFixture::SetUp();
        TakePlayedMedia();
        SetHeadlessScreenSize(640, 480);
        SetHeadlessColorCount(-1);
    }
    // Form2 goes before the base is torn down. Deleting a null pointer does nothing, so a test may
    // delete the form itself as long as it also sets Form2 to null.
    void TearDown() override {
        delete Form2;
        Form2 = nullptr;
        // Tests change the screen size and colour count for themselves; both go back to the
        // defaults so that the next test does not inherit them.
        SetHeadlessScreenSize(640, 480);
        SetHeadlessColorCount(-1);
        GameFixture::TearDown();
    }

    // Everything the intro and the game's start need, with a video of `videoFrames` frames.
    void WriteIntroData(int videoFrames) {
        // Must run before StartProgram, because showing the form already opens 1.wav and Avi1.avi.
        // Tests that need a missing or broken file call this first and then remove or overwrite
        // that one file.
        WriteSmallData();
        WriteToneWave("1.wav", 200);
        WriteMidiTune("thanks.mid", 16);
        ASSERT_TRUE(WriteTestVideo("Avi1.avi", videoFrames, VideoFps));
    }

    // Program entry: the intro form first, so it is the main form; then the game form; then
    // the loop shows the main form.
    void StartProgram() {
        // The order of the two constructions decides which form becomes the main form, and the
        // assertion guards it. If it fails, only this helper returns: Form2 is not shown and the
        // calling test runs on.
        Form2 = new TForm2();
        Form1 = new TForm1();
        ASSERT_EQ(Application->MainForm, Form2);
        Form2->Show();
    }

    // Needs the menu closed at the start, since a press on the title of an open menu closes it.
    // The first click opens the colour menu, the second takes its item, and choosing must close
    // the menu again.
    static void ChooseHighColour() {
        ClickIn(Form2->MainMenu1.BarItemRect(0));
        ASSERT_EQ(Form2->MainMenu1.OpenMenu(), Form2->N3);
        ClickIn(Form2->MainMenu1.DropDownItemRect(0));
        EXPECT_EQ(Form2->MainMenu1.OpenMenu(), nullptr);
    }

    static void PressButton() {
        // The button's bounds are counted from below the menu bar while clicks are counted from
        // the top of the form, so both vertical edges move down by BarHeight. Without that the
        // click would land too high.
        TRect b = Form2->Button1.BoundsRect();
        ClickIn(Rect(b.Left, b.Top + TMainMenu::BarHeight, b.Right, b.Bottom + TMainMenu::BarHeight));
    }

    // The loop runs for `ms` of the manual clock, 10 ms at a time.
    static void RunFor(int ms) {
        // The time is rounded up to whole steps: 25 gives three steps, 30 ms, and 0 does nothing.
        // Messages are handled after each step, so a timer sees the clock move in tens and not in
        // one jump.
        for (int t = 0; t < ms; t += 10) {
            AdvanceClock(10);
            Application->ProcessMessages();
        }
    }

    // Takes the whole media record and keeps the entries for the video, in the order they were
    // played. Taking empties the record, so a second call reports later starts only, and entries
    // for other files are lost.
    static std::vector<PlayedMedia> VideoStarts() {
        std::vector<PlayedMedia> starts;
        for (const PlayedMedia& p : TakePlayedMedia())
            if (p.FileName == "Avi1.avi") starts.push_back(p);
        return starts;
    }
};

// Checks the state right after the show, before the clock has moved or any message has been
// handled.
TEST_F(IntroTest, ShowingCoversTheScreenAndStartsTheVideo) {
    WriteIntroData(30);
    StartProgram();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Form2->Caption, "Form2");
    EXPECT_EQ(Form2->Color, clBlack);
    EXPECT_TRUE(Form2->MediaPlayer1.IsOpen());
    EXPECT_FALSE(Form2->MediaPlayer2.IsOpen()) << "the probe is closed again";
    EXPECT_FALSE(NoWaveDevice);
    // 8 is the depth in force until the colour item is chosen from the menu.
    EXPECT_EQ(ColorDepth, 8);
    EXPECT_TRUE(Form2->Timer1.Enabled());
    EXPECT_EQ(Form2->Timer1.Interval(), 1);
    // The order matters as well as the count: the wave is tried first, then the video starts.
    std::vector<PlayedMedia> played = TakePlayedMedia();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].FileName, "1.wav");
    EXPECT_EQ(played[0].DeviceType, TMPDeviceTypes::dtWaveAudio);
    EXPECT_EQ(played[1].FileName, "Avi1.avi");
    EXPECT_EQ(played[1].DeviceType, TMPDeviceTypes::dtAVIVideo);
}

// A screen size and the place the 640 by 480 panel must take on it.
struct Layout {
    int screenW, screenH;
    int panelLeft, panelTop;
};

// Runs the layout test once for each screen in the list, with a fresh fixture every time.
class IntroLayoutTest : public IntroTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(IntroLayoutTest, PanelIsCentredAndTheButtonNearTheCorner) {
    const Layout& l = GetParam();
    WriteIntroData(10);
    // The size has to be set before the program starts, because the form takes its measures when
    // it is shown.
    SetHeadlessScreenSize(l.screenW, l.screenH);
    StartProgram();
    EXPECT_EQ(Form2->Left, 0);
    EXPECT_EQ(Form2->Top, 0);
    EXPECT_EQ(Form2->Width, l.screenW);
    EXPECT_EQ(Form2->Height, l.screenH);
    // Centred means half of what the screen has over the panel: for 1024 by 768 that is (1024 -
    // 640) / 2 = 192 and (768 - 480) / 2 = 144.
    EXPECT_EQ(Form2->Panel1.Left, l.panelLeft);
    EXPECT_EQ(Form2->Panel1.Top, l.panelTop);
    EXPECT_EQ(Form2->Panel1.Width, 640);
    EXPECT_EQ(Form2->Panel1.Height, 480);
    // The button is placed from the right and lower edges. On 640 by 480 it stands at 540, 420
    // and, being 77 by 29, ends 23 pixels from the right and 31 from the bottom.
    EXPECT_EQ(Form2->Button1.Left, l.screenW - 100);
    EXPECT_EQ(Form2->Button1.Top, l.screenH - 60);
    EXPECT_EQ(Form2->Button1.Width, 77);
    EXPECT_EQ(Form2->Button1.Height, 29);
    EXPECT_EQ(Form2->Button1.Caption, "Вперёд");
}

// Halves round to the even integer: 0.5 gives 0, 1.5 gives 2.
INSTANTIATE_TEST_SUITE_P(Screens, IntroLayoutTest,
                         ::testing::Values(Layout{640, 480, 0, 0}, Layout{1024, 768, 192, 144},
                                           Layout{641, 481, 0, 0}, Layout{643, 483, 2, 2},
                                           Layout{1920, 1080, 640, 300}));

// Whether the menu item is chosen before the button is pressed, and the bits per pixel the game
// must then use.
struct ColourChoice {
    bool chooseHighColour;
    int depth;
};

class ColourChoiceTest : public IntroTest, public ::testing::WithParamInterface<ColourChoice> {};

// The choice is followed through to the end: from the menu into ColorDepth, and from there into
// the display that the game form opens when it is shown.
TEST_P(ColourChoiceTest, TheMenuChoiceGivesTheGameDisplayDepth) {
    WriteIntroData(30);
    StartProgram();
    if (GetParam().chooseHighColour) ChooseHighColour();
    PressButton();
    ASSERT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
    // Leaving the intro must close the film and stop its timer, or the restart at frame 100 could
    // still come while the game runs.
    EXPECT_FALSE(Form2->MediaPlayer1.IsOpen());
    EXPECT_FALSE(Form2->Timer1.Enabled());
    EXPECT_EQ(ColorDepth, GetParam().depth);
    // Fatal, since the next check reads through this pointer.
    ASSERT_NE(Form1->DirectDraw, nullptr);
    EXPECT_EQ(Form1->DirectDraw->BitsPerPixel(), GetParam().depth);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Menu, ColourChoiceTest,
                         ::testing::Values(ColourChoice{true, 16}, ColourChoice{false, 8}));

TEST_F(IntroTest, TheMenuHoldsTheOneColourItem) {
    WriteIntroData(10);
    StartProgram();
    // the colour menu first; the language, level-set and settings menus beside it are the only others
    ASSERT_EQ(Form2->MainMenu1.Items().size(), 4u);
    // The helpers reach these menus by position, ChooseHighColour by 0 and ChooseLanguage by 1, so
    // a change of order here has to be made there too.
    EXPECT_EQ(Form2->MainMenu1.Items()[0].get(), Form2->N3);
    EXPECT_EQ(Form2->MainMenu1.Items()[1].get(), Form2->NLanguage);
    EXPECT_EQ(Form2->MainMenu1.Items()[2].get(), Form2->NLevels);
    EXPECT_EQ(Form2->MainMenu1.Items()[3].get(), Form2->NSettings);
    EXPECT_EQ(Form2->N3->Caption, "&Цвета");
    ASSERT_EQ(Form2->N3->Items().size(), 1u);
    EXPECT_EQ(Form2->N655361->Caption, "65536 цветов");
}

TEST_F(IntroTest, APressOutsideTheOpenMenuClosesItAndChoosesNothing) {
    WriteIntroData(30);
    StartProgram();
    ClickIn(Form2->MainMenu1.BarItemRect(0));
    ASSERT_NE(Form2->MainMenu1.OpenMenu(), nullptr);
    // Taken while the menu is open; the point 200 pixels right of and below its corner is then
    // clear of the item.
    TRect item = Form2->MainMenu1.DropDownItemRect(0);
    ClickAt(item.Right + 200, item.Bottom + 200);
    EXPECT_EQ(Form2->MainMenu1.OpenMenu(), nullptr);
    EXPECT_EQ(ColorDepth, 8);
    // A second press on the title closes it just the same.
    ClickIn(Form2->MainMenu1.BarItemRect(0));
    ClickIn(Form2->MainMenu1.BarItemRect(0));
    EXPECT_EQ(Form2->MainMenu1.OpenMenu(), nullptr);
    EXPECT_EQ(ColorDepth, 8);
    EXPECT_TRUE(Form2->Visible());
}

// A click needs both the press and the release on the button. Here the pointer is moved 50 pixels
// to the left of it in between, so the release must lift the button without starting the game.
TEST_F(IntroTest, APressThatLeavesTheButtonDoesNotClickIt) {
    WriteIntroData(30);
    StartProgram();
    TRect b = Form2->Button1.BoundsRect();
    int y = b.Top + TMainMenu::BarHeight + 10;
    headless::MouseMove(b.Left + 10, y);
    headless::MouseDown(TMouseButton::mbLeft);
    // Messages are handled between press and release so that the pressed state can be seen.
    Application->ProcessMessages();
    EXPECT_TRUE(Form2->Button1.Down());
    headless::MouseMove(b.Left - 50, y);
    headless::MouseUp(TMouseButton::mbLeft);
    Application->ProcessMessages();
    EXPECT_FALSE(Form2->Button1.Down());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form1->Visible());
}

// ---- the controls as drawn: real pixels of the headless off-screen drawing ----

struct Picture {
    // Pixels are stored row by row from the top, w to a row, so px must hold w * h values.
    int w = 0, h = 0;
    std::vector<uint32_t> px;   // 0xRRGGBB
    // With w = 640 the pixel at x = 10, y = 2 is px[1290]. The position is not checked, so callers
    // must stay inside the picture.
    uint32_t At(int x, int y) const { return px[size_t(y) * w + x]; }
    // Pixels inside `r` within `tolerance` of `colour` on every channel.
    int Count(const TRect& r, TColor colour, int tolerance = 24) const {
        // The right and lower edges of `r` are not counted. A pixel adds 1 when all three channels
        // are near enough; a tolerance of 0 asks for the exact colour.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                uint32_t p = At(x, y);
                n += std::abs(int(p >> 16 & 255) - ColorRed(colour)) <= tolerance &&
                     std::abs(int(p >> 8 & 255) - ColorGreen(colour)) <= tolerance &&
                     std::abs(int(p & 255) - ColorBlue(colour)) <= tolerance;
            }
        return n;
    }
};

// Draws the form at its present size. The check is not fatal, because a function that returns a
// value cannot use the ASSERT macros; callers therefore test px.empty() before they read pixels.
Picture PaintIntro() {
    Picture p{Form2->Width, Form2->Height, headless::PaintWidgets(*Form2, Form2->Width, Form2->Height)};
    EXPECT_EQ(p.px.size(), size_t(p.w) * p.h) << "the controls could not be drawn off-screen";
    return p;
}

// The room left of an item's caption, where its check mark goes.
TRect CheckArea(const TRect& item) { return Rect(item.Left, item.Top, item.Left + 16, item.Bottom); }

// Compares the same strip beside the caption before and after the choice, so that a colour which
// was there all along cannot pass for the mark.
TEST_F(IntroTest, TheChosenColourItemShowsACheckMark) {
    WriteIntroData(30);
    StartProgram();
    ClickIn(Form2->MainMenu1.BarItemRect(0));
    Picture before = PaintIntro();
    ASSERT_FALSE(before.px.empty());
    TRect item = Form2->MainMenu1.DropDownItemRect(0);
    EXPECT_EQ(before.Count(CheckArea(item), widgetlook::Check), 0) << "nothing chosen yet";
    EXPECT_FALSE(Form2->N655361->Checked);

    ClickIn(item);
    EXPECT_TRUE(Form2->N655361->Checked);
    EXPECT_EQ(Form2->MainMenu1.OpenMenu(), nullptr);
    // The mark is drawn in the drop-down, and choosing closed it, so the menu is opened again for
    // the second picture.
    ClickIn(Form2->MainMenu1.BarItemRect(0));
    Picture after = PaintIntro();
    ASSERT_FALSE(after.px.empty());
    EXPECT_GT(after.Count(CheckArea(item), widgetlook::Check), 12) << "the mark beside the chosen item";
    // Searches the full width of the form from the item's lower edge down.
    EXPECT_EQ(after.Count(Rect(0, item.Bottom, Form2->Width, Form2->Height), widgetlook::Check), 0)
        << "and nowhere else";
    EXPECT_EQ(ColorDepth, 16);
}

// The ways to dismiss the open menu, told apart in the switch of the test below.
enum class Closing { Escape, PressBelow, PressOnButton };
// `what` becomes the test's name once everything but letters and digits is taken out.
struct CloseWay {
    const char* what;
    Closing how;
};

class ClosingTheMenuTest : public IntroTest, public ::testing::WithParamInterface<CloseWay> {};

// Escape, or a press beside the menu (on the button, too), closes the open menu; nothing is
// chosen, no key reaches the form, the button is not pressed, the intro stays.
TEST_P(ClosingTheMenuTest, TheMenuClosesAndNothingElseHappens) {
    WriteIntroData(30);
    StartProgram();
    // One list for both handlers, so a key that arrives either as a key code or as a character is
    // noticed. The handlers refer to this local list and must not be called after the test body
    // has returned.
    std::vector<int> keysSeen;
    Form2->OnKeyDown = [&](uint16_t& key, TShiftState) { keysSeen.push_back(key); };
    Form2->OnKeyPress = [&](char& key) { keysSeen.push_back(key); };
    // Taken before the menu opens, as the standard the last picture is held to.
    Picture closed = PaintIntro();
    ClickIn(Form2->MainMenu1.BarItemRect(0));
    ASSERT_NE(Form2->MainMenu1.OpenMenu(), nullptr);
    TRect dropDown = Form2->MainMenu1.DropDownRect();
    Picture open = PaintIntro();
    ASSERT_FALSE(open.px.empty());
    // More than half of the drop-down's pixels must differ. Without this check the final
    // comparison would also pass if the open menu had never been drawn.
    int changed = 0;
    for (int y = dropDown.Top; y < dropDown.Bottom; ++y)
        for (int x = dropDown.Left; x < dropDown.Right; ++x) changed += open.At(x, y) != closed.At(x, y);
    ASSERT_GT(changed, dropDown.Width() * dropDown.Height() / 2) << "the drop-down is drawn";

    TRect b = Form2->Button1.BoundsRect();
    switch (GetParam().how) {
        case Closing::Escape: headless::KeyDown(VK::Escape); break;
        case Closing::PressBelow: ClickAt(320, 300); break;
        // Aims at the middle of the button, 38 right and 14 down from its corner, with the bar's
        // height added as in PressButton.
        case Closing::PressOnButton: ClickAt(b.Left + b.Width() / 2, b.Top + TMainMenu::BarHeight + b.Height() / 2); break;
    }
    Application->ProcessMessages();
    EXPECT_EQ(Form2->MainMenu1.OpenMenu(), nullptr);
    Picture after = PaintIntro();
    ASSERT_FALSE(after.px.empty());
    // The whole picture is compared, which also shows that the button is not left drawn as
    // pressed.
    EXPECT_EQ(after.px, closed.px) << "the screen is as before the menu opened";
    EXPECT_TRUE(keysSeen.empty());
    EXPECT_EQ(ColorDepth, 8);
    EXPECT_FALSE(Form2->N655361->Checked);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form1->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheMenuTest,
    ::testing::Values(CloseWay{"Escape", Closing::Escape}, CloseWay{"press below the menu", Closing::PressBelow},
                      CloseWay{"press on the button", Closing::PressOnButton}),
    [](const ::testing::TestParamInfo<CloseWay>& info) {
        // GoogleTest does not accept spaces in a parameter's name, so "press below the menu"
        // becomes "pressbelowthemenu". The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

// With no menu open, Escape is the form's like any other key.
TEST_F(IntroTest, EscapeWithNoMenuOpenIsTheFormsKey) {
    WriteIntroData(30);
    StartProgram();
    std::vector<int> keysSeen;
    Form2->OnKeyDown = [&](uint16_t& key, TShiftState) { keysSeen.push_back(key); };
    Form2->OnKeyPress = [&](char& key) { keysSeen.push_back(key); };
    headless::KeyDown(VK::Escape);
    Application->ProcessMessages();
    // One key press arrives twice, in this order: first as a key code in OnKeyDown, then as the
    // character 27 in OnKeyPress.
    EXPECT_EQ(keysSeen, (std::vector<int>{VK::Escape, 27}));
    EXPECT_TRUE(Form2->Visible());
}

// The bar, its open menu and the button are the game's night blue with pale ink, not the
// desktop's grey; the button's upper edge catches the light.
TEST_F(IntroTest, TheControlsWearTheGamesColours) {
    WriteIntroData(30);
    StartProgram();
    ClickIn(Form2->MainMenu1.BarItemRect(0));
    Picture p = PaintIntro();
    ASSERT_FALSE(p.px.empty());
    // Blue must lead red by more than 20 and green by more than 10, and the three together stay
    // under 420. So 20, 30, 70 passes, while the grey 100, 100, 100 fails on the first condition.
    auto blueDark = [&](int x, int y) {
        uint32_t c = p.At(x, y);
        int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
        return b > r + 20 && b > g + 10 && r + g + b < 3 * 140;
    };
    TRect b = Form2->Button1.BoundsRect();
    // From here on `b` is in the form's own coordinates, as the picture is.
    b = Rect(b.Left, b.Top + TMainMenu::BarHeight, b.Right, b.Bottom + TMainMenu::BarHeight);
    TRect dropDown = Form2->MainMenu1.DropDownRect();
    // The areas are drawn in by a pixel or two to leave out the borders. The bar is measured to
    // the right of its first title, because that menu is open.
    const struct { const char* what; TRect area; } parts[] = {
        {"menu bar", Rect(Form2->MainMenu1.BarItemRect(0).Right, 1, Form2->Width, TMainMenu::BarHeight - 1)},
        {"drop-down", Rect(dropDown.Left + 2, dropDown.Top + 2, dropDown.Right - 2, dropDown.Bottom - 2)},
        {"button", Rect(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2)},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.what);
        int blue = 0, all = 0;
        // The comma makes one statement of two counts: pixels that pass, and pixels looked at.
        for (int y = part.area.Top; y < part.area.Bottom; ++y)
            for (int x = part.area.Left; x < part.area.Right; ++x) blue += blueDark(x, y), ++all;
        // Six tenths and not all, since captions lie inside the areas.
        EXPECT_GT(blue, all * 6 / 10) << "mostly night blue";
    }
    EXPECT_GT(p.Count(Rect(b.Left, b.Top, b.Right, b.Bottom), widgetlook::Ink, 40), 20) << "the button's caption";
    EXPECT_GT(p.Count(Form2->MainMenu1.BarItemRect(0), widgetlook::Ink, 40), 10) << "the bar item's caption";
    EXPECT_GT(p.Count(Form2->MainMenu1.DropDownItemRect(0), widgetlook::Ink, 40), 20) << "the item's caption";
    // One row of pixels, in the exact colour. Two pixels at each end are left out, so a button 77
    // wide must give 73.
    EXPECT_EQ(p.Count(Rect(b.Left + 2, b.Top, b.Right - 2, b.Top + 1), widgetlook::LitEdge, 0), b.Width() - 4)
        << "the lit upper edge";
    // The wide tolerance makes this stricter: not even a colour near the lit one may appear along
    // the lower edge.
    EXPECT_EQ(p.Count(Rect(b.Left + 2, b.Bottom - 1, b.Right - 2, b.Bottom), widgetlook::LitEdge, 60), 0);
}

// Without a mouse: the arrow keys move the intro's pointer and Enter clicks where it is, here on
// "Вперёд", which the pointer enters only by the key.
TEST_F(IntroTest, TheArrowKeysAndEnterWorkTheIntro) {
    // The key mapping and the screen query are set up before the program starts, so that the keys
    // pressed below are turned into pointer moves and clicks.
    ResetInputMapping();
    SetGameScreenQuery(QueryGameScreen);
    WriteIntroData(30);
    StartProgram();
    const TRect b = Form2->Button1.BoundsRect();
    // b.Left is the button's first column, so this is the last pixel outside it, and a single step
    // to the right enters.
    headless::MouseMove(b.Left - 1, b.Top + TMainMenu::BarHeight + 10);
    Application->ProcessMessages();
    headless::PressKey(VK::Return);
    headless::ReleaseKey(VK::Return);
    Application->ProcessMessages();
    EXPECT_TRUE(Form2->Visible()) << "Enter beside the button clicks nothing";
    headless::PressKey(VK::Right);   // one pixel, onto the button
    headless::ReleaseKey(VK::Right);
    headless::PressKey(VK::Return);
    headless::ReleaseKey(VK::Return);
    Application->ProcessMessages();
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form1->Visible());
    // Undone here and not in TearDown. The body uses EXPECT alone, so these lines are reached even
    // when a check fails; an ASSERT above them could leave the query set for later tests.
    SetGameScreenQuery(nullptr);
    ResetInputMapping();
}

// 99 frames last 6600 ms, so ten seconds go well past the end. The position stays at 99, frame 100
// is never reached, and the timer is still waiting for it.
TEST_F(IntroTest, AVideoShorterThan100FramesIsNeverRestarted) {
    WriteIntroData(99);
    StartProgram();
    RunFor(10000);
    EXPECT_EQ(IntroLoops, 0);
    EXPECT_TRUE(Form2->Timer1.Enabled());
    EXPECT_EQ(Form2->MediaPlayer1.Position(), 99);
    EXPECT_EQ(VideoStarts().size(), 1u);
}

// 120 frames last 8000 ms. The restart comes near 6670 ms and the second showing ends near 14670
// ms, so thirty seconds would leave room for another restart if one were made.
TEST_F(IntroTest, ALongerVideoIsRestartedOnceAtFrame100) {
    WriteIntroData(120);
    StartProgram();
    RunFor(30000);
    EXPECT_EQ(IntroLoops, 1);
    EXPECT_FALSE(Form2->Timer1.Enabled());
    std::vector<PlayedMedia> starts = VideoStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].FromPosition, 0);
    uint64_t restartAfter = starts[1].StartMs - starts[0].StartMs;
    // The whole-number division gives 6666, so the restart must fall between 6666 and 6686 ms. The
    // clock moves in tens, which puts the first step past frame 100 at 6670; the 20 leaves room
    // for one step more.
    EXPECT_GE(restartAfter, 100u * 1000 / VideoFps);
    EXPECT_LE(restartAfter, 100u * 1000 / VideoFps + 20);
    // After that it plays to its end and stays there.
    EXPECT_EQ(Form2->MediaPlayer1.Position(), 120);
}

// `playable` tells whether 1.wav can be played; `what` is the test's name and so has no spaces.
struct Probe {
    const char* what;
    bool playable;
};

class ProbeTest : public IntroTest, public ::testing::WithParamInterface<Probe> {};

// The outcome is followed from the intro's flag to the game: a wave that will not play turns the
// effects off, while the music goes on as usual.
TEST_P(ProbeTest, TheWaveProbeDecidesTheEffectsButNotTheMusic) {
    WriteIntroData(30);
    // Has to come after WriteIntroData, which would otherwise put the good wave back.
    if (!GetParam().playable) WriteUnplayableWave("1.wav");
    StartProgram();
    EXPECT_EQ(NoWaveDevice, !GetParam().playable);
    PressButton();
    ASSERT_TRUE(Form1->Visible());
    EXPECT_EQ(SoundOn, GetParam().playable);
    EXPECT_EQ(Form1->WaveMix1.Activated(), GetParam().playable);

    RunFor(100);   // the first frames start the menu music
    EXPECT_TRUE(MusicOn);
    EXPECT_EQ(SoundingMusic(), "thanks.mid");

    // Empties the record of played waves, so that what is counted below comes from PlayEffect.
    TakePlayedWaves();
    Form1->PlayEffect(1);
    EXPECT_EQ(TakePlayedWaves().size(), GetParam().playable ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Waves, ProbeTest,
                         ::testing::Values(Probe{"refuses_to_play", false}, Probe{"plays", true}),
                         [](const ::testing::TestParamInfo<Probe>& info) { return std::string(info.param.what); });

class ColourCountTest : public IntroTest, public ::testing::WithParamInterface<int> {};

// The test is for equality and not for a minimum: 2 and 15 colours are let through just like 17,
// 256 and -1.
TEST_P(ColourCountTest, OnlyExactly16ColoursIsRejected) {
    int colours = GetParam();
    WriteIntroData(30);
    SetHeadlessColorCount(colours);
    StartProgram();
    PressButton();
    std::vector<std::string> shown = Messages();
    if (colours == 16) {
        ASSERT_EQ(shown, std::vector<std::string>{SixteenColoursText});
        EXPECT_FALSE(Form1->Visible());
        EXPECT_FALSE(Form2->Visible());
        // A null DirectDraw shows more than a hidden form does: the game form was not even shown
        // for a moment.
        EXPECT_EQ(Form1->DirectDraw, nullptr) << "the game form was shown";
        EXPECT_TRUE(Application->Terminated());
    } else {
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(Form1->Visible());
        EXPECT_NE(Form1->DirectDraw, nullptr);
        EXPECT_FALSE(Application->Terminated());
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ColourCountTest, ::testing::Values(16, -1, 2, 15, 17, 256));

// Shows the order of the steps in the form's show: the wave comes before the button's placing and
// the video, so a failure there leaves both undone.
TEST_F(IntroTest, AMissingProbeWaveStopsTheShowBeforeTheButtonAndTheVideo) {
    WriteIntroData(30);
    std::remove("1.wav");
    StartProgram();
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Cannot find the specified file"), std::string::npos) << shown[0];
    EXPECT_TRUE(Form2->Visible());
    // A missing file is an error with a message, unlike a wave that refuses to play, which sets
    // this flag and lets the show go on.
    EXPECT_FALSE(NoWaveDevice);
    EXPECT_EQ(Form2->Button1.Left, 0) << "the button keeps its design place";
    EXPECT_EQ(Form2->Button1.Top, 0);
    EXPECT_FALSE(Form2->MediaPlayer1.IsOpen());

    // The video was never opened, so the button's first step fails and the game never shows.
    PressButton();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_TRUE(Form2->Timer1.Enabled());
}

// The counterpart to the missing wave: here the wave passes and the button is placed at 540 before
// the video fails.
TEST_F(IntroTest, AMissingVideoIsReportedAndTheButtonThenFails) {
    WriteIntroData(30);
    std::remove("Avi1.avi");
    StartProgram();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Form2->Button1.Left, 640 - 100);
    RunFor(200);   // the timer finds no position to act on
    EXPECT_EQ(IntroLoops, 0);
    PressButton();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(Form1->Visible());
}

TEST_F(IntroTest, ClosingTheIntroFormEndsTheProgram) {
    WriteIntroData(10);
    StartProgram();
    // Form2 is the main form, as StartProgram asserts, and closing the main form ends the
    // application.
    Form2->Close();
    EXPECT_TRUE(Application->Terminated());
}

// ---- the video itself ----

class VideoTest : public GameFixture {
protected:
    // Tells which frame is showing by its colour: the test video gives each frame number a colour
    // through ColourOfFrame, and the centre pixel is compared with it, to within 10 on each
    // channel.
    static void ExpectFrame(TMediaPlayer& player, int frame) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(player.VideoFrame(w, h, rgb));
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 48);
        ASSERT_EQ(rgb.size(), size_t(w * h * 3));
        // Three bytes to a pixel, row by row: for 64 by 48 this is (24 * 64 + 32) * 3 = 4704, the
        // red byte of the centre pixel.
        size_t centre = (size_t(h / 2) * size_t(w) + size_t(w / 2)) * 3;
        FrameColour c = ColourOfFrame(frame);
        EXPECT_NEAR(rgb[centre], c.r, 10) << "frame " << frame;
        EXPECT_NEAR(rgb[centre + 1], c.g, 10) << "frame " << frame;
        EXPECT_NEAR(rgb[centre + 2], c.b, 10) << "frame " << frame;
    }
};

TEST_F(VideoTest, ThePictureFollowsThePositionInFrames) {
    // Ten frames a second, so a frame lasts 100 ms. After 1250 ms the position is 12, since a part
    // of a frame does not count, and after 2250 ms it is 22.
    ASSERT_TRUE(WriteTestVideo("clip.avi", 40, 10));
    TMediaPlayer player;
    player.FileName = "clip.avi";
    player.Open();
    EXPECT_EQ(player.Length(), 40);
    ExpectFrame(player, 0);
    player.Play();
    AdvanceClock(1250);
    EXPECT_EQ(player.Position(), 12);
    ExpectFrame(player, 12);
    AdvanceClock(1000);
    ExpectFrame(player, 22);

    player.SetPosition(0);   // back to the start: decoding begins again
    EXPECT_EQ(player.Position(), 0);
    ExpectFrame(player, 0);
    player.Play();
    AdvanceClock(100000);
    // At the end the position equals the length, 40, while the last picture is number 39, as
    // frames count from 0.
    EXPECT_EQ(player.Position(), 40);
    ExpectFrame(player, 39);   // the last picture stays
}

// 500 ms at ten frames a second bring frame 5; the 2000 ms after the stop must not add to it.
TEST_F(VideoTest, StopHoldsThePicture) {
    ASSERT_TRUE(WriteTestVideo("clip.avi", 40, 10));
    TMediaPlayer player;
    player.FileName = "clip.avi";
    player.Open();
    player.Play();
    AdvanceClock(500);
    player.Stop();
    AdvanceClock(2000);
    EXPECT_EQ(player.Position(), 5);
    ExpectFrame(player, 5);
}
}  // namespace

// ---- languages ----

namespace {
// The language files beside the data, as the build puts them.
void WriteLanguageFiles() {
    namespace fs = std::filesystem;
    // The paths are relative, so the files land in the current folder. copy_file throws when the
    // target is already there, so this can be called once in a folder.
    fs::create_directories("lang");
    for (const char* name : {"ru.txt", "en.txt"})
        fs::copy_file(fs::path(BRICKFALL_SOURCE_DIR) / "data" / "lang" / name, fs::path("lang") / name);
}

// What the intro must show in one language, under the code that UseLanguage and the settings file
// use for it.
struct IntroTexts {
    const char* code;
    const char* colours;
    const char* highColour;
    const char* button;
    const char* message;
};
// In the order of the language menu: Russian first.
const IntroTexts Languages[] = {
    {"ru", "&Цвета", "65536 цветов", "Вперёд", SixteenColoursText},
    {"en", "&Colours", "65536 colours", "Start", "Your screen must show 256 colours."},
};
}  // namespace

// Adds a settings file of the test's own to the intro fixture, and helpers to choose a language,
// read back the kept one and check the captions.
class IntroLanguageTest : public IntroTest {
protected:
    // The choice is kept in the settings file: the test's own, never the user's.
    void SetUp() override {
        IntroTest::SetUp();
        // The value is copied into a string because the setenv below may invalidate the pointer.
        // An unset variable is kept apart from one that is set but empty.
        const char* before = std::getenv("XDG_CONFIG_HOME");
        savedConfigHome_ = before ? std::optional<std::string>(before) : std::nullopt;
        // Needs `folder`, so the base's SetUp has to come first, and has to precede LoadSettings,
        // which asks for the path.
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        LoadSettings(SettingsFilePath());   // as the program does at start
    }
    void TearDown() override {
        // Puts the environment back as it was found: the old value if there was one, otherwise no
        // variable at all.
        if (savedConfigHome_) setenv("XDG_CONFIG_HOME", savedConfigHome_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        IntroTest::TearDown();
    }
    // The language the settings file keeps ("" when it keeps none).
    std::string KeptLanguage() const {
        std::ifstream in(folder + "/config/brickfall/brickfall.ini");
        std::string line, kept;
        // Blanks around the name and the value are allowed, so "language = en" gives "en", but a
        // longer name such as "languages" does not match. If several lines match, the last one
        // counts; a missing file gives "".
        const std::regex entry(R"(^\s*language\s*=\s*(\S+)\s*$)");
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_match(line, m, entry)) kept = m[1];
        return kept;
    }
    // `item` is both the place in the drop-down and the index into Languages: 0 for Russian, 1 for
    // English. The menu must be closed when this is called.
    static void ChooseLanguage(int item) {
        ClickIn(Form2->MainMenu1.BarItemRect(1));
        ASSERT_EQ(Form2->MainMenu1.OpenMenu(), Form2->NLanguage);
        ClickIn(Form2->MainMenu1.DropDownItemRect(item));
        EXPECT_EQ(Form2->MainMenu1.OpenMenu(), nullptr);
    }
    static void ExpectCaptions(const IntroTexts& t) {
        EXPECT_EQ(Form2->N3->Caption, t.colours) << t.code;
        EXPECT_EQ(Form2->N655361->Caption, t.highColour) << t.code;
        EXPECT_EQ(Form2->Button1.Caption, t.button) << t.code;
        EXPECT_EQ(Form2->NLanguage->Caption, "Язык / Language") << "the same in every language";
        EXPECT_EQ(CurrentLanguage(), t.code);
    }

private:
    // Empty when the variable was not set before the test.
    std::optional<std::string> savedConfigHome_;
};

TEST_F(IntroLanguageTest, TheLanguageMenuNamesEachLanguageInItsOwnWords) {
    WriteIntroData(10);
    WriteLanguageFiles();
    // The language files have to be in place by now; without them UseLanguage returns false.
    UseLanguage("en");
    StartProgram();
    ExpectCaptions(Languages[1]);
    ASSERT_EQ(Form2->NLanguage->Items().size(), 2u);
    EXPECT_EQ(Form2->NLanguage->Items()[0]->Caption, "Русский");
    EXPECT_EQ(Form2->NLanguage->Items()[1]->Caption, "English");
}

// Back and forth: every choice shows at once, with no restart of the intro.
TEST_F(IntroLanguageTest, AChoiceSwitchesEveryCaptionAtOnce) {
    WriteIntroData(30);
    WriteLanguageFiles();
    UseLanguage("ru");
    StartProgram();
    ExpectCaptions(Languages[0]);
    // From Russian to English, back, and to English again, so each direction is tried and a second
    // visit as well.
    for (int item : {1, 0, 1}) {
        ChooseLanguage(item);
        ExpectCaptions(Languages[item]);
        EXPECT_EQ(KeptLanguage(), Languages[item].code) << "the choice is kept for the next run";
        // the colour menu opens with its one item in the new words
        ClickIn(Form2->MainMenu1.BarItemRect(0));
        ASSERT_EQ(Form2->MainMenu1.OpenMenu(), Form2->N3);
        EXPECT_EQ(Form2->N3->Items()[0]->Caption, Languages[item].highColour);
        ClickAt(600, 300);   // closes it, choosing nothing
    }
    EXPECT_EQ(ColorDepth, 8) << "a language choice is no colour choice";
}

class ColourMessageLanguageTest : public IntroLanguageTest, public ::testing::WithParamInterface<int> {};

TEST_P(ColourMessageLanguageTest, TheColourMessageComesInTheLanguageChosen) {
    const int item = GetParam();
    WriteIntroData(30);
    WriteLanguageFiles();
    // Starts in the other language, so the expected message can come from the menu's choice alone.
    UseLanguage(item == 0 ? "en" : "ru");   // the menu, not the start, decides
    SetHeadlessColorCount(16);
    StartProgram();
    ChooseLanguage(item);
    PressButton();
    EXPECT_EQ(Messages(), std::vector<std::string>{Languages[item].message});
    EXPECT_FALSE(Form1->Visible());
}
INSTANTIATE_TEST_SUITE_P(Languages, ColourMessageLanguageTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(Languages[info.param].code); });

// The film goes on where it was, from the language's own file; Timer1's one restart still comes.
TEST_F(IntroLanguageTest, TheFilmGoesOnInTheLanguageChosen) {
    // The two films differ in length, 150 and 160 frames, so Length tells which of them is open.
    WriteIntroData(150);
    WriteLanguageFiles();
    std::filesystem::create_directories("en");
    ASSERT_TRUE(WriteTestVideo("en/Avi1.avi", 160, VideoFps));
    UseLanguage("ru");
    StartProgram();
    // 2000 ms are about 30 frames, far enough in to tell going on from starting over.
    RunFor(2000);
    const int before = Form2->MediaPlayer1.Position();
    ASSERT_GT(before, 10);
    EXPECT_EQ(Form2->MediaPlayer1.Length(), 150);
    ChooseLanguage(1);
    EXPECT_EQ(Form2->MediaPlayer1.Length(), 160) << "the English film";
    // The new film must take up the old one's place, with less than five frames of difference.
    EXPECT_GE(Form2->MediaPlayer1.Position(), before);
    EXPECT_LT(Form2->MediaPlayer1.Position(), before + 5);
    // With the 2000 ms before, this makes 9000 ms and passes frame 100 near 6667 ms: changing the
    // film has neither lost the one restart nor added another.
    RunFor(7000);
    EXPECT_EQ(IntroLoops, 1);
    ChooseLanguage(0);
    EXPECT_EQ(Form2->MediaPlayer1.Length(), 150) << "the Russian film again";
    PressButton();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Form1->Visible());
}

// An English film that cannot be played gives one line naming it, and the Russian film plays in
// its place from the start; the language menu, back and forth, always ends with a film.
TEST_F(IntroLanguageTest, AnEnglishFilmThatCannotBePlayedFallsBackToTheRussianOne) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::string noise;
    // A fixed pattern and no real chance, so every run sees the same bytes: 13, then (7919 + 13) %
    // 251 = 151, and so on.
    for (int i = 0; i < 20000; ++i) noise += char((i * 7919 + 13) % 251);
    const std::vector<Case> cases = {
        {"random bytes", noise, "no video the game can decode"},
        {"an empty file", "", "no video the game can decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIntroData(150);
        WriteLanguageFiles();
        std::filesystem::create_directories("en");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the program opens it.
        std::ofstream("en/Avi1.avi", std::ios::binary) << c.bytes;
        UseLanguage("en");
        ::testing::internal::CaptureStderr();
        StartProgram();
        RunFor(500);
        // English is asked for twice more here, besides at the start, and each time the Russian
        // film must be the one that is open.
        for (int item : {0, 1, 0, 1}) {
            ChooseLanguage(item);
            EXPECT_TRUE(Form2->MediaPlayer1.IsOpen());
            EXPECT_EQ(Form2->MediaPlayer1.Length(), 150) << "the Russian film";
        }
        const std::vector<std::string> err = Lines(::testing::internal::GetCapturedStderr());
        // Comparing the whole list also shows that the line comes once, however often English is
        // chosen.
        EXPECT_EQ(err, std::vector<std::string>{"brickfall: cannot use en/Avi1.avi (" + std::string(c.why) +
                                                "); the Russian file is used instead"});
        EXPECT_TRUE(Messages().empty());
        RunFor(1000);
        EXPECT_GT(Form2->MediaPlayer1.Position(), 10) << "the film plays";
        PressButton();
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(Form1->Visible());
        // The form must go before the next round builds its own, and the null keeps TearDown from
        // deleting it a second time.
        delete Form2;
        Form2 = nullptr;
        StartAnotherRun();
    }
}

// An English film that breaks off mid-way goes on from the Russian film at the same frame.
TEST_F(IntroLanguageTest, AnEnglishFilmThatBreaksOffMidWayGoesOnInRussian) {
    WriteIntroData(150);
    WriteLanguageFiles();
    std::filesystem::create_directories("en");
    ASSERT_TRUE(WriteTestVideo("en/Avi1.avi", 160, VideoFps));
    // Half the file is cut away but its beginning stays, so the film still opens with its full
    // length of 160 and fails only while it plays.
    std::filesystem::resize_file("en/Avi1.avi", std::filesystem::file_size("en/Avi1.avi") / 2);
    UseLanguage("en");
    ::testing::internal::CaptureStderr();
    StartProgram();
    EXPECT_EQ(Form2->MediaPlayer1.Length(), 160) << "the English film opens";
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Asks for a picture every 500 ms, about seven frames apart, until the length shows that the
    // other film has taken over. The 9000 ms limit keeps the loop from running for ever if that
    // never happens.
    for (int ms = 0; ms < 9000 && Form2->MediaPlayer1.Length() == 160; ms += 500) {
        RunFor(500);
        Form2->MediaPlayer1.VideoFrame(width, height, rgb);   // as a paint of the panel asks for it
    }
    const std::vector<std::string> err = Lines(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(Form2->MediaPlayer1.Length(), 150) << "the Russian film";
    const int position = Form2->MediaPlayer1.Position();
    EXPECT_GT(position, 20);
    ASSERT_TRUE(Form2->MediaPlayer1.VideoFrame(width, height, rgb));
    const size_t centre = (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 3;
    const FrameColour want = ColourOfFrame(position);   // the same frame, now of the Russian film
    EXPECT_NEAR(rgb[centre], want.r, 10);
    EXPECT_NEAR(rgb[centre + 1], want.g, 10);
    EXPECT_NEAR(rgb[centre + 2], want.b, 10);
    // Fatal, because the next line reads err[0].
    ASSERT_EQ(err.size(), 1u);
    // The frame number is left open, since it depends on where in the data the cut falls.
    EXPECT_TRUE(err[0].starts_with("brickfall: cannot use en/Avi1.avi (it breaks off after frame ")) << err[0];
    RunFor(500);
    EXPECT_GT(Form2->MediaPlayer1.Position(), position) << "the film plays on";
    EXPECT_TRUE(Messages().empty());
}

// Without language files (a bare data folder) the intro has its own Russian texts and the menu
// still offers Russian.
TEST_F(IntroLanguageTest, WithoutLanguageFilesTheTextsAreTheGamesOwn) {
    WriteIntroData(10);
    // The refusal is part of the test: with no file for it, English cannot be chosen and the texts
    // stay Russian.
    EXPECT_FALSE(UseLanguage("en"));
    StartProgram();
    ExpectCaptions(Languages[0]);
    ASSERT_EQ(Form2->NLanguage->Items().size(), 1u);
    EXPECT_EQ(Form2->NLanguage->Items()[0]->Caption, "Русский");
}
