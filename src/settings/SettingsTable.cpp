/*
 * Keeps one table of setting rows, each tying a key of the settings file to a field of
 * GameSettings and to the values that field may take. MakeTable fills the rows once, on the first
 * call of SettingsTable. From then on, reading, writing, stepping and labelling a value go through
 * its row: as text for the file by SettingText and SetSettingText, as a menu step by StepSetting.
 * Values are held by the caller in GameSettings, so the functions here share nothing but the
 * finished table.
 */
#include "settings/SettingsTable.h"

// Each row names the fields it sets; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <stdexcept>

namespace {

// Limits for both window_width and window_height. A 0 lies below them and passes only because
// those rows set ZeroLetsTheGameChoose.
constexpr int MinWindowSide = 200;
constexpr int MaxWindowSide = 16384;

// ---- the choices ----

std::vector<SettingChoice> DisplayChoices() {
    // The first string is the name written to the file and is matched exactly. The file reader
    // lower-cases a choice before it looks it up, so a name with a capital could never be read
    // back. These two carry options of their own, while the "display" row has none.
    return {{"fullscreen", int(DisplayChoice::FullScreen), {"options.display.fullscreen", "полный экран"},
             "--fullscreen", "play on the full screen"},
            {"window", int(DisplayChoice::Window), {"options.display.window", "окно"}, "--window", "play in a window"}};
}
std::vector<SettingChoice> ScaleChoices() {
    return {{"sharp", int(ScaleMode::Sharp), {"options.scaling.sharp", "чёткий"}, "", ""},
            {"pixel", int(ScaleMode::Pixel), {"options.scaling.pixel", "целые пиксели"}, "", ""},
            {"smooth", int(ScaleMode::Smooth), {"options.scaling.smooth", "сглаженный"}, "", ""}};
}
std::vector<SettingChoice> VsyncChoices() {
    return {{"auto", int(VsyncMode::Auto), {"options.vsync.auto", "авто"}, "", ""},
            {"on", int(VsyncMode::On), {"options.vsync.on", "вкл."}, "", ""},
            {"off", int(VsyncMode::Off), {"options.vsync.off", "выкл."}, "", ""}};
}
// The number itself is stored in Colors. The empty label key makes SettingValueLabel show the
// name, "256" or "65536", as it stands.
std::vector<SettingChoice> ColourChoices() { return {{"256", 256, {"", "256"}, "", ""}, {"65536", 65536, {"", "65536"}, "", ""}}; }
std::vector<SettingChoice> FocusLossChoices() {
    return {{"quit", int(FocusLossChoice::Quit), {"options.focus_loss.quit", "конец игры"}, "", ""},
            {"pause", int(FocusLossChoice::Pause), {"options.focus_loss.pause", "пауза"}, "", ""}};
}
// In the numbers and with the labels of the game's table of difficulties (world/Difficulty.cpp).
std::vector<SettingChoice> DifficultyChoices() {
    // The file holds the name and the game holds the number. The order of the entries is the order
    // StepSetting walks them in.
    return {{"children", 0, {"difficulty.children", "Детская"}, "", ""},
            {"easy", 1, {"difficulty.easy", "Лёгкая"}, "", ""},
            {"normal", 2, {"difficulty.normal", "Обычная"}, "", ""},
            {"hard", 3, {"difficulty.hard", "Трудная"}, "", ""}};
}

std::vector<SettingChoice> InputOrderChoices() {
    return {{"after-frame", int(InputOrder::AfterFrame), {"options.input_order.after_frame", "кадром позже (классика)"},
             "", ""},
            {"before-frame", int(InputOrder::BeforeFrame), {"options.input_order.before_frame", "в ближайшем кадре"}, "",
             ""}};
}

// ---- the rows ----

// A setting kept as a number of the game's settings.
template <typename Field>
Setting NumberBacked(Setting s, Field field) {
    // One accessor returning a reference serves both reading and writing, so it takes a non-const
    // GameSettings. The const_cast is there only to call it; the getter copies the number out and
    // changes nothing. The conversion to int lets enum and int fields share the same row type.
    s.GetNumber = [field](const GameSettings& g) { return int(field(const_cast<GameSettings&>(g))); };
    s.SetNumber = [field](GameSettings& g, int v) {
        auto& slot = field(g);
        // decltype(slot) is a reference type such as DisplayChoice&. Without the reference it
        // names the field's own type, so the int is cast back to the enum it came from.
        slot = std::remove_reference_t<decltype(slot)>(v);
    };
    return s;
}

// For fields that are strings. A row with GetText and SetText never has its choices' numbers used:
// SettingText and SetSettingText take the text pair first, so a choice is stored by its name.
template <typename Field>
Setting TextBacked(Setting s, Field field) {
    s.GetText = [field](const GameSettings& g) { return field(const_cast<GameSettings&>(g)); };
    s.SetText = [field](GameSettings& g, const std::string& v) { field(g) = v; };
    return s;
}

// Shared by the rows of one kind; which action is meant is told by the row's label.
const TextKey KeyHelp{"settings.help.key", "клавиша этого действия в игре"};
const TextKey ButtonHelp{"settings.help.button", "кнопка контроллера этого действия в игре"};

// Indexed by the action's number, so the order here must follow PlayAction. A swapped pair would
// still compile and put the wrong label on a binding.
const TextKey ActionTexts[PlayActionCount] = {
    {"options.action.left", "Влево"},
    {"options.action.right", "Вправо"},
    {"options.action.launch", "Запуск мяча / выстрел"},
    {"options.action.pause", "Пауза"},
    {"options.action.next_track", "Следующая мелодия"},
    {"options.action.skip_level", "Пропустить уровень"},
    {"options.action.leave", "Выйти в меню"},
};

// key_<action> or button_<action>, in [controls].
Setting ActionBinding(SettingKind kind, int action) {
    const bool key = kind == SettingKind::Key;
    Setting s{.Section = "controls",
              .Key = std::string(key ? "key_" : "button_") + PlayActionName(PlayAction(action)),
              .Kind = kind,
              .Label = ActionTexts[action],
              .Help = key ? KeyHelp : ButtonHelp,
              .Action = action};
    // Only the reading side is set. SetSettingText writes a binding straight into Bindings by the
    // row's Action, and StepSetting leaves these kinds alone. The lambda copies `key` and
    // `action`, since it outlives this call.
    s.GetText = [key, action](const GameSettings& g) {
        return key ? KeyName(g.Bindings.Key[action]) : ButtonName(g.Bindings.Button[action]);
    };
    return s;
}

// The order of the rows is the order in which SettingsKeyValues lists them. Keys must differ even
// between sections, because SettingOf searches by key alone.
std::vector<Setting> MakeTable() {
    std::vector<Setting> t;
    // The range starts at 0, so a line in the file can't give a negative volume. A negative one
    // can still stand in the field and then reads as "", meaning no line. The step is a tenth of
    // the full volume.
    t.push_back(NumberBacked(
        Setting{.Key = "music_volume", .Min = 0, .Max = SettingsMaxVolume, .Step = SettingsMaxVolume / 10,
                .Label = {"options.music", "Громкость музыки"},
                .Help = {"settings.help.music_volume", "громкость музыки; без строки — громкость самой игры"}},
        [](GameSettings& g) -> int& { return g.MusicVolume; }));
    t.push_back(NumberBacked(
        Setting{.Key = "sound_volume", .Min = 0, .Max = SettingsMaxVolume, .Step = SettingsMaxVolume / 10,
                .Label = {"options.sound", "Громкость звуков"},
                .Help = {"settings.help.sound_volume", "громкость звуков; без строки — громкость самой игры"}},
        [](GameSettings& g) -> int& { return g.SoundVolume; }));
    t.push_back(NumberBacked(
        Setting{.Key = "colors", .Kind = SettingKind::Choice, .Option = "--colors", .OptionValue = "N",
                .OptionHelp = "the intro screen's colours", .Choices = ColourChoices(),
                .Label = {"options.colours", "Цвета"},
                .Help = {"settings.help.colors", "сколько цветов выбрано на заставке для следующей игры"},
                .Applies = SettingApplies::NextGame},
        [](GameSettings& g) -> int& { return g.Colors; }));
    t.push_back(NumberBacked(
        Setting{.Key = "display", .Kind = SettingKind::Choice, .Choices = DisplayChoices(),
                .Label = {"options.display", "Экран"},
                .Help = {"settings.help.display", "полный экран или окно (Alt+Enter и F11 переключают)"}},
        [](GameSettings& g) -> DisplayChoice& { return g.Window.Display; }));
    for (const char* side : {"window_width", "window_height"}) {
        // "window_" is seven characters long, so side[7] is the first letter after it: 'w' for
        // window_width, 'h' for window_height. The accessor captures the answer by value, as it is
        // called long after the loop has ended.
        const bool width = side[7] == 'w';
        t.push_back(NumberBacked(
            Setting{.Key = side, .Min = MinWindowSide, .Max = MaxWindowSide, .ZeroLetsTheGameChoose = true,
                    .Help = width ? TextKey{"settings.help.window_width", "ширина окна; 0 — выбирает игра"}
                                  : TextKey{"settings.help.window_height", "высота окна; 0 — выбирает игра"},
                    .Applies = SettingApplies::NextStart},
            [width](GameSettings& g) -> int& { return width ? g.Window.WindowWidth : g.Window.WindowHeight; }));
    }
    t.push_back(NumberBacked(
        Setting{.Key = "scale", .Kind = SettingKind::Choice, .Option = "--scale", .OptionValue = "MODE",
                .OptionHelp = "how the picture is enlarged", .Choices = ScaleChoices(),
                .Label = {"options.scaling", "Масштаб"},
                .Help = {"settings.help.scale", "как картинка увеличивается до размеров экрана"}},
        [](GameSettings& g) -> ScaleMode& { return g.Window.Scale; }));
    t.push_back(NumberBacked(
        Setting{.Key = "vsync", .Kind = SettingKind::Choice, .Option = "--vsync", .OptionValue = "MODE",
                .OptionHelp = "wait for the monitor's refresh", .Choices = VsyncChoices(),
                .Label = {"options.vsync", "Вертикальная синхронизация"},
                .Help = {"settings.help.vsync", "ждать ли обновления монитора"}},
        [](GameSettings& g) -> VsyncMode& { return g.Window.Vsync; }));
    // No Choices are given here: ChoicesOf recognises this key and lists the installed languages
    // on each call. The field keeps the language's code as text.
    t.push_back(TextBacked(
        Setting{.Key = "language", .Kind = SettingKind::Choice, .Option = "--lang", .OptionValue = "LANG",
                .OptionHelp = "the game's language",
                .Label = {"options.language", "Язык / Language"},
                .Help = {"settings.help.language", "язык игры: любой установленный"}},
        [](GameSettings& g) -> std::string& { return g.Language; }));
    // Any text but an empty one is taken. Whether such a set exists isn't checked when the value
    // is set.
    t.push_back(TextBacked(
        Setting{.Key = "level_set", .Kind = SettingKind::Text, .Option = "--levels", .OptionValue = "SET",
                .OptionHelp = "play a level set: its name, its file's name (castles.levels)\n"
                              "or the path of a .levels file; Brickfall for the game's own levels",
                .Help = {"settings.help.level_set", "набор уровней: его имя или путь к файлу набора"},
                .Applies = SettingApplies::NextGame},
        [](GameSettings& g) -> std::string& { return g.LevelSet; }));
    t.push_back(NumberBacked(
        Setting{.Key = "difficulty", .Kind = SettingKind::Choice, .Option = "--difficulty", .OptionValue = "LEVEL",
                .OptionHelp = "how hard the next game plays", .Choices = DifficultyChoices(),
                .Label = {"options.difficulty", "Сложность"},
                .Help = {"settings.help.difficulty",
                         "сложность следующей игры: скорость мячей, ракетка, жизни, призы; у каждой свои рекорды"},
                .Applies = SettingApplies::NextGame},
        [](GameSettings& g) -> int& { return g.Difficulty; }));
    t.push_back(NumberBacked(
        Setting{.Section = "controls", .Key = "keyboard_paddle_speed", .Min = MinKeyboardPaddleSpeed,
                .Max = MaxKeyboardPaddleSpeed, .Step = 25,
                .Label = {"options.paddle_speed", "Скорость ракетки с клавиатуры"},
                .Help = {"settings.help.keyboard_paddle_speed", "наибольшая скорость ракетки от стрелок, в процентах"}},
        [](GameSettings& g) -> int& { return g.Window.KeyboardPaddleSpeed; }));
    t.push_back(NumberBacked(
        Setting{.Section = "controls", .Key = "controller_dead_zone", .Min = 0, .Max = MaxControllerDeadZone,
                .Step = 2000, .Label = {"options.dead_zone", "Мёртвая зона стика"},
                .Help = {"settings.help.controller_dead_zone", "насколько отклонить стик, чтобы он подействовал"}},
        [](GameSettings& g) -> int& { return g.Window.ControllerDeadZone; }));
    t.push_back(NumberBacked(
        Setting{.Key = "focus_loss", .Kind = SettingKind::Choice, .Choices = FocusLossChoices(),
                .Label = {"options.focus_loss", "Если свернуть полный экран"},
                .Help = {"settings.help.focus_loss", "что делает игра, если свернуть полный экран"}},
        [](GameSettings& g) -> FocusLossChoice& { return g.Window.FocusLoss; }));
    t.push_back(NumberBacked(
        Setting{.Key = "input_order", .Kind = SettingKind::Choice, .Option = "--input-order", .OptionValue = "ORDER",
                .OptionHelp = "when the mouse and keys reach the game: after-frame (the game's own loop,\n"
                              "seen a frame later) or before-frame (seen in the very next frame)",
                .Choices = InputOrderChoices(),
                .Label = {"options.input_order", "Мышь и клавиши на экране"},
                .Help = {"settings.help.input_order",
                         "когда движение мыши, кнопка или клавиша доходят до игры: после кадра (видны кадром "
                         "позже, как в цикле самой игры) или до него (видны в ближайшем кадре)"}},
        [](GameSettings& g) -> InputOrder& { return g.Window.Order; }));
    // The two rows of an action stand side by side, so a listing shows its key and its button
    // together.
    for (int a = 0; a < PlayActionCount; ++a) {
        t.push_back(ActionBinding(SettingKind::Key, a));
        t.push_back(ActionBinding(SettingKind::Button, a));
    }
    // The defaults are the game's own start values, read off once.
    const GameSettings defaults;
    // SettingText is called on the local rows. Going through SettingsTable here would enter the
    // initialisation of its static again while that is still running. The default is kept as text,
    // so it is "" where the start value has no line in the file.
    for (Setting& s : t) s.Default = SettingText(s, defaults);
    return t;
}


// "a, b or c"
std::string Listed(const std::vector<std::string>& names) {
    // For "sharp", "pixel" and "smooth" the second gets ", " before it and the third, where i + 1
    // is 3, gets " or ": "sharp, pixel or smooth". One name stands alone and an empty list gives
    // "".
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

// The result points into `choices` and is good only as long as that vector lives, so don't pass a
// temporary. The comparison minds case.
const SettingChoice* ChoiceNamed(const std::vector<SettingChoice>& choices, std::string_view name) {
    for (const SettingChoice& c : choices)
        if (c.Name == name) return &c;
    return nullptr;
}

}  // namespace

const std::vector<Setting>& SettingsTable() {
    // Built on the first call and never changed after, so pointers and references to its rows stay
    // good until the program ends.
    static const std::vector<Setting> table = MakeTable();
    return table;
}

// Section and key must both match, in the lower case the table uses. Null means an unknown key,
// which ParseSettings passes over without a message.
const Setting* FindSetting(std::string_view section, std::string_view key) {
    for (const Setting& s : SettingsTable())
        if (s.Section == section && s.Key == key) return &s;
    return nullptr;
}

// For keys written in the program itself: an unknown one throws instead of giving null, so the
// caller needs no check.
const Setting& SettingOf(std::string_view key) {
    for (const Setting& s : SettingsTable())
        if (s.Key == key) return s;
    throw std::logic_error("no setting " + std::string(key));
}

// Returned by value because the language list is made afresh here. A caller that keeps a pointer
// to a choice must keep the vector too. The 0 given to each language is never stored, since that
// row writes the name.
std::vector<SettingChoice> ChoicesOf(const Setting& setting) {
    if (setting.Key != "language") return setting.Choices;
    std::vector<SettingChoice> languages;
    for (const LanguageEntry& l : InstalledLanguages()) languages.push_back({l.code, 0, {"", ""}, "", ""});
    return languages;
}

// Completes the reader's message "it takes ...", so each text has to read on from those words.
std::string ExpectedText(const Setting& s) {
    switch (s.Kind) {
        case SettingKind::Choice: {
            std::vector<std::string> names;
            for (const SettingChoice& c : ChoicesOf(s)) names.push_back(c.Name);
            return Listed(names);
        }
        case SettingKind::Number: {
            // For window_width this gives "0 (the game chooses) or a number from 200 to 16384".
            const std::string range = "a number from " + std::to_string(s.Min) + " to " + std::to_string(s.Max);
            return s.ZeroLetsTheGameChoose ? "0 (the game chooses) or " + range : range;
        }
        case SettingKind::Text: return "the name of a level set or the path of a set file";
        case SettingKind::Key: return "a key's name (a letter, a digit, F3 to F12, Space, Enter, Left, Home, ...)";
        case SettingKind::Button:
            // Written out by hand: a button name added to ButtonFromName has to be added here as
            // well.
            return "none or a button: a, b, x, y, back, start, lb, rb, dpad_up, dpad_down, dpad_left, dpad_right";
    }
    return "";
}

std::string SettingText(const Setting& s, const GameSettings& values) {
    // Must come first: text-backed rows and bindings have no GetNumber to call.
    if (s.GetText) return s.GetText(values);
    const int n = s.GetNumber(values);
    if (s.Kind == SettingKind::Choice) {
        // A number that matches no choice gives "". The row's own Choices are enough here, because
        // the language row has already returned its text above.
        for (const SettingChoice& c : s.Choices)
            if (c.Value == n) return c.Name;
        return "";
    }
    // A volume below 0 is the game's own start value: the file has no line for it.
    return n < 0 ? "" : std::to_string(n);
}

// Every refusal returns before anything is written, so a false result leaves `values` as it was.
// ParseSettings relies on this to keep the earlier value after a bad line.
bool SetSettingText(const Setting& s, std::string_view text, GameSettings& values) {
    switch (s.Kind) {
        case SettingKind::Choice: {
            // A named local, as `c` points into it until the value is stored.
            const std::vector<SettingChoice> choices = ChoicesOf(s);
            const SettingChoice* c = ChoiceNamed(choices, text);
            if (!c) return false;
            if (s.SetText)
                s.SetText(values, c->Name);
            else
                s.SetNumber(values, c->Value);
            return true;
        }
        case SettingKind::Number: {
            int n = 0;
            if (!ParseWhole(text, n)) return false;
            // A number out of range is refused, not moved to the nearest limit. For window_width
            // "0" and "200" pass and "150" doesn't.
            if (!(n == 0 && s.ZeroLetsTheGameChoose) && (n < s.Min || n > s.Max)) return false;
            s.SetNumber(values, n);
            return true;
        }
        case SettingKind::Text:
            if (text.empty()) return false;
            s.SetText(values, std::string(text));
            return true;
        // A known key name can still be refused by KeyBindable. A key already bound to another
        // action is taken here; ParseSettings settles such clashes once the whole file is read.
        case SettingKind::Key: {
            uint16_t key = NoKey;
            if (!KeyFromName(std::string(text), &key) || !KeyBindable(key)) return false;
            values.Bindings.Key[s.Action] = key;
            return true;
        }
        case SettingKind::Button: {
            int button = NoButton;
            if (!ButtonFromName(std::string(text), &button)) return false;
            values.Bindings.Button[s.Action] = button;
            return true;
        }
    }
    return false;
}

// Steps stop at a limit first and wrap round on the next step. With low 0, high 10 and step 3,
// going up from 9 gives 10 and from 10 gives 0; going down from 2 gives 0 and from 0 gives 10. A
// direction of 0 counts as down.
int StepWithin(int now, int step, int low, int high, int direction) {
    if (direction > 0) return now >= high ? low : std::min(high, now + step);
    return now <= low ? high : std::max(low, now - step);
}

void StepSetting(const Setting& s, int direction, GameSettings& values) {
    if (s.Kind == SettingKind::Number) {
        s.SetNumber(values, StepWithin(s.GetNumber(values), s.Step, s.Min, s.Max, direction));
        return;
    }
    // Free text and bindings have no next value, so a step leaves them unchanged.
    if (s.Kind != SettingKind::Choice) return;
    const std::vector<SettingChoice> choices = ChoicesOf(s);
    // Without this the remainder below would divide by zero, for instance with no language
    // installed.
    if (choices.empty()) return;
    const std::string now = SettingText(s, values);
    size_t at = 0;
    while (at < choices.size() && choices[at].Name != now) ++at;
    // Adding n - 1 steps back without taking an unsigned index below 0. With three choices, down
    // from 0 is (0 + 3 + 2) % 3 = 2 and up from 2 is (2 + 3 + 1) % 3 = 0.
    const size_t n = choices.size();
    // A value no longer offered (a language file removed) steps to the first.
    at = at == n ? 0 : (at + n + (direction > 0 ? 1 : n - 1)) % n;
    // Set by name, so rows kept as numbers and the language kept as text take the same path.
    SetSettingText(s, choices[at].Name, values);
}

// The text shown to the player, not the one kept in the file. A language shows its name, or its
// bare code when it is no longer installed. Numbers and bindings have no choices and show the same
// text as in the file.
std::string SettingValueLabel(const Setting& s, const GameSettings& values) {
    const std::string text = SettingText(s, values);
    if (s.Key == "language") {
        for (const LanguageEntry& l : InstalledLanguages())
            if (l.code == text) return l.name;
        return text;
    }
    for (const SettingChoice& c : s.Choices)
        if (c.Name == text) return c.Label.Key[0] ? PlayerText(c.Label) : c.Name;
    return text;
}

// The whole text must be one decimal number that fits an int: "-5" passes, while "", " 5", "+5"
// and "12x" fail. `out` may be changed even on failure, since "12x" leaves 12 in it, so use it
// only after true.
bool ParseWhole(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
