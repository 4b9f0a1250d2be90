// The program killed while it writes the settings file: a child process writes the two colour
// choices in turn, forever, and is killed with SIGKILL at a random moment; the file is then
// always exactly the old text or the new one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "SettingsFiles.h"
#include "settings/Settings.h"
#include "support/KillWhileSaving.h"

namespace fs = std::filesystem;

namespace {

constexpr int Kills = 30;

// A file large enough that a write takes a while: a long block of the player's comments.
std::string FileWith(const char* colors) {
    std::string text = "# my settings\nmusic_volume = 30000\n";
    for (int i = 0; i < 4000; ++i) text += "# note " + std::to_string(i) + ": the quick brown fox jumps over it\n";
    return text + "colors = " + colors + "\n[controls]\nkeyboard_paddle_speed = 50\n";
}

class SettingsKill : public SettingsFolder {
protected:
    int Temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(Path()).parent_path()))
            if (e.path().filename().string().starts_with(".brickfall.ini.")) ++n;
        return n;
    }
    SaveKiller killer;
};

// Each save flips the colours, so each one writes.
void FlipColours() { RememberColors(RunSettings().Colors == 256 ? 65536 : 256); }

TEST_F(SettingsKill, TheFileIsAlwaysTheOldTextOrTheNewOne) {
    const std::string low = FileWith("256"), high = FileWith("65536");
    WriteFile(low);
    // How long one write takes here, so the kills spread over a few of them.
    const auto start = std::chrono::steady_clock::now();
    Load();
    FlipColours();
    FlipColours();
    const auto took = std::chrono::steady_clock::now() - start;
    const int writeUs = int(std::chrono::duration_cast<std::chrono::microseconds>(took).count() / 2) + 1;
    ASSERT_EQ(ReadFile(), low);

    std::mt19937 rng(20261218);
    int killsInsideAWrite = 0;
    for (int k = 0; k < Kills; ++k) {
        const int delayUs = std::uniform_int_distribution<int>(0, 3 * writeUs)(rng);
        Load();
        ASSERT_TRUE(killer.KillWhileSaving(FlipColours, delayUs)) << "kill " << k << ": no write before the kill";
        const std::string file = ReadFile();
        EXPECT_TRUE(file == low || file == high) << "kill " << k << ": a torn file of " << file.size() << " bytes";
        if (Temporaries() > 0) ++killsInsideAWrite;
        // The next run reads it whole.
        EXPECT_TRUE(Load().empty()) << "kill " << k;
    }
    EXPECT_GT(killsInsideAWrite, 0) << "no kill landed inside a write";
    // A finished write clears what the killed ones left.
    Load();
    FlipColours();
    EXPECT_EQ(Temporaries(), 0);
}

}  // namespace
