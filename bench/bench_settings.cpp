// Reading a hostile settings file: 16 MB of bad lines. Only its first megabyte is read and only
// a few lines are named, so the start stays quick and small whatever the file holds. Targets:
// under 100 ms a read, under 16 MB of peak memory added.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/Settings.h"

namespace {

constexpr double MaxSecondsPerRead = 0.1;
constexpr long MaxAddedPeakKb = 16 * 1024;

long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    return 0;
}

// Lets the next PeakResidentKb() count from what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string WriteHostileFile(const std::string& folder) {
    const std::string path = folder + "/brickfall.ini";
    std::ofstream out(path, std::ios::binary);
    const std::string line = "this is no setting at all = =\n";
    std::string block;
    while (block.size() < (64 << 10)) block += line;
    for (size_t written = block.size(); written <= (16u << 20); written += block.size()) out << block;
    return path;
}

void BM_LoadSixteenMegabytesOfBadLines(benchmark::State& state) {
    char pattern[] = "/tmp/brickfall-bench-settings-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = WriteHostileFile(pattern);
    // The named lines go nowhere; the bench measures the reading.
    const int savedStderr = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
    // The library runs this more than once; memory the first run left in the heap counts too.
    static const long before = (ResetPeak(), PeakResidentKb());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) LoadSettings(path);
    const double perRead =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const long added = PeakResidentKb() - before;
    dup2(savedStderr, 2);
    close(savedStderr);
    std::filesystem::remove_all(pattern);

    state.counters["peak_kB_added"] = double(added);
    state.counters["ms_per_read"] = perRead * 1000;
    if (added > MaxAddedPeakKb) state.SkipWithError("the read's peak memory is over its target");
    if (perRead > MaxSecondsPerRead) state.SkipWithError("the read's time is over its target");
}
BENCHMARK(BM_LoadSixteenMegabytesOfBadLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
