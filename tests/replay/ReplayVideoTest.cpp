// A kept game rendered to a video by the real program (--replay with --video): read back with
// FFmpeg, the file has a frame for every flip of the game from its start, at the size asked for,
// and its first and last frames are the game's own pictures of those flips; its sound track is as
// long as the picture, silent before the game's first effect (without music) and loud with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "input/HotZones.h"
#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Headless.h"
#include "platform/Journal.h"
#include "platform/Presentation.h"
#include "platform/WaveMix.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/VideoDecoder.h"
#include "platform/drawing/ScreenBackEnd.h"
#include "replay/ShortGame.h"
#include "shell/Replays.h"
#include "support/ProgramForms.h"
#include "support/ScopedEnvironment.h"

namespace fs = std::filesystem;

namespace {
constexpr int kMaxReplayTurns = 5000;
constexpr int kFramesPerSecond = 60;
// Lossy video at the quality the game writes: a frame's channels stay this close to the game's
// picture on average, and nearer it than to the other end's picture.
constexpr double kMeanTolerance = 3.0;

using Rgb = std::vector<uint8_t>;

constexpr int kSoundRate = 44100;
constexpr int kSamplesPerFrame = kSoundRate / kFramesPerSecond;
// Silence and sound, as the mean square of the samples (full scale 1): the encoders' noise on
// silence stays far under the first, the music at the game's volume over the second, the
// stretch with the first effect over the third and the music alone far under it.
constexpr double kSilent = 1e-7;
constexpr double kHeard = 1e-4;
constexpr double kEffectHeard = 1e-2;
constexpr int kBeforeMs = 100;   // the stretch before the first effect, ending...
constexpr int kMarginMs = 50;    // ...this far before it (an encoder's frame smears a little)
constexpr int kEffectMs = 100;   // the stretch from the first effect on
// An encoder's frame of sound: AAC's, and the step between Vorbis's long blocks, whose last one
// decodes whole past the end of what was sent.
constexpr int kCodecFrameSamples = 1024;

// The game's flips from the first turn of its game on, as 24-bit RGB rows, taken as they are
// presented, and the first flip at which a sound effect started.
struct Flips {
    uint64_t fromTurn = 0;
    int count = 0;
    int firstEffect = -1;
    Rgb first, last;
};
Flips* flips = nullptr;

void TakeFlip(IDirectDraw& dd) {
    if (!flips || JournalTurn() < flips->fromTurn || !dd.Primary()) return;
    std::vector<uint32_t> xrgb(size_t(kLogicalWidth) * kLogicalHeight);
    ConvertToXrgb(*dd.Primary(), dd.PrimaryPalette(), xrgb.data(), kLogicalWidth);
    if (!TakePlayedWaves().empty() && flips->firstEffect < 0) flips->firstEffect = flips->count;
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

// A video's sound track decoded with FFmpeg: left and right averaged, and the encoder's frame.
struct SoundTrack {
    bool found = false;
    int rate = 0, channels = 0, frameSize = 0;
    std::vector<float> mono;
};

void AddDecoded(const AVFrame* frame, std::vector<float>& mono) {
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    for (int i = 0; i < frame->nb_samples; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += planar ? reinterpret_cast<const float*>(frame->data[c])[i]
                          : reinterpret_cast<const float*>(frame->data[0])[i * channels + c];
        mono.push_back(sum / float(channels));
    }
}

SoundTrack ReadSound(const std::string& path) {
    SoundTrack track;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return track;
    const AVCodec* decoder = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0)
                          : -1;
    AVCodecContext* codec = index >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec && avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0) {
        const AVSampleFormat sampleFormat = codec->sample_fmt;
        track.found = sampleFormat == AV_SAMPLE_FMT_FLTP || sampleFormat == AV_SAMPLE_FMT_FLT;
        track.rate = codec->sample_rate;
        track.channels = codec->ch_layout.nb_channels;
        track.frameSize = format->streams[index]->codecpar->frame_size;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(codec, frame) == 0) AddDecoded(frame, track.mono);
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) drain();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return track;
}

// The mean square of the samples from `fromMs` for `ms`.
double Loudness(const SoundTrack& t, int fromMs, int ms) {
    const size_t from = size_t(std::max(fromMs, 0)) * size_t(t.rate) / 1000;
    const size_t to = std::min(t.mono.size(), from + size_t(ms) * size_t(t.rate) / 1000);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(t.mono[i]) * t.mono[i];
    return to > from ? sum / double(to - from) : 0;
}

bool SoundFontInstalled() {
    return !ChooseSoundFonts(std::getenv("SDL_SOUNDFONTS"), StandardSoundFonts(),
                             [](const std::string& path) { return fs::exists(path); })
                .empty();
}

class ReplayVideoTest : public ShortGameTest {
protected:
    void TearDown() override {
        flips = nullptr;
        InstallScreenBackEnd(before_);
        SetJournalTurnWatcher(nullptr);
        ShortGameTest::TearDown();
    }
    // The real program's video of `kept` with `options`, named `out` from this folder; its log.
    std::string MakeVideo(const std::string& kept, const std::string& out, const std::string& options) {
        const std::string program = std::string(BRICKFALL_GAME_DIR) + "/brickfall";
        const std::string log = folder + "/video.txt";
        const std::string command = "cd " + folder + " && " + program + " --replay=" + kept + " --video=" + out + " " +
                                    options + " > " + log + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << out << ": " << ReadAll(log);
        return ReadAll(log);
    }
    // The same replay run here, its flips taken from the game's start.
    Flips ReplayHere(const std::string& kept) {
        ReplayFile file;
        std::string why;
        EXPECT_TRUE(ReadReplayFile(kept, &file, &why)) << why;
        Flips taken;
        taken.fromTurn = file.startTurn;
        flips = &taken;
        TakePlayedWaves();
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

// The sound track: the game's effects and music mixed in step with the frames, 735 samples of
// 44100 Hz stereo a frame (within one of the encoder's frames); without music it is silent until
// the game's first effect and loud with it; --no-music and --no-sound leave each part out, both
// the whole track.
TEST_F(ReplayVideoTest, TheVideoHasTheGamesSoundInStepWithItsFrames) {
    const std::string kept = KeepAShortGame();
    ASSERT_FALSE(kept.empty());
    struct Case {
        const char* name;
        const char* options;
        bool sound, music;
    };
    const Case cases[] = {
        {"all.webm", "", true, true},
        {"effects.mp4", "--no-music", true, false},
        {"music.webm", "--no-sound", false, true},
        {"none.mp4", "--no-music --no-sound", false, false},
    };
    std::vector<std::string> logs;
    for (const Case& c : cases) logs.push_back(MakeVideo(kept, c.name, c.options));
    const Flips game = ReplayHere(kept);
    ASSERT_GT(game.firstEffect, 0) << "the short game plays an effect after its first flip";
    const int effectMs = game.firstEffect * 1000 / kFramesPerSecond;
    const bool soundFont = SoundFontInstalled();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const SoundTrack track = ReadSound(folder + "/" + c.name);
        const bool music = c.music && soundFont;
        EXPECT_EQ(logs[i].find("no General MIDI soundfont") != std::string::npos, c.music && !soundFont) << logs[i];
        if (!c.sound && !c.music) {
            EXPECT_FALSE(track.found) << c.name << ": no sound track when both parts are left out";
            continue;
        }
        ASSERT_TRUE(track.found) << c.name;
        EXPECT_EQ(track.rate, kSoundRate) << c.name;
        EXPECT_EQ(track.channels, 2) << c.name;
        const long expected = long(game.count) * kSamplesPerFrame;
        EXPECT_NEAR(double(track.mono.size()), double(expected), std::max(track.frameSize, kCodecFrameSamples))
            << c.name << ": " << game.count << " frames";
        const double before = Loudness(track, effectMs - kMarginMs - kBeforeMs, kBeforeMs);
        const double with = Loudness(track, effectMs, kEffectMs);
        if (music) {
            EXPECT_GT(before, kHeard) << c.name << ": the music before the first effect";
        } else {
            EXPECT_LT(before, kSilent) << c.name << ": silent before the first effect";
        }
        if (c.sound) {
            EXPECT_GT(with, kEffectHeard) << c.name << ": the first effect is heard";
        } else {
            EXPECT_LT(with, music ? kEffectHeard : kSilent) << c.name << ": no effect";
        }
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
