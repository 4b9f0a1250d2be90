// What the fault tests share: the generated data set linked into the test's folder with one
// file left out or cut short, the game driven through the real message loop, and records files
// made byte by byte.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/GameFixture.h"

// How a data file is broken.
enum class Damage { Missing, Half, FewBytes };
constexpr size_t FewBytes = 10;
const char* DamageName(Damage damage);
// A case's name for the test list: "intact", or the file's name and its damage.
std::string CaseLabel(const std::string& file, Damage damage);

// The generated data files, by name as they lie in the game folder.
std::vector<std::string> GeneratedDataFiles();

// A records file of ten rows: row n holds `name(n)` and `score(n)`.
std::vector<uint8_t> RecordsFileOf(const std::function<std::string(int)>& name,
                                   const std::function<int32_t(int)>& score);

class FaultsFixture : public GameFixture {
protected:
    // Links every generated data file into the test folder, except `broken`: that one is left
    // out, or copied cut to half its size or to a few bytes. The data folder is not searched,
    // so a file left out is really missing.
    void LinkDataWith(const std::string& broken, Damage damage);
    void LinkData() { LinkDataWith("", Damage::Missing); }
    // Puts `bytes`, cut as `damage` says, into the test folder under `name`.
    static void WriteDamaged(const std::string& name, const std::vector<uint8_t>& bytes, Damage damage);

    // Turns of the message loop: each runs one frame while the frame hooks are on, and
    // errors reach the game's own handler.
    static void Loop(int turns);
    static bool LoopUntil(const std::function<bool()>& done, int limit);
    static void ClickAt(int x, int y);
    static void Press(uint16_t key);
    static uint64_t Flips();

    // From the shown game form to play: the menu's fade-in runs out, the first item is clicked
    // and the level's fade-in runs out; the messages shown on the way are dropped.
    static void PlayFromTheMenu();
};
