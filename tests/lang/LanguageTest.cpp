// Languages: the language files and their reader, the switch between languages, and what the
// game shows in each: the texts it draws and the pictures found in the language's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "lang/Language.h"
#include "lang/LanguageFile.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
// The path leads into the source tree, so the tests that use it read the language files as they
// lie there. The names written as plain "lang/..." and "en/..." further down are relative to the
// working folder instead.
const fs::path LanguageSources = fs::path(BRICKFALL_SOURCE_DIR) / "data" / "lang";

// Binary mode keeps carriage returns and a byte-order mark as they are in the file. A file that
// cannot be opened gives an empty string and no error, so callers must notice an empty result
// themselves.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An output stream does not create folders, so the parents are made first. The path needs a folder
// part: a bare file name has an empty parent path, which is why one caller below writes
// "./kiros.bmp". An existing file is replaced whole.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// ---- the files of data/lang ----

TEST(LanguageFiles, EveryFileReadsCleanlyWithExactlyTheRussianKeys) {
    const LanguageFile russian = ParseLanguageFile(ReadAll(LanguageSources / "ru.txt"), "ru.txt");
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(russian.faults.empty()) << russian.faults.front();
    ASSERT_FALSE(russian.texts.empty());
    std::vector<std::string> others;
    // The folder's order is unspecified and Russian itself is among the files; it is merely
    // compared with itself.
    for (const auto& entry : fs::directory_iterator(LanguageSources)) {
        if (entry.path().extension() != ".txt") continue;
        const std::string code = entry.path().stem().string();
        SCOPED_TRACE(code);
        EXPECT_TRUE(IsLanguageCode(code));
        const LanguageFile file = ParseLanguageFile(ReadAll(entry.path()), code);
        for (const std::string& fault : file.faults) ADD_FAILURE() << fault;
        // Each call looks in one direction only. Together the two make the key sets equal: a key
        // missing from the translation shows in the first, a mistyped or leftover one in the
        // second.
        for (const std::string& key : MissingKeys(russian, file)) ADD_FAILURE() << "lacks " << key;
        for (const std::string& key : MissingKeys(file, russian)) ADD_FAILURE() << "has a key Russian lacks: " << key;
        if (code != BaseLanguage) others.push_back(code);
    }
    // Without this the loop would pass just as well on a folder that holds nothing but the Russian
    // file.
    EXPECT_NE(std::find(others.begin(), others.end(), "en"), others.end()) << "no English file";
}

// Russian keeps the game's own texts; the table's credit lines are the agreed ones.
TEST(LanguageFiles, TheFixedTextsAreTheAgreedOnes) {
    struct Case {
        const char* code;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"ru", "intro.menu.colours", "&Цвета"},
        {"ru", "intro.menu.colours.high", "65536 цветов"},
        {"ru", "intro.button", "Вперёд"},
        {"ru", "intro.message.colours", "На вашем экране должно быть 256 цветов."},
        {"ru", "menu.version", "Версия 27.02.1998."},
        {"ru", "table.credit1", "Спасибо, что играли!"},
        {"ru", "table.credit2", "Ещё одна игра — и рекорд ваш!"},
        {"ru", "language.name", "Русский"},
        {"ru", "intro.menu.language", "Язык / Language"},
        {"en", "table.credit1", "Thanks for playing!"},
        {"en", "table.credit2", "One more game, and the record is yours!"},
        {"en", "language.name", "English"},
        {"en", "intro.menu.language", "Язык / Language"},
    };
    for (const Case& c : cases) {
        const LanguageFile file = ParseLanguageFile(ReadAll(LanguageSources / (std::string(c.code) + ".txt")), c.code);
        auto found = file.texts.find(c.key);
        // This must be an ASSERT, because the next line dereferences the iterator. A missing key
        // therefore ends the whole test, and the later rows go unchecked.
        ASSERT_NE(found, file.texts.end()) << c.code << ": " << c.key;
        EXPECT_EQ(found->second, c.text) << c.code << ": " << c.key;
    }
}

// ---- the reader ----

using Texts = std::vector<std::pair<std::string, std::string>>;

TEST(LanguageFileReader, KeepsGoodLinesAndNamesEveryBadOne) {
    struct Case {
        const char* what;
        std::string contents;
        Texts texts;
        std::vector<std::string> faults;   // the start of each fault, in order
    };
    // In the broken UTF-8 case, D0 opens a two-byte character that never ends, C0 AF is an
    // overlong form of "/", and ED A0 80 is a surrogate half; UTF-8 allows none of them. Of the
    // control characters tried, 01 and 7F are refused while a tab inside the text stays. The long
    // line holds 1048576 characters after its "k = ", and the line after it is still read.
    const Case cases[] = {
        {"plain, comments, blank lines, spaces around", "# a comment\n\n  a.b = Текст  \n\tc=d\n   # indented comment\n",
         {{"a.b", "Текст"}, {"c", "d"}}, {}},
        {"an '=' and a '#' inside the text", "k = 1 = 2 # not a comment\n", {{"k", "1 = 2 # not a comment"}}, {}},
        {"Windows line ends and a byte-order mark", "\xEF\xBB\xBFk = v\r\nl = w\r\n", {{"k", "v"}, {"l", "w"}}, {}},
        {"no newline at the end", "k = v", {{"k", "v"}}, {}},
        {"no '='", "k = v\njust words\n", {{"k", "v"}}, {"f:2: no '='"}},
        {"bad keys", "Key = v\nk y = v\n = v\nok = v\n", {{"ok", "v"}}, {"f:1: bad key", "f:2: bad key", "f:3: bad key"}},
        {"empty text", "k =\nl = v\n", {{"l", "v"}}, {"f:1: the text of 'k' is empty"}},
        {"a key twice: the first stays", "k = one\nk = two\n", {{"k", "one"}}, {"f:2: 'k' given twice"}},
        {"broken UTF-8", "a = \xD0\nb = \xC0\xAF\nc = \xED\xA0\x80\nd = ok\n", {{"d", "ok"}},
         {"f:1: the text of 'a'", "f:2: the text of 'b'", "f:3: the text of 'c'"}},
        {"control characters", std::string("a = x\x01y\nb = x\x7fy\nc = x\ty\n"), {{"c", "x\ty"}},
         {"f:1: the text of 'a'", "f:2: the text of 'b'"}},
        {"a line of a megabyte", "k = " + std::string(1 << 20, 'x') + "\nl = v\n", {{"l", "v"}}, {"f:1: line too long"}},
        {"four-byte characters", "k = 🧱\n", {{"k", "🧱"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LanguageFile file = ParseLanguageFile(c.contents, "f");
        // The comparison that follows depends on order, so a new case must list its texts in the
        // order in which file.texts is iterated.
        const Texts got(file.texts.begin(), file.texts.end());
        EXPECT_EQ(got, c.texts);
        // The count has to match before the loop indexes both lists. Only the start of each fault
        // is compared, which leaves the rest of its wording free to change.
        ASSERT_EQ(file.faults.size(), c.faults.size());
        for (size_t i = 0; i < c.faults.size(); ++i)
            EXPECT_EQ(file.faults[i].substr(0, c.faults[i].size()), c.faults[i]) << file.faults[i];
    }
}

// The code becomes part of paths such as "lang/de.txt" and "de/kiros.bmp", so separators and dots
// must be refused. The accepted samples are two or three small letters, optionally followed by an
// underscore and more small letters or digits, as in "es_419".
TEST(LanguageFileReader, LanguageCodesAreWhatAFileNameMayCarry) {
    for (const char* good : {"ru", "en", "deu", "pt_br", "zh_hans", "es_419"}) EXPECT_TRUE(IsLanguageCode(good)) << good;
    for (const char* bad : {"", "r", "english", "EN", "en-", "en_", "en_GB", "../en", "en/x", "e1", "ru.txt"})
        EXPECT_FALSE(IsLanguageCode(bad)) << bad;
}

// ---- the switch ----

class LanguageSwitchTest : public GameFixture {};

TEST_F(LanguageSwitchTest, ALanguageWithoutAFileLeavesRussian) {
    fs::create_directories("en");
    WriteText("en/kiros.bmp", "en");
    WriteText("lang/ru.txt", ReadAll(LanguageSources / "ru.txt"));
    ASSERT_TRUE(UseLanguage("ru"));
    // "../lang/ru" is the telling case: put between "lang/" and ".txt" it leads back to
    // lang/ru.txt, which exists here, so a check for the file alone would accept it.
    for (const char* code : {"de", "../lang/ru", "EN", ""}) {
        SCOPED_TRACE(code);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(UseLanguage(code));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("no language file"), std::string::npos) << said;
        // One newline means one line of complaint for each refused switch.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(CurrentLanguage(), "ru");
        // The second argument differs from the expected text on purpose: a match shows that the
        // Russian file is still loaded, and not that the caller's fallback came back.
        EXPECT_EQ(PlayerText("menu.version", "default"), "Версия 27.02.1998.");
        EXPECT_EQ(ResolveFileName("kiros.bmp"), "kiros.bmp") << "no language folder";
    }
}

// A file with faults still switches: its good lines count, a bad or missing text is Russian.
TEST_F(LanguageSwitchTest, ABadLineIsNamedAndItsTextIsRussian) {
    // The second line lacks its "=", so it is the one named in the fault, while the first and
    // third still count.
    WriteText("lang/de.txt", "language.name = Deutsch\nmenu.version Version 1\ntable.credit1 = Danke!\n");
    fs::create_directories("de");
    WriteText("de/kiros.bmp", "de");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(UseLanguage("de"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("lang/de.txt:2: no '='"), std::string::npos) << said;
    EXPECT_EQ(CurrentLanguage(), "de");
    EXPECT_EQ(PlayerText("table.credit1", "Спасибо, что играли!"), "Danke!");
    // This test writes no Russian file. The text comes from the second argument, which PlayerText
    // returns when the current language has no text for the key.
    EXPECT_EQ(PlayerText("menu.version", "Версия 27.02.1998."), "Версия 27.02.1998.");
    EXPECT_EQ(ResolveFileName("kiros.bmp"), "de/kiros.bmp");
    ASSERT_TRUE(UseLanguage("ru"));
    EXPECT_EQ(PlayerText("table.credit1", "Спасибо, что играли!"), "Спасибо, что играли!");
    EXPECT_EQ(ResolveFileName("kiros.bmp"), "kiros.bmp");
}

// A language's own picture or film that is missing is named once, and the Russian one stands in.
TEST_F(LanguageSwitchTest, AMissingOwnFileIsNamedOnceAndTheRussianOneUsed) {
    WriteText("lang/fr.txt", "language.name = Français\n");
    // Three pictures and films are supplied and kiros.bmp is left out, so exactly one file is
    // there to be complained about.
    for (const char* file : {"super.bmp", "best.bmp", "Avi1.avi"}) WriteText(std::string("fr/") + file, "fr");
    WriteText("./kiros.bmp", "ru");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(UseLanguage("fr"));
    EXPECT_TRUE(UseLanguage("ru"));
    // French is chosen a second time, with Russian in between, to show that the complaint is not
    // repeated: the exact comparison below allows one line for all three switches.
    EXPECT_TRUE(UseLanguage("fr"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "brickfall: fr/kiros.bmp is missing; the Russian file is used instead\n");
    EXPECT_EQ(ResolveFileName("kiros.bmp"), "kiros.bmp");
    EXPECT_EQ(ResolveFileName("super.bmp"), "fr/super.bmp");
    // The chosen language lives outside the test object, so the test ends on Russian and does not
    // leave French selected.
    ASSERT_TRUE(UseLanguage("ru"));
}

TEST_F(LanguageSwitchTest, TheInstalledLanguagesComeRussianFirstByTheirOwnNames) {
    EXPECT_EQ(InstalledLanguages().size(), 1u) << "Russian needs no file";
    WriteText("lang/ru.txt", "language.name = Русский\n");
    WriteText("lang/en.txt", "language.name = English\n");
    WriteText("lang/de.txt", "language.name = Deutsch\n");
    // A file without a usable name line is still listed, with its code standing in for the name.
    // The next two are left out: "Bad-Name" is no language code, and notes.md has the wrong
    // extension.
    WriteText("lang/aa.txt", "no name here\n");
    WriteText("lang/Bad-Name.txt", "language.name = X\n");
    WriteText("lang/notes.md", "language.name = Y\n");
    Texts got;
    for (const LanguageEntry& l : InstalledLanguages()) got.push_back({l.code, l.name});
    // Russian comes first and the others follow by code, aa, de, en, although they were written as
    // en, de, aa.
    const Texts want = {
        {"ru", "Русский"}, {"aa", "aa"}, {"de", "Deutsch"}, {"en", "English"}};
    EXPECT_EQ(got, want);
}

// ---- what the game shows ----

// The game's surfaces after its first menu frame and the table, in one language.
struct Shown {
    // These are copies, one value per pixel, row after row, so they can still be compared after
    // the form and its surfaces are gone.
    std::vector<uint32_t> menu, sprites, score, stats;
};

class LanguageScreensTest : public GameFixture {
protected:
    // Plays one complete start and returns what was drawn. The language has to be chosen before
    // ShowGame, so that the form starts up in it. The check on UseLanguage is an EXPECT because
    // gtest's ASSERT macros work only in functions that return void.
    Shown Run(const std::string& code) {
        ResetGameState();
        UseGeneratedData();
        EXPECT_TRUE(UseLanguage(code));
        ShowGame();
        Frames(2);
        EXPECT_EQ(ScreenMode, 0);
        Form1->FormPaint();   // the version line, as a paint message draws it
        Shown s;
        s.menu = Pixels(Form1->MenuSurface);   // before the table reloads it without the line
        Form1->HighScores();
        s.sprites = Pixels(Form1->SpriteSurface);
        s.score = Pixels(Form1->ScoreSurface);
        s.stats = Pixels(Form1->StatsSurface);
        // A test calls Run several times, so the form is destroyed and the global pointer cleared
        // before the next start.
        delete Form1;
        Form1 = nullptr;
        return s;
    }
    static std::vector<uint32_t> Pixels(IDirectDrawSurface* s) {
        std::vector<uint32_t> p;
        for (int y = 0; y < s->Height(); ++y)
            for (int x = 0; x < s->Width(); ++x) p.push_back(s->PixelAt(x, y));
        return p;
    }
    // Pixels that differ between the two inside (l, t)-(r, b) of a surface `width` wide.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, const TRect& r) {
        // Right and Bottom are excluded, so Rect(0, 0, 640, 44) covers 28160 pixels and can meet
        // an area starting at row 44 without overlap. Nothing checks the bounds: the rectangle
        // must lie inside both copies, and `width` must be their real row length.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += a[size_t(y) * width + x] != b[size_t(y) * width + x];
        return n;
    }
};

constexpr int SheetWidth = 640;   // every sheet and the text layer

// Where the words are, English differs from Russian; elsewhere not a pixel.
TEST_F(LanguageScreensTest, EnglishWordsReplaceTheRussianOnesAndNothingElse) {
    // The two runs happen in this order, one finished before the other begins, which they need
    // because both use the global Form1.
    const Shown ru = Run("ru"), en = Run("en");
    struct Case {
        const char* what;
        // A pointer to member lets a row name its surface once; the loop applies it to the Russian
        // and the English result alike.
        const std::vector<uint32_t> Shown::*surface;
        TRect area;
        bool words;
    };
    const Case cases[] = {
        {"menu item 1", &Shown::menu, Rect(232, 251, 345, 297), true},
        {"menu item 2", &Shown::menu, Rect(118, 301, 494, 347), true},
        {"menu item 3", &Shown::menu, Rect(219, 354, 362, 407), true},
        {"menu subtitle", &Shown::menu, Rect(100, 140, 470, 175), true},
        {"version line", &Shown::menu, Rect(205, 450, 340, 466), true},
        {"menu title", &Shown::menu, Rect(0, 0, 640, 130), false},
        {"menu sheet's keyed parts", &Shown::menu, Rect(0, 480, 640, 1060), false},
        {"pause picture", &Shown::sprites, Rect(1, 510, 280, 625), true},
        {"sprites", &Shown::sprites, Rect(0, 0, 640, 500), false},
        {"table title", &Shown::score, Rect(0, 0, 640, 44), true},
        {"table background", &Shown::score, Rect(0, 44, 640, 480), false},
        {"credit lines", &Shown::stats, Rect(290, 430, 640, 470), true},
        {"table rows and ok", &Shown::stats, Rect(0, 0, 640, 430), false},
    };
    for (const Case& c : cases) {
        const int n = Differing(ru.*c.surface, en.*c.surface, SheetWidth, c.area);
        // More than 100 pixels must differ, so a few stray ones do not pass for translated words.
        // The version line's area, for example, has 135 x 16 = 2160 pixels. Where no words are
        // expected, a single changed pixel fails.
        if (c.words) EXPECT_GT(n, 100) << c.what << ": the same in both languages";
        else EXPECT_EQ(n, 0) << c.what << ": changed with the language";
    }
}

// An English picture that cannot be read gives one line naming it, and the Russian picture is
// shown in its place, for that picture alone; no box interrupts the game.
TEST_F(LanguageScreensTest, AnEnglishPictureThatCannotBeReadFallsBackToTheRussianOne) {
    // Both references are taken before any picture is damaged.
    const Shown ru = Run("ru");
    const Shown en = Run("en");
    struct Picture {
        const char* file;
        const std::vector<uint32_t> Shown::*surface;
        TRect words;
    };
    const Picture pictures[] = {
        {"kiros.bmp", &Shown::menu, Rect(232, 251, 345, 297)},
        {"super.bmp", &Shown::sprites, Rect(1, 510, 280, 625)},
        {"best.bmp", &Shown::score, Rect(0, 0, 640, 44)},
    };
    std::string noise;
    // The bytes look random but are the same in every run. They begin with 13 and 151, not with
    // the letters "BM" that open a BMP file.
    for (int i = 0; i < 5000; ++i) noise += char((i * 7919 + 13) % 251);
    const std::pair<const char*, std::string> damages[] = {{"random bytes", noise}, {"empty", ""}};
    for (const Picture& damaged : pictures)
        for (const auto& [damage, bytes] : damages) {
            SCOPED_TRACE(std::string(damaged.file) + ", " + damage);
            std::filesystem::create_directories("en");
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before Run starts the game.
            std::ofstream("en/" + std::string(damaged.file), std::ios::binary) << bytes;
            ::testing::internal::CaptureStderr();
            const Shown got = Run("en");
            const std::string err = ::testing::internal::GetCapturedStderr();
            // Removing the file again keeps each round to one damaged picture; otherwise the next
            // round would report two.
            std::filesystem::remove("en/" + std::string(damaged.file));
            // The whole of standard error is compared, so a second complaint or any other output
            // during the run fails too.
            EXPECT_EQ(err, "brickfall: cannot use en/" + std::string(damaged.file) +
                               " (not a BMP picture the game can read); the Russian file is used instead\n");
            EXPECT_TRUE(Messages().empty());
            for (const Picture& p : pictures) {
                // `damaged` refers to an element of the same array, so comparing addresses finds
                // its row. With super.bmp damaged, the sprites must match the Russian run, while
                // the menu and the score table must still match the English one.
                const bool russian = &p == &damaged;
                const Shown& like = russian ? ru : en;
                EXPECT_EQ(Differing(got.*p.surface, like.*p.surface, SheetWidth, p.words), 0)
                    << p.file << (russian ? " is not the Russian picture" : " is not the English picture");
            }
        }
}

}  // namespace
