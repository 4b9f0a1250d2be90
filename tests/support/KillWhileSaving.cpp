/*
 * Forks a child that saves in a loop, watches a shared counter for its first finished save, then
 * kills and reaps it.
 */
#include "support/KillWhileSaving.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <thread>

namespace {
constexpr auto FirstSaveTimeout = std::chrono::seconds(20);
}  // namespace

SaveKiller::SaveKiller() {
    void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // When the mapping fails, saves_ stays null and KillWhileSaving returns false without forking.
    if (shared != MAP_FAILED) saves_ = new (shared) std::atomic<int>(0);
}

SaveKiller::~SaveKiller() {
    if (saves_) munmap(saves_, sizeof(std::atomic<int>));
}

bool SaveKiller::KillWhileSaving(const std::function<void()>& save, int delayUs) {
    if (!saves_) return false;
    // The counter is not reset between calls, so progress is measured from here.
    const int before = saves_->load();
    const pid_t child = fork();
    if (child == 0) {
        for (;;) {
            save();
            saves_->fetch_add(1);
        }
    }
    if (child < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + FirstSaveTimeout;
    while (saves_->load() == before && std::chrono::steady_clock::now() < deadline) {
    }
    const bool saved = saves_->load() > before;
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    kill(child, SIGKILL);
    int status = 0;
    // Reaping leaves no zombie and tells how the child ended.
    waitpid(child, &status, 0);
    return saved && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
