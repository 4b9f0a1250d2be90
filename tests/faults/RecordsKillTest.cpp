// The program killed while it writes the records file: a child process leaves the table screen
// over and over (the real endscore, alternating two tables) and is killed with SIGKILL at a
// random moment; the file is then always exactly the old table or the new one.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Files.h"

namespace {

constexpr int Kills = 20;
constexpr int SavesPerDelay = 3;        // a kill lands anywhere within this many saves
constexpr int RecordsBytes = 400;
constexpr auto FirstWriteTimeout = std::chrono::seconds(20);

std::string AlphaName(int row) { return "Alpha " + std::to_string(row); }
int32_t AlphaScore(int row) { return 10000 - 700 * row; }
std::string BetaName(int row) { return "Beta, row " + std::to_string(row) + " of ten"; }
int32_t BetaScore(int row) { return 90000 - 3 * row; }

void FillTable(bool alpha) {
    for (int row = 1; row <= 10; ++row)
        HighTable[row] = bests{alpha ? AlphaName(row) : BetaName(row), alpha ? AlphaScore(row) : BetaScore(row)};
}

// Saves forever, the two tables in turn, counting the saves that finished.
[[noreturn]] void SaveForever(std::atomic<int>* saves) {
    for (bool alpha = false;; alpha = !alpha) {
        FillTable(alpha);
        Form1->endscore();
        saves->fetch_add(1);
    }
}

int FilesNamed(const std::function<bool(const std::string&)>& match) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (match(entry.path().filename().string())) ++count;
    return count;
}
bool IsRecordsFile(const std::string& name) { return strcasecmp(name.c_str(), "records") == 0; }
// What a write cut off before its last step leaves beside the table.
bool IsUnfinishedWrite(const std::string& name) { return name.starts_with(".Records."); }

int MicrosecondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return int(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

// Ten records written through a typed file of their own, as a save writes them.
void WriteProbeFile() {
    TTypedFile probe(sizeof(TScoreFileRec));
    probe.Assign("probe");
    probe.Rewrite();
    TScoreFileRec record{};
    for (int row = 1; row <= 10; ++row) probe.Write(&record);
    probe.Close();
    std::remove("probe");
}

class RecordsKillTest : public FaultsFixture {
protected:
    void SetUp() override {
        FaultsFixture::SetUp();
        // The count of finished saves is shared with the children.
        void* shared =
            mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        saves = new (shared) std::atomic<int>(0);
    }
    void TearDown() override {
        if (saves != nullptr) munmap(saves, sizeof(std::atomic<int>));
        FaultsFixture::TearDown();
    }

    // Starts a saving child, waits until it has finished a save, and kills it `delayUs` later:
    // each save begins with the write. Returns false when the child never saved.
    bool KillWhileSaving(int delayUs) {
        const int before = saves->load();
        const pid_t child = fork();
        if (child == 0) SaveForever(saves);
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

    std::atomic<int>* saves = nullptr;
};

TEST_F(RecordsKillTest, TheFileIsAlwaysTheOldTableOrTheNewOne) {
    const std::vector<uint8_t> alpha = RecordsFileOf(AlphaName, AlphaScore);
    const std::vector<uint8_t> beta = RecordsFileOf(BetaName, BetaScore);
    ASSERT_NE(alpha, beta);
    WriteSmallData();
    WriteBytes("records", alpha);
    ShowGame();
    ASSERT_TRUE(Messages().empty());
    ASSERT_EQ(HighTable[1].Name, AlphaName(1));

    FillTable(true);
    const int saveUs = MicrosecondsOf([] { Form1->endscore(); });
    const int writeUs = MicrosecondsOf(WriteProbeFile);
    ASSERT_EQ(ReadBytes(ResolveFileName("records")), alpha);

    // Half the kills land anywhere in a few saves, half within the write that opens a save.
    std::mt19937 rng(20240613);
    int killsInsideAWrite = 0;
    for (int k = 0; k < Kills; ++k) {
        const int maxDelayUs = k % 2 == 0 ? SavesPerDelay * saveUs : writeUs + writeUs / 2;
        const int delayUs = std::uniform_int_distribution<int>(0, maxDelayUs)(rng);
        ASSERT_TRUE(KillWhileSaving(delayUs)) << "kill " << k << ": the child did not save before it was killed";
        const std::vector<uint8_t> file = ReadBytes(ResolveFileName("records"));
        ASSERT_EQ(file.size(), size_t(RecordsBytes)) << "kill " << k;
        EXPECT_TRUE(file == alpha || file == beta) << "kill " << k << ": a torn table";
        EXPECT_EQ(FilesNamed(IsRecordsFile), 1) << "kill " << k;
        // A kill before a write's last step leaves its unfinished file aside, until the next
        // finished write clears it away.
        if (FilesNamed(IsUnfinishedWrite) > 0) ++killsInsideAWrite;

        // The game reads it back whole.
        Form1->ReadRecords();
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(HighTable[10].Name == AlphaName(10) || HighTable[10].Name == BetaName(10));
    }
    EXPECT_GT(killsInsideAWrite, 0) << "no kill landed inside a write";
    // The game's own next save clears what the killed writes left.
    Form1->endscore();
    EXPECT_EQ(FilesNamed(IsUnfinishedWrite), 0);
}

}  // namespace
