#include "shell/screens/OptionsModel.h"

#include <algorithm>

#include "lang/Language.h"

namespace {

constexpr int MinPaddleSpeed = 25;
constexpr int MaxPaddleSpeed = 400;
constexpr int MaxDeadZone = 32767;
constexpr int Percent = 100;

const TextKey ActionTexts[PlayActionCount] = {
    {"options.action.left", "Влево"},
    {"options.action.right", "Вправо"},
    {"options.action.launch", "Запуск мяча / выстрел"},
    {"options.action.pause", "Пауза"},
    {"options.action.next_track", "Следующая мелодия"},
    {"options.action.skip_level", "Пропустить уровень"},
    {"options.action.leave", "Выйти в меню"},
};

TextKey LabelText(OptionRow kind) {
    switch (kind) {
        case OptionRow::Display: return {"options.display", "Экран"};
        case OptionRow::Scaling: return {"options.scaling", "Масштаб"};
        case OptionRow::Vsync: return {"options.vsync", "Вертикальная синхронизация"};
        case OptionRow::Colours: return {"options.colours", "Цвета"};
        case OptionRow::Language: return {"options.language", "Язык / Language"};
        case OptionRow::MusicVolume: return {"options.music", "Громкость музыки"};
        case OptionRow::SoundVolume: return {"options.sound", "Громкость звуков"};
        case OptionRow::PaddleSpeed: return {"options.paddle_speed", "Скорость ракетки с клавиатуры"};
        case OptionRow::DeadZone: return {"options.dead_zone", "Мёртвая зона стика"};
        case OptionRow::FocusLoss: return {"options.focus_loss", "Если свернуть полный экран"};
        case OptionRow::Defaults: return {"options.defaults", "Клавиши и кнопки по умолчанию"};
        case OptionRow::Back: return {"options.back", "Назад"};
        case OptionRow::Binding: break;
    }
    return {"", ""};
}

const TextKey NextStart{"options.next_start", "со следующего запуска"};
const TextKey PressKey{"options.press", "нажмите клавишу или кнопку"};
const TextKey NoMusic{"options.music.none", "музыки нет"};

// One of a fixed list of choices, stepped round its ends.
template <typename T, size_t N>
T Cycle(const T (&choices)[N], T now, int direction) {
    size_t at = 0;
    while (at < N && choices[at] != now) ++at;
    return choices[(at + N + size_t(direction > 0 ? 1 : N - 1)) % N];
}

const DisplayChoice Displays[] = {DisplayChoice::FullScreen, DisplayChoice::Window};
const ScaleMode Scales[] = {ScaleMode::Sharp, ScaleMode::Pixel, ScaleMode::Smooth};
const VsyncMode Vsyncs[] = {VsyncMode::Auto, VsyncMode::On, VsyncMode::Off};
const int Colours[] = {256, 65536};
const FocusLossChoice FocusLosses[] = {FocusLossChoice::Quit, FocusLossChoice::Pause};

// Alt+Enter and F11 switch the display too, between the screen's visits.
DisplayChoice DisplayNow() {
    DisplayChoice d = DisplayChoice::FullScreen;
    CurrentWindowPlacement(&d, nullptr, nullptr);
    return d;
}

std::string DisplayText(DisplayChoice d) {
    return d == DisplayChoice::Window ? PlayerText({"options.display.window", "окно"})
                                      : PlayerText({"options.display.fullscreen", "полный экран"});
}
std::string ScaleText(ScaleMode m) {
    switch (m) {
        case ScaleMode::Sharp: return PlayerText({"options.scaling.sharp", "чёткий"});
        case ScaleMode::Pixel: return PlayerText({"options.scaling.pixel", "целые пиксели"});
        case ScaleMode::Smooth: return PlayerText({"options.scaling.smooth", "сглаженный"});
    }
    return "";
}
std::string VsyncText(VsyncMode m) {
    switch (m) {
        case VsyncMode::Auto: return PlayerText({"options.vsync.auto", "авто"});
        case VsyncMode::On: return PlayerText({"options.vsync.on", "вкл."});
        case VsyncMode::Off: return PlayerText({"options.vsync.off", "выкл."});
    }
    return "";
}
std::string FocusLossText(FocusLossChoice c) {
    return c == FocusLossChoice::Pause ? PlayerText({"options.focus_loss.pause", "пауза"})
                                       : PlayerText({"options.focus_loss.quit", "конец игры"});
}
std::string PercentText(int value, int max) { return std::to_string((value * Percent + max / 2) / max) + " %"; }

// A number stepped within its bounds; at an end it goes round to the other.
int StepNumber(int now, int step, int low, int high, int direction) {
    if (direction > 0) return now >= high ? low : std::min(high, now + step);
    return now <= low ? high : std::max(low, now - step);
}


}  // namespace

std::string PlayActionText(PlayAction action) { return PlayerText(ActionTexts[int(action)]); }

std::string BindingText(const InputBindings& b, PlayAction action) {
    const int button = b.Button[int(action)];
    std::string text = KeyName(b.Key[int(action)]);
    if (button == NoButton) return text;
    text += " / ";
    for (char c : ButtonName(button)) text += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return text;
}

OptionsModel::OptionsModel(OptionsTarget target) : target_(std::move(target)) {
    for (OptionRow kind : {OptionRow::Display, OptionRow::Scaling, OptionRow::Vsync, OptionRow::Colours,
                           OptionRow::Language, OptionRow::MusicVolume, OptionRow::SoundVolume, OptionRow::PaddleSpeed,
                           OptionRow::DeadZone, OptionRow::FocusLoss})
        rows_.push_back({kind});
    for (int a = 0; a < PlayActionCount; ++a) rows_.push_back({OptionRow::Binding, PlayAction(a)});
    rows_.push_back({OptionRow::Defaults});
    rows_.push_back({OptionRow::Back});
}

std::string OptionsModel::Label(size_t row) const {
    const Row& r = rows_.at(row);
    return r.Kind == OptionRow::Binding ? PlayActionText(r.Action) : PlayerText(LabelText(r.Kind));
}

std::string OptionsModel::Value(size_t row) const {
    const GameSettings& s = RunSettings();
    const PlatformOptions& w = s.Window;
    const std::string later = " (" + PlayerText(NextStart) + ")";
    const Row& r = rows_.at(row);
    switch (r.Kind) {
        case OptionRow::Display: return DisplayText(DisplayNow());
        case OptionRow::Scaling: return ScaleText(w.Scale);
        case OptionRow::Vsync: return VsyncText(w.Vsync);
        case OptionRow::Colours:
            return std::to_string(s.Colors) + (target_.InGame ? later : "");
        case OptionRow::Language:
            for (const LanguageEntry& l : InstalledLanguages())
                if (l.code == s.Language) return l.name + (target_.InGame && s.Language != CurrentLanguage() ? later : "");
            return s.Language;
        case OptionRow::MusicVolume:
            return target_.MusicPlays() ? PercentText(target_.Music(), SettingsMaxVolume) : PlayerText(NoMusic);
        case OptionRow::SoundVolume: return PercentText(target_.Sound(), SettingsMaxVolume);
        case OptionRow::PaddleSpeed: return std::to_string(w.KeyboardPaddleSpeed) + " %";
        case OptionRow::DeadZone: return PercentText(w.ControllerDeadZone, MaxDeadZone);
        case OptionRow::FocusLoss: return FocusLossText(w.FocusLoss);
        case OptionRow::Binding:
            return waiting_ && row == selected_ ? PlayerText(PressKey) : BindingText(s.Bindings, r.Action);
        case OptionRow::Defaults:
        case OptionRow::Back: return "";
    }
    return "";
}

void OptionsModel::Select(size_t row) {
    if (row >= rows_.size()) return;
    if (row != selected_) waiting_ = false;
    selected_ = row;
}

void OptionsModel::MoveSelection(int by) {
    const size_t n = rows_.size();
    Select((selected_ + n + size_t(by % int(n) + int(n))) % n);
}

void OptionsModel::Change(const std::function<void(GameSettings&)>& change) { RememberChange(change); }

void OptionsModel::ApplyPlatform() {
    if (target_.ApplyPlatform) target_.ApplyPlatform(RunSettings());
}

void OptionsModel::Step(size_t row, int direction) {
    const Row& r = rows_.at(row);
    const GameSettings& s = RunSettings();
    switch (r.Kind) {
        case OptionRow::Display: {
            const DisplayChoice d = Cycle(Displays, DisplayNow(), direction);
            Change([d](GameSettings& g) { g.Window.Display = d; });
            ApplyPlatform();
            break;
        }
        case OptionRow::Scaling: {
            const ScaleMode m = Cycle(Scales, s.Window.Scale, direction);
            Change([m](GameSettings& g) { g.Window.Scale = m; });
            ApplyPlatform();
            break;
        }
        case OptionRow::Vsync: {
            const VsyncMode m = Cycle(Vsyncs, s.Window.Vsync, direction);
            Change([m](GameSettings& g) { g.Window.Vsync = m; });
            ApplyPlatform();
            break;
        }
        case OptionRow::Colours: {
            const int c = Cycle(Colours, s.Colors, direction);
            Change([c](GameSettings& g) { g.Colors = c; });
            if (!target_.InGame && target_.ApplyColours) target_.ApplyColours(c);
            break;
        }
        case OptionRow::Language: {
            const std::vector<LanguageEntry> languages = InstalledLanguages();
            if (languages.empty()) break;
            size_t at = 0;
            while (at < languages.size() && languages[at].code != s.Language) ++at;
            at = at == languages.size() ? 0 : (at + languages.size() + (direction > 0 ? 1 : languages.size() - 1)) %
                                                  languages.size();
            const std::string code = languages[at].code;
            if (!target_.InGame && target_.ApplyLanguage)
                target_.ApplyLanguage(code);   // remembers it too
            else
                RememberLanguage(code);
            break;
        }
        case OptionRow::MusicVolume:
            if (target_.MusicPlays())
                target_.ApplyVolumes(StepNumber(target_.Music(), OptionsVolumeStep, 0, SettingsMaxVolume, direction),
                                     target_.Sound());
            break;
        case OptionRow::SoundVolume:
            target_.ApplyVolumes(target_.Music(),
                                 StepNumber(target_.Sound(), OptionsVolumeStep, 0, SettingsMaxVolume, direction));
            break;
        case OptionRow::PaddleSpeed: {
            const int v = StepNumber(s.Window.KeyboardPaddleSpeed, OptionsPaddleSpeedStep, MinPaddleSpeed,
                                     MaxPaddleSpeed, direction);
            Change([v](GameSettings& g) { g.Window.KeyboardPaddleSpeed = v; });
            ApplyPlatform();
            break;
        }
        case OptionRow::DeadZone: {
            const int v = StepNumber(s.Window.ControllerDeadZone, OptionsDeadZoneStep, 0, MaxDeadZone, direction);
            Change([v](GameSettings& g) { g.Window.ControllerDeadZone = v; });
            ApplyPlatform();
            break;
        }
        case OptionRow::FocusLoss: {
            const FocusLossChoice c = Cycle(FocusLosses, s.Window.FocusLoss, direction);
            Change([c](GameSettings& g) { g.Window.FocusLoss = c; });
            ApplyPlatform();
            break;
        }
        case OptionRow::Binding:
        case OptionRow::Defaults:
        case OptionRow::Back: break;
    }
}

void OptionsModel::Activate(size_t row) {
    Select(row);
    switch (rows_.at(row).Kind) {
        case OptionRow::Binding: waiting_ = true; break;
        case OptionRow::Defaults:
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
    if (button < 0 || button >= PadButtonCount) return;
    const PlayAction action = rows_.at(selected_).Action;
    Change([action, button](GameSettings& g) { BindButton(g.Bindings, action, button); });
    ApplyPlatform();
}
