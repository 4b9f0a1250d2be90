// The media player's sequencer and wave audio devices, headless: files are checked as a device
// would, positions follow the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MediaPlayer.h"
#include "support/AudioFiles.h"
#include "support/GameFixture.h"

namespace {
// Drives TMediaPlayer through opening, playing, stopping, seeking and closing MIDI and wave files,
// without real audio output. Each test writes the files it needs, opens them and moves time with
// AdvanceClock, so positions come out as exact milliseconds. What was started is read back through
// TakePlayedMedia, which hands over the record and empties it, and SoundingMusic names the piece
// sounding now. A player must be opened before it is played, stopped or positioned.
class MediaPlayerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The result is dropped on purpose: the record outlives a single player, so anything left
        // in it would be counted by the next test.
        TakePlayedMedia();
    }
};

// Only Close is harmless on a player that was never opened. The three refused commands leave Error
// at 0, unlike a failed Open, which sets it.
TEST_F(MediaPlayerTest, CommandsWithoutAnOpenDeviceRaiseTheDeviceError) {
    TMediaPlayer player;
    EXPECT_THROW(player.Play(), EMCIDeviceError);
    EXPECT_THROW(player.Stop(), EMCIDeviceError);
    EXPECT_THROW(player.SetPosition(0), EMCIDeviceError);
    EXPECT_NO_THROW(player.Close());
    EXPECT_EQ(player.Error(), 0);
    EXPECT_EQ(player.Position(), 0);
}

struct OpenFailure {
    const char* what;
    const char* fileName;
    // Because empty means no file, a file of zero bytes cannot be expressed as a case here.
    std::vector<uint8_t> bytes;   // written under fileName; empty: no file
    TMPDeviceTypes type;
};

class OpenFailureTest : public MediaPlayerTest, public ::testing::WithParamInterface<OpenFailure> {};

// A failed Open must leave the player as if never opened, so the Play after it raises the same
// error, while Error keeps a non-zero code.
TEST_P(OpenFailureTest, RaisesAndSetsError) {
    const OpenFailure& f = GetParam();
    if (!f.bytes.empty()) WriteBytes(f.fileName, f.bytes);
    TMediaPlayer player;
    player.DeviceType = f.type;
    player.FileName = f.fileName;
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    EXPECT_NE(player.Error(), 0);
    EXPECT_FALSE(player.IsOpen());
    EXPECT_THROW(player.Play(), EMCIDeviceError);
}

// The damaged files fail at different depths: plain text lacks the signature, the MIDI header is
// well formed but announces zero tracks, and the RIFF size of 4 covers just the WAVE tag, so no
// chunk follows. The last case has a MIDI signature under an unknown extension, so with
// dtAutoSelect the content does not rescue it.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailureTest,
    ::testing::Values(
        OpenFailure{"missing_midi", "mid7.mid", {}, TMPDeviceTypes::dtSequencer},
        OpenFailure{"missing_wave", "1.wav", {}, TMPDeviceTypes::dtWaveAudio},
        OpenFailure{"missing_video", "Avi1.avi", {}, TMPDeviceTypes::dtAutoSelect},
        OpenFailure{"text_as_midi", "mid7.mid", {'h', 'e', 'l', 'l', 'o'}, TMPDeviceTypes::dtSequencer},
        OpenFailure{"midi_without_tracks", "mid7.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 1, 0xE0},
                    TMPDeviceTypes::dtSequencer},
        OpenFailure{"wave_without_data", "1.wav",
                    {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, TMPDeviceTypes::dtWaveAudio},
        OpenFailure{"text_as_video", "Avi1.avi", {'n', 'o', 't', ' ', 'a', 'v', 'i'}, TMPDeviceTypes::dtAutoSelect},
        OpenFailure{"unknown_extension", "music.xyz", {'M', 'T', 'h', 'd'}, TMPDeviceTypes::dtAutoSelect}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.what); });

// The names differ in case from the files written (tune.MID is opened as tune.mid, tone.wav as
// tone.WAV), so this also needs file lookup and extension matching to ignore case. DeviceType is
// left unset, and the second Open happens without a Close.
TEST_F(MediaPlayerTest, TheDeviceTypeComesFromTheFileName) {
    WriteMidiTune("tune.MID", 2);
    WriteToneWave("tone.wav", 100);
    TMediaPlayer player;
    for (const char* name : {"tune.mid", "tone.WAV"}) {
        player.FileName = name;
        player.Open();
        player.Play();
    }
    std::vector<PlayedMedia> played = TakePlayedMedia();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].DeviceType, TMPDeviceTypes::dtSequencer);
    EXPECT_EQ(played[1].DeviceType, TMPDeviceTypes::dtWaveAudio);
}

TEST_F(MediaPlayerTest, SequencerLengthFollowsTheTempo) {
    WriteMidiTune("tune.mid", 6);
    TMediaPlayer player;
    player.DeviceType = TMPDeviceTypes::dtSequencer;
    player.FileName = "tune.mid";
    player.Open();
    // Six notes last 3000 ms, so one takes 500 ms; the tunes of 8 used elsewhere last 4000 ms.
    EXPECT_EQ(player.Length(), 3000);
}

TEST_F(MediaPlayerTest, StopKeepsThePositionSoPlayGoesOn) {
    WriteMidiTune("tune.mid", 8);
    TMediaPlayer player;
    player.DeviceType = TMPDeviceTypes::dtSequencer;
    player.FileName = "tune.mid";
    player.Open();
    player.Play();
    AdvanceClock(700);
    player.Stop();
    AdvanceClock(1000);
    // The 1000 ms that passed while stopped do not count: 700 ms before the stop, then 300 more
    // after resuming, give 1000.
    EXPECT_EQ(player.Position(), 700);
    EXPECT_EQ(SoundingMusic(), "");
    player.Play();
    EXPECT_EQ(SoundingMusic(), "tune.mid");
    AdvanceClock(300);
    EXPECT_EQ(player.Position(), 1000);

    // It ends at its length and stays there; Play at the end plays nothing.
    AdvanceClock(10000);
    EXPECT_EQ(player.Position(), 4000);
    // Empties the record of the two earlier starts, so the check after the next Play sees that
    // call alone.
    TakePlayedMedia();
    player.Play();
    EXPECT_TRUE(TakePlayedMedia().empty());

    // Back to the start, and it plays again.
    player.SetPosition(0);
    player.Play();
    std::vector<PlayedMedia> played = TakePlayedMedia();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].FromPosition, 0);
}

TEST_F(MediaPlayerTest, OpeningAgainClosesFirst) {
    WriteMidiTune("a.mid", 8);
    WriteMidiTune("b.mid", 8);
    TMediaPlayer player;
    player.FileName = "a.mid";
    player.Open();
    player.Play();
    AdvanceClock(500);
    player.FileName = "b.mid";
    // Opened while a.mid still sounds at 500 ms: the old piece must fall silent and its position
    // must not carry over to b.mid.
    player.Open();
    EXPECT_EQ(player.Position(), 0);
    EXPECT_EQ(SoundingMusic(), "");
    player.Close();
    player.Close();
    EXPECT_FALSE(player.IsOpen());
}

// Here the failure shows in Error after Play, not as an exception from Open or Play. Stop clears
// the code again, and the failed start leaves nothing in the played record.
TEST_F(MediaPlayerTest, AWaveDeviceThatCannotPlayTheFileOpensButReportsAnError) {
    WriteUnplayableWave("1.wav");
    TMediaPlayer probe;
    probe.DeviceType = TMPDeviceTypes::dtWaveAudio;
    probe.FileName = "1.wav";
    ASSERT_NO_THROW(probe.Open());
    EXPECT_NO_THROW(probe.Play());
    EXPECT_NE(probe.Error(), 0);
    EXPECT_NO_THROW(probe.Stop());
    EXPECT_EQ(probe.Error(), 0);
    EXPECT_TRUE(TakePlayedMedia().empty());
}

TEST_F(MediaPlayerTest, APlayableWaveStartsWithoutError) {
    WriteToneWave("1.wav", 200);
    TMediaPlayer probe;
    probe.DeviceType = TMPDeviceTypes::dtWaveAudio;
    probe.FileName = "1.wav";
    probe.Open();
    probe.Play();
    EXPECT_EQ(probe.Error(), 0);
    EXPECT_EQ(probe.Length(), 200);
    EXPECT_EQ(TakePlayedMedia().size(), 1u);
}
}  // namespace
