// The data files the build wrote beside the game, read back by SDL, SDL_mixer and FFmpeg.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FilmFrames.h"

namespace {

namespace fs = std::filesystem;
// Loads the generated sprites, menu, pictures, sounds, music, film and levels from the build's
// folder and measures them against what the game needs. Images go through a small wrapper around
// an 8-bit SDL surface, where palette index 0 counts as transparent; level records and MIDI files
// are taken apart by hand here. Only the music tests share a set-up, a mixer opened on SDL's dummy
// audio driver. The last test runs the generator twice and compares its output byte for byte with
// the build's.
const fs::path kGame = BRICKFALL_GAME_DIR;

// A file that cannot be opened reads as an empty vector, so callers notice it by its size.
std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Owns its surface and frees it at the end of its scope, so it is handed on by reference. The
// pointer stays null when loading fails; check it before using the other members.
struct Sheet {
    SDL_Surface* s = nullptr;
    explicit Sheet(const std::string& name) { s = SDL_LoadBMP((kGame / name).string().c_str()); }
    ~Sheet() { if (s) SDL_FreeSurface(s); }
    // One byte is one pixel only in an 8-bit sheet. Rows are stepped by pitch, which may be larger
    // than the width because of padding.
    uint8_t At(int x, int y) const { return static_cast<uint8_t*>(s->pixels)[y * s->pitch + x]; }
    SDL_Color Color(int i) const { return s->format->palette->colors[i]; }
    // Counts the pixels that are not the colour key. The rectangle must lie inside the surface,
    // which is why tests check the sheet's size first.
    int Visible(int x, int y, int w, int h) const {
        int n = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) n += At(xx, yy) != 0;
        return n;
    }
};

// An opaque rectangle may hold no key pixel at all; the others are keyed and need only be filled
// in part.
struct R { const char* what; int x, y, w, h; bool opaque; };

// Every rectangle the game takes from "super.bmp".
std::vector<R> SpriteRects() {
    std::vector<R> r = {
        {"mosaic", 500, 510, 20, 20, true}, {"pause", 1, 510, 279, 115, false},
        {"paddle 0", 212, 7, 60, 23, false}, {"paddle 1", 2, 42, 80, 23, false}, {"paddle 2", 100, 76, 110, 23, false},
        {"paddle 3", 300, 76, 155, 23, false}, {"paddle 4", 300, 43, 195, 23, false},
        {"ball", 97, 53, 8, 8, false}, {"ball 15", 320, 5, 15, 15, false}, {"ball 20", 351, 3, 20, 20, false},
        {"ball 22", 385, 5, 22, 22, false}, {"ghost ball", 532, 236, 16, 16, false}, {"fire ball", 555, 235, 18, 18, false},
        {"barrier", 139, 365, 28, 15, false}, {"sticky mark", 4, 74, 31, 14, false}, {"gun", 253, 177, 21, 23, false},
        {"shot", 277, 192, 4, 25, false}, {"catch mark", 432, 237, 8, 9, false}, {"life", 560, 198, 40, 12, false},
        {"barrier-time bar", 439, 267, 13, 143, true}, {"ghost-time bar", 492, 290, 9, 143, true},
        {"music slider", 315, 9, 20, 5, false}, {"sound slider", 318, 9, 17, 5, false}, {"slider end", 24, 42, 37, 18, false},
        {"menu highlight", 1, 40, 89, 22, false},
        {"stage kind 7", 106, 364, 32, 16, false}, {"stage kind 9", 211, 364, 32, 16, false},
        {"stage kind 10", 172, 364, 32, 16, false}, {"stage kind 2", 2, 3, 32, 17, false},
        {"stage kind 12", 460, 185, 32, 16, false}, {"stage kind 13", 415, 185, 32, 16, false},
        {"stage kind 14", 504, 185, 32, 16, false}, {"revealed brick", 438, 11, 40, 22, false},
    };
    // Place and size of drops 1 to 19 in that order, as x, y, width and height.
    const int drops[19][4] = {{93, 50, 28, 15}, {42, 75, 25, 20}, {70, 75, 25, 20}, {254, 75, 42, 20}, {227, 45, 41, 19},
                              {253, 177, 20, 30}, {289, 190, 32, 25}, {139, 365, 28, 15}, {320, 5, 15, 15}, {351, 3, 20, 20},
                              {385, 5, 22, 22}, {423, 428, 30, 30}, {477, 232, 30, 30}, {555, 235, 20, 20}, {211, 71, 42, 22},
                              {522, 275, 25, 16}, {556, 270, 36, 21}, {588, 298, 25, 45}, {550, 294, 14, 34}};
    // R keeps a bare character pointer, so the names must outlive this call. All of them are
    // stored before the first c_str() is taken, because a growing vector may move its strings. A
    // further call clears the list and so invalidates the names in an earlier result.
    static std::vector<std::string> names;
    names.clear();
    for (int d = 0; d < 19; ++d) names.push_back("drop " + std::to_string(d + 1));
    for (int d = 0; d < 19; ++d) r.push_back({names[size_t(d)].c_str(), drops[d][0], drops[d][1], drops[d][2], drops[d][3], false});
    // The digits stand side by side, 25 pixels apart: digit 3 starts at x 75.
    for (int d = 0; d < 10; ++d) r.push_back({"score digit", 25 * d, 170, 25, 50, false});
    return r;
}

TEST(GeneratedSprites, EveryFixedRectangleHoldsItsPicture) {
    Sheet sheet("super.bmp");
    ASSERT_NE(sheet.s, nullptr) << SDL_GetError();
    ASSERT_EQ(sheet.s->format->BitsPerPixel, 8);
    EXPECT_GE(sheet.s->w, 640);
    EXPECT_GE(sheet.s->h, 760);
    for (const R& r : SpriteRects()) {
        int n = sheet.Visible(r.x, r.y, r.w, r.h);
        // Opaque means all pixels, keyed means at least a fifth: the 8 by 8 ball needs 64 / 5 = 12
        // visible pixels.
        if (r.opaque) EXPECT_EQ(n, r.w * r.h) << r.what << " is drawn opaque: every pixel must be a colour";
        else EXPECT_GE(n, r.w * r.h / 5) << r.what << " is nearly empty";
        // a keyed sprite has the colour key around it, or fills its box
        if (!r.opaque) EXPECT_GT(n, 0) << r.what;
    }
    // explosions: every cell that is shown holds a frame
    struct G { const char* what; int x, y, cols, rows, w, h, first, last; };
    // Frames are numbered along the rows of a grid. Frame 16 of the blast, with 9 columns, is
    // column 7 of row 1, so it starts at x 490, y 140. The blast is checked from frame 5 on.
    const G grids[] = {{"hit flash", 0, 383, 10, 3, 40, 40, 0, 28}, {"blast", 0, 110, 9, 2, 70, 30, 5, 16},
                       {"reveal burst", 16, 673, 13, 2, 47, 41, 0, 24}};
    for (const G& g : grids)
        for (int i = g.first; i <= g.last; ++i)
            EXPECT_GT(sheet.Visible(g.x + (i % g.cols) * g.w, g.y + (i / g.cols) * g.h, g.w, g.h), 0) << g.what << " frame " << i;
    // the corners of the normal ball are clear although the extra-ball drop lies around it
    EXPECT_EQ(sheet.At(97, 53), 0);
    // The ball's box starts at 97,53 and is 8 pixels wide and high, so this is its opposite
    // corner.
    EXPECT_EQ(sheet.At(104, 60), 0);
}

// A keyed sprite row by row: its first and last visible pixel, and key pixels between them.
struct RowSpan {
    // Columns count from the left of the rectangle; -1 marks a row without a visible pixel.
    int left = -1, right = -1, holes = 0;
};
// The first visible pixel fixes left and each later one moves right along, so after one pass both
// ends are known and the key pixels between them can be counted.
std::vector<RowSpan> Outline(const Sheet& s, const R& r) {
    std::vector<RowSpan> rows(size_t(r.h));
    for (int y = 0; y < r.h; ++y) {
        RowSpan& row = rows[size_t(y)];
        for (int x = 0; x < r.w; ++x)
            if (s.At(r.x + x, r.y + y) != 0) {
                if (row.left < 0) row.left = x;
                row.right = x;
            }
        // The test on left skips empty rows, where the loop would otherwise start at column -1.
        for (int x = row.left; row.left >= 0 && x <= row.right; ++x) row.holes += s.At(r.x + x, r.y + y) == 0;
    }
    return rows;
}

// A lying capsule fills its box across its middle and rounds off at both ends: the rows narrow
// from the middle outwards, evenly on both sides, with no gaps.
TEST(GeneratedSprites, TheBarrierDropIsACapsuleLikeTheOtherDrops) {
    Sheet sheet("super.bmp");
    ASSERT_NE(sheet.s, nullptr) << SDL_GetError();
    // These are the boxes of drops 8, 2, 4 and 16 in SpriteRects; a drop that moves on the sheet
    // has to be changed in both places.
    const R capsules[] = {{"barrier drop", 139, 365, 28, 15, false}, {"sticky drop", 42, 75, 25, 20, false},
                          {"longer paddle drop", 254, 75, 42, 20, false}, {"slow balls drop", 522, 275, 25, 16, false}};
    for (const R& r : capsules) {
        SCOPED_TRACE(r.what);
        std::vector<RowSpan> rows = Outline(sheet, r);
        auto inset = [&](int y) { return rows[size_t(y)].left; };
        const int mid = r.h / 2;
        // An empty middle row has inset -1, which would pass the upper limit below, so it is ruled
        // out first.
        ASSERT_GE(inset(mid), 0);
        EXPECT_LE(inset(mid), 1) << "the middle row reaches the left end";
        EXPECT_GE(rows[size_t(mid)].right, r.w - 2) << "the middle row reaches the right end";
        // The outermost row may be empty, in which case the next one is measured. A box 15 high
        // asks for an inset of at least 15 / 4 = 3 pixels.
        EXPECT_GE(inset(0) < 0 ? inset(1) : inset(0), r.h / 4) << "the top row is rounded off";
        EXPECT_GE(inset(r.h - 1) < 0 ? inset(r.h - 2) : inset(r.h - 1), r.h / 4) << "the bottom row is rounded off";
        EXPECT_GE(inset(1), 0) << "the capsule fills its box from the top";
        EXPECT_GE(inset(r.h - 2), 0) << "and to the bottom";
        for (int y = 0; y < r.h; ++y) {
            const RowSpan& row = rows[size_t(y)];
            if (row.left < 0) continue;
            EXPECT_EQ(row.holes, 0) << "row " << y;
            // Compares the left margin with the right one. In a box 28 wide, a row from 3 to 24
            // has 3 pixels free on both sides; a difference of one is allowed for rounding.
            EXPECT_LE(std::abs(row.left - (r.w - 1 - row.right)), 1) << "row " << y << " is lopsided";
            // Each row is held against its neighbour on the side of the middle, so the inset may
            // only stay or grow on the way out to the top and bottom.
            int towardsMiddle = y < mid ? y + 1 : y - 1;
            if (y != mid) EXPECT_GE(row.left, inset(towardsMiddle)) << "row " << y << " is wider than the one nearer the middle";
        }
    }
}

// Walks the brick records of the level files, 17 32-bit integers or 68 bytes each, and looks up
// the pictures they point to. A record names the size of a brick, a grid of columns and rows, the
// place of its pictures on the sheet and the kind.
TEST(GeneratedSprites, LevelBrickPicturesAreInsideTheSheetAndDrawn) {
    for (int n = 1; n <= 13; ++n) {
        std::vector<uint8_t> b = Bytes(kGame / ("level" + std::to_string(n)));
        Sheet sheet("super.bmp");
        for (size_t r = 0; r + 68 <= b.size(); r += 68) {
            int32_t f[17];
            // Copied rather than cast, because a byte buffer promises no alignment for integers at
            // an arbitrary offset.
            std::memcpy(f, b.data() + r, 68);
            int w = f[0], h = f[1], cols = f[7], rows = f[8], sx = f[9], sy = f[10], kind = f[11];
            // These must stop the test, not just report: the pixel counts below would otherwise
            // read beyond the surface.
            ASSERT_LE(sx + w * cols, sheet.s->w);
            ASSERT_LE(sy + h * rows, sheet.s->h);
            if (kind == 15) continue;   // hidden, not drawn
            for (int c = 0; c < cols * rows; ++c)
                EXPECT_GT(sheet.Visible(sx + (c % cols) * w, sy + (c / cols) * h, w, h), w * h / 2) << "level " << n << " record " << r / 68;
        }
    }
}

TEST(GeneratedMenu, FixedRectanglesHoldPictures) {
    Sheet menu("kiros.bmp");
    ASSERT_NE(menu.s, nullptr) << SDL_GetError();
    ASSERT_EQ(menu.s->format->BitsPerPixel, 8);
    EXPECT_GE(menu.s->w, 640);
    EXPECT_GE(menu.s->h, 1060);
    EXPECT_EQ(menu.Visible(0, 0, 640, 480), 640 * 480) << "the menu background is opaque";
    EXPECT_EQ(menu.Visible(500, 510, 20, 20), 400) << "the cover block is opaque";
    EXPECT_GT(menu.Visible(5, 514, 37, 50), 200) << "pointer";
    // the table's pointer crop is one row lower and three columns wider: the same arrow, whole
    EXPECT_EQ(menu.Visible(5, 514, 37, 50), menu.Visible(5, 515, 40, 50));
    // Twenty frames in rows of five: frame 7 is at x 240, y 700. The fourth row ends at 580 + 4 *
    // 120 = 1060, which is the height demanded above.
    for (int f = 0; f < 20; ++f)
        EXPECT_GT(menu.Visible((f % 5) * 120, 580 + (f / 5) * 120, 120, 120), 500) << "menu animation frame " << f;
}

// The weights add up to 1, so the result runs from 0 for black to 255 for white.
double Luminance(SDL_Color c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// The volume bars open over the menu background at x 550..589, y 100..410; closed, nothing
// there may set those columns apart from the columns on either side.
TEST(GeneratedMenu, NoDarkColumnWhereTheSlidersOpen) {
    Sheet menu("kiros.bmp");
    ASSERT_NE(menu.s, nullptr) << SDL_GetError();
    // Mean brightness of a column over rows 100 to 410, both included, hence 311 rows.
    auto column = [&](int x) {
        double sum = 0;
        for (int y = 100; y <= 410; ++y) sum += Luminance(menu.Color(menu.At(x, y)));
        return sum / 311;
    };
    // Takes 46 columns on each side. The range tested below is four columns wider at either end
    // than the bars, so these reference columns stay clear of their edges.
    std::vector<double> beside;
    for (int x = 500; x < 546; ++x) beside.push_back(column(x));
    for (int x = 594; x < 640; ++x) beside.push_back(column(x));
    std::sort(beside.begin(), beside.end());
    // The median of the 92 columns is hardly moved by a few bright or dark ones, as a mean would
    // be.
    const double median = beside[beside.size() / 2];
    // On a nearly black background the ratio below would say little.
    ASSERT_GT(median, 5.0) << "the background there is not black";
    // With a median of 50, for example, a column has to be brighter than 44.
    for (int x = 546; x < 594; ++x) EXPECT_GT(column(x), 0.88 * median) << "column " << x << " is darker than its neighbours";
}

// Returns an empty list when the sheet does not load, so callers compare the size with 256 before
// they index it.
std::vector<SDL_Color> PaletteOf(const std::string& name) {
    Sheet s(name);
    std::vector<SDL_Color> p;
    if (!s.s) return p;
    for (int i = 0; i < 256; ++i) p.push_back(s.Color(i));
    return p;
}

// Smallest squared distance in RGB; the palette must have 256 entries. The strict comparison keeps
// the lower index on a tie, so a colour equally near to the key at index 0 and to another entry
// counts as the key.
int Nearest(const std::vector<SDL_Color>& pal, SDL_Color c) {
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < 256; ++i) {
        long dr = c.r - pal[size_t(i)].r, dg = c.g - pal[size_t(i)].g, db = c.b - pal[size_t(i)].b;
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) { bestD = d; best = i; }
    }
    return best;
}

TEST(GeneratedPalettes, KeyBlackAndSharedWhereTheGameNeedsIt) {
    std::vector<std::string> all = {"super.bmp", "kiros.bmp", "best.bmp"};
    for (int n = 1; n <= 13; ++n) all.push_back("pictur" + std::to_string(n) + ".bmp");
    auto game = PaletteOf("super.bmp");
    ASSERT_EQ(game.size(), 256u);
    for (const std::string& name : all) {
        auto p = PaletteOf(name);
        ASSERT_EQ(p.size(), 256u) << name;
        EXPECT_TRUE(p[0].r == 0 && p[0].g == 0 && p[0].b == 0) << name << ": index 0 is the colour key, black";
        for (int i = 1; i < 256; ++i)
            EXPECT_FALSE(p[size_t(i)].r == 0 && p[size_t(i)].g == 0 && p[size_t(i)].b == 0) << name << " index " << i << " is black too";
        if (name.rfind("pictur", 0) == 0)
            for (int i = 0; i < 256; ++i)
                EXPECT_TRUE(std::memcmp(&p[size_t(i)], &game[size_t(i)], 3) == 0) << name << " differs from the sprite sheet at " << i;
    }
    auto best = PaletteOf("best.bmp");
    const SDL_Color text[] = {{0, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}, {155, 0, 0, 0}, {0, 128, 0, 0}};
    for (SDL_Color c : text) {
        // An entry of exactly this colour has distance 0 and wins, so comparing the nearest entry
        // is a search for an exact match.
        int i = Nearest(best, c);
        EXPECT_TRUE(best[size_t(i)].r == c.r && best[size_t(i)].g == c.g && best[size_t(i)].b == c.b)
            << "best.bmp lacks " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// The game loads a sheet under whatever palette is on screen, mapping each colour to the
// nearest entry: a visible pixel must never land on the colour key there.
TEST(GeneratedPalettes, BorrowedSpritesStayVisibleUnderOtherPalettes) {
    Sheet super("super.bmp"), menu("kiros.bmp");
    auto menuPal = PaletteOf("kiros.bmp"), bestPal = PaletteOf("best.bmp");
    // Holds references only: the sheets and palettes above must stay alive while the list is in
    // use.
    struct Use { const Sheet& sheet; const std::vector<SDL_Color>& under; R r; };
    const Use uses[] = {
        {super, menuPal, {"menu highlight", 1, 40, 89, 22, false}}, {super, menuPal, {"slider", 315, 9, 20, 5, false}},
        {super, menuPal, {"slider end", 24, 42, 37, 18, false}}, {super, menuPal, {"reveal block", 500, 510, 20, 20, true}},
        {menu, bestPal, {"table pointer", 5, 515, 40, 50, false}}, {menu, bestPal, {"cover block", 500, 510, 20, 20, true}},
        {super, bestPal, {"reveal block", 500, 510, 20, 20, true}},
    };
    for (const Use& u : uses)
        for (int y = u.r.y; y < u.r.y + u.r.h; ++y)
            for (int x = u.r.x; x < u.r.x + u.r.w; ++x) {
                uint8_t i = u.sheet.At(x, y);
                // Key pixels are not drawn and may map to anything.
                if (i == 0) continue;
                // Stops at the first bad pixel, so one unfortunate colour does not print a message
                // for each pixel that has it.
                ASSERT_NE(Nearest(u.under, u.sheet.Color(i)), 0) << u.r.what << " at " << x << "," << y;
            }
}

// Samples every second pixel both ways, 320 * 240 of them, and keeps the mean luminance between 8
// and 110 on a scale up to 255.
TEST(GeneratedPictures, LevelPicturesAreDarkEnoughForBricks) {
    for (int n = 1; n <= 13; ++n) {
        Sheet p("pictur" + std::to_string(n) + ".bmp");
        ASSERT_NE(p.s, nullptr) << n;
        ASSERT_EQ(p.s->w, 640);
        ASSERT_EQ(p.s->h, 480);
        double sum = 0;
        for (int y = 0; y < 480; y += 2)
            for (int x = 0; x < 640; x += 2) {
                SDL_Color c = p.Color(p.At(x, y));
                sum += 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            }
        double mean = sum / (320 * 240);
        EXPECT_LT(mean, 110) << "pictur" << n << " is too bright to play on";
        EXPECT_GT(mean, 8) << "pictur" << n << " is nearly black";
    }
}

// The HUD's column from x 591 to the right edge is a panel, not a seam: a lit edge at 591 stands
// out from the picture on its left and from the shade on its right, in every level picture.
TEST(GeneratedPictures, TheHudColumnIsAPanelWithALitEdge) {
    for (int n = 1; n <= 13; ++n) {
        SCOPED_TRACE("pictur" + std::to_string(n));
        Sheet p("pictur" + std::to_string(n) + ".bmp");
        ASSERT_NE(p.s, nullptr);
        // The mean runs over the whole height, so a few bright spots in the picture cannot pass
        // for the lit edge.
        auto column = [&](int x) {
            double sum = 0;
            for (int y = 0; y < 480; ++y) sum += Luminance(p.Color(p.At(x, y)));
            return sum / 480;
        };
        const double edge = column(591);
        EXPECT_GT(edge, column(590) + 20) << "the edge is lit against the picture";
        EXPECT_GT(edge, column(592) + 20) << "and against the panel";
        // Column 592 must be darker than both the picture on one side and the panel ten columns
        // further in, which is what makes it a shade and not just the panel's own tone.
        EXPECT_LT(column(592), column(589)) << "the edge casts a shade";
        EXPECT_LT(column(592), column(602)) << "which fades into the panel";
    }
}

TEST(GeneratedSounds, EveryEffectIsShortCleanAndBalanced) {
    // There is no number 19 in the set; the test below goes through the same list.
    std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};
    std::vector<double> loudness;
    std::set<std::vector<uint8_t>> distinct;
    for (int n : numbers) {
        std::string name = std::to_string(n) + ".wav";
        SDL_AudioSpec audio;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV((kGame / name).string().c_str(), &audio, &buf, &len), nullptr) << name << SDL_GetError();
        EXPECT_EQ(audio.format, AUDIO_S16LSB) << name;
        const int16_t* s = reinterpret_cast<const int16_t*>(buf);
        // The length is in bytes and a sample takes two. The count covers all channels together,
        // so the duration is also divided by their number.
        size_t count = len / 2;
        double seconds = double(count) / audio.freq / audio.channels;
        EXPECT_GT(seconds, 0.04) << name;
        EXPECT_LT(seconds, 1.5) << name;
        // A wave that starts or stops far from zero makes the speaker jump, which is heard as a
        // click.
        EXPECT_LT(std::abs(s[0]), 300) << name << " starts with a click";
        EXPECT_LT(std::abs(s[count - 1]), 300) << name << " ends with a click";
        int peak = 0;
        double sum = 0;
        size_t sounding = 0;
        for (size_t i = 0; i < count; ++i) {
            peak = std::max(peak, std::abs(int(s[i])));
            // Near-silent samples are left out of the sum and of the count, so a long quiet tail
            // does not make an effect seem softer than it sounds.
            if (std::abs(s[i]) > 3) { sum += double(s[i]) * s[i]; ++sounding; }
        }
        EXPECT_GT(peak, 5000) << name << " is too quiet";
        EXPECT_LT(peak, 32767) << name << " clips";
        // Root mean square of the sounding samples; the minimum of 1 prevents a division by zero
        // for a silent file.
        loudness.push_back(std::sqrt(sum / std::max<size_t>(1, sounding)));
        // The bytes are copied into the set here because the buffer is freed on the next line.
        distinct.insert(std::vector<uint8_t>(buf, buf + len));
        SDL_FreeWAV(buf);
    }
    EXPECT_EQ(distinct.size(), numbers.size()) << "every effect sounds different";
    auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
    // A ratio of 2.5 between the loudest and the softest effect is about 8 dB.
    EXPECT_LT(*hi / *lo, 2.5) << "loudness is not balanced";
}

// What the mix asks of an effect: an attack loud enough to carry over the music, and peaks low
// enough that the music under it still has room below full scale.
TEST(GeneratedSounds, EveryEffectStartsLoudAndLeavesHeadroom) {
    // Decibels relative to full scale, 32768. The floor of -13 dB is a root mean square of about
    // 7336, the ceiling of -2.4 dB a peak of about 24857.
    const double attackFloorDb = -13, peakCeilingDb = -2.4;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21}) {
        std::string name = std::to_string(n) + ".wav";
        SDL_AudioSpec audio;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV((kGame / name).string().c_str(), &audio, &buf, &len), nullptr) << name << SDL_GetError();
        ASSERT_EQ(audio.format, AUDIO_S16LSB) << name;
        ASSERT_EQ(audio.channels, 1) << name;
        const int16_t* s = reinterpret_cast<const int16_t*>(buf);
        // The attack is the first twentieth of a second, 1102 samples at 22050 Hz, or the whole
        // effect if that is shorter. Samples equal time here only because a single channel was
        // asserted.
        const size_t count = len / 2, attack = std::min(count, size_t(audio.freq / 20));
        double sum = 0;
        int peak = 0;
        for (size_t i = 0; i < count; ++i) {
            if (i < attack) sum += double(s[i]) * s[i];
            peak = std::max(peak, std::abs(int(s[i])));
        }
        SDL_FreeWAV(buf);
        EXPECT_GE(20 * std::log10(std::sqrt(sum / attack) / 32768), attackFloorDb) << name << " starts too softly";
        EXPECT_LE(20 * std::log10(peak / 32768.0), peakCeilingDb) << name << " leaves the music no room";
    }
}

// Reads a type-1 MIDI file on its own: tracks, channels that play, length in seconds.
struct MidiFacts {
    // The type stays -1 when the data is no MIDI file, which fails the check for type 1.
    int type = -1, tracks = 0;
    std::set<int> channels;
    double seconds = 0;
};
// Walks the track chunks event by event, adding up delta times. It collects the channels that
// sound a note and takes the longest track as the length of the piece.
MidiFacts ReadMidi(const std::vector<uint8_t>& b) {
    MidiFacts f;
    // MIDI stores numbers with the high byte first: the bytes 01 E0 make 480.
    auto u16 = [&](size_t i) { return (b[i] << 8) | b[i + 1]; };
    auto u32 = [&](size_t i) { return (uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (uint32_t(b[i + 2]) << 8) | b[i + 3]; };
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0) return f;
    f.type = u16(8);
    f.tracks = u16(10);
    int tpq = u16(12);
    // 120 quarter notes a minute, the tempo the MIDI standard assumes until a tempo event says
    // otherwise.
    double usPerQuarter = 500000;
    size_t pos = 14;
    uint32_t longest = 0;
    // Each chunk starts with a four-byte name and a four-byte length, so its events begin at pos +
    // 8.
    for (int t = 0; t < f.tracks && pos + 8 <= b.size(); ++t) {
        uint32_t len = u32(pos + 4);
        size_t i = pos + 8, end = i + len;
        uint32_t tick = 0;
        // Running status does not carry over from one track to the next, so it starts afresh here.
        uint8_t status = 0;
        while (i < end) {
            // A delta time has seven bits in each byte, with the high bit set on all but the last:
            // 81 48 gives 1 * 128 + 72 = 200 ticks.
            uint32_t delta = 0;
            while (b[i] & 0x80) delta = (delta << 7) | (b[i++] & 0x7F);
            delta = (delta << 7) | b[i++];
            tick += delta;
            // A meta event is FF, a type, a length and the data; the length is read as one byte.
            // It is skipped whole, apart from the tempo.
            if (b[i] == 0xFF) {
                uint8_t type = b[i + 1];
                uint8_t n = b[i + 2];
                // Tempo as three bytes of microseconds in a quarter note: 07 A1 20 is 500000.
                if (type == 0x51) usPerQuarter = (b[i + 3] << 16) | (b[i + 4] << 8) | b[i + 5];
                i += 3 + n;
                continue;
            }
            // A byte with the high bit clear is already data: the event reuses the last status,
            // and nothing is consumed here.
            if (b[i] & 0x80) status = b[i++];
            int kind = status & 0xF0;
            // A note-on with velocity 0 means note-off, so it does not show that the channel
            // plays.
            if (kind == 0x90 && b[i + 1] > 0) f.channels.insert(status & 0x0F);
            // Program change and channel pressure carry one data byte, the other channel messages
            // two. A wrong step here would throw off the reading of all that follows in the track.
            i += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        }
        longest = std::max(longest, tick);
        pos = end;
    }
    // Ticks to quarter notes to seconds, with the last tempo read applied to the whole piece:
    // 96000 ticks at 480 a quarter are 200 quarters, or 100 seconds at 500000 microseconds each.
    f.seconds = longest / double(tpq) * usPerQuarter / 1e6;
    return f;
}

class GeneratedMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come before SDL_Init, which picks the audio driver; the dummy driver lets the tests
        // run on a machine without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_AUDIO);
        Mix_Init(MIX_INIT_MID);
        Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024);
        Mix_SetSoundFonts(SOUNDFONT);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(GeneratedMusic, TwentyThreeDistinctPiecesOfOneToThreeMinutes) {
    std::set<std::vector<uint8_t>> distinct;
    // Number 0 stands for the piece with a name of its own, which with mid1 to mid22 makes 23.
    for (int n = 0; n <= 22; ++n) {
        std::string name = n == 0 ? "thanks.mid" : "mid" + std::to_string(n) + ".mid";
        std::vector<uint8_t> b = Bytes(kGame / name);
        MidiFacts f = ReadMidi(b);
        EXPECT_EQ(f.type, 1) << name;
        EXPECT_GE(f.tracks, 5) << name;
        // Channels count from 0 here, so 9 is the tenth, the percussion channel of General MIDI.
        EXPECT_TRUE(f.channels.count(9)) << name << " has no drums";
        // The drums are one of the four, which leaves at least three channels for the other parts.
        EXPECT_GE(f.channels.size(), 4u) << name << " lacks melody, harmony or bass";
        EXPECT_GE(f.seconds, 60) << name;
        EXPECT_LE(f.seconds, 180) << name;
        distinct.insert(b);
        Mix_Music* m = Mix_LoadMUS((kGame / name).string().c_str());
        ASSERT_NE(m, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(m), MUS_MID) << name;
        Mix_FreeMusic(m);
    }
    EXPECT_EQ(distinct.size(), 23u);
}

TEST(GeneratedVideo, IntroDecodesWithFfmpeg) {
    AVFormatContext* fmt = nullptr;
    ASSERT_EQ(avformat_open_input(&fmt, (kGame / "Avi1.avi").string().c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
    int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(stream, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    ASSERT_NE(codec, nullptr);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar);
    ASSERT_EQ(avcodec_open2(dec, codec, nullptr), 0);
    EXPECT_EQ(dec->width, 640);
    EXPECT_EQ(dec->height, 480);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    double lumaLate = 0;
    auto receive = [&] {
        while (avcodec_receive_frame(dec, frame) == 0) {
            ++frames;
            // Frames count from 1. If the film has fewer than 120, lumaLate stays 0 and the
            // brightness check below fails too.
            if (frames == 120) {
                long s = 0;
                for (int y = 0; y < 480; y += 4)
                    for (int x = 0; x < 640; x += 4) s += frame->data[0][y * frame->linesize[0] + x];
                // Every fourth pixel both ways gives 160 * 120 samples.
                lumaLate = s / (160.0 * 120.0);
            }
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream) {
            avcodec_send_packet(dec, pkt);
            receive();
        }
        av_packet_unref(pkt);
    }
    // Drains the decoder, so that the frames it still holds are counted as well.
    avcodec_send_packet(dec, nullptr);
    receive();
    EXPECT_GE(frames, 150);
    EXPECT_GT(lumaLate, 20) << "frame 120 shows the title, not black";
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
}


// The film stops on its last frame and stays there while the player chooses: its last second
// is the finished title card (the lit title, the subtitle, the wall of bricks), never a fade.
TEST(GeneratedVideo, TheIntroEndsOnTheLitTitleCard) {
    DecodedFilm film = DecodeFilmLuma(kGame / "Avi1.avi");
    // Also stops here when the file could not be opened, since the film then keeps its zero rate.
    ASSERT_GT(film.fps, 0);
    const size_t lastSecond = size_t(std::lround(film.fps));
    // Guards the unsigned subtraction below, which would wrap around if the film were shorter than
    // its last second.
    ASSERT_GT(film.luma.size(), 2 * lastSecond);
    auto brightness = [](const std::vector<uint8_t>& y, int top, int bottom) {   // 0..1 of video black..white
        double sum = 0;
        for (int row = top; row < bottom; ++row)
            for (int x = 0; x < 640; ++x) sum += y[size_t(row) * 640 + x];
        // Video luma runs from 16 for black to 235 for white, a span of 219: a mean of 42.28 gives
        // (42.28 - 16) / 219 = 0.12.
        return (sum / ((bottom - top) * 640.0) - 16) / 219;
    };
    auto litPixels = [](const std::vector<uint8_t>& y, int top, int bottom) {
        int n = 0;
        for (int row = top; row < bottom; ++row)
            for (int x = 0; x < 640; ++x) n += y[size_t(row) * 640 + x] > 150;
        return n;
    };
    const std::vector<uint8_t>& last = film.luma.back();
    for (size_t i = film.luma.size() - lastSecond; i < film.luma.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const std::vector<uint8_t>& y = film.luma[i];
        EXPECT_GT(brightness(y, 0, 480), 0.12) << "the whole picture";
        EXPECT_GT(litPixels(y, 140, 240), 8000) << "the title's letters";
        EXPECT_GT(litPixels(y, 262, 300), 800) << "the subtitle";
        EXPECT_GT(litPixels(y, 320, 370), 1500) << "the bricks under it";
        // it holds still: the picture moves no more than a few drifting stars
        long moved = 0;
        // A pixel has moved when it differs by more than 40 from the final frame. The limit of
        // 3000 is about one percent of the 307200 pixels.
        for (size_t p = 0; p < y.size(); ++p) moved += std::abs(int(y[p]) - int(last[p])) > 40;
        EXPECT_LT(moved, 3000);
    }
}

// Each level's bricks and the bricks to destroy to win it, counted in the grids of data/levels:
// every brick character, and all of them but steel '#', gold '%' and the hidden '?'.
struct LevelCounts {
    int bricks, toDestroy;
};
// The fourth entry, for example, has 76 bricks of which 63 must go, so 13 are steel, gold or
// hidden.
constexpr LevelCounts kLevelCounts[13] = {{78, 78}, {64, 64},  {64, 64}, {76, 63},  {86, 83},  {76, 72},  {74, 71},
                                          {106, 98}, {102, 92}, {91, 73}, {125, 120}, {67, 64}, {127, 104}};

// Reads the list as 16-byte entries of four integers: number of bricks, bricks to destroy, picture
// and piece of music. Each entry is then compared with the level file it describes, with the table
// above and with the files it names.
TEST(GeneratedLevels, ListAndFilesAgree) {
    std::vector<uint8_t> list = Bytes(kGame / "levels");
    ASSERT_GE(list.size(), 13u * 16);
    std::set<int> kinds, pictures, pieces;
    int previousWork = 0;
    for (int n = 1; n <= 13; ++n) {
        int32_t e[4];
        std::memcpy(e, list.data() + (n - 1) * 16, 16);
        std::vector<uint8_t> file = Bytes(kGame / ("level" + std::to_string(n)));
        EXPECT_LE(e[0], 200);
        // The file must hold exactly the listed number of 68-byte records; the loop below relies
        // on that to stay inside the buffer.
        ASSERT_EQ(file.size(), size_t(e[0]) * 68) << "level" << n;
        // Total hits a level takes: kinds 3, 6 and 15 count two, kinds 8 and 11 four, kind 0 none
        // and the others one.
        int work = 0;
        for (int r = 0; r < e[0]; ++r) {
            int32_t f[17];
            std::memcpy(f, file.data() + r * 68, 68);
            kinds.insert(f[11]);
            // hits needed: the multi-stage kinds take several
            work += f[11] == 3 || f[11] == 6 || f[11] == 15 ? 2 : (f[11] == 8 || f[11] == 11) ? 4 : f[11] == 0 ? 0 : 1;
        }
        EXPECT_EQ(e[0], kLevelCounts[n - 1].bricks) << "level" << n;
        EXPECT_EQ(e[1], kLevelCounts[n - 1].toDestroy) << "level" << n;
        EXPECT_TRUE(fs::exists(kGame / ("pictur" + std::to_string(e[2]) + ".bmp"))) << "level" << n;
        EXPECT_TRUE(fs::exists(kGame / ("mid" + std::to_string(e[3]) + ".mid"))) << "level" << n;
        pictures.insert(e[2]);
        pieces.insert(e[3]);
        // From level 4 on, a level needs at least three fifths of the hits of the one before:
        // after 100, no fewer than 60.
        if (n > 3) EXPECT_GE(work, previousWork * 3 / 5) << "level" << n << " is much easier than the one before";
        previousWork = work;
    }
    // The kinds are gathered over all levels, so a single brick of a kind anywhere is enough.
    for (int k = 0; k <= 16; ++k) EXPECT_TRUE(kinds.count(k)) << "no brick of kind " << k;
    // Thirteen different values from thirteen levels: no two share a picture, nor, by the next
    // line, a piece.
    EXPECT_EQ(pictures.size(), 13u);
    EXPECT_EQ(pieces.size(), 13u);
}

// Two runs of the generator write the same bytes, and the same as the build did.
TEST(Generator, IsDeterministic) {
    // Folders of this run alone: another build's tests may run the generator at the same time.
    const std::string unique = std::to_string(getpid());
    fs::path a = fs::temp_directory_path() / ("mkdata-run-a-" + unique), b = fs::temp_directory_path() / ("mkdata-run-b-" + unique);
    for (const fs::path& d : {a, b}) {
        // Leftovers in the folder would otherwise be compared and counted as if this run had
        // written them.
        fs::remove_all(d);
        // Holds OpenMP to one thread in the child process only; the result still has to match the
        // build's files.
        std::string cmd = std::string("OMP_NUM_THREADS=1 '") + MKDATA_EXE + "' --data '" + BRICKFALL_DATA_DIR + "' --out '" + d.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        fs::path name = fs::relative(entry.path(), a);
        // A missing file reads as empty, so one that the second run did not write shows up as a
        // difference when the first has content.
        EXPECT_TRUE(Bytes(entry.path()) == Bytes(b / name)) << name << " differs between two runs";
        EXPECT_TRUE(Bytes(entry.path()) == Bytes(kGame / name)) << name << " differs from the build's";
    }
    // 74 game files, the game's levels as a set file, four icons, two language files, four English
    // pictures
    EXPECT_EQ(files, 85);
    fs::remove_all(a);
    fs::remove_all(b);
}

}  // namespace
