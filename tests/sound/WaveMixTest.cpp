// The mixer kit on the recording back end: channel queues follow the manual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/WaveMix.h"
#include "support/AudioFiles.h"
#include "support/GameFixture.h"

namespace {
// Gives each test an activated mixer with all eight channels open and two waves of different
// length, 300 and 200 ms, so that a start time shows which wave was waited for.
class WaveMixTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A bit mask with one bit for each channel: 255 opens channels 0 to 7.
        mix.SetChannels(255);
        mix.SetActivated(true);
        WriteToneWave("long.wav", 300);
        WriteToneWave("short.wav", 200, 880);
        longWave = mix.OpenWave("long.wav");
        shortWave = mix.OpenWave("short.wav");
        ASSERT_NE(longWave, nullptr);
        ASSERT_NE(shortWave, nullptr);
        TakePlayedWaves();
        // Expected start times are written relative to this value, so the tests do not depend on
        // where the manual clock stands.
        start = TickCountMs();
    }

    TWaveMix mix;
    WaveHandle longWave = nullptr;
    WaveHandle shortWave = nullptr;
    uint64_t start = 0;
};

TEST_F(WaveMixTest, TwoWavesOnOneChannelPlayOneAfterTheOther) {
    EXPECT_EQ(mix.Play(2, longWave, nullptr, 0, 0), 0);
    EXPECT_EQ(mix.Play(2, shortWave, nullptr, 0, 0), 0);
    EXPECT_EQ(mix.Play(3, shortWave, nullptr, 0, 0), 0);   // another channel does not wait

    // A wave enters the list when it starts to sound, not when it is queued, so the second wave of
    // channel 2 is absent here.
    std::vector<PlayedWave> first = TakePlayedWaves();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Channel, 2);
    EXPECT_EQ(first[0].FileName, "long.wav");
    EXPECT_EQ(first[1].Channel, 3);
    EXPECT_EQ(first[1].StartMs, start);

    AdvanceClock(299);
    EXPECT_TRUE(TakePlayedWaves().empty()) << "the second wave sounded over the first";
    AdvanceClock(1);
    std::vector<PlayedWave> second = TakePlayedWaves();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Channel, 2);
    EXPECT_EQ(second[0].FileName, "short.wav");
    EXPECT_EQ(second[0].StartMs, start + 300);
}

// The starts are worked out from the lengths of the waves, not from the moment somebody asks: 0,
// then 300, then 300 + 200 = 500.
TEST_F(WaveMixTest, AQueueLongerThanTwoKeepsItsOrderAcrossALateLook) {
    for (WaveHandle w : {longWave, shortWave, longWave}) mix.Play(5, w, nullptr, 0, 0);
    AdvanceClock(5000);   // nobody looked in between: the starts are still one after the other
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].StartMs, start);
    EXPECT_EQ(played[1].StartMs, start + 300);
    EXPECT_EQ(played[2].StartMs, start + 500);

    // The channel is silent again, so the next wave starts at once.
    mix.Play(5, shortWave, nullptr, 0, 0);
    played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 1u);
    // The queue ran dry at 800 ms, but the new wave starts at the present time and not at that
    // earlier end.
    EXPECT_EQ(played[0].StartMs, start + 5000);
}

TEST_F(WaveMixTest, SevenEffectsSoundAtOnce) {
    for (int ch = 0; ch < 7; ++ch) mix.Play(ch, longWave, nullptr, 0, 0);
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 7u);
    for (const PlayedWave& p : played) EXPECT_EQ(p.StartMs, start);
}

// A wave takes the volume in force when Play is called. The second one starts at 300 ms, after the
// change to 2000, and still sounds at 1000.
TEST_F(WaveMixTest, AVolumeChangeTakesEffectWithTheNextEffect) {
    mix.SetVolume(1000);
    mix.Play(1, longWave, nullptr, 0, 0);
    mix.Play(1, shortWave, nullptr, 0, 0);
    mix.SetVolume(2000);
    mix.Play(1, shortWave, nullptr, 0, 0);
    AdvanceClock(1000);
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].Volume, 1000u);
    EXPECT_EQ(played[1].Volume, 1000u);
    EXPECT_EQ(played[2].Volume, 2000u);
}

TEST_F(WaveMixTest, TheDefaultVolumeIs45000) {
    TWaveMix fresh;
    EXPECT_EQ(fresh.Volume(), 45000u);
    EXPECT_FALSE(fresh.Activated());
}

// Goes through the reasons for a refusal one at a time: mixer not activated, null handle, unknown
// handle, another mixer's wave, channel out of range and channel closed. The one accepted play at
// the end shows that the refused ones left nothing behind.
TEST_F(WaveMixTest, RefusedPlaysReportAnErrorAndSoundNothing) {
    TWaveMix idle;
    idle.SetChannels(255);
    WaveHandle idleWave = idle.OpenWave("long.wav");
    ASSERT_NE(idleWave, nullptr);
    EXPECT_NE(idle.Play(0, idleWave, nullptr, 0, 0), 0) << "played before activation";

    // Its address serves as a handle that is not null but belongs to no wave.
    int dummy = 0;
    EXPECT_NE(mix.Play(0, nullptr, nullptr, 0, 0), 0);
    EXPECT_NE(mix.Play(0, reinterpret_cast<WaveHandle>(&dummy), nullptr, 0, 0), 0);
    EXPECT_NE(mix.Play(0, idleWave, nullptr, 0, 0), 0) << "a wave of another mixer";
    EXPECT_NE(mix.Play(-1, longWave, nullptr, 0, 0), 0);
    EXPECT_NE(mix.Play(8, longWave, nullptr, 0, 0), 0);
    // Leaves channels 0 to 3 open, so 4 is the first closed channel and 3 the last open one.
    mix.SetChannels(0x0F);
    EXPECT_NE(mix.Play(4, longWave, nullptr, 0, 0), 0) << "a closed channel";
    EXPECT_EQ(mix.Play(3, longWave, nullptr, 0, 0), 0);
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].Channel, 3);
}

// With the short wave gone, the second long one moves up and starts at 300 ms instead of 500.
TEST_F(WaveMixTest, FreeingAQueuedWaveTakesItOutOfTheQueue) {
    mix.Play(0, longWave, nullptr, 0, 0);
    mix.Play(0, shortWave, nullptr, 0, 0);
    mix.Play(0, longWave, nullptr, 0, 0);
    mix.FreeWave(shortWave);
    mix.FreeWave(shortWave);   // twice, and a null handle: nothing happens
    mix.FreeWave(nullptr);
    AdvanceClock(2000);
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].FileName, "long.wav");
    EXPECT_EQ(played[1].StartMs, start + 300);
}

// The first wave is already in the list when the mixer is switched off, so it still counts as
// played; the waiting one must not appear later.
TEST_F(WaveMixTest, DeactivatingDropsWhatWaits) {
    mix.Play(0, longWave, nullptr, 0, 0);
    mix.Play(0, shortWave, nullptr, 0, 0);
    mix.SetActivated(false);
    AdvanceClock(1000);
    EXPECT_EQ(TakePlayedWaves().size(), 1u);
    EXPECT_NE(mix.Play(0, shortWave, nullptr, 0, 0), 0);
}

// The last argument of Play counts repeats after the first pass: 2 means three passes, 3 x 200 =
// 600 ms. The passes make a single entry in the list, so the entry at 600 ms is the long wave.
TEST_F(WaveMixTest, LoopsRepeatTheWaveBeforeTheQueueMovesOn) {
    mix.Play(6, shortWave, nullptr, 0, 2);
    mix.Play(6, longWave, nullptr, 0, 0);
    AdvanceClock(599);
    EXPECT_EQ(TakePlayedWaves().size(), 1u);
    AdvanceClock(1);
    EXPECT_EQ(TakePlayedWaves().size(), 1u);
}

// As with the music files, `what` ends up in the test's name and may hold letters, digits and
// underscores only.
struct BadWave {
    const char* what;
    std::vector<uint8_t> bytes;   // empty: no file
};

class OpenWaveTest : public GameFixture, public ::testing::WithParamInterface<BadWave> {};

TEST_P(OpenWaveTest, AMissingOrUnreadableFileGivesNoHandle) {
    if (!GetParam().bytes.empty()) WriteBytes("bad.wav", GetParam().bytes);
    TWaveMix mix;
    EXPECT_EQ(mix.OpenWave("bad.wav"), nullptr);
}

// The last case is a well-formed RIFF header of type WAVE that has neither a format nor a data
// chunk.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenWaveTest,
    ::testing::Values(BadWave{"missing", {}}, BadWave{"text", {'h', 'e', 'l', 'l', 'o'}},
                      BadWave{"header_only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}}),
    [](const ::testing::TestParamInfo<BadWave>& info) { return std::string(info.param.what); });

// Runs on the plain fixture, which supplies an empty folder and so rules out a file that really
// has the name asked for.
TEST_F(GameFixture, OpenWaveFindsTheFileWhateverTheCase) {
    WriteToneWave("15.wav", 50);
    TWaveMix mix;
    EXPECT_NE(mix.OpenWave("15.Wav"), nullptr);
}
}  // namespace
