// The bitmap reader alone, at its own size and stretched, and the palette reader on the same
// bytes: no surface, no game, so thousands of inputs a second reach the decoders (fuzz_bitmap
// drives them through the game's surfaces). A picture read is never larger than asked or than
// the reader's limit; a palette always has its 256 entries.
#include <cstdlib>
#include <cstring>

#include "FuzzGame.h"
#include "gfx/DDUtil.h"
#include "platform/Exceptions.h"
#include "platform/Gdi.h"

namespace {
constexpr int StretchedWidth = 7;
constexpr int StretchedHeight = 5;
constexpr int PaletteEntries = 256;
constexpr size_t HeadersSize = 14 + 40;   // the file header and the information header

void ReadBitmap(int width, int height) {
    HBITMAP bitmap = LoadBitmapFile("picture.bmp", width, height);
    if (bitmap == nullptr) return;
    int w = -1, h = -1;
    GetBitmapSize(bitmap, &w, &h);
    if (w <= 0 || h <= 0 || (width > 0 && (w != width || h != height))) std::abort();
    DeleteObject(bitmap);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterFuzzFolder();
    WriteInput("picture.bmp", data, size);
    ReadBitmap(0, 0);
    ReadBitmap(StretchedWidth, StretchedHeight);
    // A file that ends within its headers supplies no colour: the palette is the ramp.
    PALETTEENTRY table[PaletteEntries], ramp[PaletteEntries];
    ReadBitmapPalette("picture.bmp", table);
    FillDefaultPalette(ramp);
    if (size <= HeadersSize && std::memcmp(table, ramp, sizeof table) != 0) std::abort();
    return 0;
}
