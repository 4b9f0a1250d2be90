// Writers of small data files in the game's formats.
#include "support/DataFiles.h"

#include <fstream>

namespace {

// Lowest byte first. Signed values are cast by the callers, which keeps their bits, so -1 is
// stored as FF FF FF FF.
void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutLE16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Sheet pictures whose pixels tell which file and place they came from; never index 0.
uint8_t MenuSheetPixel(int x, int y) {
    // A 20 x 20 block in one index that the pattern below does not produce, so it can be told from
    // its surroundings.
    if (x >= 500 && x < 520 && y >= 510 && y < 530) return 56;   // the cover's mosaic block
    // Squares of 8 x 8 pixels in indices 6 to 55. The pixel at (16, 8) gets 6 + 2 + 1 = 9.
    return uint8_t(6 + (x / 8 + y / 8) % 50);
}
uint8_t SpriteSheetPixel(int x, int y) {
    // The pattern of this sheet covers 60 to 109, so 110 is again free for the block.
    if (x >= 500 && x < 520 && y >= 510 && y < 530) return 110;  // the reveal's mosaic block
    return uint8_t(60 + (x / 8 + y / 8) % 50);
}
// Indices 120 to 169, clear of both sheets above.
uint8_t TablePixel(int x, int y) { return uint8_t(120 + (x / 8 + y / 8) % 50); }
// The number is a template parameter because WriteBmp8 takes a plain function pointer, which
// cannot carry it along. Pictures 1, 2 and 3 use 190 to 199, 200 to 209 and 210 to 219; a number
// above 6 would run past 255.
template <int Picture>
uint8_t LevelPixel(int x, int y) {
    return uint8_t(180 + Picture * 10 + (x / 8 + y / 8) % 10);
}

}  // namespace

TSpriteRec MakeBrick(int x, int y, int w, int h, int kind, int bonus) {
    // The braces set every field to zero, so those not assigned below are zero in the level file
    // as well.
    TSpriteRec b{};
    b.W = w;
    b.H = h;
    b.Sheet = 1;
    b.X = x;
    b.Y = y;
    b.FrameCols = 1;
    b.FrameRows = 1;
    b.SrcX = 100;
    b.SrcY = 300;
    b.Kind = kind;
    b.Bonus = bonus;
    return b;
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    // An existing file is replaced as a whole, which lets a test spoil a file that was written
    // before.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A missing file gives an empty vector, the same as an empty file does.
std::vector<uint8_t> ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file has no header or count: each entry is 16 bytes, so 13 levels make 208.
void WriteLevelList(const std::vector<LevelEntry>& entries, const std::string& name) {
    std::vector<uint8_t> bytes;
    for (const LevelEntry& e : entries) {
        PutLE32(bytes, uint32_t(e.BrickCount));
        PutLE32(bytes, uint32_t(e.BricksLeft));
        PutLE32(bytes, uint32_t(e.Picture));
        PutLE32(bytes, uint32_t(e.Music));
    }
    WriteBytes(name, bytes);
}

void WriteLevelFile(int levelNo, const std::vector<TSpriteRec>& bricks) {
    std::vector<uint8_t> bytes;
    for (const TSpriteRec& b : bricks) {
        // Walks the record as 17 consecutive 32-bit fields beginning with W, 68 bytes a brick. If
        // fields are added to TSpriteRec or moved, this loop and the level format have to be
        // looked at together.
        const int32_t* fields = &b.W;
        for (int i = 0; i < 17; ++i) PutLE32(bytes, uint32_t(fields[i]));
    }
    WriteBytes("level" + std::to_string(levelNo), bytes);
}

std::vector<PALETTEENTRY> FixturePalette() {
    std::vector<PALETTEENTRY> palette(256);
    // The table's text colours first, then a ramp that repeats none of them nor black.
    palette[1] = {0, 0, 255, 0};
    palette[2] = {255, 255, 0, 0};
    palette[3] = {255, 255, 255, 0};
    palette[4] = {155, 0, 0, 0};
    palette[5] = {0, 128, 0, 0};
    // Three bits of the index give red, three green and two blue, so no two entries are alike.
    // Index 6 becomes (2, 38, 169). The offsets 2, 2 and 1 keep the ramp off black.
    for (int i = 6; i < 256; ++i)
        palette[i] = {uint8_t(2 + ((i >> 5) & 7) * 36), uint8_t(2 + ((i >> 2) & 7) * 36), uint8_t(1 + (i & 3) * 84), 0};
    return palette;
}

void WriteBmp8(const std::string& name, int width, int height, const std::vector<PALETTEENTRY>& palette,
               uint8_t (*pixel)(int x, int y)) {
    // BMP rows are padded to a multiple of four bytes: a width of 640 stays as it is, 642 takes
    // 644.
    const int rowBytes = (width + 3) & ~3;
    // File header, info header and 256 palette entries of four bytes: the pixels begin at 1078.
    const uint32_t dataOffset = 14 + 40 + 1024;
    std::vector<uint8_t> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    PutLE32(bytes, dataOffset + uint32_t(rowBytes * height));
    PutLE32(bytes, 0);
    PutLE32(bytes, dataOffset);
    PutLE32(bytes, 40);
    PutLE32(bytes, uint32_t(width));
    PutLE32(bytes, uint32_t(height));
    PutLE16(bytes, 1);
    PutLE16(bytes, 8);
    PutLE32(bytes, 0);
    PutLE32(bytes, uint32_t(rowBytes * height));
    PutLE32(bytes, 2835);
    PutLE32(bytes, 2835);
    PutLE32(bytes, 256);
    PutLE32(bytes, 0);
    for (int i = 0; i < 256; ++i) {
        // A palette shorter than 256 is filled up with black, because the headers promise the full
        // table.
        PALETTEENTRY e = i < int(palette.size()) ? palette[size_t(i)] : PALETTEENTRY{};
        bytes.push_back(e.peBlue);
        bytes.push_back(e.peGreen);
        bytes.push_back(e.peRed);
        bytes.push_back(0);
    }
    // A positive height in a BMP means that the bottom row is stored first.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) bytes.push_back(pixel(x, y));
        for (int pad = width; pad < rowBytes; ++pad) bytes.push_back(0);
    }
    WriteBytes(name, bytes);
}

void WriteSmallDataSet() {
    const std::vector<PALETTEENTRY> palette = FixturePalette();
    WriteBmp8("kiros.bmp", 640, 1060, palette, MenuSheetPixel);
    WriteBmp8("super.bmp", 640, 760, palette, SpriteSheetPixel);
    WriteBmp8("best.bmp", 640, 480, palette, TablePixel);
    WriteBmp8("pictur1.bmp", 640, 480, palette, LevelPixel<1>);
    WriteBmp8("pictur2.bmp", 640, 480, palette, LevelPixel<2>);
    WriteBmp8("pictur3.bmp", 640, 480, palette, LevelPixel<3>);
    std::vector<LevelEntry> entries;
    for (int n = 1; n <= 13; ++n) {
        // Both counts match the three bricks written just below. The pictures go round 1, 2, 3, so
        // level 4 is back at picture 1, while each level has its own music number.
        entries.push_back(LevelEntry{3, 3, (n - 1) % 3 + 1, n});
        WriteLevelFile(n, {MakeBrick(100, 100, 40, 20, 2), MakeBrick(200, 100, 40, 20, 2),
                           MakeBrick(300, 100, 40, 20, 2)});
    }
    WriteLevelList(entries);
}

