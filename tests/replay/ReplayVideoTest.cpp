// A kept game rendered to a video by the real program (--replay with --video): read back with
// FFmpeg, the file has a frame for every flip of the game from its start, at the size asked for,
// and its first and last frames are the game's own pictures of those flips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/HotZones.h"
#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Headless.h"
#include "platform/Journal.h"
#include "platform/Presentation.h"
#include "platform/audio/VideoDecoder.h"
#include "platform/drawing/ScreenBackEnd.h"
#include "replay/LoopTurns.h"
#include "shell/Replays.h"
#include "support/ProgramForms.h"
#include "support/ScopedEnvironment.h"

namespace fs = std::filesystem;

namespace {
constexpr int kPlayTurns = 150;
constexpr int kMaxReplayTurns = 5000;
constexpr int kFramesPerSecond = 60;
// Lossy video at the quality the game writes: a frame's channels stay this close to the game's
// picture on average, and nearer it than to the other end's picture.
constexpr double kMeanTolerance = 3.0;

using Rgb = std::vector<uint8_t>;

// The game's flips from the first turn of its game on, as 24-bit RGB rows, taken as they are
// presented.
struct Flips {
    uint64_t fromTurn = 0;
    int count = 0;
    Rgb first, last;
};
Flips* flips = nullptr;

void TakeFlip(IDirectDraw& dd) {
    if (!flips || JournalTurn() < flips->fromTurn || !dd.Primary()) return;
    std::vector<uint32_t> xrgb(size_t(kLogicalWidth) * kLogicalHeight);
    ConvertToXrgb(*dd.Primary(), dd.PrimaryPalette(), xrgb.data(), kLogicalWidth);
    Rgb& rgb = flips->count++ == 0 ? flips->first : flips->last;
    rgb.clear();
    for (uint32_t p : xrgb) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
}

// The game's picture shrunk back from `scale` times its size: every scale-th pixel of every
// scale-th row (the video is scaled by whole pixels).
Rgb Unscaled(const Rgb& frame, int scale) {
    Rgb out;
    const size_t width = size_t(kLogicalWidth) * scale;
    for (int y = 0; y < kLogicalHeight; ++y)
        for (int x = 0; x < kLogicalWidth; ++x) {
            const size_t at = (size_t(y) * scale * width + size_t(x) * scale) * 3;
            out.insert(out.end(), frame.begin() + at, frame.begin() + at + 3);
        }
    return out;
}

double MeanDifference(const Rgb& a, const Rgb& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Middle(int a, int b) { return (a + b) / 2; }

class ReplayVideoTest : public ProgramForms, protected LoopTurns {
protected:
    void SetUp() override {
        ProgramForms::SetUp();
        state_ = std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", folder + "/state");
    }
    void TearDown() override {
        flips = nullptr;
        InstallScreenBackEnd(before_);
        SetJournalTurnWatcher(nullptr);
        ProgramForms::TearDown();
        state_.reset();
    }
    // A short game, the paddle swept to and fro, cut off while it is played: its kept file.
    std::string KeepAShortGame() {
        StartKeepingGames();
        MakeForms();
        EnterGame();
        headless::MouseMove(Middle(NewGameItem.Left, NewGameItem.Right), Middle(NewGameItem.Top, NewGameItem.Bottom));
        Turn();
        headless::Click();
        EXPECT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 200));
        for (int i = 0; i < kPlayTurns; ++i) {
            headless::MouseMove(i * 7 % 600, 300);
            if (i == 20) headless::Click();
            Turn();
        }
        StopRecording();
        std::error_code error;
        fs::directory_iterator files(ReplayFolder(), error);
        if (error || files == fs::directory_iterator()) return "";
        const std::string bytes = ReadAll(files->path());
        StartAnotherRun();
        UseGeneratedData();
        const std::string kept = (fs::path(folder) / "kept.bfr").string();
        std::ofstream(kept, std::ios::binary) << bytes;
        return kept;
    }
    // The same replay run here, its flips taken from the game's start.
    Flips ReplayHere(const std::string& kept) {
        ReplayFile file;
        std::string why;
        EXPECT_TRUE(ReadReplayFile(kept, &file, &why)) << why;
        Flips taken;
        taken.fromTurn = file.startTurn;
        flips = &taken;
        before_ = CurrentScreenBackEnd();
        ScreenBackEnd screen = before_;
        screen.present = TakeFlip;
        InstallScreenBackEnd(screen);
        EXPECT_TRUE(StartReplay(kept, false));
        WatchReplayedGame();
        MakeForms();
        for (int i = 0; i < kMaxReplayTurns && !ReplayFinished(); ++i) Application->ProcessOne();
        EXPECT_TRUE(ReplayFinished());
        StopReplay();
        InstallScreenBackEnd(before_);
        flips = nullptr;
        EXPECT_GT(file.turns, file.startTurn);
        // A flip a turn (the game's turn is a sixtieth of a second), the first turn's and the last's
        // counted both.
        EXPECT_EQ(uint64_t(taken.count), file.turns - file.startTurn + 1) << "a flip a turn, so 60 a second";
        return taken;
    }
    std::unique_ptr<ScopedEnvironment> state_;
    ScreenBackEnd before_ = CurrentScreenBackEnd();
};

TEST_F(ReplayVideoTest, TheVideoHasEveryFlipOfTheGameAtItsSize) {
    const std::string kept = KeepAShortGame();
    ASSERT_FALSE(kept.empty());
    const std::string program = std::string(BRICKFALL_GAME_DIR) + "/brickfall";
    struct Case {
        const char* name;
        int scale;
    };
    const Case cases[] = {{"game.webm", 1}, {"game.mp4", 2}};
    for (const Case& c : cases) {
        const std::string out = folder + "/" + c.name;
        const std::string log = folder + "/video.txt";
        const std::string command = program + " --replay=" + kept + " --video=" + out +
                                    " --video-scale=" + std::to_string(c.scale) + " > " + log + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name << ": " << ReadAll(log);
        EXPECT_NE(ReadAll(log).find("video: "), std::string::npos) << "a progress line: " << ReadAll(log);
    }
    const Flips game = ReplayHere(kept);
    ASSERT_GT(game.count, 1);
    for (const Case& c : cases) {
        std::unique_ptr<VideoDecoder> video = VideoDecoder::Open(folder + "/" + c.name);
        ASSERT_TRUE(video) << c.name;
        EXPECT_EQ(video->FrameCount(), game.count) << c.name;
        EXPECT_EQ(video->Width(), kLogicalWidth * c.scale) << c.name;
        EXPECT_EQ(video->Height(), kLogicalHeight * c.scale) << c.name;
        EXPECT_DOUBLE_EQ(video->FramesPerSecond(), kFramesPerSecond) << c.name;
        Rgb frame;
        ASSERT_TRUE(video->FrameAt(0, frame)) << c.name;
        EXPECT_LT(MeanDifference(Unscaled(frame, c.scale), game.first), kMeanTolerance) << c.name << ": first frame";
        EXPECT_LT(MeanDifference(Unscaled(frame, c.scale), game.first), MeanDifference(Unscaled(frame, c.scale), game.last))
            << c.name;
        ASSERT_TRUE(video->FrameAt(game.count - 1, frame)) << c.name;
        EXPECT_EQ(video->DecodedIndex(), game.count - 1) << c.name;
        EXPECT_LT(MeanDifference(Unscaled(frame, c.scale), game.last), kMeanTolerance) << c.name << ": last frame";
        EXPECT_LT(MeanDifference(Unscaled(frame, c.scale), game.last), MeanDifference(Unscaled(frame, c.scale), game.first))
            << c.name;
    }
}

// A video needs a replay, a name the muxers know and a whole scale the game allows.
TEST_F(ReplayVideoTest, BadVideoRequestsAreRefused) {
    const std::string program = std::string(BRICKFALL_GAME_DIR) + "/brickfall";
    const std::string log = folder + "/video.txt";
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--video=x.webm", 2, "needs --replay"},
        {"--replay=a.bfr --video-scale=0 --video=x.webm", 2, "--video-scale"},
        {"--replay=a.bfr --video-scale=5 --video=x.webm", 2, "--video-scale"},
        {"--replay=a.bfr --video-scale=2x --video=x.webm", 2, "--video-scale"},
        {"--replay=a.bfr --video=", 2, "needs a value"},
        {"--replay=missing.bfr --video=x.webm", 1, "missing.bfr"},
    };
    for (const Case& c : cases) {
        const std::string command = program + " " + c.arguments + " > " + log + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.arguments << ": " << ReadAll(log);
        EXPECT_NE(ReadAll(log).find(c.says), std::string::npos) << c.arguments << ": " << ReadAll(log);
        EXPECT_FALSE(fs::exists(folder + "/x.webm")) << c.arguments;
    }
}
}  // namespace
