// Mouse and keys. The handlers run between frames and only change the state; RunFrame draws.
// Buttons on the screen are hot zones: open rectangles tested against the clamped pointer.
#include <string>

#include "display/Unit1.h"
#include "input/HotZones.h"
#include "world/GameState.h"

namespace {

constexpr int ScreenWidth = 640;
constexpr int ShotOffsetX = 9;      // the gun's muzzle along the paddle
constexpr int ShotOffsetY = -30;    // and above it
constexpr int GunSound = 11;
constexpr int MusicTracks = 22;
const char* const MenuMusic = "thanks.mid";

bool PointerIn(const HotZone& z) {
    return z.Left < MouseX && MouseX < z.Right && z.Top < MouseY && MouseY < z.Bottom;
}

constexpr int TableRows = 10;
void (*tableRowClicked)(int row) = nullptr;

}  // namespace

int TableRowAt(int x, int y) {
    if (x <= FirstTableRow.Left || x >= FirstTableRow.Right || y <= FirstTableRow.Top) return 0;
    const int row = (y - FirstTableRow.Top) / TableRowPitch + 1;
    return row <= TableRows ? row : 0;
}

void SetTableRowClicked(void (*clicked)(int row)) { tableRowClicked = clicked; }

// The pointer, clamped to the range the screens use, carries the paddle; in play the paddle
// stays on the screen. On the table the "ok" button follows the pointer.
void TForm1::FormMouseMove(TShiftState, int X, int Y) {
    MouseX = X;
    MouseY = Y;
    if (MouseX > PointerMaxX) MouseX = PointerMaxX - 1;
    if (MouseY > PointerMaxY) MouseY = PointerMaxY - 1;

    PaddleX = MouseX;
    if (ScreenMode == ScreenPlay && PaddleX > ScreenWidth - PaddleW) PaddleX = ScreenWidth - PaddleW;

    if (ScreenMode == ScreenTable) DrawOkButton();
}

// Each test sees the screen the one before left: a first click both leaves start-up and acts on
// the menu item under the pointer.
void TForm1::FormClick() {
    if (ScreenMode == ScreenStartup) LeaveStartup();

    if (ScreenMode == ScreenPlay) {
        if (LaunchPending == 1) LaunchPending = 0;
        for (int i = 1; i <= BallCount; ++i) {
            if (Balls[i].Held == 1) BAllBita(i);
            Balls[i].Held = 0;
        }
        if (GunOn == 1) FireShot();
    }

    if (ScreenMode == ScreenTable && Score == 0 && tableRowClicked && TableRowAt(MouseX, MouseY) != 0)
        tableRowClicked(TableRowAt(MouseX, MouseY));
    if (ScreenMode == ScreenTable && PointerIn(OkButton)) {
        FadeOutOn = 1;
        FadeOutStep = 20;
    }

    if (ScreenMode == ScreenMenu) {
        if (PointerIn(NewGameItem)) StartGame();
        if (PointerIn(TableItem)) {
            NextScreen = NextTable;
            FadeOutStep = 10;
            FadeOutOn = 1;
        }
        if (PointerIn(QuitItem)) CloseGame();
        if (SettingsOpen) {
            if (PointerIn(MusicSlider) && MusicOn) SetMusicVolume();
            if (PointerIn(SoundSlider)) ApplySoundVolume();
        }
        if (PointerIn(SettingsSwitch)) SettingsOpen = !SettingsOpen;
    }
}

// With rapid fire any button press fires as well as the click.
void TForm1::FormMouseDown(TMouseButton, TShiftState, int, int) {
    if (ScreenMode == ScreenPlay && GunOn == 1 && RapidFire == 1) FireShot();
}

void TForm1::FormKeyDown(uint16_t& Key, TShiftState) {
    const bool inGame = ScreenMode == ScreenPlay || ScreenMode == ScreenPause;

    // Abandon the game: the menu comes back after a cover, which waits while paused.
    if (Key == VK::Escape && inGame) {
        StartMusic(MenuMusic);
        NextScreen = NextMenu;
        FadeOutStep = 10;
        FadeOutOn = 1;
        Score = 0;   // an abandoned game enters nothing in the table
        SettingsOpen = false;
    }

    if (Key == VK::Home && ScreenMode == ScreenPlay && MusicOn) {
        ++MidiTrack;
        if (MidiTrack == MusicTracks + 1) MidiTrack = 1;
        StartMusic("mid" + std::to_string(MidiTrack) + ".mid");
    }

    if (Key == VK::End && ScreenMode == ScreenPlay) Newmission();

    // The power-up countdowns stand still while paused.
    if (Key == VK::Pause && inGame) {
        if (!Paused) {
            ScreenMode = ScreenPause;
            Timer2.SetEnabled(false);
            Timer3.SetEnabled(false);
            Timer4.SetEnabled(false);
            Paused = true;
        } else {
            ScreenMode = ScreenPlay;
            if (BarrierTime > 0) Timer2.SetEnabled(true);
            if (GhostBallTime > 0) Timer3.SetEnabled(true);
            if (FireBallTime > 0) Timer4.SetEnabled(true);
            Paused = false;
        }
    }
}

// One shot from the paddle's gun; a full shot list takes no more.
void TForm1::FireShot() {
    PlayEffect(GunSound);
    TBallRec* shot = AppendEntry(Shots, ShotCount);
    if (!shot) return;
    shot->X = PaddleX + ShotOffsetX;
    shot->Y = PaddleY + ShotOffsetY;
}

// Leaves the start-up screen as the first frame does: menu music, the menu palette, every
// picture reloaded against it, and the menu on.
void TForm1::LeaveStartup() {
    if (MusicOn) StartMenuMusic();
    PrimarySurface->SetPalette(MenuPalette);
    ReloadSurfaces(true);
    ScreenMode = ScreenMenu;
}
