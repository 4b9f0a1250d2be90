// The game's sound effects, music starts and volume sliders, on the recording audio back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MediaPlayer.h"
#include "platform/WaveMix.h"
#include "support/AudioFiles.h"
#include "support/GameFixture.h"

namespace {
// The length of each test effect. Advancing the clock by this much brings an effect started now
// exactly to its end, which is how the tests below step from one effect to the next.
constexpr int EffectMs = 100;
// 19 is left out on purpose of the tests below: no file is written for it, so its slot in Waves
// has to stay null while its neighbours 18 and 20 are filled.
const int SoundNumbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};

class SoundTest : public GameFixture {
protected:
    // The base class empties the list of played waves but not that of played media, and the MIDI
    // volume is set on a device rather than on the form. Both are put into a known state here, so
    // that a test which expects 0xFFFF or a single played piece does not depend on the test before
    // it.
    void SetUp() override {
        GameFixture::SetUp();
        TakePlayedMedia();
        SetMidiVolume(0xFFFF);
    }

    // Every sound file, each a tone of its own pitch; all names lower case on disk.
    void WriteAllSounds() {
        // Sound 1 is a tone of 220 Hz and sound 21 one of 620 Hz.
        for (int n : SoundNumbers) WriteToneWave(std::to_string(n) + ".wav", EffectMs, 200 + 20 * n);
    }

    // The files have to be on disk before the form is shown, because the handles in Waves are
    // expected to be filled once ShowGame returns.
    TForm1* GameWithSound() {
        WriteSmallData();
        WriteAllSounds();
        return ShowGame(8, true);
    }

    static std::vector<int> Channels(const std::vector<PlayedWave>& played) {
        std::vector<int> channels;
        for (const PlayedWave& p : played) channels.push_back(p.Channel);
        return channels;
    }
};

// The clock stands still during the eight calls, so none of the effects can end. The channel
// counter runs 0 to 6 and wraps, which puts the eighth effect in the queue of channel 0 instead of
// on a channel of its own.
TEST_F(SoundTest, EightEffectsInARowUseChannelsZeroToSixThenZero) {
    TForm1* game = GameWithSound();
    TakePlayedWaves();
    // Sounds 4 and 15 are among them because the game asks for these two with a capital W in the
    // extension.
    const int effects[] = {3, 1, 2, 4, 10, 15, 16, 8};
    for (int n : effects) game->PlayEffect(n);

    // The eighth waits on channel 0 behind the first, which is still sounding.
    std::vector<PlayedWave> now = TakePlayedWaves();
    EXPECT_EQ(Channels(now), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(now.size(), 7u);
    EXPECT_EQ(now[3].FileName, "4.Wav");
    EXPECT_EQ(now[5].FileName, "15.Wav");
    // The counter holds the channel of the next effect: after 0 to 6 and 0 again, that is 1.
    EXPECT_EQ(SoundChannel, 1);

    // The first effect ends at exactly this moment, and the waiting one starts with no gap.
    AdvanceClock(EffectMs);
    std::vector<PlayedWave> later = TakePlayedWaves();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].Channel, 0);
    EXPECT_EQ(later[0].FileName, "8.wav");
    EXPECT_EQ(later[0].StartMs, now[0].StartMs + EffectMs);
}

// With effects off the channel counter must not move either, or the first effect after switching
// them on would land on a different channel.
TEST_F(SoundTest, EffectsOffPlayNothingAndKeepTheChannel) {
    WriteSmallData();
    WriteAllSounds();
    TForm1* game = ShowGame(8, false);
    for (int n : SoundNumbers) EXPECT_EQ(Waves[n], nullptr) << "sound " << n << " was opened";
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8}) game->PlayEffect(n);
    AdvanceClock(1000);
    EXPECT_TRUE(TakePlayedWaves().empty());
    EXPECT_EQ(SoundChannel, 0);
}

// The clock moves on by one effect length after each call, so every sound has ended before the
// next begins and the list of played waves follows the order of SoundNumbers.
TEST_F(SoundTest, EverySoundFileIsOpenedUnderItsNumber) {
    TForm1* game = GameWithSound();
    for (int n : SoundNumbers) EXPECT_NE(Waves[n], nullptr) << "sound " << n;
    EXPECT_EQ(Waves[19], nullptr);
    for (int n : SoundNumbers) {
        game->PlayEffect(n);
        AdvanceClock(EffectMs);
    }
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), std::size(SoundNumbers));
    for (size_t i = 0; i < played.size(); ++i) {
        std::string expected = std::to_string(SoundNumbers[i]) + ".wav";
        // The record carries the name the game asked for, not the name on disk, which is lower
        // case throughout. These two entries therefore also show that the file is found whatever
        // its case.
        if (SoundNumbers[i] == 4 || SoundNumbers[i] == 15) expected = std::to_string(SoundNumbers[i]) + ".Wav";
        EXPECT_EQ(played[i].FileName, expected);
    }
}

// An effect without a handle still uses up a channel: sound 8 takes channel 0, sound 10 takes 1,
// sound 3 plays on 2, and the counter ends at 3.
TEST_F(SoundTest, AMissingOrBrokenSoundPlaysNothingButTakesItsTurn) {
    WriteSmallData();
    WriteAllSounds();
    // Both files are spoiled before ShowGame, since the sounds are opened there.
    std::remove("8.wav");
    WriteBytes("10.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    TForm1* game = ShowGame(8, true);
    EXPECT_EQ(Waves[8], nullptr);
    EXPECT_EQ(Waves[10], nullptr);
    TakePlayedWaves();

    game->PlayEffect(8);
    game->PlayEffect(10);
    game->PlayEffect(3);
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].FileName, "3.wav");
    EXPECT_EQ(played[0].Channel, 2);
    EXPECT_EQ(SoundChannel, 3);
}

// 19 lies inside the table but has no file; the other four lie outside it. Each of the five calls
// takes its turn all the same, which leaves the counter at 5.
TEST_F(SoundTest, SoundNumbersOutsideTheTablePlayNothing) {
    TForm1* game = GameWithSound();
    TakePlayedWaves();
    for (int n : {-1, 0, 19, SoundSlots, 1000}) game->PlayEffect(n);
    EXPECT_TRUE(TakePlayedWaves().empty());
    EXPECT_EQ(SoundChannel, 5);
}

TEST_F(SoundTest, FreeingAtDestroyLeavesNoHandle) {
    GameWithSound();
    delete Form1;
    // The fixture's TearDown deletes Form1 again, so the pointer has to be null by then.
    Form1 = nullptr;
    for (int n : SoundNumbers) EXPECT_EQ(Waves[n], nullptr) << "sound " << n;
}

// ---- music ----

class MusicTest : public SoundTest {
protected:
    // Creates the form without showing it, so that the test itself decides when the media player
    // is first used. The form goes into Form1, where TearDown finds and deletes it.
    TForm1* Game() {
        Form1 = new TForm1();
        return Form1;
    }
};

TEST_F(MusicTest, MenuMusicStartsOnAPlayerNeverOpened) {
    WriteMidiTune("thanks.mid", 8);
    TForm1* game = Game();
    game->StartMenuMusic();
    EXPECT_TRUE(MusicOn);
    EXPECT_EQ(SoundingMusic(), "thanks.mid");
    std::vector<PlayedMedia> played = TakePlayedMedia();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].FileName, "thanks.mid");
    EXPECT_EQ(played[0].DeviceType, TMPDeviceTypes::dtSequencer);
}

TEST_F(MusicTest, TheFullStartNeedsAPlayerOpenedBefore) {
    // Stopping a player that was never opened is a device error, and a music error silences
    // the music: that is why the first start skips the stop and the close.
    WriteMidiTune("thanks.mid", 8);
    TForm1* game = Game();
    // The file exists and is a valid tune, so the failure comes from the state of the player
    // alone.
    game->StartMusic("thanks.mid");
    EXPECT_FALSE(MusicOn);
    EXPECT_EQ(SoundingMusic(), "");
}

TEST_F(MusicTest, LevelMusicReplacesTheMenuMusic) {
    WriteMidiTune("thanks.mid", 8);
    WriteMidiTune("mid3.mid", 4);
    TForm1* game = Game();
    game->StartMenuMusic();
    // The menu tune lasts 8 x 500 = 4000 ms, so it is still sounding when the level music takes
    // over.
    AdvanceClock(700);
    game->StartMusic("mid3.mid");
    EXPECT_TRUE(MusicOn);
    EXPECT_EQ(SoundingMusic(), "mid3.mid");
    std::vector<PlayedMedia> played = TakePlayedMedia();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].FileName, "mid3.mid");
    EXPECT_EQ(played[1].FromPosition, 0);

    // It plays once and stops: four quarter notes at 120 beats a minute.
    AdvanceClock(1999);
    EXPECT_EQ(SoundingMusic(), "mid3.mid");
    // The piece still sounds at 1999 ms and is over at 4 x 500 = 2000 ms.
    AdvanceClock(1);
    EXPECT_EQ(SoundingMusic(), "");
}

// The text in `what` becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct BadMusic {
    const char* what;
    std::vector<uint8_t> bytes;   // empty: no file at all
};

class BadMusicTest : public MusicTest, public ::testing::WithParamInterface<BadMusic> {};

// The menu music comes first because it opens the player. Without it StartMusic would fail on the
// unopened player, and the bad file would not be tested at all.
TEST_P(BadMusicTest, ClearsMusicOnForGood) {
    WriteMidiTune("thanks.mid", 8);
    if (!GetParam().bytes.empty()) WriteBytes("mid5.mid", GetParam().bytes);
    TForm1* game = Game();
    game->StartMenuMusic();
    TakePlayedMedia();

    game->StartMusic("mid5.mid");
    EXPECT_FALSE(MusicOn);
    EXPECT_EQ(SoundingMusic(), "");

    // From now on no music starts and the music slider does nothing.
    game->StartMusic("thanks.mid");
    game->StartMenuMusic();
    EXPECT_TRUE(TakePlayedMedia().empty());
    EXPECT_EQ(SoundingMusic(), "");
    MouseY = 150;
    game->SetMusicVolume();
    // On a working player y 150 would give (150 - 100) x 600 = 30000. The MIDI volume is still the
    // one set in SetUp.
    EXPECT_EQ(MusicVolume, 160000);
    EXPECT_EQ(MidiVolume(), 0xFFFFu);
    EXPECT_FALSE(MusicOn);
}

// The truncated file has a correct header and a track that announces 40 bytes, of which only three
// follow.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMusicTest,
    ::testing::Values(BadMusic{"missing", {}}, BadMusic{"not_midi", {'R', 'I', 'F', 'F', 0, 0, 0, 0}},
                      BadMusic{"truncated_track", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T',
                                                   'r', 'k', 0, 0, 0, 40, 0, 0x90, 0x3C}}),
    [](const ::testing::TestParamInfo<BadMusic>& info) { return std::string(info.param.what); });

// Each pixel below y 100 is worth 600, and the device gets the game's volume divided by 4.2 and
// rounded: 600 / 4.2 = 142.86, so 143.
TEST_F(MusicTest, MusicSliderAtY101GivesMusicVolume600AndMidiVolume143) {
    WriteMidiTune("thanks.mid", 8);
    TForm1* game = Game();
    game->StartMenuMusic();
    AdvanceClock(1000);
    TakePlayedMedia();

    MouseY = 101;
    game->SetMusicVolume();
    EXPECT_EQ(MusicVolume, 600);
    EXPECT_EQ(MidiVolume(), 143u);
    EXPECT_TRUE(MusicOn);

    // The piece was stopped for the change and goes on from where it was.
    std::vector<PlayedMedia> played = TakePlayedMedia();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].FileName, "thanks.mid");
    // The position counts in milliseconds: the clock moved on 1000 after the start.
    EXPECT_EQ(played[0].FromPosition, 1000);
    EXPECT_EQ(SoundingMusic(), "thanks.mid");
}

// One slider position with both results: gameVolume is (mouseY - 100) x 600, and deviceVolume is
// that divided by 4.2, to the nearest whole number. For y 130 this gives 18000 and 4286.
struct SliderCase {
    int mouseY;
    int gameVolume;
    uint32_t deviceVolume;
};

class SliderTest : public MusicTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTest, MusicSliderScalesOntoTheMidiVolume) {
    WriteMidiTune("thanks.mid", 8);
    TForm1* game = Game();
    game->StartMenuMusic();
    MouseY = GetParam().mouseY;
    game->SetMusicVolume();
    EXPECT_EQ(MusicVolume, GetParam().gameVolume);
    EXPECT_EQ(MidiVolume(), GetParam().deviceVolume);
}

// Effects off or on, the sound slider sets the game's value and the mixer's volume; the mixer
// hands it to the next effect.
TEST_P(SliderTest, SoundSliderSetsTheMixerVolumeAlsoWithEffectsOff) {
    WriteAllSounds();
    TForm1* game = Game();
    SoundOn = false;
    MouseY = GetParam().mouseY;
    game->ApplySoundVolume();
    EXPECT_EQ(SoundVolume, GetParam().gameVolume);
    EXPECT_EQ(game->WaveMix1.Volume(), GetParam().deviceVolume);

    // The mixer refuses to play until it is activated, and an effect needs its handle from
    // OpenSounds, so both steps come before PlayEffect. The volume was set before either of them
    // and must survive both.
    SoundOn = true;
    game->WaveMix1.SetActivated(true);
    game->OpenSounds();
    TakePlayedWaves();
    game->PlayEffect(1);
    std::vector<PlayedWave> played = TakePlayedWaves();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].Volume, GetParam().deviceVolume);
}

// y 100 is the silent end of the scale, and y 200 gives the largest volume tried, 60000.
INSTANTIATE_TEST_SUITE_P(Positions, SliderTest,
                         ::testing::Values(SliderCase{101, 600, 143}, SliderCase{100, 0, 0},
                                           SliderCase{130, 18000, 4286}, SliderCase{175, 45000, 10714},
                                           SliderCase{200, 60000, 14286}));

// Two notes last 1000 ms, so the piece is long over at 5000. The volume still changes, to 20 x 600
// = 12000, but the slider must not start the piece again.
TEST_F(MusicTest, SliderOnAPieceThatEndedLeavesItEnded) {
    WriteMidiTune("thanks.mid", 2);
    TForm1* game = Game();
    game->StartMenuMusic();
    AdvanceClock(5000);
    TakePlayedMedia();
    MouseY = 120;
    game->SetMusicVolume();
    EXPECT_TRUE(MusicOn);
    EXPECT_EQ(MusicVolume, 12000);
    EXPECT_TRUE(TakePlayedMedia().empty());
    EXPECT_EQ(SoundingMusic(), "");
}

// No tune was started, so the change of volume meets a player without an open piece. That counts
// as a music error: MusicOn is cleared and MusicVolume is 0, not the 600 that y 101 gives
// otherwise.
TEST_F(MusicTest, SliderWithAPlayerNeverOpenedSilencesTheMusic) {
    TForm1* game = Game();
    MouseY = 101;
    game->SetMusicVolume();
    EXPECT_FALSE(MusicOn);
    EXPECT_EQ(MusicVolume, 0);
}
}  // namespace
