// The change finder: what differs between the picture shown and the next front buffer, as a
// table of frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/window/ChangedAreas.h"

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Full rows that make two fifths of the picture, where a change becomes the whole picture.
constexpr int kTwoFifthsRows = kHeight * 2 / 5;

// A frame that owns its bytes, with no padding between rows. Every byte starts as 7, and the tests
// fill with other values, so a filled rectangle always differs from the start.
struct Picture {
    explicit Picture(int bytesPerPixel) : bytes(bytesPerPixel), pixels(size_t(kWidth * kHeight * bytesPerPixel), 7) {}
    // The view points into pixels, so it is good only while this picture lives.
    PictureView View() const { return PictureView{pixels.data(), kWidth * bytes, kWidth, kHeight, bytes}; }
    // Right and Bottom are excluded. x counts bytes, so at 2 bytes per pixel columns 5 to 14 are
    // bytes 10 to 29 of the row. Nothing is clipped: the rectangle must lie inside the picture.
    void Fill(const TRect& r, uint8_t value) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left * bytes; x < r.Right * bytes; ++x) pixels[size_t(y * kWidth * bytes + x)] = value;
    }
    int bytes;
    std::vector<uint8_t> pixels;
};

// The shift goes into red only and wraps at 256: with 5, entry 255 gets red 4. Any shift but 0
// therefore changes every entry.
std::array<PALETTEENTRY, 256> Grey(uint8_t shift) {
    std::array<PALETTEENTRY, 256> p{};
    for (int i = 0; i < 256; ++i) p[size_t(i)] = PALETTEENTRY{uint8_t(i + shift), uint8_t(i), uint8_t(i), 0};
    return p;
}

// One row of the table: the edit made between two frames and the answer expected for the second.
// When whole is true the list of areas is expected to be empty.
struct ChangeCase {
    const char* name;
    int bytesPerPixel;
    std::function<void(Picture&)> change;
    uint8_t paletteShift;          // a new palette when not 0
    bool whole;
    std::vector<TRect> areas;      // in order of their top rows
};

const ChangeCase kChanges[] = {
    {"NothingChanged", 1, [](Picture&) {}, 0, false, {}},
    {"OnePixelInTheBottomRightCorner", 1, [](Picture& p) { p.Fill(Rect(639, 479, 640, 480), 1); }, 0, false,
     {Rect(639, 479, 640, 480)}},
    {"OnePixelInTheTopLeftCornerAt16Bits", 2, [](Picture& p) { p.Fill(Rect(0, 0, 1, 1), 1); }, 0, false,
     {Rect(0, 0, 1, 1)}},
    {"TwoFarApartSprites", 1,
     [](Picture& p) {
         p.Fill(Rect(21, 30, 33, 42), 1);
         p.Fill(Rect(600, 440, 612, 452), 2);
     },
     0, false, {Rect(21, 30, 33, 42), Rect(600, 440, 612, 452)}},
    {"TwoSpritesOnTheSameRowsFarApart", 2,
     [](Picture& p) {
         // The rows overlap (200 to 209 and 204 to 213) but 485 columns lie between, so two areas
         // are expected, each with its own rows.
         p.Fill(Rect(5, 200, 15, 210), 1);
         p.Fill(Rect(500, 204, 580, 214), 2);
     },
     0, false, {Rect(5, 200, 15, 210), Rect(500, 204, 580, 214)}},
    {"TwoSpritesSideBySideAreOne", 1,
     [](Picture& p) {
         // Only four columns lie between these, so one area is expected, the box around both:
         // columns 100 to 123, rows 100 to 111.
         p.Fill(Rect(100, 100, 110, 110), 1);
         p.Fill(Rect(114, 102, 124, 112), 2);
     },
     0, false, {Rect(100, 100, 124, 112)}},
    {"AOnePixelColumnTwoHundredRowsHighIsOneArea", 1, [](Picture& p) { p.Fill(Rect(300, 100, 301, 300), 1); }, 0, false,
     {Rect(300, 100, 301, 300)}},
    {"TheFullScreen", 1, [](Picture& p) { p.Fill(Rect(0, 0, kWidth, kHeight), 3); }, 0, true, {}},
    {"MostOfTheScreen", 2, [](Picture& p) { p.Fill(Rect(0, 0, kWidth, 300), 3); }, 0, true, {}},
    {"ExactlyTwoFifthsOfTheScreenIsNotAll", 1, [](Picture& p) { p.Fill(Rect(0, 0, kWidth, kTwoFifthsRows), 3); }, 0,
     false, {Rect(0, 0, kWidth, kTwoFifthsRows)}},
    {"ARowOverTwoFifthsIsAll", 1, [](Picture& p) { p.Fill(Rect(0, 0, kWidth, kTwoFifthsRows + 1), 3); }, 0, true, {}},
    {"ANewPaletteWithoutPixelChanges", 1, [](Picture&) {}, 5, true, {}},
    {"ANewPaletteMeansNothingAt16Bits", 2, [](Picture&) {}, 5, false, {}},
};

class ChangedAreasTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedAreasTest, FindsWhatChanged) {
    const ChangeCase& c = GetParam();
    Picture picture(c.bytesPerPixel);
    ShownPicture shown;
    // Two frames before the edit: the first has nothing to be compared with, the second shows that
    // an equal frame gives no change. What is found later then comes from the edit or the palette
    // alone.
    EXPECT_TRUE(shown.Take(picture.View(), Grey(0)).whole) << "the first picture is new all over";
    EXPECT_TRUE(shown.Take(picture.View(), Grey(0)).None());
    // Edits the same buffer in place, so the difference shows only if ShownPicture compares with a
    // copy of its own.
    c.change(picture);
    const PictureChanges changes = shown.Take(picture.View(), Grey(c.paletteShift));
    EXPECT_EQ(changes.whole, c.whole);
    // ASSERT, since the loop below indexes both lists by the same i.
    ASSERT_EQ(changes.areas.size(), c.areas.size());
    for (size_t i = 0; i < c.areas.size(); ++i) {
        EXPECT_EQ(changes.areas[i].Left, c.areas[i].Left) << "area " << i;
        EXPECT_EQ(changes.areas[i].Top, c.areas[i].Top) << "area " << i;
        EXPECT_EQ(changes.areas[i].Right, c.areas[i].Right) << "area " << i;
        EXPECT_EQ(changes.areas[i].Bottom, c.areas[i].Bottom) << "area " << i;
    }
    // The shown copy took the frame in: the same frame again changes nothing.
    EXPECT_TRUE(shown.Take(picture.View(), Grey(c.paletteShift)).None());
}

// The case names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Frames, ChangedAreasTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

bool Covered(const std::vector<TRect>& areas, int x, int y) {
    for (const TRect& a : areas)
        if (x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom) return true;
    return false;
}

// Many small changes all over: never more areas than the limit, none overlapping, and every
// changed pixel inside one of them.
TEST(ChangedAreasLimit, ScatteredChangesStayFewAndCoverEveryChange) {
    Picture before(1), now(1);
    // Thirty marks of 3 x 2 pixels, none touching another. The remainders keep them inside the
    // picture: i = 13 gives column 273 and row 481 % 470 = 11.
    for (int i = 0; i < 30; ++i) now.Fill(Rect(i * 21 % 630, i * 37 % 470, i * 21 % 630 + 3, i * 37 % 470 + 2), 9);
    const PictureChanges changes = FindChangedAreas(now.View(), before.View());
    // A whole-picture answer would leave the checks of the areas below without meaning.
    ASSERT_FALSE(changes.whole);
    EXPECT_LE(int(changes.areas.size()), kMaxChangedAreas);
    for (size_t i = 0; i < changes.areas.size(); ++i)
        for (size_t j = i + 1; j < changes.areas.size(); ++j) {
            const TRect &a = changes.areas[i], &b = changes.areas[j];
            // Areas that only share an edge pass: a Right of 24 beside a Left of 24 is no overlap.
            EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
                << "areas " << i << " and " << j << " overlap";
        }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool changed = now.pixels[size_t(y * kWidth + x)] != before.pixels[size_t(y * kWidth + x)];
            // Works one way only: an area may take in unchanged pixels, but no changed pixel may
            // lie outside. ASSERT stops at the first one missed.
            ASSERT_TRUE(!changed || Covered(changes.areas, x, y)) << "(" << x << ", " << y << ") changed unseen";
        }
}
}  // namespace
