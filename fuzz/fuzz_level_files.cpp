// The level list and level file readers alone, as StartGame and Newmission call them, without
// playing (fuzz_levels plays what they read): every entry read keeps BrickCount within the
// table, and a file that ends early raises the typed files' error with the bricks read so far.
// The input is laid out as fuzz_levels takes it: the first byte counts the list's 4-byte
// numbers, then the list, then the bytes of every level file.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "FuzzGame.h"
#include "platform/Exceptions.h"
#include "world/GameState.h"
#include "world/LevelFiles.h"

namespace {
constexpr int Levels = 3;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterFuzzFolder();
    const size_t listSize = size == 0 ? 0 : std::min<size_t>(size - 1, size_t(data[0]) * 4);
    WriteInput("levels", data + (size == 0 ? 0 : 1), listSize);
    const uint8_t* levelBytes = data + (size == 0 ? 0 : 1) + listSize;
    const size_t levelSize = size == 0 ? 0 : size - 1 - listSize;
    for (int n = 1; n <= Levels; ++n) WriteInput("level" + std::to_string(n), levelBytes, levelSize);
    try {
        LevelListFile.Assign("levels");
        LevelListFile.Reset();
        for (int n = 1; n <= Levels; ++n) {
            ReadListEntry();
            if (BrickCount > BrickCapacity) std::abort();
            LoadLevelFile(n);
            // Every brick asked for was read: the file holds at least that many records.
            if (BrickCount > 0 && levelSize < size_t(BrickCount) * sizeof(Bricks[1])) std::abort();
        }
    } catch (const EInOutError&) {
        if (BrickCount > BrickCapacity) std::abort();
    }
    for (TTypedFile* file : {&LevelListFile, &LevelFile})
        if (file->IsOpen()) file->Close();
    return 0;
}
