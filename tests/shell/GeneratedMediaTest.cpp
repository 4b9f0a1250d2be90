// The game's own media files, as the build makes them, play on our devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MediaPlayer.h"
#include "platform/WaveMix.h"
#include "support/GameFixture.h"

namespace {
// Opens the generated video, music and sounds by bare file name through the player and the wave
// mixer, after the fixture has switched from its usual data to the generated set.
class GeneratedMediaTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseGeneratedData();
    }
};

TEST_F(GeneratedMediaTest, TheIntroVideoOpensAndDecodes) {
    TMediaPlayer player;
    player.FileName = "Avi1.avi";
    ASSERT_NO_THROW(player.Open());
    EXPECT_GT(player.Length(), 0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // Opening alone does not prove that the video can be decoded, so a frame is asked for too.
    ASSERT_TRUE(player.VideoFrame(w, h, rgb));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

TEST_F(GeneratedMediaTest, EveryPieceOfMusicOpensOnTheSequencer) {
    std::vector<std::string> names = {"thanks.mid"};
    // mid1.mid to mid22.mid, which with thanks.mid makes 23 pieces.
    for (int n = 1; n <= 22; ++n) names.push_back("mid" + std::to_string(n) + ".mid");
    for (const std::string& name : names) {
        TMediaPlayer player;
        player.DeviceType = TMPDeviceTypes::dtSequencer;
        player.FileName = name;
        ASSERT_NO_THROW(player.Open()) << name;
        EXPECT_GT(player.Length(), 1000) << name;
        player.Play();
        // Read after Play, so that it covers the start of playing and not just the opening.
        EXPECT_EQ(player.Error(), 0) << name;
    }
}

TEST_F(GeneratedMediaTest, TheProbeWavePlaysAndEverySoundOpens) {
    TMediaPlayer probe;
    probe.DeviceType = TMPDeviceTypes::dtWaveAudio;
    probe.FileName = "1.wav";
    probe.Open();
    probe.Play();
    EXPECT_EQ(probe.Error(), 0);

    TWaveMix mix;
    // The numbers have a gap: there is no 19 in the list.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21}) {
        WaveHandle wave = mix.OpenWave(std::to_string(n) + ".wav");
        EXPECT_NE(wave, nullptr) << n;
    }
}
}  // namespace
