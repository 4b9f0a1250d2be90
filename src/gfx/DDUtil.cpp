// Bitmap files into display surfaces, and 8-bit palettes from the colour tables of BMP files.
#include "gfx/DDUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace {

// Every table handed to these functions must have room for this many entries, because the loops
// and copies fill it without being told its length.
constexpr int PaletteSize = 256;
// The headers are read one straight after the other, so the next read starts 14 + 40 = 54 bytes
// into the file, where the colour table of a BMP with a 40-byte information header begins.
constexpr size_t FileHeaderSize = 14;
constexpr size_t InfoHeaderSize = 40;

// Frees a loaded bitmap however the call that loaded it ends.
struct BitmapHolder {
    // Owned by the holder. Do not copy a holder, since each copy would delete the same handle
    // again.
    HBITMAP bitmap;
    ~BitmapHolder() { DeleteObject(bitmap); }
};

HBITMAP LoadBitmapOrRaise(const std::string& Name, int DX, int DY) {
    HBITMAP bitmap = LoadBitmapFile(Name, DX, DY);
    if (bitmap == nullptr) throw Exception("Unable to load bitmap " + Name);
    return bitmap;
}

int32_t LittleEndian32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more never
    // shifts into the sign bit of an int. The bytes 28 00 00 00 give 40.
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
uint16_t LittleEndian16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Colours the information header describes: 0 when it is unusable or deeper than 8 bits.
int ColourCount(const uint8_t* info, bool usable) {
    if (!usable) return 0;
    // Offset 14 holds the bits per pixel and offset 32 the number of colours used, where 0 means
    // as many as the depth allows: 4 bits with 0 used gives 1 << 4 = 16.
    int bitCount = LittleEndian16(info + 14);
    if (bitCount > 8) return 0;
    int used = LittleEndian32(info + 32);
    int count = used != 0 ? used : (1 << bitCount);
    if (count < 0 || count > PaletteSize) count = PaletteSize;   // the table has 256 entries
    return count;
}

}  // namespace

void FillDefaultPalette(PALETTEENTRY* table) {
    for (int i = 0; i < PaletteSize; ++i) {
        // The index is split into bits RRRGGGBB and each part stretched to 0..255. For 182
        // (10110110) red is 5 * 255 / 7 = 182, green is also 182, and blue is 2 * 255 / 3 = 170.
        table[i].peRed = uint8_t(((i >> 5) & 7) * 255 / 7);
        table[i].peGreen = uint8_t(((i >> 2) & 7) * 255 / 7);
        table[i].peBlue = uint8_t((i & 3) * 255 / 3);
        table[i].peFlags = 0;
    }
}

void DDCopyBitmap(IDirectDrawSurface* Surface, HBITMAP Bitmap, int X, int Y, int DX, int DY) {
    if (Surface == nullptr || Bitmap == nullptr) throw Exception("Invalid parameters for DDCopyBitmap");
    Surface->Restore();   // a lost surface gets its memory back before it is drawn into
    int width = 0;
    int height = 0;
    GetBitmapSize(Bitmap, &width, &height);
    // A zero extent stands for the bitmap's own, so 0, 0, 0, 0 copies the whole picture.
    if (DX == 0) DX = width;
    if (DY == 0) DY = height;
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    Surface->GetSurfaceDesc(&desc);
    HDC dc = nullptr;
    if (Surface->GetDC(&dc) != DD_OK) throw Exception("GetDC failed for DirectDraw surface");
    // The target is the whole surface, whatever its size, so a source of another size is stretched
    // to fill it.
    StretchBlt(dc, 0, 0, int(desc.dwWidth), int(desc.dwHeight), Bitmap, X, Y, DX, DY);
    Surface->ReleaseDC(dc);
}

IDirectDrawSurface* DDMakeSurface(IDirectDraw* DirectDraw, const std::string& Name, int DX, int DY) {
    // Raises before the holder exists when the file cannot be loaded; from here on any exit frees
    // the bitmap.
    BitmapHolder loaded{LoadBitmapOrRaise(Name, DX, DY)};
    int width = 0;
    int height = 0;
    GetBitmapSize(loaded.bitmap, &width, &height);
    DDSURFACEDESC desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps = DDSCAPS_OFFSCREENPLAIN;
    // The surface takes the size of the bitmap as loaded, not DX and DY, so the copy below needs
    // no stretching.
    desc.dwWidth = uint32_t(width);
    desc.dwHeight = uint32_t(height);
    IDirectDrawSurface* surface = nullptr;
    if (DirectDraw->CreateSurface(desc, &surface) != DD_OK) throw Exception("CreateSurface failed");
    try {
        DDCopyBitmap(surface, loaded.bitmap, 0, 0, 0, 0);
    } catch (...) {
        // No caller has the pointer yet, so the surface must be released here before the error
        // goes on.
        surface->Release();
        throw;
    }
    return surface;
}

// Draws into the existing surface instead of making a new one, so pointers to it stay good and its
// size stays as it was.
void DDRefillSurface(IDirectDrawSurface* Surface, const std::string& Name) {
    BitmapHolder loaded{LoadBitmapOrRaise(Name, 0, 0)};
    DDCopyBitmap(Surface, loaded.bitmap, 0, 0, 0, 0);
}

void ReadBitmapPalette(const std::string& Name, PALETTEENTRY* table) {
    FillDefaultPalette(table);
    // Header buffers start zeroed, so a file too short to fill them gives an unusable header;
    // table entries the file does not supply keep the default ramp.
    uint8_t fileHeader[FileHeaderSize] = {};
    uint8_t info[InfoHeaderSize] = {};
    PALETTEENTRY fromFile[PaletteSize];
    size_t tableBytes = 0;
    {
        // Opening may raise; the table already holds the default ramp by then. The block closes
        // the file before the entries are worked on.
        TFileStream file(Name);
        file.Read(fileHeader, sizeof fileHeader);
        file.Read(info, sizeof info);
        tableBytes = file.Read(fromFile, sizeof fromFile);
    }
    // Integer division drops an entry cut short by the end of the file: 66 bytes of 4-byte entries
    // give 16.
    const int supplied = int(tableBytes / sizeof(PALETTEENTRY));
    std::copy(fromFile, fromFile + supplied, table);
    bool usable = LittleEndian32(info) == int32_t(InfoHeaderSize);
    int count = std::min(ColourCount(info, usable), supplied);
    // BMP files store blue first and PALETTEENTRY red first. The count is limited to what the file
    // supplied, so entries left from the default ramp, already in the right order, are not
    // swapped.
    for (int k = 0; k < count; ++k) std::swap(table[k].peRed, table[k].peBlue);
}

IDirectDrawPalette* DDMakePalette(IDirectDraw* DirectDraw, const std::string& Name) {
    PALETTEENTRY table[PaletteSize];
    if (Name.empty())
        FillDefaultPalette(table);
    else
        ReadBitmapPalette(Name, table);
    IDirectDrawPalette* palette = nullptr;
    if (DirectDraw->CreatePalette(DDPCAPS_8BIT, table, &palette) != DD_OK)
        throw Exception("DirectDraw.CreatePalette failed");
    return palette;
}
