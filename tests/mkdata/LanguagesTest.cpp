// The generator's languages: the language files it reads, and the pictures and the intro film it
// draws for every language beside the Russian ones.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FilmFrames.h"
#include "SheetLayout.h"
#include "Words.h"

namespace {

namespace fs = std::filesystem;
// Both paths come from macros that must be set when this test is compiled. Game is the generated
// output under test, Sources the folder that output is compared with.
const fs::path Game = BRICKFALL_GAME_DIR;
const fs::path Sources = fs::path(BRICKFALL_DATA_DIR) / "lang";

// A file that cannot be opened gives an empty vector and no error, so a missing output shows up as
// a mismatch with its non-empty source.
std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The codes of every language but Russian, from the sources.
std::vector<std::string> OtherLanguages() {
    std::vector<std::string> codes;
    // directory_iterator promises no order, so callers may not rely on one; they handle each code
    // by itself. A missing folder throws and so fails the calling test.
    for (const auto& entry : fs::directory_iterator(Sources))
        if (entry.path().extension() == ".txt" && entry.path().stem() != "ru") codes.push_back(entry.path().stem().string());
    return codes;
}

// ---- reading the files ----

TEST(LanguageSources, AFaultInAnyFileStopsTheBuildAndIsNamed) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> faults;   // each must be named; none when the files are good
    };
    // The Russian file sets the keys the others must have: here a and b, with nothing missing and
    // nothing extra.
    const std::string ru = "a = А\nb = Б\n";
    // The good case lists its keys in reverse order in de.txt and adds a README.md, so neither key
    // order nor a file of another type may count as a fault. The bad line expects two faults from
    // one read: "b B" has no '=', so b also ends up without a text. The reader therefore has to
    // gather its faults before it throws.
    const Case cases[] = {
        {"good", {{"ru.txt", ru}, {"en.txt", "a = A\nb = B\n"}, {"de.txt", "b = B\na = A\n"}, {"README.md", "x"}}, {}},
        {"a key missing", {{"ru.txt", ru}, {"en.txt", "a = A\n"}}, {"lang/en.txt: no text for 'b'"}},
        {"a key too many", {{"ru.txt", ru}, {"en.txt", "a = A\nb = B\nc = C\n"}}, {"lang/en.txt: 'c' is no key of lang/ru.txt"}},
        {"a bad line", {{"ru.txt", ru}, {"en.txt", "a = A\nb B\n"}}, {"lang/en.txt:2: no '='", "lang/en.txt: no text for 'b'"}},
        {"a name that is no code", {{"ru.txt", ru}, {"English.txt", ru}}, {"lang/English.txt: the file name is no language code"}},
        {"no Russian", {{"en.txt", "a = A\n"}}, {"lang/ru.txt: missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The process id keeps test runs going on at the same time apart. All cases share this one
        // folder, so it is emptied before each of them, or files of the last case would be read
        // again.
        const fs::path dir = fs::temp_directory_path() / ("mkdata-lang-test-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before ReadLanguages opens it.
        for (const auto& [name, text] : c.files) std::ofstream(dir / name, std::ios::binary) << text;
        // A good case must come through the try block, a faulty one must land in the catch. Each
        // branch checks the fault list, so the wrong outcome fails either way.
        try {
            std::vector<mk::Words> words = mk::ReadLanguages(dir);
            EXPECT_TRUE(c.faults.empty()) << "read without a fault";
            std::vector<std::string> codes;
            for (const mk::Words& w : words) codes.push_back(w.code());
            EXPECT_EQ(codes, (std::vector<std::string>{"ru", "de", "en"})) << "Russian first, then by code";
            EXPECT_EQ(words[1]["a"], "A");
            // EXPECT_THROW catches this exception itself, so it does not reach the catch below and
            // pass for a read fault.
            EXPECT_THROW(words[1]["zz"], std::runtime_error);
        } catch (const std::runtime_error& e) {
            ASSERT_FALSE(c.faults.empty()) << e.what();
            // Each fault is looked up as a part of the message, so the message may hold more text
            // and name the faults in any order.
            for (const std::string& f : c.faults) EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
        }
        fs::remove_all(dir);
    }
}

// ---- the pictures ----

TEST(GeneratedLanguages, EachLanguageHasItsTextsAndItsWordedPictures) {
    // With no other language the loops over the codes would run zero times and pass without
    // checking anything.
    ASSERT_FALSE(OtherLanguages().empty());
    EXPECT_EQ(Bytes(Game / "lang" / "ru.txt"), Bytes(Sources / "ru.txt"));
    for (const std::string& code : OtherLanguages()) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Bytes(Game / "lang" / (code + ".txt")), Bytes(Sources / (code + ".txt")));
        // A set makes the comparison independent of directory order, and comparing for equality
        // makes an extra file fail as well as a missing one.
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(Game / code)) files.insert(entry.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"Avi1.avi", "best.bmp", "kiros.bmp", "super.bmp"}))
            << "only the pictures that carry words";
    }
}

struct Area {
    const char* what;
    mk::Rect r;
};
// A zone with the edge its item's plate is drawn on: the plate's outline is antialiased.
mk::Rect Grown(const mk::Rect& r) { return {r.x - 2, r.y - 2, r.w + 4, r.h + 4}; }
// The right and bottom edges are outside: Rect{0, 0, 640, 44} covers columns 0 to 639 and rows 0
// to 43.
bool Inside(const mk::Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Same size, same palette, and other pixels only where the words are, with words in each place.
// A word too long for its place would spill out of its area; the menu's areas are the click zones.
TEST(GeneratedLanguages, PicturesDifferWhereTheWordsAreAndNowhereElse) {
    using mk::Rect;
    struct Case {
        const char* file;
        std::vector<Area> words;
    };
    const Case cases[] = {
        {"kiros.bmp", {{"item 1", Grown(mk::menu::kZones[0])}, {"item 2", Grown(mk::menu::kZones[1])},
                       {"item 3", Grown(mk::menu::kZones[2])}, {"subtitle", Rect{20, 135, 530, 45}}}},
        {"super.bmp", {{"pause", mk::sprite::kPause}}},
        {"best.bmp", {{"title", Rect{0, 0, 640, 44}}}},
    };
    for (const std::string& code : OtherLanguages())
        for (const Case& c : cases) {
            SCOPED_TRACE(code + "/" + c.file);
            // The test owns both surfaces and frees them at the end of the pass. A file that
            // cannot be loaded gives null, and the asserts stop the test before it is used.
            SDL_Surface* ru = SDL_LoadBMP((Game / c.file).string().c_str());
            SDL_Surface* other = SDL_LoadBMP((Game / code / c.file).string().c_str());
            ASSERT_NE(ru, nullptr);
            ASSERT_NE(other, nullptr);
            ASSERT_EQ(other->w, ru->w);
            ASSERT_EQ(other->h, ru->h);
            // The depth is checked before the palette is touched: the loop below reads 256
            // entries, and the pixel loop takes one byte per pixel.
            ASSERT_EQ(other->format->BitsPerPixel, 8);
            // The pixel loop compares palette indexes, not colours. Equal indexes mean equal
            // colours only if both palettes agree entry by entry.
            for (int i = 0; i < 256; ++i) {
                const SDL_Color a = ru->format->palette->colors[i], b = other->format->palette->colors[i];
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "palette entry " << i;
            }
            std::vector<int> changed(c.words.size(), 0);
            int astray = 0;
            for (int y = 0; y < ru->h; ++y)
                for (int x = 0; x < ru->w; ++x) {
                    // Rows are stepped by pitch, not by width, because SDL may pad a row; each
                    // surface uses its own pitch.
                    const uint8_t a = static_cast<uint8_t*>(ru->pixels)[y * ru->pitch + x];
                    const uint8_t b = static_cast<uint8_t*>(other->pixels)[y * other->pitch + x];
                    if (a == b) continue;
                    bool placed = false;
                    // There is no break, so a pixel lying in two overlapping areas counts for
                    // both.
                    for (size_t k = 0; k < c.words.size(); ++k)
                        if (Inside(c.words[k].r, x, y)) { ++changed[k]; placed = true; }
                    // Only the first three stray pixels of a picture are printed, but astray goes
                    // on counting, so the check below reports the full number.
                    if (!placed && ++astray <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed outside the words";
                }
            EXPECT_EQ(astray, 0);
            // Each area needs at least 101 changed pixels of its own, so one untranslated item
            // fails even when the others have changed.
            for (size_t k = 0; k < c.words.size(); ++k) EXPECT_GT(changed[k], 100) << c.words[k].what << " kept its Russian words";
            SDL_FreeSurface(ru);
            SDL_FreeSurface(other);
        }
}

// Once the subtitle has faded in, the films differ in its band and look the same elsewhere.
TEST(GeneratedLanguages, TheIntroFilmShowsTheLanguagesSubtitle) {
    constexpr int Frame = 100;   // 4 s: the title stands, the subtitle is fully shown
    for (const std::string& code : OtherLanguages()) {
        SCOPED_TRACE(code);
        const DecodedFilm ruFilm = DecodeFilmLuma(Game / "Avi1.avi");
        const DecodedFilm otherFilm = DecodeFilmLuma(Game / code / "Avi1.avi");
        // Frames count from 0, so index 100 needs a film of at least 101 frames.
        ASSERT_GT(ruFilm.luma.size(), size_t(Frame));
        ASSERT_GT(otherFilm.luma.size(), size_t(Frame));
        const std::vector<uint8_t>& ru = ruFilm.luma[Frame];
        const std::vector<uint8_t>& other = otherFilm.luma[Frame];
        ASSERT_EQ(ru.size(), other.size());
        ASSERT_EQ(ruFilm.width, otherFilm.width);
        const int w = ruFilm.width;
        double band = 0, rest = 0;
        long bandCount = 0, restCount = 0;
        for (size_t i = 0; i < ru.size(); ++i) {
            // The luma values lie row by row, so dividing the index by the width gives the row.
            // The absolute difference keeps lighter and darker pixels from cancelling out in the
            // sums.
            const int y = int(i) / w, d = std::abs(int(ru[i]) - int(other[i]));
            // Rows 262 to 297 are the band. Rows 240 to 261 and 298 to 319 go into neither sum, so
            // changes close to the words do not affect either mean.
            if (y >= 262 && y < 298) { band += d; ++bandCount; }
            else if (y < 240 || y >= 320) { rest += d; ++restCount; }
        }
        // Both limits are mean differences per pixel, so the sizes of the two regions do not
        // matter. The one for the rest is above zero and lets small differences pass. A frame too
        // short to reach the band would give 0/0, which is not a number and fails the comparison.
        EXPECT_GT(band / bandCount, 8.0) << "the subtitle band shows the same words";
        EXPECT_LT(rest / restCount, 1.0) << "the film differs away from the subtitle";
    }
}

}  // namespace
