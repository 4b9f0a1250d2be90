// Kills a process in the middle of a save: a child repeats `save` forever and is killed with
// SIGKILL at a chosen moment after its first finished save. The count of finished saves lives in
// memory shared with the children.
#pragma once
#include <atomic>
#include <functional>

class SaveKiller {
public:
    SaveKiller();
    ~SaveKiller();
    SaveKiller(const SaveKiller&) = delete;
    SaveKiller& operator=(const SaveKiller&) = delete;

    // Starts a child running `save` in a loop, waits until it has finished one save and kills it
    // `delayUs` later. False when the child never saved or did not die of the kill.
    bool KillWhileSaving(const std::function<void()>& save, int delayUs);

private:
    std::atomic<int>* saves_ = nullptr;
};
