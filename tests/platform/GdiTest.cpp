// Bitmaps: decoding BMP files and stretch copies with palette mapping.
#include "PlatformTest.h"
#include "platform/Gdi.h"

// Exercises bitmap loading and StretchBlt by writing small BMP files whose pixels follow a
// formula, loading them back and comparing the results with that formula. The copy tests first
// open a display at 8 or 16 bits, then stretch the loaded bitmap through a device context onto a
// surface and read the pixels back with PixelAt. On an 8-bit display the palette set on the
// primary surface decides which index a pixel gets, so tests that expect exact indices set it
// before copying. Each bitmap loaded is handed to DeleteObject at the end of its test.
class GdiTest : public PlatformTest {
protected:
    // Stretch-copies the whole bitmap onto the whole surface, as the game's bitmap copy does.
    bool CopyOnto(IDirectDrawSurface* s, HBITMAP bmp) {
        HDC dc = nullptr;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and so cannot stand in a function that returns bool.
        EXPECT_EQ(s->GetDC(&dc), DD_OK);
        bool ok = StretchBlt(dc, 0, 0, s->Width(), s->Height(), bmp, 0, 0, bmp->Width, bmp->Height);
        // The result is kept in ok so that the context goes back to the surface whether or not the
        // copy succeeded.
        s->ReleaseDC(dc);
        return ok;
    }
    // Eight distinct colours at indices 0..7, the rest black.
    static std::vector<PALETTEENTRY> EightColours() {
        // Sixteen entries are what a 4-bit pixel can address, so the same palette serves the 4-bit
        // and the 8-bit files.
        std::vector<PALETTEENTRY> p(16);
        const PALETTEENTRY colours[8] = {{0, 0, 0, 0},     {255, 0, 0, 0},   {0, 255, 0, 0},   {0, 0, 255, 0},
                                         {255, 255, 0, 0}, {0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 255, 0}};
        for (int i = 0; i < 8; ++i) p[size_t(i)] = colours[i];
        return p;
    }
};

TEST_F(GdiTest, DecodesFourEightAndTwentyFourBitFiles) {
    std::vector<PALETTEENTRY> pal = EightColours();
    // Five pixels fill no whole number of 4-byte units at 4, 8 or 24 bits, so every row in these
    // files ends in padding that the decoder has to skip.
    WriteBmp("four.bmp", 5, 3, 4, pal, [](int x, int y) { return uint32_t(x + y) % 8; });
    WriteBmp("eight.bmp", 5, 3, 8, pal, [](int x, int y) { return uint32_t(x + y) % 8; });
    WriteBmp("true.bmp", 5, 3, 24, {}, [](int x, int y) { return uint32_t(x * 40) << 16 | uint32_t(y * 50) << 8 | 7; });
    for (const char* name : {"four.bmp", "eight.bmp"}) {
        HBITMAP bmp = LoadBitmapFile(name, 0, 0);
        ASSERT_NE(bmp, nullptr) << name;
        int w = 0, h = 0;
        GetBitmapSize(bmp, &w, &h);
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        // Fatal, since the loop below reads Indices, which must be there for every pixel.
        ASSERT_TRUE(bmp->Indexed) << name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                uint8_t index = uint8_t((x + y) % 8);
                EXPECT_EQ(bmp->Indices[size_t(y * 5 + x)], index) << name << " " << x << "," << y;
                // An indexed bitmap carries its colours as well: three bytes a pixel, red first,
                // looked up from the file's palette.
                EXPECT_EQ(bmp->Rgb[size_t(y * 5 + x) * 3], pal[index].peRed) << name;
            }
        DeleteObject(bmp);
    }
    HBITMAP bmp = LoadBitmapFile("true.bmp", 0, 0);
    ASSERT_NE(bmp, nullptr);
    EXPECT_FALSE(bmp->Indexed);
    // Pixel (4, 2), the last one: red 4 * 40 = 160, green 2 * 50 = 100, blue 7. It also shows that
    // rows come out top first and channels in red, green, blue order, though a BMP file usually
    // stores both the other way round.
    EXPECT_EQ(bmp->Rgb[(2 * 5 + 4) * 3 + 0], 160);
    EXPECT_EQ(bmp->Rgb[(2 * 5 + 4) * 3 + 1], 100);
    EXPECT_EQ(bmp->Rgb[(2 * 5 + 4) * 3 + 2], 7);
    DeleteObject(bmp);
}

TEST_F(GdiTest, MissingOrBrokenFilesGiveNothing) {
    EXPECT_EQ(LoadBitmapFile("absent.bmp", 0, 0), nullptr);
    WriteBmp("good.bmp", 64, 64, 8, GreyPalette(), [](int x, int) { return uint32_t(x); });
    std::vector<uint8_t> bytes;
    {
        FILE* f = std::fopen("good.bmp", "rb");
        ASSERT_NE(f, nullptr);
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    // Writes the first keep bytes of the good file under a new name, with the byte at offset at
    // replaced by value. An offset past the end, such as SIZE_MAX, changes nothing, which leaves a
    // plain cut.
    auto writeVariant = [&](const char* name, size_t keep, size_t at, uint8_t value) {
        std::vector<uint8_t> v(bytes.begin(), bytes.begin() + ptrdiff_t(std::min(keep, bytes.size())));
        if (at < v.size()) v[at] = value;
        FILE* f = std::fopen(name, "wb");
        std::fwrite(v.data(), 1, v.size(), f);
        std::fclose(f);
    };
    // 200 bytes cannot hold the 4096 pixels of a 64 x 64 picture, while cuts at 30 and 20 bytes
    // end inside the 40-byte info header that follows the 14-byte file header.
    writeVariant("truncated.bmp", 200, SIZE_MAX, 0);
    writeVariant("headerless.bmp", 30, SIZE_MAX, 0);
    writeVariant("notbmp.bmp", bytes.size(), 0, 'X');
    writeVariant("hugewidth.bmp", bytes.size(), 21, 0x7F);   // width 0x7F000040
    writeVariant("hugeheight.bmp", bytes.size(), 24, 0x40);  // height 0x40000040
    writeVariant("tiny.bmp", 20, SIZE_MAX, 0);
    for (const char* name : {"truncated.bmp", "headerless.bmp", "notbmp.bmp", "hugewidth.bmp", "hugeheight.bmp", "tiny.bmp"}) {
        HBITMAP bmp = LoadBitmapFile(name, 0, 0);
        EXPECT_EQ(bmp, nullptr) << name;
        // When the expectation holds this passes null, so DeleteObject has to accept it.
        DeleteObject(bmp);
    }
}

TEST_F(GdiTest, NamesAreFoundWithoutRegardToCase) {
    WriteBmp("super.bmp", 2, 2, 8, GreyPalette(), [](int, int) { return 1u; });
    HBITMAP bmp = LoadBitmapFile("Super.BMP", 0, 0);
    ASSERT_NE(bmp, nullptr);
    DeleteObject(bmp);
}

TEST_F(GdiTest, IdenticalPaletteCopiesIndicesUnchanged) {
    OpenDisplay(8);
    // Many entries share a colour: only a copy of the indices keeps them apart.
    std::vector<PALETTEENTRY> pal(256, PALETTEENTRY{10, 20, 30, 0});
    pal[0] = PALETTEENTRY{0, 0, 0, 0};
    IDirectDrawPalette* ddpal = MakePalette(pal);
    primary->SetPalette(ddpal);
    // The test gives up its own reference here, yet the copy below still needs the palette, so the
    // primary must hold one itself.
    ddpal->Release();
    WriteBmp("kiros.bmp", 640, 1060, 8, pal, [](int x, int y) { return uint32_t(x + y) & 255; });
    HBITMAP bmp = LoadBitmapFile("kiros.bmp", 0, 0);
    ASSERT_NE(bmp, nullptr);
    IDirectDrawSurface* s = MakeSurface(640, 1060);
    ASSERT_TRUE(CopyOnto(s, bmp));
    // Coprime-looking steps of 7 and 3 sample the picture instead of reading all 678,400 pixels;
    // ASSERT stops at the first wrong one.
    for (int y = 0; y < 1060; y += 7)
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(s->PixelAt(x, y), uint32_t((x + y) & 255)) << x << "," << y;
    DeleteObject(bmp);
}

TEST_F(GdiTest, OtherPaletteMapsEachPixelToTheNearestPrimaryColour) {
    OpenDisplay(8);
    std::vector<PALETTEENTRY> screen(256, PALETTEENTRY{128, 128, 128, 0});
    screen[0] = PALETTEENTRY{0, 0, 0, 0};
    screen[40] = PALETTEENTRY{250, 5, 5, 0};
    screen[41] = PALETTEENTRY{5, 250, 5, 0};
    screen[42] = PALETTEENTRY{5, 5, 250, 0};
    screen[43] = PALETTEENTRY{255, 255, 255, 0};
    IDirectDrawPalette* ddpal = MakePalette(screen);
    primary->SetPalette(ddpal);
    ddpal->Release();
    WriteBmp("pic.bmp", 8, 1, 8, EightColours(), [](int x, int) { return uint32_t(x); });
    HBITMAP bmp = LoadBitmapFile("pic.bmp", 0, 0);
    ASSERT_NE(bmp, nullptr);
    IDirectDrawSurface* s = MakeSurface(8, 1);
    ASSERT_TRUE(CopyOnto(s, bmp));
    // black, red, green, blue, yellow, cyan, magenta, white
    const uint32_t expected[8] = {0, 40, 41, 42, 1, 1, 1, 43};
    // Yellow, cyan and magenta land on grey. For yellow the squared distance to (128, 128, 128) is
    // 127² + 127² + 128² = 48,642, against 62,550 to the red or green entry and 65,025 to white.
    // Many entries hold that grey, and the lowest index, 1, wins.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s->PixelAt(x, 0), expected[x]) << x;
    // A palette change alters the next copy.
    IDirectDrawPalette* none = nullptr;
    primary->SetPalette(none);
    ASSERT_TRUE(CopyOnto(s, bmp));
    const uint32_t ramp[8] = {0, 0xE0, 0x1C, 0x03, 0xFC, 0x1F, 0xE3, 0xFF};
    // With no palette set, the expected indices pack the colour as three bits of red, three of
    // green and two of blue: yellow is 0xE0 | 0x1C = 0xFC.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s->PixelAt(x, 0), ramp[x]) << x;
    DeleteObject(bmp);
}

TEST_F(GdiTest, SixteenBitSurfacesGet565Pixels) {
    OpenDisplay(16);
    WriteBmp("pic8.bmp", 8, 1, 8, EightColours(), [](int x, int) { return uint32_t(x); });
    // Pure red beside pure blue, so swapped channels would show in the 16-bit result.
    WriteBmp("pic24.bmp", 2, 1, 24, {}, [](int x, int) { return x ? 0x0000FFu : 0xFF0000u; });
    HBITMAP indexed = LoadBitmapFile("pic8.bmp", 0, 0);
    HBITMAP rgb = LoadBitmapFile("pic24.bmp", 0, 0);
    ASSERT_NE(indexed, nullptr);
    ASSERT_NE(rgb, nullptr);
    IDirectDrawSurface* s = MakeSurface(8, 1);
    ASSERT_TRUE(CopyOnto(s, indexed));
    const uint32_t expected[8] = {0, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF, 0xF81F, 0xFFFF};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s->PixelAt(x, 0), expected[x]) << x;
    IDirectDrawSurface* t = MakeSurface(2, 1);
    ASSERT_TRUE(CopyOnto(t, rgb));
    EXPECT_EQ(t->PixelAt(0, 0), 0xF800u);
    EXPECT_EQ(t->PixelAt(1, 0), 0x001Fu);
    DeleteObject(indexed);
    DeleteObject(rgb);
}

TEST_F(GdiTest, StretchFillsTheWholeSurfaceNearestNeighbour) {
    OpenDisplay(8);
    IDirectDrawPalette* ddpal = MakePalette(GreyPalette());
    primary->SetPalette(ddpal);
    ddpal->Release();
    // A 2 x 2 picture stretched onto 6 x 4: each source pixel becomes a 3 x 2 block.
    WriteBmp("small.bmp", 2, 2, 8, GreyPalette(), [](int x, int y) { return uint32_t(10 + x + 2 * y); });
    HBITMAP bmp = LoadBitmapFile("small.bmp", 0, 0);
    ASSERT_NE(bmp, nullptr);
    IDirectDrawSurface* s = MakeSurface(6, 4);
    ASSERT_TRUE(CopyOnto(s, bmp));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(s->PixelAt(x, y), uint32_t(10 + x / 3 + 2 * (y / 2))) << x << "," << y;
    // A source rectangle: only the right column, shrunk onto the left half.
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    // Source column 1 holds 11 above 13; two rows stretched to four give 11 in rows 0 and 1 and 13
    // in rows 2 and 3.
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 3, 4, bmp, 1, 0, 1, 2));
    s->ReleaseDC(dc);
    EXPECT_EQ(s->PixelAt(0, 0), 11u);
    EXPECT_EQ(s->PixelAt(2, 3), 13u);
    EXPECT_EQ(s->PixelAt(1, 1), 11u);
    EXPECT_EQ(s->PixelAt(3, 3), 13u);   // the right half is as the first copy left it
    // A load at a desired size is stretched at load time.
    HBITMAP sized = LoadBitmapFile("small.bmp", 4, 4);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->Width, 4);
    // The last pixel of the 4 x 4 result comes from the source's bottom right, 10 + 1 + 2 = 13.
    // Passing 0, 0 instead keeps the file's own size.
    EXPECT_EQ(sized->Indices[size_t(3 * 4 + 3)], 13);
    DeleteObject(sized);
    DeleteObject(bmp);
}

TEST_F(GdiTest, StretchClipsToTheSurfaceAndRefusesNonsense) {
    OpenDisplay(8);
    WriteBmp("small.bmp", 2, 2, 8, GreyPalette(), [](int, int) { return 200u; });
    HBITMAP bmp = LoadBitmapFile("small.bmp", 0, 0);
    ASSERT_NE(bmp, nullptr);
    IDirectDrawSurface* s = MakeSurface(4, 4);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    // Only the part from (2, 2) to (3, 3) lies on the surface; a partly visible target succeeds,
    // while the one at (10, 10) below, wholly outside, is refused.
    EXPECT_TRUE(StretchBlt(dc, 2, 2, 100, 100, bmp, 0, 0, 2, 2));
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 0, 4, bmp, 0, 0, 2, 2));
    EXPECT_FALSE(StretchBlt(dc, 10, 10, 4, 4, bmp, 0, 0, 2, 2));
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 4, 4, nullptr, 0, 0, 2, 2));
    EXPECT_FALSE(StretchBlt(nullptr, 0, 0, 4, 4, bmp, 0, 0, 2, 2));
    // A source rectangle past the bitmap copies only what exists.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 2, 2, bmp, 1, 1, 2, 2));
    s->ReleaseDC(dc);
    EXPECT_NE(s->PixelAt(0, 0), 0u);
    // Of the source rectangle at (1, 1) only one pixel exists, so it fills (0, 0) and leaves (1,
    // 0) untouched. The zero also shows that the refused calls drew nothing there.
    EXPECT_EQ(s->PixelAt(1, 0), 0u);
    EXPECT_NE(s->PixelAt(3, 3), 0u);
    DeleteObject(bmp);
}
