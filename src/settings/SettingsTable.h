// Every setting of the game, once: its place in the settings file, its command-line option, what
// values it takes, its default, its label and help on the options screen and when a change
// applies. The settings file's reader and writer, the command line and --help, the options
// screen and the docs (docs/settings.md, checked by a test) all read this table; no range,
// choice list or default of a setting is written anywhere else.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/Language.h"
#include "settings/Settings.h"

enum class SettingKind {
    Choice,   // one of a few names
    Number,   // a whole number within bounds
    Text,     // a free line (a level set's name or path)
    Key,      // a play action's key
    Button,   // a play action's controller button
};

// When a changed value takes effect.
enum class SettingApplies { AtOnce, NextGame, NextStart };

struct SettingChoice {
    std::string Name;      // in the file and on the command line
    int Value = 0;         // what the game keeps (Number-backed choices)
    TextKey Label;         // on the options screen
    std::string Flag;      // an option that chooses it alone ("--window"), or ""
    std::string FlagHelp;  // that option's line in --help
};

struct Setting {
    std::string Section;   // "" for the keys before any section header
    std::string Key;
    SettingKind Kind = SettingKind::Number;
    // Its option on the command line ("--scale"), the option's value in --help ("MODE") and what
    // the option does; "" when the command line has none.
    std::string Option;
    std::string OptionValue;
    std::string OptionHelp;
    std::vector<SettingChoice> Choices;   // Choice; the languages' come from the installed files
    int Min = 0, Max = 0, Step = 0;       // Number: the bounds and the options screen's step
    bool ZeroLetsTheGameChoose = false;   // Number: 0 is taken too, outside the bounds
    std::string Default;                  // the default as the file writes it; "" for the game's own
    TextKey Label;                        // the options screen's row ({} for none)
    TextKey Help;                         // what the setting does, in a line
    SettingApplies Applies = SettingApplies::AtOnce;
    int Action = 0;                       // Key, Button: the play action

    // The value in the game's settings: a number (Number, and Choice through each choice's
    // Value) or a text (Text, Key, Button, and the language's Choice, by the choice's Name).
    std::function<int(const GameSettings&)> GetNumber;
    std::function<void(GameSettings&, int)> SetNumber;
    std::function<std::string(const GameSettings&)> GetText;
    std::function<void(GameSettings&, const std::string&)> SetText;
};

// The table, in the order the settings file lists the keys.
const std::vector<Setting>& SettingsTable();
// The setting of `section` and `key` (both lower case), or nullptr.
const Setting* FindSetting(std::string_view section, std::string_view key);
// The setting of a key the game knows to be in the table (the options screen's rows).
const Setting& SettingOf(std::string_view key);

// The choices of a Choice setting as they are now (the installed languages for the language).
std::vector<SettingChoice> ChoicesOf(const Setting& setting);
// What the setting takes, for messages and docs: "a number from 25 to 400", "ru or en".
std::string ExpectedText(const Setting& setting);

// The value as the file writes it ("" for the game's own start value: no line is written).
std::string SettingText(const Setting& setting, const GameSettings& values);
// `text` as the file or the command line gave it, checked and stored; false leaves `values` as
// they were.
bool SetSettingText(const Setting& setting, std::string_view text, GameSettings& values);

// A Choice's index in ChoicesOf, or the number, moved by `direction` (+1, -1) round its ends:
// what Left and Right do on the options screen.
void StepSetting(const Setting& setting, int direction, GameSettings& values);
// A number stepped within bounds; at an end it goes round to the other.
int StepWithin(int now, int step, int low, int high, int direction);

// The setting's value on the options screen: a choice's label, a number as it stands.
std::string SettingValueLabel(const Setting& setting, const GameSettings& values);

// A whole number written as it stands (no sign other than '-', no spaces, nothing after).
bool ParseWhole(std::string_view text, int& out);
