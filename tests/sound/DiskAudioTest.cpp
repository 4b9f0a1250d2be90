// Real playback through SDL_mixer, written to a file by SDL's disk audio driver: a MIDI file
// sounds through the soundfont, effects sound, and a wave queued on a busy channel follows the
// one before it instead of sounding over it.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/MediaPlayer.h"
#include "platform/WaveMix.h"
#include "support/AudioFiles.h"
#include "support/GameFixture.h"

namespace {
constexpr int OutputRate = 22050;
constexpr int OutputChannels = 2;
constexpr int SilenceLevel = 300;   // sample magnitude below which a frame counts as silent
constexpr auto PlaybackDeadline = std::chrono::seconds(60);

class DiskAudioTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        UseDeviceAudio(true);
    }
    void TearDown() override {
        MuteAudioOutput(false);
        UseDeviceAudio(false);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        GameFixture::TearDown();
    }

    // All eight channels at full volume, on the disk driver's output.
    static void OpenFullMixer(TWaveMix& mix) {
        mix.SetChannels(255);
        mix.SetVolume(0xFFFF);
        mix.SetActivated(true);
    }

    // The file the next opening of the output writes to.
    std::string Listen(const std::string& name) {
        std::string path = folder + "/" + name;
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        return path;
    }

    // The first `ms` of output as 16-bit frames, once the driver has written that much.
    static std::vector<int16_t> Recorded(const std::string& path, int ms) {
        size_t wanted = size_t(OutputRate) * OutputChannels * sizeof(int16_t) * size_t(ms) / 1000;
        auto deadline = std::chrono::steady_clock::now() + PlaybackDeadline;
        std::error_code ec;
        while (std::filesystem::file_size(path, ec) < wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<int16_t> samples(wanted / sizeof(int16_t));
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(wanted));
        samples.resize(size_t(in.gcount()) / sizeof(int16_t));
        return samples;
    }

    static void ExpectSixteenBitStereo() {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, OutputChannels);
        ASSERT_EQ(rate, OutputRate);
    }

    static int Peak(const std::vector<int16_t>& samples) {
        int peak = 0;
        for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        return peak;
    }

    // Milliseconds from the first sounding frame to the last.
    static int SoundingSpanMs(const std::vector<int16_t>& samples) {
        long first = -1, last = -1;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (std::abs(int(samples[i])) < SilenceLevel) continue;
            long frame = long(i / OutputChannels);
            if (first < 0) first = frame;
            last = frame;
        }
        return first < 0 ? 0 : int((last - first) * 1000 / OutputRate);
    }
};

TEST_F(DiskAudioTest, AMidiFileSoundsThroughTheSoundfont) {
    WriteMidiTune("tune.mid", 4);
    std::string path = Listen("midi.raw");
    TMediaPlayer player;
    player.DeviceType = TMPDeviceTypes::dtSequencer;
    player.FileName = "tune.mid";
    ASSERT_NO_THROW(player.Open());
    ExpectSixteenBitStereo();
    player.Play();
    EXPECT_EQ(player.Error(), 0);
    std::vector<int16_t> samples = Recorded(path, 1500);
    player.Close();
    ASSERT_FALSE(samples.empty());
    EXPECT_GT(Peak(samples), 1000) << "the MIDI file made no sound";
}

struct QueueCase {
    const char* what;
    int secondChannel;
    int expectedSpanMs;
};

class DiskEffectTest : public DiskAudioTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(DiskEffectTest, EffectsSoundAndABusyChannelQueues) {
    WriteToneWave("a.wav", 300, 440);
    WriteToneWave("b.wav", 300, 660);
    std::string path = Listen("effects.raw");
    TWaveMix mix;
    OpenFullMixer(mix);
    ASSERT_TRUE(mix.Activated());
    ExpectSixteenBitStereo();
    WaveHandle a = mix.OpenWave("a.wav");
    WaveHandle b = mix.OpenWave("b.wav");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(mix.Play(0, a, nullptr, 0, 0), 0);
    EXPECT_EQ(mix.Play(GetParam().secondChannel, b, nullptr, 0, 0), 0);
    std::vector<int16_t> samples = Recorded(path, 1500);
    mix.SetActivated(false);
    EXPECT_GT(Peak(samples), 1000) << "the effects made no sound";
    // The mixer works in chunks of 1024 samples (46 ms at 22050 Hz): a start can fall one chunk late.
    EXPECT_NEAR(SoundingSpanMs(samples), GetParam().expectedSpanMs, 70);
}

INSTANTIATE_TEST_SUITE_P(Channels, DiskEffectTest,
                         ::testing::Values(QueueCase{"same_channel_one_after_the_other", 0, 600},
                                           QueueCase{"other_channel_at_once", 1, 300}),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.what); });
}  // namespace

namespace {
// While a replay plays in a window of its own, the game's output is muted: what it plays goes on
// unheard and ends when it would, and the output sounds again once given back.
TEST_F(DiskAudioTest, AMutedOutputIsSilentAndSoundsAgainWhenGivenBack) {
    WriteToneWave("a.wav", 300, 440);
    std::string path = Listen("muted.raw");
    TWaveMix mix;
    OpenFullMixer(mix);
    ASSERT_TRUE(mix.Activated());
    WaveHandle a = mix.OpenWave("a.wav");
    ASSERT_NE(a, nullptr);
    MuteAudioOutput(true);
    EXPECT_EQ(mix.Play(0, a, nullptr, 0, 0), 0);
    const std::vector<int16_t> muted = Recorded(path, 700);
    ASSERT_FALSE(muted.empty());
    EXPECT_LT(Peak(muted), SilenceLevel) << "the muted output sounded";
    MuteAudioOutput(false);
    EXPECT_EQ(mix.Play(0, a, nullptr, 0, 0), 0);
    const std::vector<int16_t> all = Recorded(path, 1800);
    mix.SetActivated(false);
    const std::vector<int16_t> after(all.begin() + std::ptrdiff_t(std::min(muted.size(), all.size())), all.end());
    EXPECT_GT(Peak(after), 1000) << "the output given back stayed silent";
    // The muted wave ended when it would: the second one did not wait behind it.
    EXPECT_NEAR(SoundingSpanMs(after), 300, 70);
}

TEST_F(DiskAudioTest, FreeingASoundingWaveLetsTheQueueGoOn) {
    WriteToneWave("long.wav", 1000, 440);
    WriteToneWave("next.wav", 300, 660);
    std::string path = Listen("free.raw");
    TWaveMix mix;
    OpenFullMixer(mix);
    ASSERT_TRUE(mix.Activated());
    WaveHandle longWave = mix.OpenWave("long.wav");
    WaveHandle next = mix.OpenWave("next.wav");
    mix.Play(0, longWave, nullptr, 0, 0);
    mix.Play(0, next, nullptr, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mix.FreeWave(longWave);
    std::vector<int16_t> samples = Recorded(path, 2000);
    mix.SetActivated(false);
    // About 100 ms of the freed wave, then the whole of the next: not stuck, not the full second.
    int span = SoundingSpanMs(samples);
    EXPECT_GT(span, 250);
    EXPECT_LT(span, 800);
}
}  // namespace
