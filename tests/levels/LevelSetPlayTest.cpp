// A player's level set played through the real program start: chosen, compiled when the game
// form starts, found by the unchanged game as its own list and level files, looping over its own
// levels, with a high-score table of its own; and a set with a fault, named, leaving the game on
// its own levels.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "shell/LevelSets.h"
#include "settings/Settings.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"
#include "support/GameFixture.h"
#include "support/ProgramFixture.h"
#include "world/GameState.h"

namespace fs = std::filesystem;

namespace {

// Level k of the set: k red bricks in the top row, picture k and music k.
std::string SetOfLevels(int count) {
    std::string text = "name Three of mine\nauthor Tester\n";
    for (int k = 1; k <= count; ++k) {
        text += "level number " + std::to_string(k) + "\npicture " + std::to_string(k) + "\nmusic " +
                std::to_string(k) + "\ngrid\n";
        text += std::string(size_t(k), 'r') + std::string(size_t(17 - k), '.') + "  " + std::string(17, '.') + "\n";
    }
    return text;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A records file whose first row is `name` with `score`, the other rows empty: 40 bytes a row,
// the name's 32 characters, then the score and the name's length, little-endian.
std::string Table(const std::string& name, int score) {
    std::string table(400, '\0');
    table.replace(0, name.size(), name);
    table[32] = char(score);
    table[36] = char(name.size());
    return table;
}

class LevelSetPlay : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        UseOwnDataHome();
        sets = UserLevelSetFolder();
        fs::create_directories(sets);
    }
    void TearDown() override {
        ChooseLevelSet("");
        SetLevelSetFolder("");
        ProgramFixture::TearDown();
    }

    void WriteSet(const std::string& name, const std::string& text) { std::ofstream(sets + "/" + name) << text; }

    // The program started and the game entered, on its menu.
    void StartProgramAndEnterGame() {
        StartProgram();
        EnterGame();
    }

    static void ExpectSetLevel(int k) {
        EXPECT_EQ(BrickCount, k);
        EXPECT_EQ(BricksLeft, k);
        EXPECT_EQ(PictureName, "pictur" + std::to_string(k) + ".bmp");
        EXPECT_EQ(Form1->MediaPlayer1.FileName, "mid" + std::to_string(k) + ".mid");
        for (int r = 1; r <= k; ++r) EXPECT_EQ(Bricks[r].X, 14 + 34 * (r - 1)) << "brick " << r;
    }

    std::string sets;
};

TEST_F(LevelSetPlay, ASetOfThreePlaysOneTwoThreeOneKeepingScoreAndLives) {
    WriteSet("three.levels", SetOfLevels(3));
    ASSERT_EQ(ChooseLevelSet("Three of mine"), "three");   // by its name as well as by its file
    StartProgramAndEnterGame();
    EXPECT_TRUE(Messages().empty());
    Form1->StartGame();
    ExpectSetLevel(1);
    Score = 1234;
    Lives = 2;
    Form1->Newmission();
    ExpectSetLevel(2);
    Form1->Newmission();
    ExpectSetLevel(3);
    Form1->Newmission();
    EXPECT_EQ(LevelNo, 1);
    ExpectSetLevel(1);
    EXPECT_EQ(Score, 1234);
    EXPECT_EQ(Lives, 2);

    // The End key on the set's last level wraps too.
    Form1->Newmission();
    Form1->Newmission();
    ASSERT_EQ(LevelNo, 3);
    ScreenMode = ScreenPlay;
    uint16_t key = VK::End;
    Form1->FormKeyDown(key, 0);
    EXPECT_EQ(LevelNo, 1);
    ExpectSetLevel(1);
}

TEST_F(LevelSetPlay, EachSetKeepsItsOwnTableAndTheGamesOwnStaysUntouched) {
    // The game's own table, and a table of the set from a run of an earlier version, which kept
    // it in "<file name>.play".
    const std::string own = Table("own", 77);
    std::ofstream("Records", std::ios::binary) << own;
    WriteSet("three.levels", SetOfLevels(3));
    fs::create_directories(sets + "/three.play");
    const std::string earlier = Table("mine", 55);
    std::ofstream(sets + "/three.play/Records", std::ios::binary) << earlier;

    ChooseLevelSet("three");
    StartProgramAndEnterGame();
    EXPECT_EQ(HighTable[1].Name, "mine");
    EXPECT_EQ(HighTable[1].Score, 55);
    HighTable[2].Name = "second";
    HighTable[2].Score = 44;
    Form1->endscore();

    const std::string saved = Slurp(LevelSetPlayFolder(sets + "/three.levels") + "/Records");
    ASSERT_EQ(saved.size(), 400u);
    EXPECT_EQ(saved.substr(40, 6), "second");
    EXPECT_EQ(Slurp("Records"), own);
    EXPECT_EQ(Slurp(sets + "/three.play/Records"), earlier) << "the earlier folder stays as it was";
}

TEST_F(LevelSetPlay, ASetWithAFaultIsNamedAndTheGamePlaysItsOwnLevels) {
    // Level 2's grid row (line 12 of the file) has a hidden brick with no room to open.
    std::string text = SetOfLevels(1) + "level\npicture 2\nmusic 2\ngrid\n?r" + std::string(15, '.') + "  " +
                       std::string(17, '.') + "\n";
    WriteSet("broken.levels", text);
    ChooseLevelSet("broken");
    ::testing::internal::CaptureStderr();
    StartProgramAndEnterGame();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string where = "Набор уровней не играется: игра идёт на своих уровнях. " + sets +
                              "/broken.levels:12:2: уровень 2, ряд 1, столбец 2: кирпич налезает на кирпич ряд 1, столбец 1";
    EXPECT_NE(err.find(where), std::string::npos) << err;
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(where), std::string::npos) << messages[0];
    Form1->StartGame();
    EXPECT_EQ(LevelCount, 14);
    EXPECT_EQ(ResolveFileName("levels").find(sets), std::string::npos) << "the game's own list";
    EXPECT_GT(BrickCount, 3);
}

// The intro's menu lists the game's own levels and every set, the chosen one checked; a click
// chooses another.
TEST_F(LevelSetPlay, TheIntroMenuListsAndChoosesSets) {
    WriteSet("b-second.levels", SetOfLevels(2));
    WriteSet("a-first.levels", "name First\nnot a set\n");
    ChooseLevelSet("b-second");
    const std::string settings = folder + "/config/brickfall.ini";
    LoadSettings(settings);
    Form2 = new TForm2();
    const auto& items = Form2->NLevels->Items();
    ASSERT_EQ(items.size(), 4u);   // and the editor last
    EXPECT_EQ(items[0]->Caption, "Brickfall");
    EXPECT_EQ(items[1]->Caption, "a-first (с ошибкой)");   // unreadable: listed by its file, marked
    EXPECT_EQ(items[2]->Caption, "Three of mine — Tester");
    EXPECT_EQ(items[3].get(), Form2->NEditor);
    EXPECT_FALSE(items[0]->Checked);
    EXPECT_TRUE(items[2]->Checked);
    items[2]->Click();
    EXPECT_NE(Slurp(settings).find("level_set = b-second\n"), std::string::npos) << "the choice is kept";
    items[0]->Click();
    EXPECT_EQ(ChosenLevelSet(), "Brickfall");
    EXPECT_TRUE(items[0]->Checked);
    EXPECT_FALSE(items[2]->Checked);
    EXPECT_NE(Slurp(settings).find("level_set = Brickfall\n"), std::string::npos);
}

}  // namespace

namespace {

// A set file named on the command line relative to where the program started is found after
// the program has entered its game folder.
TEST_F(LevelSetPlay, ASetFileOnTheCommandLineIsTakenFromWhereTheProgramStarted) {
    fs::create_directories("mine");
    std::ofstream("mine/two.levels") << SetOfLevels(2);
    const std::string absolute = fs::current_path().string() + "/mine/two.levels";
    EXPECT_EQ(LevelSetArgument("mine/two.levels"), absolute);
    EXPECT_EQ(LevelSetArgument("castles"), "castles");   // a name stays a name
    ChooseLevelSet(LevelSetArgument("mine/two.levels"));
    fs::current_path(sets);
    StartProgramAndEnterGame();
    Form1->StartGame();
    ExpectSetLevel(1);
    Form1->Newmission();
    ExpectSetLevel(2);
    Form1->Newmission();
    EXPECT_EQ(LevelNo, 1);
    fs::current_path(folder);
}

}  // namespace

namespace {

bool IsLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

// A planted link, in place of the play folder or of one of its files, is named and removed: the
// game writes into a folder of its own and never where the link points (here a folder holding
// files of the game's own names, as the game's own folder does).
TEST_F(LevelSetPlay, APlantedLinkIsNeverWrittenThrough) {
    struct Case {
        const char* planted;   // in the play folder; "" for the folder itself
        const char* named;     // what the message names
    };
    const Case cases[] = {{"", ".play was a link to "}, {"level1", "/level1 was a link"},
                          {"levels", "/levels was a link"}, {"level2", "/level2 was a link"}};
    const std::string victim = folder + "/victim";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("a link at '") + c.planted + "'");
        fs::remove_all(victim);
        fs::create_directories(victim);
        for (const char* name : {"levels", "level1", "level2", "Records"}) std::ofstream(victim + "/" + name) << "precious";
        WriteSet("three.levels", SetOfLevels(3));
        const std::string play = LevelSetPlayFolder(sets + "/three.levels");
        fs::remove_all(play);
        if (*c.planted == '\0') {
            fs::create_directory_symlink(victim, play);
        } else {
            fs::create_directories(play);
            fs::create_symlink(victim + "/" + c.planted, play + "/" + c.planted);
        }
        ChooseLevelSet("three");
        std::string fault;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(PrepareChosenLevelSet(fault), 3) << fault;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        for (const char* name : {"levels", "level1", "level2", "Records"})
            EXPECT_EQ(Slurp(victim + "/" + name), "precious") << name;
        EXPECT_FALSE(IsLink(play));
        EXPECT_TRUE(fs::is_directory(play));
        for (const char* name : {"levels", "level1", "level2", "level3"}) {
            EXPECT_FALSE(IsLink(play + "/" + name)) << name;
            EXPECT_TRUE(fs::is_regular_file(play + "/" + name)) << name;
        }
        EXPECT_EQ(fs::file_size(play + "/levels"), 3u * 16);
        SetLevelSetFolder("");
    }
}

// The table the game writes after a game on the set goes into the play folder, not through a
// link planted there as "Records".
TEST_F(LevelSetPlay, APlantedLinkAsTheTableIsNeitherReadNorWrittenThrough) {
    const std::string victim = folder + "/victim-records";
    const std::string precious = Table("precious", 99);
    std::ofstream(victim, std::ios::binary) << precious;
    WriteSet("three.levels", SetOfLevels(3));
    const std::string play = LevelSetPlayFolder(sets + "/three.levels");
    fs::create_directories(play);
    fs::create_symlink(victim, play + "/Records");
    ChooseLevelSet("three");
    StartProgramAndEnterGame();
    EXPECT_NE(HighTable[1].Name, "precious");
    HighTable[1].Name = "mine";
    HighTable[1].Score = 5;
    Form1->endscore();
    EXPECT_EQ(Slurp(victim), precious);
    EXPECT_FALSE(IsLink(play + "/Records"));
    EXPECT_EQ(Slurp(play + "/Records").substr(0, 4), "mine");
}

// Two set files of one name, wherever they lie, each have their folder and their table; one file
// however named has one.
TEST_F(LevelSetPlay, EachSetFileHasAPlayFolderOfItsOwn) {
    fs::create_directories(folder + "/elsewhere");
    fs::create_directory_symlink(sets, folder + "/linked");
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {sets + "/castles.levels", folder + "/elsewhere/castles.levels", false},
        {sets + "/castles.levels", sets + "/Castles.levels", false},
        {sets + "/castles.levels", sets + "/./castles.levels", true},
        {sets + "/castles.levels", folder + "/elsewhere/../xdg/brickfall/levels/castles.levels", true},
        {sets + "/castles.levels", folder + "/linked/castles.levels", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelSetPlayFolder(c.a) == LevelSetPlayFolder(c.b), c.same) << c.a << " and " << c.b;
        const fs::path play = LevelSetPlayFolder(c.b);
        EXPECT_EQ(play.parent_path(), fs::path(sets));
        EXPECT_EQ(play.extension(), ".play");
        EXPECT_EQ(play.filename().string().rfind(fs::path(c.b).stem().string() + "-", 0), 0u) << play;
    }

    // The player's castles and another one named on the command line are compiled apart.
    WriteSet("castles.levels", SetOfLevels(3));
    std::ofstream(folder + "/elsewhere/castles.levels") << SetOfLevels(2);
    std::string fault;
    ChooseLevelSet("castles");
    ASSERT_EQ(PrepareChosenLevelSet(fault), 3) << fault;
    ChooseLevelSet(folder + "/elsewhere/castles.levels");
    ASSERT_EQ(PrepareChosenLevelSet(fault), 2) << fault;
    EXPECT_EQ(fs::file_size(LevelSetPlayFolder(sets + "/castles.levels") + "/levels"), 3u * 16);
    EXPECT_EQ(fs::file_size(LevelSetPlayFolder(folder + "/elsewhere/castles.levels") + "/levels"), 2u * 16);
    SetLevelSetFolder("");
}

// The table an earlier version kept in "<file name>.play" comes to the set that version listed
// under that name, the first of the sets' folders, once, and never through a link.
TEST_F(LevelSetPlay, TheEarlierTableComesToItsOwnSetOnlyOnce) {
    fs::create_directories(folder + "/elsewhere");
    std::ofstream(folder + "/elsewhere/three.levels") << SetOfLevels(3);
    const std::string earlierTable = Table("earlier", 70);
    const std::string newTable = Table("new", 80);
    enum class Earlier { Folder, Link, None };
    struct Case {
        const char* what;
        bool elsewhere;   // the set chosen by its path outside the sets' folders
        Earlier earlier;
        bool hasTable;    // its new folder already has a table
        const std::string* expected;   // the new folder's table after the start, nullptr for none
    };
    const Case cases[] = {
        {"the player's set", false, Earlier::Folder, false, &earlierTable},
        {"a set elsewhere of the same name", true, Earlier::Folder, false, nullptr},
        {"an earlier folder that is a link", false, Earlier::Link, false, nullptr},
        {"a table already there", false, Earlier::Folder, true, &newTable},
        {"no earlier folder", false, Earlier::None, false, nullptr},
    };
    WriteSet("three.levels", SetOfLevels(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.elsewhere ? folder + "/elsewhere/three.levels" : sets + "/three.levels";
        const std::string play = LevelSetPlayFolder(file);
        const std::string earlier = sets + "/three.play";
        fs::remove_all(play);
        fs::remove_all(earlier);
        fs::remove_all(folder + "/kept");
        if (c.earlier == Earlier::Folder) fs::create_directories(earlier);
        if (c.earlier == Earlier::Link) {
            fs::create_directories(folder + "/kept");
            fs::create_directory_symlink(folder + "/kept", earlier);
        }
        if (c.earlier != Earlier::None) std::ofstream(earlier + "/Records", std::ios::binary) << earlierTable;
        if (c.hasTable) {
            fs::create_directories(play);
            std::ofstream(play + "/Records", std::ios::binary) << newTable;
        }
        ChooseLevelSet(file);
        std::string fault;
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(PrepareChosenLevelSet(fault), 3) << fault;
        ::testing::internal::GetCapturedStderr();
        if (c.expected) {
            EXPECT_EQ(Slurp(play + "/Records"), *c.expected);
        } else {
            EXPECT_FALSE(fs::exists(play + "/Records"));
        }
        if (c.earlier != Earlier::None) EXPECT_EQ(Slurp(earlier + "/Records"), earlierTable) << "left as it was";
        SetLevelSetFolder("");
    }
}

// Sets named alike, and a set named like the game's own, each show in the menu by their file
// and are chosen and remembered as the file clicked; the game's own item stays the game's own.
TEST_F(LevelSetPlay, SetsNamedAlikeAreToldApartAndEachCanBeChosen) {
    std::string brickfall = SetOfLevels(1);
    brickfall.replace(0, brickfall.find('\n'), "name Brickfall");
    std::string castles = SetOfLevels(2);
    castles.replace(0, castles.find('\n'), "name Castles");
    WriteSet("a.levels", castles);
    WriteSet("b.levels", castles);
    WriteSet("brickfall.levels", brickfall);
    const std::string settings = folder + "/config/brickfall.ini";
    LoadSettings(settings);
    ChooseLevelSet("");
    Form2 = new TForm2();
    const auto& items = Form2->NLevels->Items();
    ASSERT_EQ(items.size(), 5u);
    struct Row {
        const char* caption;
        std::string file;           // "" for the game's own
        const char* remembered;     // the settings file's level_set once it is clicked
    };
    const Row rows[] = {
        {"Brickfall", "", "Brickfall"},
        {"Castles (a.levels) — Tester", sets + "/a.levels", "a"},
        {"Castles (b.levels) — Tester", sets + "/b.levels", "b"},
        {"Brickfall (brickfall.levels) — Tester", sets + "/brickfall.levels", "brickfall.levels"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(items[i]->Caption, rows[i].caption);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].caption);
        items[i]->Click();
        EXPECT_TRUE(Messages().empty());
        for (size_t k = 0; k < std::size(rows); ++k) EXPECT_EQ(items[k]->Checked, k == i) << "item " << k;
        const std::string line = std::string("level_set = ") + rows[i].remembered + "\n";
        EXPECT_NE(Slurp(settings).find(line), std::string::npos) << Slurp(settings);
        // What was remembered chooses the same file at the next start.
        ChooseLevelSet(rows[i].remembered);
        const std::string toEdit = rows[i].file.empty() ? sets + "/my-levels.levels" : rows[i].file;
        EXPECT_EQ(LevelSetFileToEdit(), toEdit);
    }
    // On the command line the player's set is named by its file, before the game's own levels
    // that lie as "brickfall.levels" in the game's folder.
    std::ofstream("brickfall.levels") << SetOfLevels(3);
    ChooseLevelSet("brickfall.levels");
    EXPECT_EQ(LevelSetFileToEdit(), sets + "/brickfall.levels");
}

// A set that cannot be played is marked in the menu; choosing it shows its first fault, with its
// file, line and column. The mark follows the file as it is when the set is chosen.
TEST_F(LevelSetPlay, ABrokenSetIsMarkedAndChoosingItShowsItsFirstFault) {
    const std::string broken = SetOfLevels(1) + "level\npicture 2\nmusic 2\ngrid\n?r" + std::string(15, '.') + "  " +
                               std::string(17, '.') + "\n";
    WriteSet("broken.levels", broken);
    WriteSet("good.levels", SetOfLevels(2));
    LoadSettings(folder + "/config/brickfall.ini");
    Form2 = new TForm2();
    const auto& items = Form2->NLevels->Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1]->Caption, "Three of mine (broken.levels) — Tester (с ошибкой)");
    EXPECT_EQ(items[2]->Caption, "Three of mine (good.levels) — Tester");

    items[1]->Click();
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find(sets + "/broken.levels:12:2: уровень 2, ряд 1, столбец 2: кирпич налезает на кирпич ряд 1, "
                                          "столбец 1 (невидимый кирпич открывается до 40 x 22)"),
              0u)
        << messages[0];
    EXPECT_TRUE(items[1]->Checked) << "chosen all the same: the player may mend it";

    // Mended, then the good one broken: each click tells the file as it is now.
    WriteSet("broken.levels", SetOfLevels(1));
    items[1]->Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(items[1]->Caption, "Three of mine (broken.levels) — Tester");
    WriteSet("good.levels", "name Three of mine\nlevel\npicture 99\n");
    items[2]->Click();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(items[2]->Caption, "Three of mine (good.levels) (с ошибкой)");

    // In English the mark is English.
    Form2->LanguageClick("en");
    EXPECT_EQ(items[2]->Caption, "Three of mine (good.levels) (broken)");
    Form2->LanguageClick("ru");
}

// Each set says its author and its marks where its file gives them: a shipped set as it
// ships, and the players' sets with or without either line.
TEST_F(LevelSetPlay, TheMenuShowsASetsAuthorAndMarks) {
    fs::copy_file(fs::path(BRICKFALL_SOURCE_DIR) / "data/sets/glass.levels", sets + "/a-glass.levels");
    const std::string levels = SetOfLevels(1).substr(SetOfLevels(1).find("level "));
    struct Row {
        const char* file;
        std::string head;   // the lines before the levels
        const char* caption;
    };
    const Row rows[] = {
        {"a-glass.levels", "", "Стекло / Glass — The Brickfall developers ★★☆☆☆"},
        {"b.levels", "name Both\nauthor Ann & Bob\ndifficulty 5\n", "Both — Ann && Bob ★★★★★"},
        {"c.levels", "name Author only\nauthor Ann\n", "Author only — Ann"},
        {"d.levels", "name Marks only\ndifficulty 1\n", "Marks only ★☆☆☆☆"},
        {"e.levels", "name Neither\n", "Neither"},
    };
    for (const Row& row : rows)
        if (!row.head.empty()) WriteSet(row.file, row.head + levels);
    LoadSettings(folder + "/config/brickfall.ini");
    Form2 = new TForm2();
    const auto& items = Form2->NLevels->Items();
    ASSERT_EQ(items.size(), std::size(rows) + 2);   // the game's own first, the editor last
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(items[i + 1]->Caption, rows[i].caption) << rows[i].file;
    // The marks follow the file as it is when the set is chosen.
    WriteSet("e.levels", "name Neither\ndifficulty 3\n" + levels);
    items[5]->Click();
    EXPECT_EQ(items[5]->Caption, "Neither ★★★☆☆");
}

// With many sets the menu scrolls, and the keys reach "Редактор… / Editor…" at its foot.
TEST_F(LevelSetPlay, TheEditorItemCanBeReachedPastManySets) {
    for (int i = 0; i < 40; ++i) WriteSet("set" + std::to_string(100 + i) + ".levels", SetOfLevels(1));
    StartProgram();
    Form2->MainMenu1.WindowHeight = 480;
    ASSERT_EQ(Form2->NLevels->Items().size(), 42u);
    bool opened = false;
    Form2->NEditor->OnClick = [&] { opened = true; };
    ClickIn(BarItemRectOf(Form2->MainMenu1, Form2->NLevels));
    ASSERT_EQ(Form2->MainMenu1.OpenMenu(), Form2->NLevels);
    headless::KeyDown(VK::End);
    Application->ProcessMessages();
    const TRect editor = Form2->MainMenu1.DropDownItemRect(41);
    EXPECT_GT(editor.Height(), 0);
    EXPECT_LE(editor.Bottom, 480);
    ClickIn(editor);
    EXPECT_TRUE(opened);
}

}  // namespace

namespace {

// A grid row of the bricks given, the rest of its 17 cells empty, and its drops.
std::string GridRow(const std::string& bricks, const std::string& drops = "") {
    return bricks + std::string(17 - bricks.size(), '.') + "  " + drops + std::string(17 - drops.size(), '.') + "\n";
}

// A set whose first level is sound and whose second, "Ворота", has the rows given: the file's
// lines 1 to 7 are the head and level 1, level 2's header is line 8 and its first row line 12.
std::string SetWithSecondLevel(const std::string& rows, const std::string& head = "", int picture = 2) {
    return "name Замки\nauthor Тестер\n" + head + "level\npicture 1\nmusic 1\ngrid\n" + GridRow("rrr") +
           "level Ворота\npicture " + std::to_string(picture) + "\nmusic 2\ngrid\n" + rows;
}

std::string Repeated(const std::string& row, int times) {
    std::string rows;
    for (int i = 0; i < times; ++i) rows += row;
    return rows;
}

// The Latin words of a text that are not the set's own: its file's path, what it quotes from the
// file, the words the file is written with, and the "x" of a size.
std::vector<std::string> ForeignWordsIn(std::string text, const std::string& path) {
    for (size_t at; (at = text.find(path)) != std::string::npos;) text.erase(at, path.size());
    for (size_t a; (a = text.find('\'')) != std::string::npos;) text.erase(a, text.find('\'', a + 1) - a + 1);
    const std::set<std::string> own = {"name", "author", "difficulty", "level", "picture", "music", "grid", "x"};
    std::vector<std::string> foreign;
    std::string word;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        if (!word.empty() && !own.count(word)) foreign.push_back(word);
        word.clear();
    }
    return foreign;
}

// A broken set's fault, wherever the player reads it (its entry in "Уровни / Levels", the message
// when it is chosen there, the message and the line on standard error when the game starts on
// it), is in the game's language: the file and the line and column there, the level by number
// and title, the row and column of the cell, never pixels.
TEST_F(LevelSetPlay, ABrokenSetsFaultNamesLevelRowAndColumnInThePlayersLanguage) {
    struct Case {
        const char* file;
        std::string text;
        const char* place;   // line:column in the file
        const char* russian;
        const char* english;
    };
    const Case cases[] = {
        {"a-row.levels", SetWithSecondLevel(GridRow("r") + "rrr" + std::string(13, '.') + "  " + std::string(17, '.') + "\n"),
         "13:1", "уровень 2 (Ворота), ряд 2: в ряду поля 17 знаков кирпичей, пробел и 17 знаков призов",
         "level 2 (Ворота), row 2: a grid row is 17 brick characters, a space and 17 bonus characters"},
        {"b-brick.levels", SetWithSecondLevel(GridRow("") + GridRow("rrrrK")), "13:5",
         "уровень 2 (Ворота), ряд 2, столбец 5: неизвестный знак кирпича 'K'",
         "level 2 (Ворота), row 2, column 5: unknown brick character 'K'"},
        {"c-drop.levels", SetWithSecondLevel(GridRow("rr", ".Z")), "12:21",
         "уровень 2 (Ворота), ряд 1, столбец 2: неизвестный знак приза 'Z'",
         "level 2 (Ворота), row 1, column 2: unknown bonus character 'Z'"},
        {"d-overlap.levels", SetWithSecondLevel(GridRow("..?r")), "12:4",
         "уровень 2 (Ворота), ряд 1, столбец 4: кирпич налезает на кирпич ряд 1, столбец 3 (невидимый кирпич "
         "открывается до 40 x 22)",
         "level 2 (Ворота), row 1, column 4: the brick overlaps the brick at row 1, column 3 (a hidden brick opens to "
         "40 x 22)"},
        {"e-many.levels", SetWithSecondLevel(Repeated(GridRow(std::string(17, 'r')), 12)), "23:14",
         "уровень 2 (Ворота), ряд 12, столбец 14: больше 200 кирпичей",
         "level 2 (Ворота), row 12, column 14: more than 200 bricks"},
        {"f-nothing.levels", SetWithSecondLevel(GridRow("###")), "11:1",
         "уровень 2 (Ворота): нечего разбивать: уровень не пройти",
         "level 2 (Ворота): nothing to destroy: the level could never be won"},
        {"g-difficulty.levels", SetWithSecondLevel(GridRow("r"), "difficulty 9\n"), "3:1",
         "сложность - число отметок от 1 до 5, а не '9'", "the difficulty is a number of marks from 1 to 5, found '9'"},
        {"h-picture.levels", SetWithSecondLevel(GridRow("r"), "", 20), "9:1", "уровень 2 (Ворота): в игре нет картинки 20",
         "level 2 (Ворота): the game has no picture 20"},
    };
    for (const Case& c : cases) WriteSet(c.file, c.text);
    LoadSettings(folder + "/config/brickfall.ini");
    Form2 = new TForm2();
    const auto& items = Form2->NLevels->Items();
    ASSERT_EQ(items.size(), std::size(cases) + 2);   // the game's own first, the editor last
    for (const char* code : {"ru", "en"}) {
        Form2->LanguageClick(code);
        const bool russian = std::string(code) == "ru";
        const std::vector<LevelSetEntry> listed = AvailableLevelSets();
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(code) + " " + c.file);
            const std::string path = sets + "/" + c.file;
            const std::string fault = path + ":" + c.place + ": " + (russian ? c.russian : c.english);
            ASSERT_EQ(listed[i + 1].path, path);
            EXPECT_EQ(listed[i + 1].fault, fault);
            if (russian) EXPECT_EQ(ForeignWordsIn(fault, path), std::vector<std::string>{});
            EXPECT_TRUE(items[i + 1]->Caption.ends_with(russian ? " (с ошибкой)" : " (broken)")) << items[i + 1]->Caption;

            items[i + 1]->Click();
            EXPECT_EQ(Messages(), std::vector<std::string>{fault}) << "chosen in the menu";

            const std::string cannotPlay = russian ? "Набор уровней не играется: игра идёт на своих уровнях. "
                                                   : "The level set cannot be played; the game plays its own levels. ";
            std::string started;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(PrepareChosenLevelSet(started), 0);
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(started, cannotPlay + fault) << "the game started on it";
            EXPECT_EQ(err, "brickfall: " + cannotPlay + fault + "\n");
            if (russian) EXPECT_EQ(ForeignWordsIn(started, path), std::vector<std::string>{});
        }
    }
    Form2->LanguageClick("ru");
}

}  // namespace
