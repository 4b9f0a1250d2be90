/*
 * Keeps one unfinished game on disk and offers it on the menu. HookContinue wraps the form's show,
 * key and click handlers: showing looks for a file, Escape writes one, and a click on the offer
 * loads it. ContinueOffer is the shared state, and an empty text means there is nothing to offer.
 * ReadFile decides whether the file fits the chosen level set, so the set must be chosen before
 * the form is shown.
 */
#include "shell/ContinueGame.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

#include "display/Unit1.h"
#include "input/HotZones.h"
#include "lang/Language.h"
#include "platform/Dialogs.h"
#include "platform/TextFiles.h"
#include "shell/GameFolders.h"
#include "shell/LevelSets.h"
#include "shell/PlayFromEditor.h"
#include "world/SavedGame.h"

namespace fs = std::filesystem;

namespace {

const char* const SavedGameName = "game.sav";
const char* const SetAsideSuffix = ".damaged";

void Say(const std::string& line) { std::fprintf(stderr, "brickfall: %s\n", line.c_str()); }

// The edges themselves are outside: a zone from Left 100 to Right 200 takes x from 101 to 199.
bool PointerIn(const HotZone& z) { return z.Left < MouseX && MouseX < z.Right && z.Top < MouseY && MouseY < z.Bottom; }

// In play or paused, and not already left for the menu (Escape's cover is on its way).
bool GameInPlay() {
    if (PlayingFromEditor()) return false;
    if (ScreenMode != ScreenPlay && ScreenMode != ScreenPause) return false;
    // A second Escape during the fade to the menu therefore does not save again.
    return !(FadeOutOn == 1 && NextScreen == NextMenu);
}

std::string MusicPlaying() { return MusicOn && Form1 ? Form1->MediaPlayer1.FileName : ""; }

// "Continue the game: level 3, score 1520, Easy"
std::string OfferFor(const SavedGame& game) {
    return PlayerText("continue.offer", "Продолжить игру") + ": " + PlayerText("continue.level", "уровень") + " " +
           std::to_string(game.Number("level")) + ", " + PlayerText("continue.score", "очки") + " " +
           std::to_string(game.Number("score")) + ", " + PlayerText(RulesOf(game.Level).Label);
}

// The file's game when it can be continued on the set chosen now. A game of another set is left
// where it is for a run on that set; a fault is named, and the file set aside.
bool ReadFile(SavedGame& game) {
    // False has three meanings here: no file (silent), a game of another set (silent, file kept),
    // or a fault (reported, file renamed).
    const std::string path = SavedGamePath();
    std::string text, error;
    bool exists = false;
    const bool read = ReadTextFile(path, off_t(SavedGameMaxBytes), text, exists, error);
    if (read && !exists) return false;
    if (!read) error = "the file cannot be read: " + error;
    if (read && ReadSavedGame(text, game, error)) {
        if (game.LevelSet != ChosenLevelSet()) return false;
        // The level count must match too, since a set may have been edited under the same name.
        // With LevelCount 14, level 13 passes and level 14 is refused.
        if (game.Number("level") < LevelCount && game.Number("levels") == LevelCount) return true;
        error = "the file is a game of another version of the level set " + game.LevelSet;
    }
    const std::string aside = path + SetAsideSuffix;
    std::error_code moved;
    // The rename takes the file out of the way, so the next look finds none and the message is not
    // repeated. It replaces an earlier file of that name.
    fs::rename(path, aside, moved);
    const std::string fault = "The saved game " + path + " cannot be continued: " + error +
                              (moved ? "; it could not be set aside: " + moved.message() : "; it was set aside as " + aside);
    Say(fault);
    MessageDlg(fault, TMsgDlgType::mtError);
    return false;
}

}  // namespace

std::string SavedGamePath() { return UserStateFolder() + "/" + SavedGameName; }

bool SaveGameInProgress() {
    if (!GameInPlay()) return false;
    const std::string text = SavedGameText(ChosenLevelSet(), MusicPlaying());
    std::string error;
    if (!MakeFolders(UserStateFolder())) {
        Say("the game could not be saved: cannot make " + UserStateFolder());
        return false;
    }
    if (!WriteTextFileAtomically(SavedGamePath(), text, error)) {
        Say("the game could not be saved in " + SavedGamePath() + ": " + error);
        return false;
    }
    SavedGame saved;
    // The offer is built from the text just written, parsed back, so it shows the values the file
    // holds.
    ContinueOffer = ReadSavedGame(text, saved, error) ? OfferFor(saved) : "";
    return true;
}

void SaveGameOnClose() { SaveGameInProgress(); }

bool LookForSavedGame() {
    SavedGame game;
    ContinueOffer = ReadFile(game) ? OfferFor(game) : "";
    return !ContinueOffer.empty();
}

bool ContinueSavedGame(TForm1& form) {
    SavedGame game;
    if (!ReadFile(game)) {
        // The file may have gone or changed since the offer was made, so the stale offer is
        // withdrawn.
        ContinueOffer.clear();
        return false;
    }
    // The whole game is already in `game`, so the file can go before the state is put back. This
    // also clears the offer.
    RemoveSavedGame();
    PutSavedGame(game);
    form.ContinueGame(game.Music);
    return true;
}

void RemoveSavedGame() {
    // With an error code, remove does not throw, and a missing file is no error, so this may be
    // called when nothing is saved.
    std::error_code error;
    fs::remove(SavedGamePath(), error);
    ContinueOffer.clear();
}

// Each earlier handler is copied and called from the new one. Call this after the form has set its
// own handlers, because a later assignment would drop these.
void HookContinue(TForm1& game) {
    std::function<void()> show = game.OnShow;
    game.OnShow = [show] {
        if (show) show();
        LookForSavedGame();
    };
    std::function<void(uint16_t&, TShiftState)> keyDown = game.OnKeyDown;
    game.OnKeyDown = [keyDown](uint16_t& key, TShiftState shift) {
        // Saving comes before the form's own handler: once that starts the fade to the menu,
        // GameInPlay refuses.
        if (key == VK::Escape) SaveGameInProgress();
        if (keyDown) keyDown(key, shift);
    };
    std::function<void()> click = game.OnClick;
    game.OnClick = [&game, click] {
        const bool onMenu = ScreenMode == ScreenMenu && FadeOutOn == 0;
        if (onMenu && !ContinueOffer.empty() && PointerIn(ContinueItem)) {
            ContinueSavedGame(game);
            return;
        }
        // Noted before the form's handler runs, as the click may change the screen. The saved game
        // is removed only if a fade to the level has really begun.
        const bool newGame = ScreenMode <= ScreenMenu && PointerIn(NewGameItem);
        if (click) click();
        if (newGame && NextScreen == NextLevel && FadeOutOn == 1) RemoveSavedGame();
    };
}
