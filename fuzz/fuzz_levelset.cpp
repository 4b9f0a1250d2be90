// A level-set file: compiled as the game compiles a player's set. Whatever it holds, the reader
// either gives a set the game can play (1 to 13 levels, each within the brick table, every
// brick inside the play area) or names a fault with its file, line and column.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "levels/LevelSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string file = "fuzz.levels";
    try {
        const lv::LevelSet set = lv::CompileLevelSet(text, file);
        if (set.levels.empty() || set.levels.size() > size_t(lv::kMaxSetLevels)) std::abort();
        for (const lv::Level& level : set.levels) {
            if (level.bricks.size() > size_t(lv::kMaxBricks) || level.entry.BricksLeft < 1) std::abort();
            for (const lv::BrickRec& b : level.bricks)
                if (b.X < 0 || b.Y < lv::kScoreBottom || b.X + b.W > lv::kFieldRight || b.Y + b.H > lv::kFieldBottom)
                    std::abort();
        }
        // What the editor writes back reads as the same set.
        const lv::LevelSet again = lv::CompileLevelSet(lv::LevelSetText(set), file);
        if (lv::EncodeLevelList(again.levels) != lv::EncodeLevelList(set.levels)) std::abort();
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind(file + ":", 0) != 0) std::abort();
    }
    return 0;
}
