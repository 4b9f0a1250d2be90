/*
 * Gives each test its own application, a manual clock and an empty temporary folder as the current
 * directory, and takes them away again afterwards. A test that draws calls OpenDisplay first: it
 * fills dd, primary and back, and the surface and palette helpers create their objects through dd.
 * The picture writer stands apart from the fixture: it builds a whole BMP in memory, headers,
 * colour table, then rows, and writes it in one go.
 */
#include "PlatformTest.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

void PlatformTest::SetUp() {
    // Static, so the platform is initialised once per process and shared by the tests that follow.
    static bool started = false;
    if (!started) {
        PlatformInit(PlatformOptions{true, false});
        started = true;
    }
    UseManualClock(true);
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/brickfall-platform-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    previousFolder_ = fs::current_path().string();
    fs::current_path(folder);
    IDirectDraw::ClearFailures();
    TakeShownMessages();
    app = new TApplication();
    ASSERT_EQ(Application, app);
}

void PlatformTest::TearDown() {
    delete app;
    app = nullptr;
    // Null when the test opened no display.
    if (dd) dd->Release();
    dd = nullptr;
    IDirectDraw::ClearFailures();
    TakeShownMessages();
    // Leaves the folder before it is deleted, so the process does not keep a removed current
    // directory.
    fs::current_path(previousFolder_);
    std::error_code ec;
    // A test may have taken rights away from the folder; without them its entries could not be
    // removed. Errors go to ec and do not fail the test.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

// A failed ASSERT returns from this helper only; the calling test runs on unless it checks for the
// failure itself.
void PlatformTest::OpenDisplay(int bpp, TForm* form) {
    ASSERT_EQ(DirectDrawCreate(&dd), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(form, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, bpp), DD_OK);
    DDSURFACEDESC desc;
    desc.dwSize = 108;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(dd->CreateSurface(desc, &primary), DD_OK);
    ASSERT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
    ASSERT_NE(back, nullptr);
}

IDirectDrawSurface* PlatformTest::MakeSurface(int width, int height) {
    DDSURFACEDESC desc;
    desc.dwSize = 108;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = uint32_t(width);
    desc.dwHeight = uint32_t(height);
    IDirectDrawSurface* s = nullptr;
    // EXPECT, because ASSERT needs a function that returns void.
    EXPECT_EQ(dd->CreateSurface(desc, &s), DD_OK);
    return s;
}

IDirectDrawPalette* PlatformTest::MakePalette(const std::vector<PALETTEENTRY>& entries) {
    // The call below passes no length, so the table has the full 256 entries: a shorter list is
    // filled up with default entries, a longer one is cut.
    std::vector<PALETTEENTRY> table(256);
    std::copy(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), 256), table.begin());
    IDirectDrawPalette* p = nullptr;
    EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT, table.data(), &p), DD_OK);
    return p;
}

namespace {
// Low byte first, as BMP stores numbers: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
}  // namespace

void WriteBmp(const std::string& name, int width, int height, int bits, const std::vector<PALETTEENTRY>& palette,
              const std::function<uint32_t(int x, int y)>& pixel) {
    const uint32_t colours = bits <= 8 ? uint32_t(palette.size()) : 0;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) /
    // 32 * 4 = 16 bytes, the last one padding.
    const uint32_t rowBytes = (uint32_t(width) * uint32_t(bits) + 31) / 32 * 4;
    // Where the pixels start, after both headers and the colour table: 54 + 256 * 4 = 1078 for a
    // full 8-bit palette.
    const uint32_t offset = 14 + 40 + colours * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + rowBytes * uint32_t(height));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, 0);
    Put32(out, rowBytes * uint32_t(height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
    for (const PALETTEENTRY& e : palette) {
        if (bits > 8) break;
        out.push_back(e.peBlue);
        out.push_back(e.peGreen);
        out.push_back(e.peRed);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixel(x, y);
            if (bits == 8) {
                row[size_t(x)] = uint8_t(v);
            } else if (bits == 4) {
                // The even pixel takes the high half of the byte: indices 5 and 10 give 0x5A. The
                // |= relies on the row starting as zeros.
                row[size_t(x / 2)] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
            } else {
                row[size_t(x) * 3] = uint8_t(v);
                row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(v >> 16);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

std::vector<PALETTEENTRY> GreyPalette() {
    std::vector<PALETTEENTRY> p(256);
    for (int i = 0; i < 256; ++i) p[size_t(i)] = PALETTEENTRY{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    return p;
}
