// The bindings of the play actions in the settings file's [controls] section: names read in any
// case, bad names and keys bound twice named by their line with the default kept, the choice
// written back by name; and the swap that keeps a key from ever serving two actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsFiles.h"
#include "platform/Bindings.h"
#include "platform/Forms.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

namespace {

constexpr uint16_t F5 = 116;

struct BindingCase {
    std::string name;
    std::string lines;                  // after "[controls]" on line 1
    InputBindings expected;
    // Compared by position and count, so the order of the reports matters and an empty list
    // demands that nothing is reported.
    std::vector<std::string> problems;  // each problem's start
};

// Each call starts from a fresh default set, so an expected value spells out only what differs
// from it. The parameter is a plain function pointer, so the lambdas passed in can't capture.
InputBindings With(void (*change)(InputBindings&)) {
    InputBindings b = DefaultBindings();
    change(b);
    return b;
}

const std::vector<BindingCase> BindingCases = {
    {"no lines: today's keys and buttons", "", DefaultBindings(), {}},
    {"a letter, any case", "key_launch = z\n", With([](InputBindings& b) { b.Key[2] = 'Z'; }), {}},
    {"a function key and a named key", "key_pause = F5\nkey_skip_level = pagedown\n",
     With([](InputBindings& b) { b.Key[3] = F5, b.Key[5] = 34; }), {}},
    {"two actions trading keys", "key_left = Right\nkey_right = Left\n",
     With([](InputBindings& b) { b.Key[0] = VK::Right, b.Key[1] = VK::Left; }), {}},
    {"the keys the game keeps for itself", "key_launch = F1\nkey_pause = F2\nkey_leave = Shift\n", DefaultBindings(),
     {"line 2: key_launch \"F1\"", "line 3: key_pause \"F2\"", "line 4: key_leave \"Shift\""}},
    {"no such key", "key_left = Left Arrow\n", DefaultBindings(), {"line 2: key_left"}},
    {"a key already bound by default", "key_launch = Left\n", DefaultBindings(), {"line 2: key_launch \"Left\""}},
    {"the later of two lines binding one key", "key_launch = Q\nkey_pause = Q\n",
     With([](InputBindings& b) { b.Key[2] = 'Q'; }), {"line 3: key_pause \"Q\""}},
    {"a default given back that clashes again", "key_launch = Escape\nkey_leave = Escape\n", DefaultBindings(),
     {"line 3: key_leave \"Escape\"", "line 2: key_launch \"Escape\""}},
    {"buttons by name, none for no button", "button_skip_level = Y\nbutton_next_track = none\n",
     With([](InputBindings& b) { b.Button[5] = int(PadButton::Y), b.Button[4] = NoButton; }), {}},
    {"no button twice is no clash", "button_launch = none\nbutton_skip_level = none\n",
     With([](InputBindings& b) { b.Button[2] = NoButton; }), {}},
    {"a button already bound", "button_launch = b\n", DefaultBindings(), {"line 2: button_launch \"b\""}},
    {"no such button", "button_pause = select\n", DefaultBindings(), {"line 2: button_pause"}},
};

TEST(SettingsBindings, ReadByNameWithBadAndDoubledLinesNamed) {
    for (const BindingCase& c : BindingCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const GameSettings got = ParseSettings("[controls]\n" + c.lines, GameSettings{}, problems);
        EXPECT_EQ(got.Bindings, c.expected);
        // The loop below indexes both lists with one i, so a differing count has to stop here. It
        // ends the whole test, later cases included.
        ASSERT_EQ(problems.size(), c.problems.size());
        for (size_t i = 0; i < problems.size(); ++i) EXPECT_TRUE(problems[i].starts_with(c.problems[i])) << problems[i];
    }
}

// Ahead of any section header the same line is neither taken as a binding nor reported as a
// problem.
TEST(SettingsBindings, BindingLinesOutsideControlsAreNotBindings) {
    std::vector<std::string> problems;
    const GameSettings got = ParseSettings("key_launch = Z\n", GameSettings{}, problems);
    EXPECT_EQ(got.Bindings, DefaultBindings());
    EXPECT_TRUE(problems.empty());
}

TEST(SettingsBindings, FocusLossTakesQuitOrPause) {
    std::vector<std::string> problems;
    EXPECT_EQ(ParseSettings("focus_loss = Pause\n", GameSettings{}, problems).Window.FocusLoss, FocusLossChoice::Pause);
    // Checked before the second parse, which is handed the same list; the single problem counted
    // below must come from "minimise" alone.
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(ParseSettings("focus_loss = minimise\n", GameSettings{}, problems).Window.FocusLoss,
              FocusLossChoice::Quit);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with("line 1: focus_loss")) << problems[0];
}

// Every action of the default set, by the names the file and the screens use.
TEST(SettingsBindings, EveryBindingIsWrittenByName) {
    GameSettings s;
    BindKey(s.Bindings, PlayAction::Launch, 'X');
    BindButton(s.Bindings, PlayAction::SkipLevel, int(PadButton::RightShoulder));
    std::string text;
    // Rebuilds the section in the form the parser reads, so the same text serves both the searches
    // and the reading back.
    for (const SettingsKeyValue& kv : SettingsKeyValues(s))
        if (kv.Section == "controls") text += kv.Key + " = " + kv.Value + "\n";
    // The newline in each searched text pins the end of the value: "Left" followed by more would
    // not match.
    EXPECT_NE(text.find("key_left = Left\n"), std::string::npos) << text;
    EXPECT_NE(text.find("key_launch = X\n"), std::string::npos) << text;
    EXPECT_NE(text.find("key_next_track = Home\n"), std::string::npos) << text;
    EXPECT_NE(text.find("button_skip_level = rb\n"), std::string::npos) << text;
    EXPECT_NE(text.find("button_leave = b\n"), std::string::npos) << text;
    // And read back as it was.
    std::vector<std::string> problems;
    // Compares the complete set, so an action not searched for above still fails here if its
    // written name can't be read.
    EXPECT_EQ(ParseSettings("[controls]\n" + text, GameSettings{}, problems).Bindings, s.Bindings);
    EXPECT_TRUE(problems.empty());
}

// Binding a key that another action holds hands that action the old key of the first: launch goes
// from Space to P, so pause gets Space. Where the first had nothing to give, as with skip level's
// button, the other is left with none.
TEST(Bindings, ASwapNeverLeavesAKeyOrButtonDoubled) {
    InputBindings b = DefaultBindings();
    BindKey(b, PlayAction::Launch, VK::P);   // pause's key
    EXPECT_EQ(b.Key[int(PlayAction::Launch)], VK::P);
    EXPECT_EQ(b.Key[int(PlayAction::Pause)], VK::Space);
    BindKey(b, PlayAction::Left, 'A');       // a free key: nobody else moves
    EXPECT_EQ(ActionOfKey(b, 'A'), int(PlayAction::Left));
    EXPECT_EQ(ActionOfKey(b, VK::Left), -1);
    BindButton(b, PlayAction::SkipLevel, int(PadButton::A));   // launch's button, skip had none
    EXPECT_EQ(b.Button[int(PlayAction::SkipLevel)], int(PadButton::A));
    EXPECT_EQ(b.Button[int(PlayAction::Launch)], NoButton);
    BindButton(b, PlayAction::LeaveToMenu, NoButton);
    EXPECT_EQ(ActionOfButton(b, int(PadButton::B)), -1);
    // Launch and leave both hold NoButton by now, yet looking it up must find no action, not the
    // first one without a button.
    EXPECT_EQ(ActionOfButton(b, NoButton), -1);
}

TEST(Bindings, NamesReadBackAsTheirKeys) {
    // Codes without a name are skipped, since the file has no way to write them.
    for (uint16_t k = 1; k < 256; ++k) {
        const std::string name = KeyName(k);
        if (name.empty()) continue;
        uint16_t back = 0;
        ASSERT_TRUE(KeyFromName(name, &back)) << name;
        EXPECT_EQ(back, k) << name;
    }
    // Starts at NoButton, so "none" has to survive the round trip like the real buttons.
    for (int b = NoButton; b < PadButtonCount; ++b) {
        int back = -2;
        ASSERT_TRUE(ButtonFromName(ButtonName(b), &back)) << b;
        EXPECT_EQ(back, b);
    }
}

// What a key stands for in play: the game's key of the action bound, nothing for a game key left
// without an action, anything else itself.
TEST(Bindings, InPlayAKeyStandsForTheGamesKeyOfItsAction) {
    // The bindings in force are shared by the whole process and are what PlayKeyOf consults, so
    // they are set here and not assumed.
    SetInputBindings(DefaultBindings());
    for (uint16_t k : {VK::Left, VK::Space, VK::P, VK::Pause, VK::Escape, uint16_t('Q'), VK::Up}) EXPECT_EQ(PlayKeyOf(k), k);

    InputBindings b = DefaultBindings();
    BindKey(b, PlayAction::Left, 'A');
    BindKey(b, PlayAction::LeaveToMenu, 'Q');
    BindKey(b, PlayAction::Pause, VK::Space);   // launch takes P
    SetInputBindings(b);
    struct Case {
        uint16_t key, means;
    };
    // Space now pauses, so it arrives as P, the game's own pause key, and P arrives as Space. Left
    // and Escape lost their actions to A and Q and must give NoKey; passed through unchanged, they
    // would still steer and leave.
    for (const Case& c : {Case{'A', VK::Left}, Case{VK::Left, NoKey}, Case{'Q', VK::Escape}, Case{VK::Escape, NoKey},
                          Case{VK::Space, VK::P}, Case{VK::P, VK::Space}, Case{VK::Right, VK::Right},
                          Case{VK::Pause, VK::Pause}, Case{uint16_t('Z'), uint16_t('Z')}})
        EXPECT_EQ(PlayKeyOf(c.key), c.means) << KeyName(c.key);
    // Puts the shared bindings back for tests that run later in this process. The checks above are
    // EXPECTs, so a failed one doesn't skip this.
    SetInputBindings(DefaultBindings());
}

// Adds only a suite name; the temporary folder and the file helpers come from the base.
class SettingsBindingsFile : public SettingsFolder {};

TEST_F(SettingsBindingsFile, ABadLineIsNamedOnStderrAndAChangeIsSavedByName) {
    WriteFile("# mine\n[controls]\nkey_launch = Mouse1\n");
    const std::vector<std::string> said = Load();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("line 3: key_launch \"Mouse1\""), std::string::npos) << said[0];
    EXPECT_EQ(RunSettings().Bindings, DefaultBindings());

    RememberChange([](GameSettings& s) { BindKey(s.Bindings, PlayAction::Launch, 'L'); });
    EXPECT_EQ(RunSettings().Bindings.Key[int(PlayAction::Launch)], 'L');
    // The refused line is rewritten where it stood, the player's comment stays, and bindings that
    // didn't change are not added.
    EXPECT_EQ(ReadFile(), "# mine\n[controls]\nkey_launch = L\n");
}

}  // namespace
