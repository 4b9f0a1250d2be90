// Small data files in the game's formats, written by tests and fuzz targets into the current
// directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "world/GameState.h"

// A brick record for level-file fixtures.
TSpriteRec MakeBrick(int x, int y, int w, int h, int kind, int bonus = 0);

// One entry of the level list.
struct LevelEntry {
    int32_t BrickCount;
    int32_t BricksLeft;
    int32_t Picture;
    int32_t Music;
};

// Writes files of the game's formats into the current directory.
void WriteLevelList(const std::vector<LevelEntry>& entries, const std::string& name = "levels");
void WriteLevelFile(int levelNo, const std::vector<TSpriteRec>& bricks);
void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& name);
// An uncompressed 8-bit BMP; `pixel(x, y)` gives the index of each pixel.
void WriteBmp8(const std::string& name, int width, int height, const std::vector<PALETTEENTRY>& palette,
               uint8_t (*pixel)(int x, int y));
// The palette the small data set uses: index 0 black, then a spread of distinct colours.
std::vector<PALETTEENTRY> FixturePalette();

// A minimal synthetic data set: kiros.bmp (640 x 1060), super.bmp (640 x 760), best.bmp and
// pictur1..3.bmp (640 x 480), all 8-bit with FixturePalette(), "levels" with 13 entries and
// level1..level13 with three bricks each. No sounds or music.
void WriteSmallDataSet();
