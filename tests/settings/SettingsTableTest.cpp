// The table of settings, walked setting by setting: the file takes each default and bound and
// names what lies outside, the command line takes each option, the options screen steps each
// row within its bounds, a third language works everywhere, and the docs show the table as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SettingsFiles.h"
#include "lang/Language.h"
#include "platform/Files.h"
#include "settings/CommandLine.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"
#include "shell/screens/OptionsModel.h"

namespace {
namespace fs = std::filesystem;

std::string Line(const Setting& s, const std::string& value) {
    return (s.Section.empty() ? "" : "[" + s.Section + "]\n") + s.Key + " = " + value + "\n";
}

// The values a setting must take, and some it must refuse.
std::vector<std::string> GoodValues(const Setting& s) {
    std::vector<std::string> good;
    // An empty default means that the game picks its own value. It cannot be written in the file,
    // where an empty value is refused.
    if (!s.Default.empty()) good.push_back(s.Default);
    if (s.Kind == SettingKind::Number) {
        good.push_back(std::to_string(s.Min));
        good.push_back(std::to_string(s.Max));
    }
    // The choices of some settings depend on the installed languages, so the fixture has to set
    // those up before this is called.
    for (const SettingChoice& c : ChoicesOf(s)) good.push_back(c.Name);
    if (s.Kind == SettingKind::Text) good.push_back("castles");
    return good;
}

std::vector<std::string> BadValues(const Setting& s) {
    switch (s.Kind) {
        case SettingKind::Number:
            // One below and one above the range, worked out from the table, so a changed bound
            // moves the test with it.
            return {std::to_string(s.Min - 1), std::to_string(s.Max + 1), "lots"};
        case SettingKind::Choice: return {"nonesuch", ""};
        case SettingKind::Text: return {""};
        case SettingKind::Key: return {"NoSuchKey", "F1"};
        case SettingKind::Button: return {"trigger"};
    }
    return {};
}

class SettingsTableTest : public ::testing::Test {
protected:
    void SetUp() override { UseTheGamesLanguages(); }
    // The data folders are shared by the whole process, so they are put back for the tests that
    // follow.
    void TearDown() override { SetDataFolders({}); }
};

TEST_F(SettingsTableTest, TheFileTakesEachDefaultAndBoundAndNamesWhatLiesOutside) {
    for (const Setting& s : SettingsTable()) {
        SCOPED_TRACE(s.Key);
        for (const std::string& value : GoodValues(s)) {
            std::vector<std::string> problems;
            const GameSettings read = ParseSettings(Line(s, value), GameSettings{}, problems);
            EXPECT_EQ(problems, std::vector<std::string>{}) << value;
            // Reads the value and turns it back into text; it must come out exactly as it was
            // written.
            EXPECT_EQ(SettingText(s, read), value);
        }
        for (const std::string& value : BadValues(s)) {
            // With a Min of 1 the value just below is 0, which such a setting accepts, so it is no
            // bad value there.
            if (value == "0" && s.ZeroLetsTheGameChoose) continue;
            std::vector<std::string> problems;
            const GameSettings read = ParseSettings(Line(s, value), GameSettings{}, problems);
            ASSERT_EQ(problems.size(), 1u) << value;
            // The message must quote the key and the refused value and say what is taken, in the
            // same words as ExpectedText.
            EXPECT_NE(problems[0].find(s.Key + " \"" + value + "\": it takes " + ExpectedText(s) + "; the default is used"),
                      std::string::npos)
                << problems[0];
            EXPECT_EQ(SettingText(s, read), s.Default);
        }
    }
}

TEST_F(SettingsTableTest, TheDefaultsAreTheGamesStartValuesAndTheFileWritesThemBack) {
    const std::vector<SettingsKeyValue> written = SettingsKeyValues(GameSettings{});
    // The two lists are compared by position below, so they must have the same length, and the
    // file's keys must keep the table's order.
    ASSERT_EQ(written.size(), SettingsTable().size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].Key, SettingsTable()[i].Key);
        EXPECT_EQ(written[i].Value, SettingsTable()[i].Default) << written[i].Key;
    }
}

TEST_F(SettingsTableTest, TheCommandLineTakesEveryOptionOfTheTable) {
    size_t options = 0;
    for (const Setting& s : SettingsTable()) {
        SCOPED_TRACE(s.Key);
        // Pairs of one argument as typed and the text the setting must show afterwards. A flag
        // stands alone and means its choice's name; an option is joined to each good value by '='.
        std::vector<std::vector<std::string>> runs;
        for (const SettingChoice& c : s.Choices)
            if (!c.Flag.empty()) runs.push_back({c.Flag, c.Name});
        if (!s.Option.empty())
            for (const std::string& value : GoodValues(s)) runs.push_back({s.Option + "=" + value, value});
        for (const auto& run : runs) {
            std::ostringstream out, err;
            const CommandLine line = ParseCommandLine({run[0]}, out, err);
            ASSERT_EQ(line.Do, CommandLine::Action::Run) << run[0] << ": " << err.str();
            GameSettings settings;
            ApplyCommandLine(line, settings);
            EXPECT_EQ(SettingText(s, settings), run[1]) << run[0];
            // Looks up the part before '=' in the usage text. A flag has no '=', so find gives
            // npos and substr takes the flag whole.
            EXPECT_NE(UsageText().find("  " + run[0].substr(0, run[0].find('='))), std::string::npos) << run[0];
            ++options;
        }
        if (!s.Option.empty() && s.Kind != SettingKind::Text) {
            std::ostringstream out, err;
            // Text settings are left out because they have no fixed set of values to check this
            // word against. The others must refuse it with exit status 2.
            EXPECT_EQ(ParseCommandLine({s.Option + "=nonesuch\x01"}, out, err).ExitStatus, 2);
        }
    }
    // Keeps the test from passing because the loops found nothing to try.
    EXPECT_GT(options, 10u);
}

// A screen opened from the intro, its volumes kept in two numbers.
struct ScreenVolumes {
    int music = 0, sound = 0;
    // The functions keep a pointer to this object, so it must outlive the target and every model
    // made from it, and must not be moved meanwhile.
    OptionsTarget Target() {
        OptionsTarget t;
        t.MusicPlays = [] { return true; };
        t.Music = [this] { return music; };
        t.Sound = [this] { return sound; };
        t.ApplyVolumes = [this](int m, int s) { music = m, sound = s; };
        return t;
    }
};

TEST_F(SettingsTableTest, EverySettingWithALabelHasARowThatStepsWithinItsBounds) {
    LoadSettings("");   // nothing is saved
    ScreenVolumes volumes;
    OptionsModel model(volumes.Target());
    std::set<std::string> labels;
    for (size_t row = 0; row < model.Rows().size(); ++row) labels.insert(model.Label(row));
    for (const Setting& s : SettingsTable()) {
        // A label without a key has no row text to look for, and buttons are not looked up as rows
        // by their own label.
        if (s.Label.Key && s.Kind != SettingKind::Button) {
            EXPECT_TRUE(labels.count(PlayerText(s.Label))) << s.Key;
        }
    }

    for (size_t row = 0; row < model.Rows().size(); ++row) {
        const OptionRow kind = model.Rows()[row].Kind;
        if (kind == OptionRow::Binding || kind == OptionRow::Defaults || kind == OptionRow::Back ||
            kind == OptionRow::Display)
            continue;
        SCOPED_TRACE(model.Label(row));
        std::set<std::string> seen;
        // Forty steps one way and then forty back, with the bounds checked after each one, so a
        // step past either end shows at once.
        for (int direction : {+1, -1})
            for (int step = 0; step < 40; ++step) {
                model.Step(row, direction);
                const GameSettings& now = RunSettings();
                for (const Setting& s : SettingsTable()) {
                    const int n = s.Kind == SettingKind::Number ? s.GetNumber(now) : 0;
                    // A negative number means that nothing was chosen, and 0 may mean that the
                    // game chooses, so neither is held to the range. Every setting is checked, not
                    // only the row's own, in case a step moves another one.
                    if (s.Kind == SettingKind::Number && n >= 0 && !(n == 0 && s.ZeroLetsTheGameChoose)) {
                        EXPECT_GE(s.GetNumber(now), s.Min) << s.Key;
                        EXPECT_LE(s.GetNumber(now), s.Max) << s.Key;
                    }
                }
                // The volumes go through the target, so they are checked here as well as in the
                // settings.
                EXPECT_GE(volumes.music, 0);
                EXPECT_LE(volumes.music, SettingOf("music_volume").Max);
                seen.insert(model.Value(row));
            }
        EXPECT_GT(seen.size(), 1u) << "the row never changed";
    }
}

// A language installed beside Russian and English: a copy of the game's data with de.txt.
class ThirdLanguage : public SettingsFolder {
protected:
    void SetUp() override {
        // Comes first because the data folder is made under root, which the base class sets up.
        SettingsFolder::SetUp();
        data = root + "/data";
        fs::create_directories(data + "/lang");
        for (const char* code : {"ru", "en"})
            fs::copy_file(fs::path(BRICKFALL_GAME_DIR) / "lang" / (std::string(code) + ".txt"),
                          data + "/lang/" + code + ".txt");
        std::ifstream in(data + "/lang/en.txt");
        std::ofstream out(data + "/lang/de.txt");
        // Copies the English texts line by line and replaces only the line with the language's
        // name, so de.txt has every text that en.txt has.
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("language.name", 0) == 0 ? std::string("language.name = Deutsch") : line) << "\n";
        // Closed before the folders are set, since the end of the text may still be in the buffer
        // and would be missing for a reader.
        out.close();
        SetDataFolders({data});
    }
    void TearDown() override {
        SetDataFolders({});
        SettingsFolder::TearDown();
    }
    std::string data;
};

TEST_F(ThirdLanguage, IsTakenByTheFileTheCommandLineAndTheOptionsRow) {
    std::vector<std::string> problems;
    EXPECT_EQ(ParseSettings("language = de\n", GameSettings{}, problems).Language, "de");
    EXPECT_EQ(problems, std::vector<std::string>{});
    // The order matters: the options row below steps through the languages in the same one, from
    // ru to de to en and back to ru.
    EXPECT_EQ(ExpectedText(SettingOf("language")), "ru, de or en");

    std::ostringstream out, err;
    const CommandLine line = ParseCommandLine({"--lang=de"}, out, err);
    EXPECT_EQ(line.Do, CommandLine::Action::Run) << err.str();
    EXPECT_NE(UsageText().find("ru (the default), de or en"), std::string::npos) << UsageText();

    Load();
    ScreenVolumes volumes;
    OptionsTarget target = volumes.Target();
    target.InGame = true;
    OptionsModel model(target);
    size_t languageRow = 0;
    while (model.Rows()[languageRow].Kind != OptionRow::Language) ++languageRow;
    model.Step(languageRow, +1);
    EXPECT_EQ(RunSettings().Language, "de");
    // Only the start is compared, so the row may show more after the name.
    EXPECT_EQ(model.Value(languageRow).rfind("Deutsch", 0), 0u) << model.Value(languageRow);
    EXPECT_NE(ReadFile().find("language = de"), std::string::npos) << ReadFile();
    model.Step(languageRow, +1);
    EXPECT_EQ(RunSettings().Language, "en");
    model.Step(languageRow, +1);
    EXPECT_EQ(RunSettings().Language, "ru");
}

// ---- the docs ----

std::string Cell(const std::string& text) {
    // A bar would end the cell, so it gets a backslash, and a newline would end the row, so it
    // becomes a space: a|b is written as a\|b.
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : c == '\n' ? std::string(" ") : std::string(1, c);
    return out;
}

std::string AppliesText(SettingApplies a) {
    switch (a) {
        case SettingApplies::AtOnce: return "at once";
        case SettingApplies::NextGame: return "the next game";
        case SettingApplies::NextStart: return "the next start";
    }
    return "";
}

// The table of docs/settings.md as the settings' table makes it, its help in English.
std::string SettingsDocTable() {
    // The help is taken in the language in use, so it is switched to English for the table and
    // back to ru at the end.
    UseLanguage("en");
    std::string out = "| key | section | takes | default | option | applies | what it does |\n"
                      "|---|---|---|---|---|---|---|\n";
    for (const Setting& s : SettingsTable()) {
        std::string option = s.Option.empty() ? "" : "`" + s.Option + "=" + s.OptionValue + "`";
        // Flags follow the option, parted by commas; a comma comes first only if something is
        // already there.
        for (const SettingChoice& c : s.Choices)
            if (!c.Flag.empty()) option += (option.empty() ? "" : ", ") + std::string("`") + c.Flag + "`";
        out += "| `" + s.Key + "` | " + (s.Section.empty() ? "" : "`[" + s.Section + "]`") + " | " +
               Cell(ExpectedText(s)) + " | " + (s.Default.empty() ? "the game's own" : "`" + s.Default + "`") + " | " +
               option + " | " + AppliesText(s.Applies) + " | " + Cell(PlayerText(s.Help)) + " |\n";
    }
    UseLanguage("ru");
    return out;
}

TEST_F(SettingsTableTest, TheDocsTableOfSettingsIsTheTable) {
    const std::string doc = Slurp(BRICKFALL_SOURCE_DIR "/docs/settings.md");
    const std::string begin = "<!-- settings table: made from src/settings/SettingsTable.cpp; a test checks it -->\n";
    const std::string end = "<!-- end of settings table -->";
    // The text compared runs from just after the opening marker to just before the closing one, so
    // both markers must be in the document exactly as written here, in this order.
    const size_t from = doc.find(begin), to = doc.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string expected = SettingsDocTable();
    EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), expected)
        << "docs/settings.md's table should read:\n"
        << expected;
}

TEST_F(SettingsTableTest, TheManualNamesEveryKeyAndOptionOfTheTable) {
    const std::string manual = Slurp(BRICKFALL_SOURCE_DIR "/packaging/brickfall.6");
    // In the manual's source a hyphen is written with a backslash before it, so --lang has to be
    // looked up as \-\-lang. Underscores stay as they are.
    auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    for (const Setting& s : SettingsTable()) {
        if (s.Kind == SettingKind::Key || s.Kind == SettingKind::Button) continue;   // named as key_ACTION
        EXPECT_NE(manual.find(escaped(s.Key)), std::string::npos) << s.Key;
        if (!s.Option.empty()) {
            EXPECT_NE(manual.find(escaped(s.Option)), std::string::npos) << s.Option;
        }
    }
}

}  // namespace
