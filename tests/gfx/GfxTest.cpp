// Palettes from BMP colour tables, pictures stretched into surfaces, and the surface canvas.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/DDCanvas.h"
#include "gfx/DDUtil.h"
#include "platform/Exceptions.h"
#include "support/GameFixture.h"

namespace {

// Low byte first, the order of BMP header fields: 54 becomes 54, 0, 0, 0.
void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutLE16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// A BMP file's 54 header bytes with the given information-header size, bit count and
// colours-used field, followed by `tail` bytes counting up from 1 (so every raw byte is known).
std::vector<uint8_t> PaletteFile(uint32_t infoSize, uint16_t bitCount, uint32_t coloursUsed, size_t tail) {
    std::vector<uint8_t> bytes = {'B', 'M'};
    PutLE32(bytes, uint32_t(54 + tail));
    PutLE32(bytes, 0);
    PutLE32(bytes, 54);
    // Just the number in the field changes; the header written is 40 bytes long whatever it says,
    // so the tail begins at offset 54 in each case.
    PutLE32(bytes, infoSize);
    PutLE32(bytes, 4);
    PutLE32(bytes, 4);
    PutLE16(bytes, 1);
    PutLE16(bytes, bitCount);
    PutLE32(bytes, 0);
    PutLE32(bytes, 0);
    PutLE32(bytes, 0);
    PutLE32(bytes, 0);
    PutLE32(bytes, coloursUsed);
    PutLE32(bytes, 0);
    // The values run from 1 to 251 and then repeat, so no tail byte is 0 and the four bytes of an
    // entry differ from each other, which makes a wrong byte order visible.
    for (size_t i = 0; i < tail; ++i) bytes.push_back(uint8_t(1 + i % 251));
    return bytes;
}

// The byte of the file at offset 54 + i.
uint8_t TailByte(size_t i) { return uint8_t(1 + i % 251); }

// The four bytes of entry k in file order, put into the fields unchanged. Entry 0 is {1, 2, 3, 4}.
PALETTEENTRY RawEntry(int k) {
    return {TailByte(size_t(4 * k)), TailByte(size_t(4 * k + 1)), TailByte(size_t(4 * k + 2)),
            TailByte(size_t(4 * k + 3))};
}
// A BMP colour table stores blue before red, so conversion swaps the outer two colours and leaves
// green and the fourth byte alone. Entry 0 becomes {3, 2, 1, 4}.
PALETTEENTRY ConvertedEntry(int k) {
    PALETTEENTRY raw = RawEntry(k);
    return {raw.peBlue, raw.peGreen, raw.peRed, raw.peFlags};
}

// The flags count too, so a conversion that cleared or moved the fourth byte would be noticed.
bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

class GfxTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(DirectDrawCreate(&dd), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, and dd may still be null then.
        if (dd != nullptr) dd->Release();
        GameFixture::TearDown();
    }
    std::array<PALETTEENTRY, 256> PaletteOf(const std::string& name) {
        IDirectDrawPalette* palette = DDMakePalette(dd, name);
        // The entries are copied out before the palette is released, so callers hold plain values
        // and have nothing to free.
        std::array<PALETTEENTRY, 256> entries = palette->Entries();
        palette->Release();
        return entries;
    }
    IDirectDraw* dd = nullptr;
};

}  // namespace

// The index is read as three bits of red, three of green and two of blue, each scaled to 255 and
// rounded down. 0x49 is 010 010 01: red and green are 2 * 255 / 7 = 72, blue is 1 * 255 / 3 = 85.
TEST_F(GfxTest, EmptyNameGivesTheThreeThreeTwoRamp) {
    auto p = PaletteOf("");
    struct Case {
        int index;
        PALETTEENTRY colour;
    } cases[] = {{0, {0, 0, 0, 0}}, {255, {255, 255, 255, 0}}, {0xE0, {255, 0, 0, 0}},
                 {0x1C, {0, 255, 0, 0}}, {3, {0, 0, 255, 0}}, {0x49, {72, 72, 85, 0}}};
    for (const Case& c : cases) EXPECT_TRUE(Same(p[size_t(c.index)], c.colour)) << "entry " << c.index;
}

TEST_F(GfxTest, ColourTablesAreConvertedAsFarAsTheHeaderCountsThem) {
    struct Case {
        const char* what;
        uint32_t infoSize;
        uint16_t bitCount;
        uint32_t used;
        int converted;   // entries below this are converted, the rest hold the raw bytes
    } cases[] = {
        {"256 colours", 40, 8, 0, 256},
        {"16 colours", 40, 4, 0, 16},
        {"colours-used field", 40, 8, 20, 20},
        {"true colour", 40, 24, 0, 0},
        {"a header that is not 40 bytes", 108, 8, 0, 0},
        {"more colours than the table holds", 40, 8, 100000, 256},
    };
    for (const Case& c : cases) {
        // 1024 bytes fill the 256 entries of four bytes, so nothing of the ramp remains and each
        // entry is either converted or raw.
        WriteBytes("pal.bmp", PaletteFile(c.infoSize, c.bitCount, c.used, 1024));
        auto p = PaletteOf("pal.bmp");
        for (int k = 0; k < 256; ++k) {
            // Entries past the counted ones are still read from the file, but red and blue stay
            // unswapped. With 16 colours entry 15 is converted and entry 16 is raw.
            PALETTEENTRY want = k < c.converted ? ConvertedEntry(k) : RawEntry(k);
            ASSERT_TRUE(Same(p[size_t(k)], want)) << c.what << ", entry " << k;
        }
    }
}

TEST_F(GfxTest, AShortPaletteFileKeepsTheRampWhereItEnds) {
    // 54 header bytes and 10 table entries: the entries after them keep the ramp.
    WriteBytes("short.bmp", PaletteFile(40, 8, 0, 40));
    // The 40 tail bytes hold entries 0 to 9; from entry 10 on the comparison is with the palette
    // made for an empty name.
    auto shortFile = PaletteOf("short.bmp");
    auto ramp = PaletteOf("");
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(Same(shortFile[size_t(k)], ConvertedEntry(k))) << k;
    for (int k = 10; k < 256; ++k) EXPECT_TRUE(Same(shortFile[size_t(k)], ramp[size_t(k)])) << k;

    // A file that ends inside its headers has no usable header: nothing is converted.
    WriteBytes("stub.bmp", {'B', 'M', 1, 2, 3});
    auto stub = PaletteOf("stub.bmp");
    for (int k = 0; k < 256; ++k) EXPECT_TRUE(Same(stub[size_t(k)], ramp[size_t(k)])) << k;
}

TEST_F(GfxTest, MissingFilesRaiseTheirMessages) {
    try {
        PaletteOf("nothing.bmp");
        // Reached when the call returns without throwing, so a missing exception fails the test
        // too and not just a wrong text.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot open file nothing.bmp");
    }
    try {
        DDMakeSurface(dd, "nothing.bmp", 0, 0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unable to load bitmap nothing.bmp");
    }
    try {
        DDCopyBitmap(nullptr, nullptr, 0, 0, 0, 0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid parameters for DDCopyBitmap");
    }
}

// The column parity adds 4, so a shift by one pixel shows as well as a swapped quadrant. (0, 0)
// gives 10, (321, 10) gives 15 and (639, 479) gives 17.
uint8_t Quadrants(int x, int y) { return uint8_t(10 + (x >= 320 ? 1 : 0) + (y >= 240 ? 2 : 0) + (x % 2) * 4); }
// The column part stays below 8, so it cannot run into the row part: each pair of x % 7 and y % 5
// has its own value, from 20 to 58.
uint8_t HalfSize(int x, int y) { return uint8_t(20 + (x % 7) + 8 * (y % 5)); }

TEST_F(GfxTest, SurfacesTakeTheirBitmapsSizeAndRefillsStretchIntoIt) {
    const auto palette = FixturePalette();
    WriteBmp8("full.bmp", 640, 480, palette, Quadrants);
    WriteBmp8("half.bmp", 320, 240, palette, HalfSize);
    IDirectDrawPalette* pal = DDMakePalette(dd, "full.bmp");
    IDirectDrawSurface* primary = nullptr;
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(dd->CreateSurface(desc, &primary), DD_OK);
    primary->SetPalette(pal);

    // With width and height 0 the surface takes the bitmap's own size, 640 x 480.
    IDirectDrawSurface* s = DDMakeSurface(dd, "full.bmp", 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width(), 640);
    EXPECT_EQ(s->Height(), 480);
    EXPECT_EQ(s->PixelAt(0, 0), Quadrants(0, 0));
    EXPECT_EQ(s->PixelAt(639, 479), Quadrants(639, 479));
    EXPECT_EQ(s->PixelAt(321, 10), Quadrants(321, 10));

    // The surface keeps its size and the smaller picture is stretched to fill it, so each source
    // pixel covers a 2 x 2 block: surface pixel (639, 479) shows source pixel (319, 239).
    DDRefillSurface(s, "half.bmp");
    EXPECT_EQ(s->Width(), 640);
    for (int y : {0, 1, 2, 3, 101, 478, 479})
        for (int x : {0, 1, 2, 3, 13, 14, 638, 639})
            ASSERT_EQ(s->PixelAt(x, y), HalfSize(x / 2, y / 2)) << x << "," << y;
    s->Release();
    pal->Release();
}

TEST_F(GfxTest, CanvasBorrowsTheContextOnlyToDraw) {
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = 200;
    desc.dwHeight = 50;
    IDirectDrawSurface* s = nullptr;
    ASSERT_EQ(dd->CreateSurface(desc, &s), DD_OK);
    {
        TDDCanvas never(s);   // made and destroyed without drawing
        // Setting the font must not borrow the context; the surface is checked both during the
        // canvas's life and after its end.
        never.Font.Name = "Arial";
        EXPECT_FALSE(s->DCOut());
    }
    EXPECT_FALSE(s->DCOut());

    TDDCanvas canvas(s);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 12;
    canvas.Font.Color = clWhite;
    canvas.Brush.Style = TBrushStyle::bsClear;
    EXPECT_EQ(canvas.BorrowedDC(), nullptr);
    EXPECT_FALSE(s->DCOut());

    canvas.TextOut(2, 2, "Версия");
    EXPECT_NE(canvas.BorrowedDC(), nullptr);
    EXPECT_TRUE(s->DCOut());
    canvas.ReleaseHandle();
    // A second release with nothing borrowed must do no harm.
    canvas.ReleaseHandle();
    EXPECT_EQ(canvas.BorrowedDC(), nullptr);
    EXPECT_FALSE(s->DCOut());

    // Counts the pixels the text changed from 0. The exact glyph shapes depend on the font, so a
    // lower bound is enough.
    int lit = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x) lit += s->PixelAt(x, y) != 0;
    EXPECT_GT(lit, 20);

    canvas.FillRect(TRect{0, 0, 10, 10});
    EXPECT_TRUE(s->DCOut());
    // The canvas lives until the end of the test, longer than the surface, so it has to give the
    // context back before the surface is released.
    canvas.ReleaseHandle();
    s->Release();

    // A canvas without a surface is refused in the constructor and not at the first drawing.
    EXPECT_THROW(TDDCanvas(nullptr), Exception);
}
