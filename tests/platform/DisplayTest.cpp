// The display: modes, the flipping chain, BltFast, colour keys, lost surfaces, device contexts.
#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include "PlatformTest.h"
#include "platform/Gdi.h"

// Exercises the DirectDraw surfaces through their pixels: a test opens a display at 8 or 16 bits,
// paints surfaces, blits or flips them, then reads the result back and compares it with a formula
// or a model. The display object, the primary and the back buffer are inherited from the fixture's
// base and shared with its helpers, so OpenDisplay has to run before MakeSurface or any use of
// them. A test that goes through both depths releases the display object and nulls its pointer
// before it opens the next one.
class DisplayTest : public PlatformTest {
protected:
    // Fills a surface with value f(x, y).
    template <typename F>
    static void Paint(IDirectDrawSurface* s, F f) {
        for (int y = 0; y < s->Height(); ++y)
            for (int x = 0; x < s->Width(); ++x) s->SetPixel(x, y, f(x, y));
    }
    // The key is used as declared, which stands for the single value 0. A failed ASSERT here
    // leaves only this helper, not the test that called it.
    static void SourceKeyZero(IDirectDrawSurface* s) {
        DDCOLORKEY key;
        ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    }
};

TEST_F(DisplayTest, ModesAre640By480At8Or16Bits) {
    ASSERT_EQ(DirectDrawCreate(&dd), DD_OK);
    EXPECT_EQ(CurrentDirectDraw(), dd);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    struct Mode {
        int w, h, bpp;
        HRESULT expected;
    };
    const Mode modes[] = {{640, 480, 8, DD_OK},  {640, 480, 16, DD_OK},  {640, 480, 24, DDERR_INVALIDMODE},
                          {640, 480, 32, DDERR_INVALIDMODE}, {800, 600, 8, DDERR_INVALIDMODE}, {320, 240, 16, DDERR_INVALIDMODE}};
    for (const Mode& m : modes) EXPECT_EQ(dd->SetDisplayMode(m.w, m.h, m.bpp), m.expected) << m.w << "x" << m.h << "x" << m.bpp;
    // The second mode was the last one accepted, so the four refusals after it must have left the
    // depth at 16.
    EXPECT_EQ(dd->BitsPerPixel(), 16);
    EXPECT_TRUE(dd->Exclusive());
    dd->Release();
    dd = nullptr;
    // Releasing the last reference must also clear what CurrentDirectDraw answers, or later
    // callers would get a dead object.
    EXPECT_EQ(CurrentDirectDraw(), nullptr);
}

TEST_F(DisplayTest, PrimaryHasOneBackBufferAndSurfacesTakeTheModesFormat) {
    for (int bpp : {8, 16}) {
        OpenDisplay(bpp);
        EXPECT_TRUE(primary->IsPrimary());
        EXPECT_EQ(primary->Width(), 640);
        EXPECT_EQ(back->Height(), 480);
        EXPECT_EQ(back->BitsPerPixel(), bpp);
        IDirectDrawSurface* s = MakeSurface(33, 7);
        EXPECT_EQ(s->BitsPerPixel(), bpp);
        // Rows are packed without padding: 33 pixels take 33 bytes at 8 bits and 66 at 16. The odd
        // width would expose any rounding of the pitch to a multiple of four.
        EXPECT_EQ(s->Pitch(), 33 * bpp / 8);
        DDSURFACEDESC desc;
        ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.dwWidth, 33u);
        EXPECT_EQ(desc.dwHeight, 7u);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 33; ++x) ASSERT_EQ(s->PixelAt(x, y), 0u);
        IDirectDrawSurface* none = nullptr;
        // An offscreen surface has no chain behind it, so the lookup fails and the out pointer
        // stays null.
        EXPECT_EQ(s->GetAttachedSurface(DDSCAPS_BACKBUFFER, &none), DDERR_NOTFOUND);
        EXPECT_EQ(none, nullptr);
        dd->Release();
        dd = nullptr;
    }
}

TEST_F(DisplayTest, SurfacesNeedAModeAndASize) {
    ASSERT_EQ(DirectDrawCreate(&dd), DD_OK);
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = 10;
    desc.dwHeight = 10;
    IDirectDrawSurface* s = nullptr;
    // The 10 by 10 size is valid, so the refusal can only come from the display mode not being set
    // yet.
    EXPECT_EQ(dd->CreateSurface(desc, &s), DDERR_INVALIDMODE);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
    desc.dwWidth = 0;
    EXPECT_EQ(dd->CreateSurface(desc, &s), DDERR_INVALIDPARAMS);
    // 100000 by 10 is one million bytes at 8 bits, yet the answer expected is out of memory. None
    // of the three refusals may write to s.
    desc.dwWidth = 100000;
    EXPECT_EQ(dd->CreateSurface(desc, &s), DDERR_OUTOFMEMORY);
    EXPECT_EQ(s, nullptr);
}

TEST_F(DisplayTest, OpaqueBlitCopiesTheRectangle) {
    for (int bpp : {8, 16}) {
        OpenDisplay(bpp);
        IDirectDrawSurface* src = MakeSurface(40, 30);
        // The remainder keeps each value within a byte, and the factor 40 sets neighbouring rows
        // apart, so a copy from a wrong offset shows. Source pixel (5, 6) holds 5 + 240 = 245, and
        // that is what (100, 200) must receive.
        Paint(src, [](int x, int y) { return uint32_t(x + 40 * y) % 251; });
        TRect r = Rect(5, 6, 15, 10);
        ASSERT_EQ(back->BltFast(100, 200, src, &r, DDBLTFAST_NOCOLORKEY), DD_OK);
        // The window reaches two pixels beyond the 10 by 4 rectangle on each side, so a copy that
        // runs over its edge is caught as well.
        for (int y = 198; y < 206; ++y)
            for (int x = 98; x < 112; ++x) {
                bool inside = x >= 100 && x < 110 && y >= 200 && y < 204;
                uint32_t expected = inside ? uint32_t((x - 100 + 5) + 40 * (y - 200 + 6)) % 251 : 0;
                ASSERT_EQ(back->PixelAt(x, y), expected) << bpp << " bits at " << x << "," << y;
            }
        dd->Release();
        dd = nullptr;
    }
}

TEST_F(DisplayTest, FullScreenOpaqueBlitCopiesEveryPixel) {
    OpenDisplay(8);
    IDirectDrawSurface* src = MakeSurface(640, 480);
    Paint(src, [](int x, int y) { return uint32_t(x * 7 + y * 13) & 255; });
    TRect r = Rect(0, 0, 640, 480);
    ASSERT_EQ(back->BltFast(0, 0, src, &r, DDBLTFAST_NOCOLORKEY), DD_OK);
    // One memcmp can cover the whole picture because at 8 bits the pitch equals the width, leaving
    // no padding between rows.
    EXPECT_EQ(std::memcmp(back->Bits(), src->Bits(), 640 * 480), 0);
}

TEST_F(DisplayTest, KeyedBlitLeavesSourceKeyZeroOut) {
    for (int bpp : {8, 16}) {
        OpenDisplay(bpp);
        const uint32_t white = bpp == 8 ? 255u : 0xFFFFu;
        Paint(back, [&](int, int) { return white; });
        IDirectDrawSurface* sprite = MakeSurface(4, 4);
        // A ring of colour around a hole of key 0; a pixel of value 0x100 in 16-bit mode is
        // not the key.
        Paint(sprite, [&](int x, int y) {
            bool hole = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // The low byte of 0x100 is zero, so a key test that looked at single bytes instead of
            // whole 16-bit pixels would wrongly drop this corner.
            return hole ? 0u : bpp == 16 && x == 0 && y == 0 ? 0x100u : 7u;
        });
        SourceKeyZero(sprite);
        TRect r = Rect(0, 0, 4, 4);
        ASSERT_EQ(back->BltFast(10, 10, sprite, &r, DDBLTFAST_SRCCOLORKEY), DD_OK);
        // Sprite pixel (1, 1) lands on (11, 11); it is part of the hole, so the white painted
        // before must still be there.
        EXPECT_EQ(back->PixelAt(11, 11), white);
        EXPECT_EQ(back->PixelAt(12, 12), white);
        EXPECT_EQ(back->PixelAt(13, 11), 7u);
        EXPECT_EQ(back->PixelAt(10, 10), bpp == 16 ? 0x100u : 7u);
        // Without the key flag the hole is copied too.
        ASSERT_EQ(back->BltFast(20, 20, sprite, &r, DDBLTFAST_NOCOLORKEY), DD_OK);
        EXPECT_EQ(back->PixelAt(21, 21), 0u);
        dd->Release();
        dd = nullptr;
    }
}

// Sprites of every width from 1 to 40, on both depths, against a pixel-by-pixel reference.
TEST_F(DisplayTest, KeyedBlitsOfEveryWidthMatchTheReference) {
    for (int bpp : {8, 16}) {
        OpenDisplay(bpp);
        IDirectDrawSurface* sheet = MakeSurface(64, 8);
        // Every fourth pixel of a row is 0, and the holes move one column to the right with each
        // row. At 8 bits the larger values do not fit a pixel, which is why the reference below
        // reads the sheet back instead of repeating this formula.
        Paint(sheet, [](int x, int y) { return (x * 5 + y * 3) % 4 == 0 ? 0u : uint32_t(1 + x + 64 * y); });
        SourceKeyZero(sheet);
        for (int w = 1; w <= 40; ++w) {
            // Painted afresh for each width, or pixels left by the narrower sprite before could
            // pass for this one's.
            Paint(back, [](int x, int y) { return uint32_t(200 + (x + y) % 50); });
            // Both start columns, 3 and 17, are odd, and the widths run from 1 to 40. A copy that
            // takes several pixels at a time therefore meets unaligned starts and leftovers of
            // many lengths.
            TRect r = Rect(3, 1, 3 + w, 7);
            ASSERT_EQ(back->BltFast(17, 9, sheet, &r, DDBLTFAST_SRCCOLORKEY), DD_OK);
            for (int y = 8; y < 16; ++y)
                for (int x = 16; x < 17 + w + 1; ++x) {
                    bool inside = x >= 17 && x < 17 + w && y >= 9 && y < 15;
                    uint32_t under = uint32_t(200 + (x + y) % 50);
                    uint32_t from = inside ? sheet->PixelAt(x - 17 + 3, y - 9 + 1) : 0;
                    // A pixel outside the rectangle, or one under a hole, keeps the background.
                    // Target (19, 9) reads sheet pixel (5, 1), where 25 + 3 = 28 divides by 4, so
                    // it stays at 200 + 28 = 228. Target (17, 9) reads (3, 1) and becomes 1 + 3 +
                    // 64 = 68.
                    uint32_t expected = inside && from != 0 ? from : under;
                    ASSERT_EQ(back->PixelAt(x, y), expected) << bpp << " bits, width " << w << " at " << x << "," << y;
                }
        }
        dd->Release();
        dd = nullptr;
    }
}

TEST_F(DisplayTest, ColourKeyRangeLeavesOutEveryValueInIt) {
    OpenDisplay(8);
    IDirectDrawSurface* sheet = MakeSurface(32, 1);
    Paint(sheet, [](int x, int) { return uint32_t(x); });
    DDCOLORKEY key;
    // Both ends belong to the range: columns 5 to 9 keep the 255 beneath them, while 4 and 10 are
    // copied.
    key.dwColorSpaceLowValue = 5;
    key.dwColorSpaceHighValue = 9;
    ASSERT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    Paint(back, [](int, int) { return 255u; });
    TRect r = Rect(0, 0, 32, 1);
    ASSERT_EQ(back->BltFast(0, 0, sheet, &r, DDBLTFAST_SRCCOLORKEY), DD_OK);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(back->PixelAt(x, 0), x >= 5 && x <= 9 ? 255u : uint32_t(x)) << x;
}

TEST_F(DisplayTest, BlitWithinOneSurfaceReadsThePictureBeforeTheCopy) {
    OpenDisplay(8);
    IDirectDrawSurface* s = MakeSurface(30, 1);
    Paint(s, [](int x, int) { return uint32_t(x + 1); });
    TRect r = Rect(0, 0, 20, 1);
    ASSERT_EQ(s->BltFast(5, 0, s, &r, DDBLTFAST_NOCOLORKEY), DD_OK);
    // Source and target overlap by 15 columns. A plain left-to-right copy would read its own
    // output: column 10 would take column 5 after that had become 1, and end as 1 instead of 6.
    // Columns 25 to 29 lie past the target and keep their values.
    for (int x = 0; x < 30; ++x) EXPECT_EQ(s->PixelAt(x, 0), x < 5 ? uint32_t(x + 1) : x < 25 ? uint32_t(x - 4) : uint32_t(x + 1)) << x;
}

TEST_F(DisplayTest, BltFastNeverClipsAndRefusesBadRectangles) {
    OpenDisplay(8);
    IDirectDrawSurface* src = MakeSurface(50, 50);
    Paint(src, [](int, int) { return 9u; });
    struct Case {
        int x, y;
        TRect r;
        HRESULT expected;
    };
    const Case cases[] = {
        {0, 0, Rect(0, 0, 50, 50), DD_OK},
        {590, 430, Rect(0, 0, 50, 50), DD_OK},                  // exactly to the corner
        {591, 0, Rect(0, 0, 50, 50), DDERR_INVALIDRECT},        // one column past the right
        {0, 431, Rect(0, 0, 50, 50), DDERR_INVALIDRECT},        // one row past the bottom
        {-1, 0, Rect(0, 0, 10, 10), DDERR_INVALIDRECT},
        {0, -5, Rect(0, 0, 10, 10), DDERR_INVALIDRECT},
        {0, 0, Rect(5, 5, 5, 10), DDERR_INVALIDRECT},           // no width
        {0, 0, Rect(5, 5, 10, 5), DDERR_INVALIDRECT},           // no height
        {0, 0, Rect(10, 10, 5, 20), DDERR_INVALIDRECT},         // reversed
        {0, 0, Rect(40, 40, 51, 45), DDERR_INVALIDRECT},        // past the source
        {0, 0, Rect(-1, 0, 5, 5), DDERR_INVALIDRECT},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count below holds only what this one call painted.
        Paint(back, [](int, int) { return 0u; });
        HRESULT hr = back->BltFast(c.x, c.y, src, &c.r, DDBLTFAST_NOCOLORKEY);
        EXPECT_EQ(hr, c.expected) << c.x << "," << c.y;
        // These two codes stand for conditions that can pass, so a caller that retries on them
        // would never get past a bad rectangle.
        EXPECT_NE(hr, DDERR_SURFACELOST);
        EXPECT_NE(hr, DDERR_WASSTILLDRAWING);
        int painted = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) painted += back->PixelAt(x, y) != 0;
        // A refused copy must paint nothing at all, not even the part that would fit. At x = 591,
        // for instance, 49 of the 50 columns are still on the screen.
        EXPECT_EQ(painted, c.expected == DD_OK ? c.r.Width() * c.r.Height() : 0) << c.x << "," << c.y;
    }
}

TEST_F(DisplayTest, FlipSwapsSoTheBackBufferHoldsTheFrameBeforeLast) {
    OpenDisplay(8);
    // Kept to show that a flip exchanges the pixels behind the two surfaces and not the surface
    // objects, so pointers held by a caller stay good.
    IDirectDrawSurface* frontBefore = primary;
    back->SetPixel(0, 0, 1);   // frame 1
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(primary->PixelAt(0, 0), 1u);
    // The back buffer now holds what the primary showed before frame 1, which is the empty
    // picture. Drawing code therefore cannot count on finding the last frame here.
    EXPECT_EQ(back->PixelAt(0, 0), 0u);
    back->SetPixel(0, 0, 2);   // frame 2
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(primary->PixelAt(0, 0), 2u);
    EXPECT_EQ(back->PixelAt(0, 0), 1u);   // frame 1 again
    EXPECT_EQ(primary, frontBefore);
    EXPECT_EQ(dd->FlipCount(), 2u);
    IDirectDrawSurface* offscreen = MakeSurface(8, 8);
    // Only a surface with a back buffer chain can flip; the refusal must not be mistaken for a
    // lost surface.
    EXPECT_EQ(offscreen->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
}

TEST_F(DisplayTest, LostSurfacesAnswerSurfaceLostUntilRestored) {
    OpenDisplay(8);
    IDirectDrawSurface* src = MakeSurface(10, 10);
    Paint(src, [](int, int) { return 5u; });
    TRect r = Rect(0, 0, 10, 10);
    src->MarkLost();
    EXPECT_EQ(src->IsLost(), DDERR_SURFACELOST);
    // A lost source is enough to refuse the blit, and the target must stay as it was.
    EXPECT_EQ(back->BltFast(0, 0, src, &r, 0), DDERR_SURFACELOST);
    EXPECT_EQ(back->PixelAt(0, 0), 0u);
    HDC dc = nullptr;
    EXPECT_EQ(src->GetDC(&dc), DDERR_SURFACELOST);
    ASSERT_EQ(src->Restore(), DD_OK);
    EXPECT_EQ(src->IsLost(), DD_OK);
    EXPECT_EQ(src->PixelAt(3, 3), 0u);   // the picture is gone
    EXPECT_EQ(back->BltFast(0, 0, src, &r, 0), DD_OK);

    // This takes the source, the primary and the back buffer together, so the blit can work again
    // only after both ends have been restored. The steps below restore one end at a time to show
    // that.
    dd->LoseAllSurfaces();
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(back->BltFast(0, 0, src, &r, 0), DDERR_SURFACELOST);
    ASSERT_EQ(src->Restore(), DD_OK);
    EXPECT_EQ(back->BltFast(0, 0, src, &r, 0), DDERR_SURFACELOST);   // the destination is still lost
    ASSERT_EQ(primary->Restore(), DD_OK);                            // takes the back buffer along
    EXPECT_EQ(back->IsLost(), DD_OK);
    EXPECT_EQ(back->BltFast(0, 0, src, &r, 0), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
}

TEST_F(DisplayTest, RestoreOfASurfaceNotLostKeepsItsPicture) {
    OpenDisplay(16);
    IDirectDrawSurface* s = MakeSurface(4, 4);
    s->SetPixel(2, 2, 0xBEEF);
    // Restore wipes a surface only if it was lost. A caller may thus restore without asking IsLost
    // first and still keep the drawing.
    ASSERT_EQ(s->Restore(), DD_OK);
    EXPECT_EQ(s->PixelAt(2, 2), 0xBEEFu);
}

TEST_F(DisplayTest, SurfaceWithItsDeviceContextOutIsBusy) {
    OpenDisplay(8);
    IDirectDrawSurface* src = MakeSurface(10, 10);
    TRect r = Rect(0, 0, 10, 10);
    HDC dc = nullptr;
    ASSERT_EQ(src->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->Surface(), src);
    EXPECT_TRUE(src->DCOut());
    HDC second = nullptr;
    // One device context at a time: a second request fails while the first is out.
    EXPECT_NE(src->GetDC(&second), DD_OK);
    EXPECT_EQ(back->BltFast(0, 0, src, &r, 0), DDERR_SURFACEBUSY);   // as source
    EXPECT_EQ(src->BltFast(0, 0, back, &r, 0), DDERR_SURFACEBUSY);   // as destination
    ASSERT_EQ(src->ReleaseDC(dc), DD_OK);
    EXPECT_FALSE(src->DCOut());
    EXPECT_EQ(back->BltFast(0, 0, src, &r, 0), DD_OK);
    // The context went back above, so giving it back a second time must be refused.
    EXPECT_NE(src->ReleaseDC(dc), DD_OK);
    HDC onBack = nullptr;
    ASSERT_EQ(back->GetDC(&onBack), DD_OK);
    // The flip is asked of the primary, but a context out on the back buffer blocks it too, since
    // the flip would exchange the pixels that context draws on.
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    back->ReleaseDC(onBack);
}

TEST_F(DisplayTest, InjectedFailuresAnswerTheGivenCodeTheGivenNumberOfTimes) {
    OpenDisplay(8);
    IDirectDrawSurface* src = MakeSurface(4, 4);
    TRect r = Rect(0, 0, 4, 4);
    // The last two arguments are the calls to let through first and the number of calls to fail,
    // so six blits answer one OK, three failures and two OK.
    IDirectDraw::FailNext(IDirectDraw::Call::BltFast, DDERR_WASSTILLDRAWING, 1, 3);
    std::vector<HRESULT> answers;
    for (int i = 0; i < 6; ++i) answers.push_back(back->BltFast(0, 0, src, &r, 0));
    EXPECT_EQ(answers, (std::vector<HRESULT>{DD_OK, DDERR_WASSTILLDRAWING, DDERR_WASSTILLDRAWING,
                                             DDERR_WASSTILLDRAWING, DD_OK, DD_OK}));
    // Without those two arguments the very next call fails, and only once.
    IDirectDraw::FailNext(IDirectDraw::Call::Flip, DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    IDirectDraw::FailNext(IDirectDraw::Call::SetDisplayMode, DDERR_INVALIDMODE);
    // This mode is one the display accepts, so the refusal can only be the injected one.
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_INVALIDMODE);
    IDirectDraw::FailNext(IDirectDraw::Call::GetDC, DDERR_CANTCREATEDC);
    // Starts as a non-null value so that the check below proves a failing GetDC clears the
    // pointer.
    HDC dc = reinterpret_cast<HDC>(1);
    EXPECT_EQ(src->GetDC(&dc), DDERR_CANTCREATEDC);
    EXPECT_EQ(dc, nullptr);
    IDirectDraw::FailNext(IDirectDraw::Call::CreateSurface, DDERR_OUTOFMEMORY);
    DDSURFACEDESC desc;
    IDirectDrawSurface* none = nullptr;
    EXPECT_EQ(dd->CreateSurface(desc, &none), DDERR_OUTOFMEMORY);
    IDirectDraw::FailNext(IDirectDraw::Call::SetColorKey, DDERR_GENERIC);
    DDCOLORKEY key;
    EXPECT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DDERR_GENERIC);
    // A failed SetColorKey must not leave a key behind, or later keyed blits would skip pixels.
    EXPECT_FALSE(src->HasColorKey());
}

TEST_F(DisplayTest, MapColorUsesThePrimaryPaletteOrTheRampOr565) {
    OpenDisplay(8);
    struct Case {
        uint8_t r, g, b;
        uint32_t index;
    };
    // Without a palette: the 3-3-2 ramp.
    const Case ramp[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 0, 0xE0}, {0, 255, 0, 0x1C}, {0, 0, 255, 3},
                         {36, 36, 85, (1 << 5) | (1 << 2) | 1}, {40, 30, 80, (1 << 5) | (1 << 2) | 1}};
    for (const Case& c : ramp) EXPECT_EQ(dd->MapColor(c.r, c.g, c.b), c.index) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(DefaultPalette()[0xE0].peRed, 255);
    // 0x25 is 001 001 01 in bits, so green is step 1 of 7, and 255 / 7 is 36 once the fraction
    // goes.
    EXPECT_EQ(DefaultPalette()[0x25].peGreen, 36);
    std::vector<PALETTEENTRY> entries(256, PALETTEENTRY{200, 200, 200, 0});
    entries[10] = PALETTEENTRY{0, 0, 250, 0};
    entries[11] = PALETTEENTRY{250, 250, 0, 0};
    IDirectDrawPalette* pal = MakePalette(entries);
    ASSERT_EQ(primary->SetPalette(pal), DD_OK);
    EXPECT_EQ(dd->MapColor(0, 0, 255), 10u);
    EXPECT_EQ(dd->MapColor(255, 255, 0), 11u);
    // Apart from entries 10 and 11 the greys are all equally near, so the lowest index has to win
    // for the answer to be settled.
    EXPECT_EQ(dd->MapColor(190, 190, 210), 0u);   // the first of the equal greys
    // The palette's own entries change what colours map to.
    PALETTEENTRY red{255, 0, 0, 0};
    // The palette is already attached and is changed in place; MapColor must see the new entry
    // without another SetPalette, so a result remembered from before the change would be wrong.
    ASSERT_EQ(pal->SetEntries(12, 1, &red), DD_OK);
    EXPECT_EQ(dd->MapColor(250, 10, 10), 12u);
    // 250 + 10 runs past the 256 entries, and the whole call is refused.
    EXPECT_EQ(pal->SetEntries(250, 10, entries.data()), DDERR_INVALIDPARAMS);
    pal->Release();   // the primary still holds it
    EXPECT_EQ(dd->MapColor(0, 0, 255), 10u);
    dd->Release();
    dd = nullptr;
    OpenDisplay(16);
    EXPECT_EQ(dd->MapColor(255, 255, 255), 0xFFFFu);
    EXPECT_EQ(dd->MapColor(255, 0, 0), 0xF800u);
    EXPECT_EQ(dd->MapColor(0, 255, 0), 0x07E0u);
    EXPECT_EQ(dd->MapColor(0, 0, 255), 0x001Fu);
    // These are the smallest steps in 5-6-5: 8 >> 3, 4 >> 2 and 8 >> 3 are each 1, giving 0x0800 +
    // 0x0020 + 0x0001.
    EXPECT_EQ(dd->MapColor(8, 4, 8), 0x0821u);
}

TEST_F(DisplayTest, PresentConvertsThroughThePrimaryPalette) {
    OpenDisplay(8);
    std::vector<PALETTEENTRY> entries = GreyPalette();
    entries[7] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    IDirectDrawPalette* pal = MakePalette(entries);
    primary->SetPalette(pal);
    pal->Release();
    primary->SetPixel(3, 2, 7);
    primary->SetPixel(4, 2, 200);
    // Filled with a value the conversion does not produce, so an output pixel that was never
    // written cannot pass for black.
    std::vector<uint32_t> out(640 * 480, 0xDEADBEEF);
    ConvertToXrgb(*primary, dd->PrimaryPalette(), out.data(), 640);
    EXPECT_EQ(out[2 * 640 + 3], 0x123456u);
    // Index 200 of the grey palette is 200, or 0xC8, in each channel, and the top byte of the
    // output stays zero.
    EXPECT_EQ(out[2 * 640 + 4], 0xC8C8C8u);
    EXPECT_EQ(out[0], 0u);
    dd->Release();
    dd = nullptr;
    OpenDisplay(16);
    primary->SetPixel(0, 0, 0xF800);
    primary->SetPixel(1, 0, 0xFFFF);
    ConvertToXrgb(*primary, dd->PrimaryPalette(), out.data(), 640);
    // Full red in five bits is 31 and must widen to 255; a bare shift left by three would stop at
    // 0xF8. At this depth the pixel carries its colour itself.
    EXPECT_EQ(out[0], 0xFF0000u);
    EXPECT_EQ(out[1], 0xFFFFFFu);
}

TEST_F(DisplayTest, ReleasingThePrimaryTakesTheBackBufferAlong) {
    OpenDisplay(8);
    back->Release();           // the reference GetAttachedSurface gave
    EXPECT_EQ(primary->Release(), 0u);
    // The display object must forget the primary when it goes; otherwise it would hold a dead
    // pointer and the new chain below could not be made.
    EXPECT_EQ(dd->Primary(), nullptr);
    // The display object can make a new chain.
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(dd->CreateSurface(desc, &primary), DD_OK);
    IDirectDrawSurface* second = nullptr;
    // The description just succeeded, so what refuses it now is the primary that already exists.
    EXPECT_NE(dd->CreateSurface(desc, &second), DD_OK);
}

TEST_F(DisplayTest, FlipToGdiSurfaceIsHarmlessHeadless) {
    OpenDisplay(8);
    EXPECT_EQ(dd->FlipToGDISurface(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
}

// Frames drawn as a game draws them (a background over everything, then keyed sprites), most of
// them as the frame before or the one before that, some with a sprite a pixel away, with a sheet
// changed, a pixel set, a copy within the back buffer or a look at the back buffer between the
// blits: every front buffer is the picture the blits make one after another, and where a flip
// says the front can differ from the one before, it is all that differs.
TEST_F(DisplayTest, HeldBlitsMakeThePicturesOfBlitsMadeAtOnce) {
    // The sheet number may also be 2, which stands for a copy within the back buffer. Only apply
    // understands that value, because the array of sheets has two entries.
    struct Blit {
        int sheet;   // 0 the background, 1 the sprites
        TRect from;
        int x, y;
        bool keyed;
    };
    constexpr int W = 640, H = 480, SheetSide = 64, Frames = 120;
    for (int bpp : {8, 16}) {
        SCOPED_TRACE(bpp);
        OpenDisplay(bpp);
        // Seeded with the depth, so each run draws the same frames and a failure comes back at the
        // same frame number.
        std::mt19937 rng{uint32_t(bpp)};
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        // About a third of the pixels are the key value 0. The others start at 1 and stay within
        // the depth, so none can turn into the key by being cut short.
        auto pixel = [&] { return pick(3) == 0 ? 0u : uint32_t(1 + pick(bpp == 8 ? 255 : 65535)); };
        IDirectDrawSurface* sheets[] = {MakeSurface(W, H), MakeSurface(SheetSide, SheetSide)};
        // A copy of each sheet with one word per pixel and no pitch. It has to be updated with
        // every SetPixel on a sheet, or the comparison drifts away from what was drawn.
        std::vector<std::vector<uint32_t>> model(2);
        for (int s = 0; s < 2; ++s) {
            SourceKeyZero(sheets[s]);
            model[s].resize(size_t(sheets[s]->Width()) * size_t(sheets[s]->Height()));
            for (int y = 0; y < sheets[s]->Height(); ++y)
                for (int x = 0; x < sheets[s]->Width(); ++x) {
                    const uint32_t v = pixel();
                    sheets[s]->SetPixel(x, y, v);
                    model[s][size_t(y) * size_t(sheets[s]->Width()) + size_t(x)] = v;
                }
        }
        // The back buffer's memory and the front's, as the flips swap them.
        std::vector<uint32_t> backModel(size_t(W) * H, 0), frontModel(size_t(W) * H, 0);
        // The reference blit, done pixel by pixel and at once on the back buffer's model. A zero
        // is skipped only when the blit is keyed; without the key it is written like any other
        // value.
        auto apply = [&](const Blit& b) {
            const std::vector<uint32_t> before = backModel;   // a copy within the buffer reads this
            for (int y = 0; y < b.from.Height(); ++y)
                for (int x = 0; x < b.from.Width(); ++x) {
                    const int sx = b.from.Left + x, sy = b.from.Top + y;
                    const uint32_t v = b.sheet == 2 ? before[size_t(sy) * W + size_t(sx)]
                                                    : model[size_t(b.sheet)][size_t(sy) * size_t(sheets[b.sheet]->Width()) + size_t(sx)];
                    if (!b.keyed || v != 0) backModel[size_t(b.y + y) * W + size_t(b.x + x)] = v;
                }
        };
        auto sprite = [&] {
            // Size is chosen before position so that both rectangles always fit, since BltFast
            // refuses instead of clipping. A width of 64 leaves pick(1), and so a left edge of 0.
            const int w = 1 + pick(SheetSide), h = 1 + pick(SheetSide), l = pick(SheetSide - w + 1), t = pick(SheetSide - h + 1);
            return Blit{1, Rect(l, t, l + w, t + h), pick(W - w + 1), pick(H - h + 1), pick(4) != 0};
        };
        std::vector<Blit> last, beforeLast;
        for (int frame = 0; frame < Frames; ++frame) {
            std::vector<Blit> blits;
            // Of ten draws, four repeat the last frame, two the one before it, two move a sprite
            // and two make a new frame. Frame 0 fails every condition and falls through to a new
            // one, so the list is never empty and always begins with the background.
            const int kind = pick(10);
            if (kind < 4 && frame > 0) {
                blits = last;
            } else if (kind < 6 && frame > 1) {
                // After two flips the back buffer again holds this very picture, so here the blits
                // redraw what is already there.
                blits = beforeLast;
            } else if (kind < 8 && frame > 0 && last.size() > 1) {
                blits = last;
                // The index starts at 1 to leave the background in place, which is why more than
                // one blit is required above.
                Blit& moved = blits[1 + size_t(pick(int(last.size()) - 1))];
                // The step is -1, 0 or 1, clamped so that the sprite stays on the screen.
                moved.x = std::clamp(moved.x + pick(3) - 1, 0, W - moved.from.Width());
            } else {
                blits.push_back(Blit{0, Rect(0, 0, W, H), 0, 0, false});
                for (int i = pick(6); i > 0; --i) blits.push_back(sprite());
            }
            // After this, the same list of blits no longer means the same picture, so an answer
            // based on the list alone would be wrong.
            if (pick(10) == 0) {   // a sheet drawn on between frames
                const int x = pick(SheetSide), y = pick(SheetSide);
                const uint32_t v = pixel();
                sheets[1]->SetPixel(x, y, v);
                model[1][size_t(y) * SheetSide + size_t(x)] = v;
            }
            // Values 0, 1 and 2 each choose a disturbance and the other thirteen choose none. It
            // comes after the background and before the sprites, when some blits are made and
            // others are still to come.
            const int odd = blits.size() > 1 ? pick(16) : -1;   // something besides blits, after the first
            for (size_t i = 0; i < blits.size(); ++i) {
                const Blit& b = blits[i];
                ASSERT_EQ(back->BltFast(b.x, b.y, sheets[b.sheet], &b.from, b.keyed ? DDBLTFAST_SRCCOLORKEY : 0), DD_OK);
                apply(b);
                if (i != 0) continue;
                if (odd == 0) {
                    back->SetPixel(5, 7, pixel());
                    // The model takes the value from the buffer itself, so this case also reads
                    // the back buffer between blits.
                    backModel[7 * W + 5] = back->PixelAt(5, 7);
                } else if (odd == 1) {
                    const Blit within{2, Rect(10, 10, 90, 50), 300, 200, false};
                    ASSERT_EQ(back->BltFast(within.x, within.y, back, &within.from, 0), DD_OK);
                    apply(within);
                } else if (odd == 2) {
                    // The look has to show the blits made so far, even if they are being held
                    // until the flip.
                    ASSERT_EQ(back->PixelAt(320, 240), backModel[240 * W + 320]) << "frame " << frame;
                }
            }
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            // From here frontModel is the frame just drawn and backModel the one shown before it,
            // which the check on changed areas relies on.
            std::swap(backModel, frontModel);
            int wrong = 0;
            const FlipChanges& changes = dd->LastFlipChanges();
            const uint8_t* shown = std::as_const(*primary).Bits();
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const uint32_t want = frontModel[size_t(y) * W + size_t(x)];
                    uint32_t got = 0;
                    // Only the pixel's own bytes are copied into the zeroed word. They land in its
                    // low end, as the comparison needs, on a little-endian machine.
                    std::memcpy(&got, shown + size_t(y) * size_t(primary->Pitch()) + size_t(x) * size_t(bpp / 8), size_t(bpp / 8));
                    // Every wrong pixel is counted, but only the first three of a frame are
                    // printed, and both checks share that count.
                    if (got != want && ++wrong <= 3)
                        ADD_FAILURE() << "frame " << frame << ": (" << x << ", " << y << ") is " << got
                                      << ", the blits make " << want;
                    // The areas may cover more than what changed but never less. When the flip
                    // makes no claim, or the pixel is as it was, there is nothing to check.
                    if (!changes.known || backModel[size_t(y) * W + size_t(x)] == want) continue;
                    const bool inside = std::any_of(changes.areas.begin(), changes.areas.end(), [&](const TRect& a) {
                        return x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom;
                    });
                    if (!inside && ++wrong <= 3)
                        ADD_FAILURE() << "frame " << frame << ": (" << x << ", " << y << ") changed outside the flip's areas";
                }
            ASSERT_EQ(wrong, 0) << "frame " << frame;
            // The frame before last takes the old last, and last takes this frame, ready for the
            // repeats above.
            beforeLast = std::exchange(last, blits);
        }
        dd->Release();
        dd = nullptr;
    }
}
