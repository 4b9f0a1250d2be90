/*
 * Keeps the list of option rows and carries out what a step, a choice or a captured key does to
 * the setting behind a row. Values are not cached: Value and Step start from the run's settings,
 * or for the volumes from the target's callbacks, so they follow changes made elsewhere. Most
 * changes are remembered first and then handed to the target to apply. The selection and the wait
 * for a binding belong together: Activate on a binding row starts the wait, and TakeKey,
 * TakeButton, StopWaiting or selecting another row ends it.
 */
#include "shell/screens/OptionsModel.h"

#include <algorithm>
#include <stdexcept>

#include "lang/Language.h"
#include "settings/SettingsTable.h"

namespace {

constexpr int Percent = 100;

// The setting each row shows and changes.
const Setting& SettingOfRow(OptionRow kind) {
    switch (kind) {
        case OptionRow::Display: return SettingOf("display");
        case OptionRow::Scaling: return SettingOf("scale");
        case OptionRow::Vsync: return SettingOf("vsync");
        case OptionRow::Colours: return SettingOf("colors");
        case OptionRow::Language: return SettingOf("language");
        case OptionRow::MusicVolume: return SettingOf("music_volume");
        case OptionRow::SoundVolume: return SettingOf("sound_volume");
        case OptionRow::PaddleSpeed: return SettingOf("keyboard_paddle_speed");
        case OptionRow::DeadZone: return SettingOf("controller_dead_zone");
        case OptionRow::FocusLoss: return SettingOf("focus_loss");
        case OptionRow::InputOrder: return SettingOf("input_order");
        case OptionRow::Difficulty: return SettingOf("difficulty");
        // These rows have no setting to look up here; Label, Value and Step deal with them before
        // asking, and a call that slips through ends in the throw.
        case OptionRow::Binding:
        case OptionRow::Defaults:
        case OptionRow::Back: break;
    }
    throw std::logic_error("a row of no setting");
}

// The name is "key_" and the action's own name, so the settings' table needs such an entry for
// every play action.
const Setting& KeySettingOf(PlayAction action) {
    return SettingOf(std::string("key_") + PlayActionName(action));
}

const TextKey DefaultsLabel{"options.defaults", "Клавиши и кнопки по умолчанию"};
const TextKey BackLabel{"options.back", "Назад"};
const TextKey NextStart{"options.next_start", "со следующего запуска"};
const TextKey PressKey{"options.press", "нажмите клавишу или кнопку"};
const TextKey NoMusic{"options.music.none", "музыки нет"};

// Alt+Enter and F11 switch the display too, between the screen's visits.
DisplayChoice DisplayNow() {
    DisplayChoice d = DisplayChoice::FullScreen;
    CurrentWindowPlacement(&d, nullptr, nullptr);
    return d;
}

// The settings in force, the display as it is now.
GameSettings SettingsNow() {
    GameSettings now = RunSettings();
    // Without this, a step after F11 would start from the remembered mode and not from the one the
    // player sees.
    now.Window.Display = DisplayNow();
    return now;
}

// Adding half of max rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67, where plain
// division would give 66. max must not be zero.
std::string PercentText(int value, int max) { return std::to_string((value * Percent + max / 2) / max) + " %"; }

}  // namespace

std::string PlayActionText(PlayAction action) { return PlayerText(KeySettingOf(action).Label); }

std::string BindingText(const InputBindings& b, PlayAction action) {
    const int button = b.Button[int(action)];
    std::string text = KeyName(b.Key[int(action)]);
    if (button == NoButton) return text;
    text += " / ";
    // Only a to z are raised, by plain arithmetic; digits and signs in a button's name pass
    // unchanged.
    for (char c : ButtonName(button)) text += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return text;
}

// This order is the order on the screen. The twelve setting rows come first, so play action a sits
// at row 12 + a, followed by the defaults and "back". Action has a meaning in the binding rows
// only.
OptionsModel::OptionsModel(OptionsTarget target) : target_(std::move(target)) {
    for (OptionRow kind : {OptionRow::Display, OptionRow::Scaling, OptionRow::Vsync, OptionRow::Colours,
                           OptionRow::Language, OptionRow::MusicVolume, OptionRow::SoundVolume, OptionRow::PaddleSpeed,
                           OptionRow::DeadZone, OptionRow::FocusLoss, OptionRow::InputOrder,
                           OptionRow::Difficulty})
        rows_.push_back({kind});
    for (int a = 0; a < PlayActionCount; ++a) rows_.push_back({OptionRow::Binding, PlayAction(a)});
    rows_.push_back({OptionRow::Defaults});
    rows_.push_back({OptionRow::Back});
}

std::string OptionsModel::Label(size_t row) const {
    const Row& r = rows_.at(row);
    switch (r.Kind) {
        case OptionRow::Binding: return PlayActionText(r.Action);
        case OptionRow::Defaults: return PlayerText(DefaultsLabel);
        case OptionRow::Back: return PlayerText(BackLabel);
        default: return PlayerText(SettingOfRow(r.Kind).Label);
    }
}

// The volumes come from the target, since the sound in play is what counts. MusicPlays, Music and
// Sound are called without a test, so whoever opens the screen must supply them, and ApplyVolumes
// for Step as well.
std::string OptionsModel::Value(size_t row) const {
    const GameSettings s = SettingsNow();
    const std::string later = " (" + PlayerText(NextStart) + ")";
    const Row& r = rows_.at(row);
    switch (r.Kind) {
        // In a game the colours always carry the "next start" note, while the language carries it
        // only as long as the remembered one differs from the one in force.
        case OptionRow::Colours: return SettingValueLabel(SettingOfRow(r.Kind), s) + (target_.InGame ? later : "");
        case OptionRow::Language:
            return SettingValueLabel(SettingOfRow(r.Kind), s) +
                   (target_.InGame && s.Language != CurrentLanguage() ? later : "");
        case OptionRow::MusicVolume:
            return target_.MusicPlays() ? PercentText(target_.Music(), SettingOfRow(r.Kind).Max) : PlayerText(NoMusic);
        case OptionRow::SoundVolume: return PercentText(target_.Sound(), SettingOfRow(r.Kind).Max);
        case OptionRow::PaddleSpeed: return std::to_string(s.Window.KeyboardPaddleSpeed) + " %";
        case OptionRow::DeadZone: return PercentText(s.Window.ControllerDeadZone, SettingOfRow(r.Kind).Max);
        case OptionRow::Binding:
            return waiting_ && row == selected_ ? PlayerText(PressKey) : BindingText(s.Bindings, r.Action);
        case OptionRow::Defaults:
        case OptionRow::Back: return "";
        default: return SettingValueLabel(SettingOfRow(r.Kind), s);
    }
}

// Choosing the same row again keeps a wait for a binding alive; moving to another row drops it, so
// the wait always belongs to selected_. A row past the end is ignored.
void OptionsModel::Select(size_t row) {
    if (row >= rows_.size()) return;
    if (row != selected_) waiting_ = false;
    selected_ = row;
}

void OptionsModel::MoveSelection(int by) {
    const size_t n = rows_.size();
    // The step is made non-negative before it joins the unsigned sum. With 20 rows, -1 from row 0
    // gives (0 + 20 + 19) % 20 = 19, and +1 from row 19 gives (19 + 20 + 21) % 20 = 0.
    Select((selected_ + n + size_t(by % int(n) + int(n))) % n);
}

void OptionsModel::Change(const std::function<void(GameSettings&)>& change) { RememberChange(change); }

// Reads the run's settings, so it has to come after Change; called before, it would apply the old
// values.
void OptionsModel::ApplyPlatform() {
    if (target_.ApplyPlatform) target_.ApplyPlatform(RunSettings());
}

void OptionsModel::Step(size_t row, int direction) {
    const Row& r = rows_.at(row);
    // This must precede SettingOfRow, which throws for these three kinds.
    if (r.Kind == OptionRow::Binding || r.Kind == OptionRow::Defaults || r.Kind == OptionRow::Back) return;
    const Setting& setting = SettingOfRow(r.Kind);
    switch (r.Kind) {
        // Volumes go straight to the target and not through Change. ApplyVolumes takes both at
        // once, so the one not being stepped is passed on as it stands. When no music plays, its
        // row does not move.
        case OptionRow::MusicVolume:
            if (target_.MusicPlays())
                target_.ApplyVolumes(StepWithin(target_.Music(), setting.Step, setting.Min, setting.Max, direction),
                                     target_.Sound());
            return;
        case OptionRow::SoundVolume:
            target_.ApplyVolumes(target_.Music(),
                                 StepWithin(target_.Sound(), setting.Step, setting.Min, setting.Max, direction));
            return;
        default: break;
    }
    // The next value is the one after the value in force; the file and the run both take it.
    GameSettings next = SettingsNow();
    StepSetting(setting, direction, next);
    // Only this one setting travels on, as text. Remembering all of next would also store the
    // display mode of the moment, which SettingsNow put into it.
    const std::string text = SettingText(setting, next);
    switch (r.Kind) {
        case OptionRow::Language:
            if (!target_.InGame && target_.ApplyLanguage)
                target_.ApplyLanguage(text);   // remembers it too
            else
                RememberLanguage(text);
            return;
        case OptionRow::Colours:
            Change([&](GameSettings& g) { SetSettingText(setting, text, g); });
            // During a game the new colours are only remembered, which is what the note in Value
            // tells the player.
            if (!target_.InGame && target_.ApplyColours) target_.ApplyColours(next.Colors);
            return;
        default:
            Change([&](GameSettings& g) { SetSettingText(setting, text, g); });
            ApplyPlatform();
            return;
    }
}

// Select runs first because TakeKey and TakeButton bind the action of the selected row. Activating
// row 12, for example, selects it and starts the wait; its value becomes the prompt, and the next
// key goes to the first play action.
void OptionsModel::Activate(size_t row) {
    Select(row);
    switch (rows_.at(row).Kind) {
        case OptionRow::Binding: waiting_ = true; break;
        case OptionRow::Defaults:
            // Resets the keys and the buttons together and leaves the other settings alone.
            Change([](GameSettings& g) { g.Bindings = DefaultBindings(); });
            ApplyPlatform();
            break;
        case OptionRow::Back:
            waiting_ = false;
            if (target_.Leave) target_.Leave();
            break;
        default: Step(row, +1); break;
    }
}

// The wait ends before the key is tested, so a key that cannot be bound leaves the old binding in
// place and the player has to activate the row again.
void OptionsModel::TakeKey(uint16_t key) {
    if (!waiting_) return;
    waiting_ = false;
    if (!KeyBindable(key)) return;
    const PlayAction action = rows_.at(selected_).Action;
    Change([action, key](GameSettings& g) { BindKey(g.Bindings, action, key); });
    ApplyPlatform();
}

void OptionsModel::TakeButton(int button) {
    if (!waiting_) return;
    waiting_ = false;
    // Only 0 to PadButtonCount - 1 can be bound; as with keys, another number ends the wait and
    // changes nothing.
    if (button < 0 || button >= PadButtonCount) return;
    const PlayAction action = rows_.at(selected_).Action;
    Change([action, button](GameSettings& g) { BindButton(g.Bindings, action, button); });
    ApplyPlatform();
}
