// The options screen's rows and what changing each one does, without any drawing. A row names a
// setting of the settings' table (settings/SettingsTable.h), which gives its label, values, bounds
// and step; the play actions' keys and buttons and "default keys and buttons" follow. A change is
// saved at once, and applied at once where the game can apply it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "settings/Settings.h"

enum class OptionRow {
    Display, Scaling, Vsync, Colours, Language, MusicVolume, SoundVolume, PaddleSpeed, DeadZone, FocusLoss,
    InputOrder, Difficulty, Binding, Defaults, Back
};

// What the rows change beyond the settings: the screen that opened them gives these.
struct OptionsTarget {
    bool InGame = false;                                         // opened from the game's menu
    std::function<void(const GameSettings&)> ApplyPlatform;      // display, scaling, vsync, speeds, keys
    std::function<bool()> MusicPlays;                            // false: no music to set
    std::function<int()> Music;                                  // the volumes now
    std::function<int()> Sound;
    std::function<void(int music, int sound)> ApplyVolumes;
    std::function<void(int colors)> ApplyColours;                // the intro only: the next game's colours
    std::function<void(const std::string& code)> ApplyLanguage;  // the intro only: every text now
    std::function<void()> Leave;
};

class OptionsModel {
public:
    struct Row {
        OptionRow Kind;
        PlayAction Action = PlayAction::Left;   // the binding rows'
    };

    explicit OptionsModel(OptionsTarget target);

    const std::vector<Row>& Rows() const { return rows_; }
    std::string Label(size_t row) const;
    // The row's value as shown, and where it does not apply at once, when it does.
    std::string Value(size_t row) const;

    size_t Selected() const { return selected_; }
    void Select(size_t row);
    void MoveSelection(int by);   // Up and Down, round the ends

    void Step(size_t row, int direction);   // Left (-1) and Right (+1)
    void Activate(size_t row);              // Enter, A, a click: the next value, or the row's action
    // A binding row was activated: the next key or controller button is its binding.
    bool WaitingForBinding() const { return waiting_; }
    void TakeKey(uint16_t key);             // a key that cannot be bound ends the wait unbound
    void TakeButton(int button);
    void StopWaiting() { waiting_ = false; }

private:
    void Change(const std::function<void(GameSettings&)>& change);
    void ApplyPlatform();

    OptionsTarget target_;
    std::vector<Row> rows_;
    size_t selected_ = 0;
    bool waiting_ = false;
};

// An action's name in the language in force.
std::string PlayActionText(PlayAction action);
// Its key and, when it has one, its button: "Space / A".
std::string BindingText(const InputBindings& b, PlayAction action);

