// The intro's two files, "Avi1.avi" and the probe wave "1.wav", missing or cut short: the intro
// reports what the media player says and skips the rest of its show, or goes on; the button
// then shows the game, or fails on the video that never opened.
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/MediaPlayer.h"
#include "shell/Unit2.h"

namespace {

const std::string FileNotFoundText = "Cannot find the specified file. Make sure the path and filename are correct.";
const std::string InvalidFileText =
    "The specified file cannot be played on the specified MCI device. The file may be corrupt, not in the "
    "correct format, or no file handler available for this format.";
const std::string NoDeviceOpenText = "No MCI device open.";

constexpr int IntroRunMs = 10000;      // longer than the video takes to reach its restart
constexpr int ClockStepMs = 10;
constexpr int GameFrames = 30;

struct IntroCase {
    std::string file;
    Damage damage;
    std::string showMessage;       // empty: the show runs to its end
    bool gameShown;                // the button leads into the game
    bool noWaveDevice;             // the probe's play failed
};

void PrintTo(const IntroCase& c, std::ostream* os) { *os << CaseLabel(c.file, c.damage); }

const IntroCase IntroCases[] = {
    {"", Damage::Missing, "", true, false},
    {"Avi1.avi", Damage::Missing, FileNotFoundText, false, false},
    {"Avi1.avi", Damage::Half, "", true, false},
    {"Avi1.avi", Damage::FewBytes, InvalidFileText, false, false},
    {"1.wav", Damage::Missing, FileNotFoundText, false, false},
    // The header is whole, so the file opens; its samples end early, so the probe cannot play.
    {"1.wav", Damage::Half, "", true, true},
    {"1.wav", Damage::FewBytes, InvalidFileText, false, false},
};

std::string CaseName(const ::testing::TestParamInfo<IntroCase>& info) {
    return CaseLabel(info.param.file, info.param.damage);
}

class IntroFaultTest : public FaultsFixture, public ::testing::WithParamInterface<IntroCase> {
protected:
    void TearDown() override {
        delete Form2;
        Form2 = nullptr;
        FaultsFixture::TearDown();
    }

    // Program entry: the intro form first, so it is the main form.
    static void StartProgram() {
        Form2 = new TForm2();
        Form1 = new TForm1();
        Form2->Show();
    }

    static void RunIntro() {
        for (int t = 0; t < IntroRunMs; t += ClockStepMs) {
            AdvanceClock(ClockStepMs);
            Application->ProcessMessages();
        }
    }

    // Every frame of the video decoded as the window would paint it, from whatever is there.
    static void DecodeWholeVideo() {
        TMediaPlayer& video = Form2->MediaPlayer1;
        if (!video.IsOpen()) return;
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        for (int frame = 0; frame <= video.Length(); ++frame) {
            video.SetPosition(frame);
            if (video.VideoFrame(width, height, rgb)) {
                EXPECT_EQ(rgb.size(), size_t(width) * size_t(height) * 3) << "frame " << frame;
            }
        }
    }

    static void PressButton() {
        const TRect b = Form2->Button1.BoundsRect();
        headless::MouseMove(b.Left + b.Width() / 2, b.Top + TMainMenu::BarHeight + b.Height() / 2);
        headless::MouseDown(TMouseButton::mbLeft);
        headless::MouseUp(TMouseButton::mbLeft);
        Application->ProcessMessages();
    }
};

TEST_P(IntroFaultTest, ReportsThePlayersErrorAndTheButtonFollowsFromIt) {
    const IntroCase& c = GetParam();
    LinkDataWith(c.file, c.damage);
    StartProgram();
    const std::vector<std::string> atShow = Messages();
    if (c.showMessage.empty()) {
        EXPECT_TRUE(atShow.empty());
        EXPECT_TRUE(Form2->MediaPlayer1.IsOpen()) << "the video started";
    } else {
        EXPECT_EQ(atShow, std::vector<std::string>{c.showMessage});
        EXPECT_FALSE(Form2->MediaPlayer1.IsOpen());
    }
    EXPECT_EQ(NoWaveDevice, c.noWaveDevice);

    RunIntro();
    DecodeWholeVideo();
    EXPECT_TRUE(Messages().empty()) << "the video's timer reports nothing";

    PressButton();
    if (!c.gameShown) {
        EXPECT_EQ(Messages(), std::vector<std::string>{NoDeviceOpenText});
        EXPECT_FALSE(Form1->Visible());
        EXPECT_TRUE(Form2->Visible());
        return;
    }
    ASSERT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(SoundOn, !c.noWaveDevice);
    EXPECT_TRUE(Form1->FrameHooksOn);
    const uint64_t before = Flips();
    Loop(GameFrames);
    EXPECT_GE(Flips(), before + GameFrames) << "the game's frames come";
    EXPECT_EQ(ScreenMode, ScreenMenu);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(IntroFiles, IntroFaultTest, ::testing::ValuesIn(IntroCases), CaseName);

}  // namespace
