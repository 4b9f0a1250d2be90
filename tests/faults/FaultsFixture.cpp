/*
 * Builds the folder a fault test runs in and drives the game through its message loop. The game
 * folder is listed and filtered down to its data files, and each is symlinked into the current
 * folder, except the chosen one, which is left out or written as a shortened copy. Input helpers
 * queue headless events and then run loop turns so the game can act on them. Waiting is counted in
 * turns, not in time.
 */
#include "FaultsFixture.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Display.h"
#include "platform/Headless.h"

namespace fs = std::filesystem;

namespace {

// Files of the game folder that are not the game's data: the program, what it writes, and
// what the build keeps beside them.
bool IsGameData(const fs::directory_entry& entry) {
    if (!entry.is_regular_file()) return false;
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') return false;
    if (name == "brickfall" || name.ends_with(".stamp")) return false;
    // The comparison ignores case, so both "records" and "Records" are kept out of the data set.
    return strcasecmp(name.c_str(), "records") != 0;
}

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    // Low byte first: 1000 (0x3E8) becomes E8 03 00 00. The unsigned cast keeps the shift well
    // defined for negative scores.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(value) >> shift));
}

}  // namespace

const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::Missing: return "missing";
        case Damage::Half: return "half";
        case Damage::FewBytes: return "few_bytes";
    }
    return "?";
}

std::string CaseLabel(const std::string& file, Damage damage) {
    if (file.empty()) return "intact";
    std::string label;
    // GoogleTest accepts only letters, digits and underscores in parameter names, so "Avi1.avi"
    // with Half gives "Avi1_avi_half".
    for (char ch : file) label += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return label + "_" + DamageName(damage);
}

std::vector<std::string> GeneratedDataFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(BRICKFALL_GAME_DIR))
        if (IsGameData(entry)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> RecordsFileOf(const std::function<std::string(int)>& name,
                                   const std::function<int32_t(int)>& score) {
    std::vector<uint8_t> bytes;
    for (int row = 1; row <= 10; ++row) {
        const std::string n = name(row);
        // Each row takes 40 bytes: 32 for the zero-padded name, 4 for the score, 4 for the name's
        // length. Ten rows make 400. A longer name is cut to 32 bytes, and the stored length is
        // cut with it.
        std::vector<uint8_t> chars(32, 0);
        std::copy_n(n.begin(), std::min<size_t>(n.size(), chars.size()), chars.begin());
        bytes.insert(bytes.end(), chars.begin(), chars.end());
        PutInt32(bytes, score(row));
        PutInt32(bytes, int32_t(std::min<size_t>(n.size(), chars.size())));
    }
    return bytes;
}

void FaultsFixture::LinkDataWith(const std::string& broken, Damage damage) {
    SetDataFolders({});
    for (const std::string& name : GeneratedDataFiles()) {
        const std::string source = std::string(BRICKFALL_GAME_DIR) + "/" + name;
        if (name != broken) {
            fs::create_symlink(source, name);
            continue;
        }
        if (damage != Damage::Missing) WriteDamaged(name, ReadBytes(source), damage);
    }
}

void FaultsFixture::WriteDamaged(const std::string& name, const std::vector<uint8_t>& bytes, Damage damage) {
    if (damage == Damage::Missing) return;
    // Half rounds down, so 7 bytes keep 3; a file shorter than FewBytes is kept whole.
    const size_t kept = damage == Damage::Half ? bytes.size() / 2 : std::min(FewBytes, bytes.size());
    WriteBytes(name, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(kept)));
}

void FaultsFixture::Loop(int turns) {
    for (int turn = 0; turn < turns; ++turn) Application->ProcessOne(false);
}

bool FaultsFixture::LoopUntil(const std::function<bool()>& done, int limit) {
    for (int turn = 0; turn < limit; ++turn) {
        if (done()) return true;
        Application->ProcessOne(false);
    }
    // Checks once more, because the last turn may have met the condition.
    return done();
}

void FaultsFixture::ClickAt(int x, int y) {
    headless::MouseMove(x, y);
    headless::Click();
    Loop(4);
}

void FaultsFixture::Press(uint16_t key) {
    headless::KeyDown(key);
    Loop(2);
}

uint64_t FaultsFixture::Flips() {
    IDirectDraw* dd = CurrentDirectDraw();
    return dd != nullptr ? dd->FlipCount() : 0;
}

void FaultsFixture::PlayFromTheMenu() {
    constexpr int NewGameX = 300, NewGameY = 270;
    constexpr int FadeTurns = 300;
    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu && FadeInStep >= 20; }, FadeTurns));
    headless::MouseMove(NewGameX, NewGameY);
    headless::Click();
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, FadeTurns));
    TakeShownMessages();
}
