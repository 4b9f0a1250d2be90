#include "shell/SettingsHooks.h"

#include <cstdint>
#include <functional>
#include <string>

#include "display/Unit1.h"
#include "platform/Dialogs.h"
#include "platform/MediaPlayer.h"
#include "shell/LevelSets.h"
#include "settings/Settings.h"
#include "shell/Unit2.h"
#include "world/Difficulty.h"
#include "world/GameState.h"

namespace {

constexpr int HighColorDepth = 16;
constexpr int PaletteColorDepth = 8;
constexpr double DeviceVolumeScale = 0.238095238;   // the game's volume onto the device's 16 bits

// The volumes as the run started, then as last remembered; -1 before the game form is shown.
int knownMusic = -1;
int knownSound = -1;

uint32_t DeviceVolume(int volume) { return uint32_t(RoundHalfEven(volume * DeviceVolumeScale)); }

// Runs `then` after `first`, also when `first` throws (the form shows all the same).
void RunBoth(const std::function<void()>& first, const std::function<void()>& then) {
    try {
        if (first) first();
    } catch (...) {
        then();
        throw;
    }
    then();
}

void ApplyToIntro(TForm2& intro) {
    const GameSettings& s = RunSettings();
    if (s.Colors == 65536) ColorDepth = HighColorDepth;
    if (intro.N655361) intro.N655361->Checked = ColorDepth == HighColorDepth;
    // The game then plays as it does without a wave device.
    if (s.NoSound) NoWaveDevice = true;
}

void ApplyToGame(TForm1& game) {
    const GameSettings& s = RunSettings();
    if (s.MusicVolume >= 0) {
        MusicVolume = s.MusicVolume;
        SetMidiVolume(DeviceVolume(MusicVolume));
    }
    if (s.SoundVolume >= 0) {
        SoundVolume = s.SoundVolume;
        game.WaveMix1.SetVolume(DeviceVolume(SoundVolume));
    }
    // As after a failed music start: no music, and the music bar is gone.
    if (s.NoMusic) {
        MusicOn = false;
        MusicVolume = 0;
    }
    knownMusic = MusicVolume;
    knownSound = SoundVolume;
    ApplyDifficulty();
}

// A set of fewer levels than the game's own wraps after its last one, as the game's own wrap
// after the thirteenth. A set that cannot be played is named once the game form is up.
void ApplyLevelSet(int levels, const std::string& fault) {
    LevelCount = LevelCountOf(levels);
    if (!fault.empty()) MessageDlg(fault, TMsgDlgType::mtError);
}

// A music volume the player did not choose (the music failed, or is off) is not remembered.
void NoticeVolumes() {
    if (knownMusic < 0) return;
    if (MusicVolume == knownMusic && SoundVolume == knownSound) return;
    RememberVolumes(MusicOn && MusicVolume != knownMusic ? MusicVolume : -1,
                    SoundVolume != knownSound ? SoundVolume : -1);
    knownMusic = MusicVolume;
    knownSound = SoundVolume;
}

// The saved volumes are in force from the start, before the game form first shows: the options
// screen opened from the intro shows them, and a step there writes only the volume it steps.
void TakeSavedVolumes() {
    const GameSettings& s = RunSettings();
    if (s.MusicVolume >= 0) MusicVolume = s.MusicVolume;
    if (s.SoundVolume >= 0) SoundVolume = s.SoundVolume;
    knownMusic = MusicVolume;
    knownSound = SoundVolume;
}

}  // namespace

void HookSettings(TForm2& intro, TForm1& game) {
    TakeSavedVolumes();

    std::function<void()> introShow = intro.OnShow;
    intro.OnShow = [&intro, introShow] { RunBoth(introShow, [&intro] { ApplyToIntro(intro); }); };
    if (intro.N655361) {
        std::function<void()> choose = intro.N655361->OnClick;
        intro.N655361->OnClick = [&intro, choose] {
            RunBoth(choose, [&intro] {
                intro.N655361->Checked = ColorDepth == HighColorDepth;
                RememberColors(ColorDepth == HighColorDepth ? 65536 : 256);
            });
        };
    }

    std::function<void()> gameShow = game.OnShow;
    // The chosen set is compiled before the game form reads its first level and its table.
    game.OnShow = [&game, gameShow] {
        std::string fault;
        const int levels = PrepareChosenLevelSet(fault);
        RunBoth(gameShow, [&game, levels, fault] {
            ApplyToGame(game);
            ApplyLevelSet(levels, fault);
        });
    };
    std::function<void()> click = game.OnClick;
    game.OnClick = [click] { RunBoth(click, NoticeVolumes); };
}

void RememberAtExit() { NoticeVolumes(); }

void ApplyDifficulty() {
    Difficulty d = Difficulty::Normal;
    if (DifficultyFromNumber(RunSettings().Difficulty, &d)) ChosenDifficulty = d;
}

void ChooseVolumes(TForm1& game, int music, int sound) {
    if (MusicOn && music != MusicVolume) {
        MusicVolume = music;
        SetMidiVolume(DeviceVolume(MusicVolume));
    }
    if (sound != SoundVolume) {
        SoundVolume = sound;
        game.WaveMix1.SetVolume(DeviceVolume(SoundVolume));
    }
    // Before the game form has shown, its start values are still to come: the settings give them.
    if (knownMusic < 0) {
        RememberVolumes(MusicOn ? music : -1, sound);
        return;
    }
    NoticeVolumes();
}

void ChooseColours(TForm2& intro, int colors) {
    ColorDepth = colors == 65536 ? HighColorDepth : PaletteColorDepth;
    if (intro.N655361) intro.N655361->Checked = colors == 65536;
    RememberColors(colors);
}
