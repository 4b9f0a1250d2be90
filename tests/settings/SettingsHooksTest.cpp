// The run starts from the saved choices and keeps what the player changes, on the real forms
// driven headless through the application's loop: the intro's colours, the two sliders, and the
// command line's --no-sound and --no-music.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SettingsFiles.h"
#include "platform/Application.h"
#include "platform/Headless.h"
#include "platform/MediaPlayer.h"
#include "platform/Platform.h"
#include "settings/Settings.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"
#include "support/GameFixture.h"
#include "support/ProgramFixture.h"

namespace fs = std::filesystem;

namespace {

// Each test plays one run in a fixed order: put the file in place if it needs one, call
// LoadSettings(path), change RunSettings() for a command-line switch, then StartProgram and
// EnterGame. The intro already shows the saved colours, so loading after StartProgram would be too
// late.
class SettingsHooks : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        path = folder + "/config/brickfall/brickfall.ini";
    }

    void WriteSettings(const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Settings() const { return Slurp(path); }
    // Gives 0 when there is no file. A save that puts a new file in the old one's place changes
    // this number even if the text is the same, which comparing the text would not show.
    ino_t Inode() const {
        struct stat st{};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    static void ChooseHighColour() {
        ClickIn(Form2->MainMenu1.BarItemRect(0));
        ClickIn(Form2->MainMenu1.DropDownItemRect(0));
    }
    // The ASSERT leaves only this helper when it fails; the test that called it goes on.
    static void OpenSliders() {
        ClickAt(600, 50);
        ASSERT_TRUE(SettingsOpen);
    }

    std::string path;
};

// The device level expected for a game volume, rounded to a whole number: 60000 gives 14285.71, so
// 14286, and 30000 gives 7142.86, so 7143. The start value 180000 would give 42857, which is how
// the first test can tell that 45000 did not come from it.
uint32_t Device(int volume) { return uint32_t(RoundHalfEven(volume * 0.238095238)); }

TEST_F(SettingsHooks, WithoutAFileTheIntroAndTheGameStartAsSpecified) {
    LoadSettings(path);
    StartProgram();
    EXPECT_EQ(ColorDepth, 8);
    EXPECT_FALSE(Form2->N655361->Checked);
    EnterGame();
    EXPECT_EQ(MusicVolume, 160000);
    EXPECT_EQ(SoundVolume, 180000);
    EXPECT_EQ(Form1->WaveMix1.Volume(), 45000u);   // the start values reach no device
    RememberAtExit();
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, nothing written";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsHooks, ChoosingTheColoursChecksTheItemAndSavesIt) {
    LoadSettings(path);
    StartProgram();
    ChooseHighColour();
    EXPECT_EQ(ColorDepth, 16);
    EXPECT_TRUE(Form2->N655361->Checked);
    // The newline in front makes this match a whole line, and one that is not the first of the new
    // file.
    EXPECT_NE(Settings().find("\ncolors = 65536\n"), std::string::npos) << Settings();
}

TEST_F(SettingsHooks, SavedColoursAreCheckedAndTheGameTakesThem) {
    WriteSettings("colors = 65536\n");
    LoadSettings(path);
    StartProgram();
    EXPECT_EQ(ColorDepth, 16);
    EXPECT_TRUE(Form2->N655361->Checked);
    EnterGame();
    EXPECT_EQ(ColorDepth, 16);
    EXPECT_EQ(Settings(), "colors = 65536\n");
}

TEST_F(SettingsHooks, SavedVolumesReplaceTheStartValuesAndReachTheDevices) {
    WriteSettings("music_volume = 30000\nsound_volume = 60000\n");
    LoadSettings(path);
    StartProgram();
    EnterGame();
    EXPECT_EQ(MusicVolume, 30000);
    EXPECT_EQ(SoundVolume, 60000);
    EXPECT_EQ(Form1->WaveMix1.Volume(), Device(60000));
    EXPECT_EQ(MidiVolume(), Device(30000));
}

TEST_F(SettingsHooks, ASliderIsSavedWhenItIsReleased) {
    LoadSettings(path);
    StartProgram();
    EnterGame();
    OpenSliders();
    EXPECT_FALSE(fs::exists(path)) << "the switch changes no volume";
    ClickAt(580, 150);   // the music slider
    ASSERT_TRUE(MusicOn);
    EXPECT_EQ(MusicVolume, 30000);
    EXPECT_NE(Settings().find("\nmusic_volume = 30000\n"), std::string::npos) << Settings();
    EXPECT_EQ(Settings().find("sound_volume"), std::string::npos);
    ClickAt(560, 200);   // the sound slider
    EXPECT_NE(Settings().find("\nsound_volume = 60000\n"), std::string::npos) << Settings();
    // A click that changes nothing writes nothing.
    const ino_t inode = Inode();
    ClickAt(560, 200);
    ClickAt(300, 200);
    RememberAtExit();
    EXPECT_EQ(Inode(), inode);

    // The next run comes back with them.
    delete Form1;
    // The forms are deleted in the middle of the test, so the globals are cleared at once and
    // nothing can reach a dead form before StartProgram runs again.
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
    ResetGameState();
    LoadSettings(path);
    StartProgram();
    EnterGame();
    EXPECT_EQ(MusicVolume, 30000);
    EXPECT_EQ(SoundVolume, 60000);
}

TEST_F(SettingsHooks, NoSoundPlaysAsWithoutAWaveDevice) {
    LoadSettings(path);
    RunSettings().NoSound = true;
    StartProgram();
    EnterGame();
    EXPECT_FALSE(SoundOn);
    EXPECT_FALSE(Form1->WaveMix1.Activated());
    EXPECT_TRUE(MusicOn);
}

TEST_F(SettingsHooks, NoMusicSilencesTheMusicAndKeepsItsSavedVolume) {
    WriteSettings("music_volume = 30000\n");
    LoadSettings(path);
    RunSettings().NoMusic = true;
    StartProgram();
    EnterGame();
    EXPECT_FALSE(MusicOn);
    // The run's volume is 0 while the file still holds 30000. The last check shows that this 0 is
    // not written over the player's choice, even when another volume is saved.
    EXPECT_EQ(MusicVolume, 0);
    EXPECT_EQ(SoundOn, !NoWaveDevice);
    OpenSliders();
    ClickAt(560, 200);
    RememberAtExit();
    // The whole text is compared: the old line stays as it was, the new key follows it, and
    // nothing else is added.
    EXPECT_EQ(Settings(), "music_volume = 30000\nsound_volume = 60000\n");
}

}  // namespace
