// The program killed while it writes the settings file: a child process writes the two colour
// choices in turn, forever, and is killed with SIGKILL at a random moment; the file is then
// always exactly the old text or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "SettingsFiles.h"
#include "shell/Settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int Kills = 30;
constexpr auto FirstWriteTimeout = std::chrono::seconds(20);

// A file large enough that a write takes a while: a long block of the player's comments.
std::string FileWith(const char* colors) {
    std::string text = "# my settings\nmusic_volume = 30000\n";
    for (int i = 0; i < 4000; ++i) text += "# note " + std::to_string(i) + ": the quick brown fox jumps over it\n";
    return text + "colors = " + colors + "\n[controls]\nkeyboard_paddle_speed = 50\n";
}

class SettingsKill : public SettingsFolder {
protected:
    void SetUp() override {
        SettingsFolder::SetUp();
        void* shared =
            mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        saves = new (shared) std::atomic<int>(0);
    }
    void TearDown() override {
        if (saves) munmap(saves, sizeof(std::atomic<int>));
        SettingsFolder::TearDown();
    }

    [[noreturn]] void SaveForever() {
        LoadSettings(Path());
        for (bool high = RunSettings().Colors == 256;; high = !high) {
            RememberColors(high ? 65536 : 256);
            saves->fetch_add(1);
        }
    }

    // Starts a writing child, waits for its first finished write and kills it `delayUs` later.
    bool KillWhileWriting(int delayUs) {
        const int before = saves->load();
        const pid_t child = fork();
        if (child == 0) SaveForever();
        if (child < 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + FirstWriteTimeout;
        while (saves->load() == before && std::chrono::steady_clock::now() < deadline) {
        }
        const bool saved = saves->load() > before;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        return saved && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    int Temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(Path()).parent_path()))
            if (e.path().filename().string().starts_with(".brickfall.ini.")) ++n;
        return n;
    }

    std::atomic<int>* saves = nullptr;
};

TEST_F(SettingsKill, TheFileIsAlwaysTheOldTextOrTheNewOne) {
    const std::string low = FileWith("256"), high = FileWith("65536");
    WriteFile(low);
    // How long one write takes here, so the kills spread over a few of them.
    const auto start = std::chrono::steady_clock::now();
    Load();
    RememberColors(65536);
    RememberColors(256);
    const int writeUs = int(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                                .count() / 2) + 1;
    ASSERT_EQ(ReadFile(), low);

    std::mt19937 rng(20261218);
    int killsInsideAWrite = 0;
    for (int k = 0; k < Kills; ++k) {
        const int delayUs = std::uniform_int_distribution<int>(0, 3 * writeUs)(rng);
        ASSERT_TRUE(KillWhileWriting(delayUs)) << "kill " << k << ": the child wrote nothing before it was killed";
        const std::string file = ReadFile();
        EXPECT_TRUE(file == low || file == high) << "kill " << k << ": a torn file of " << file.size() << " bytes";
        if (Temporaries() > 0) ++killsInsideAWrite;
        // The next run reads it whole.
        EXPECT_TRUE(Load().empty()) << "kill " << k;
    }
    EXPECT_GT(killsInsideAWrite, 0) << "no kill landed inside a write";
    // A finished write clears what the killed ones left.
    Load();
    RememberColors(RunSettings().Colors == 256 ? 65536 : 256);
    EXPECT_EQ(Temporaries(), 0);
}

}  // namespace
