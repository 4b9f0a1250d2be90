// TForm1, the game form: it owns the display, runs a frame for every message and every idle
// turn of the loop, and holds every rule of the game as a method. The methods live in the folder
// of their subsystem (display, frame, rules, input, scores, sound, world).
#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include "gfx/DDCanvas.h"
#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Forms.h"
#include "platform/MediaPlayer.h"
#include "platform/Timer.h"
#include "platform/WaveMix.h"

// The game form, kept under its first name (docs/design.md lists the game's own names).
class TForm1 : public TForm {
public:
    TForm1();
    ~TForm1() override;

    // Components, in the order they sit on the form.
    // The once-a-second countdowns of the floor barrier (Timer2), the ghost ball (3), the fire ball (4).
    TTimer Timer2;
    TTimer Timer3;
    TTimer Timer4;
    TMediaPlayer MediaPlayer1;
    TWaveMix WaveMix1;

    // Display objects.
    IDirectDraw* DirectDraw = nullptr;
    IDirectDrawSurface* PrimarySurface = nullptr;
    IDirectDrawSurface* BackSurface = nullptr;
    IDirectDrawSurface* ScoreSurface = nullptr;
    IDirectDrawSurface* StatsSurface = nullptr;
    TDDCanvas* StatsCanvas = nullptr;
    IDirectDrawPalette* GamePalette = nullptr;
    IDirectDrawPalette* MenuPalette = nullptr;
    IDirectDrawPalette* ScorePalette = nullptr;
    IDirectDrawSurface* MenuSurface = nullptr;
    IDirectDrawSurface* Sheets[2] = {nullptr, nullptr};
    IDirectDrawSurface*& LevelSurface = Sheets[0];
    IDirectDrawSurface*& SpriteSurface = Sheets[1];
    bool FrameHooksOn = false;

    // Set-up, frame hooks, blit retry, error handler, tear-down.
    void FormCreate();
    void FormShow();
    void FormPaint();
    void FormDestroy();
    void SetFrameHooks(bool On);
    void AppMessage(TMsg& Msg, bool& Handled);
    void AppIdle(bool& Done);
    void AppException(const std::exception& E);
    bool BlitDone(HRESULT Result);
    HRESULT RestoreSurfaces();
    void DrawVersion();
    // The blit retry around BltFast onto the back buffer, and around the flip.
    void Blit(int X, int Y, IDirectDrawSurface* Source, const TRect& SourceRect, uint32_t Flags);
    void FlipScreen();
    // Reloads the pictures of the surfaces made from files (after a palette change). A picture
    // that fails to load does not stop the others: the first failure is kept in ReloadFailure
    // and raised by ReportReloadFailure once the screen change around the reload is made.
    void ReloadSurfaces(bool WithScoreSurface);
    void ReportReloadFailure();
    std::exception_ptr ReloadFailure;
    // Closes the game form and then the intro form, which ends the program.
    void CloseGame();

    // Frame driver and screen modes.
    void RunFrame();
    void DrawMosaic(int Step, IDirectDrawSurface* Sheet);
    void MenuBlock();
    void PlayBlock();
    void PauseBlock();
    void TableBlock();
    void DrawMenuAnimation();
    void DrawVolumeSliders();
    void DrawMenuHighlights();
    int MenuFramesUnchanged() const;
    void MenuCoverDone();
    void PlayCoverDone();
    bool RestoreSheets();      // lost sheets other than the menu's: restored, pictures reloaded

    // The play frame's passes.
    void DrawBarrierAndPaddle();
    void DrawCatchMarks();
    void DrawBricks();
    void MoveDrops();
    void MoveExplosions();
    void MoveBalls();
    void LoseLife();
    void MoveShots();
    void DrawHud();
    void DrawStillPlayfield();
    void DrawTextLine(int X, int Y, const std::string& Text, int Size, TColor Color);
    void DrawContinueOffer();
    // A saved game put back: its pictures, its music, the level list where it was, paused.
    void ContinueGame(const std::string& Music);

    // Collisions and bonuses.
    // The side tests: ball i against the top, bottom, left, right side of every brick; 1 on a hit.
    int upper(int i);
    int Downer(int i);
    int Lefter(int i);
    int Righter(int i);
    // A hit on brick j: its sound, explosion and points, its next stage or its removal and drop.
    void CrazyBall(int j);
    void GoodBonus(int j);
    void SuperBonus(int k);
    // Ball i off the paddle ("бита", the bat): the paddle's zone it meets gives its direction.
    void BAllBita(int i);
    // The paddle takes the width and picture of PaddleSize, whichever size that is.
    void smallbita();

    // Levels.
    void StartGame();
    void Newmission();

    // Input and power-up timers.
    void FormMouseMove(TShiftState Shift, int X, int Y);
    void FormClick();
    void FormMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormKeyDown(uint16_t& Key, TShiftState Shift);
    void FormKeyPress(char& Key);
    void FireShot();
    void LeaveStartup();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();

    // High scores.
    void ReadRecords();
    void ReadRecordsIfUnread();    // a show that stopped early never read the table
    void SaveTableOnClose();       // the program ends on the table screen: save it as "ok" would
    bool RecordsRead = false;      // the start-up read ran (or found no file)
    int FailedSaves = 0;           // failed saves in a row on the table screen
    void ChooseTable();            // the difficulty whose table the table screen shows
    void HighScores();
    void DrawTable();
    void DrawOkButton();
    void endscore();

    // Sound and music.
    void OpenSounds();
    void FreeSounds();
    void PlayEffect(int n);
    void StartMusic(const std::string& Name);
    void StartMenuMusic();     // the first start of "thanks.mid": the player was never opened
    void SetMusicVolume();
    void ApplySoundVolume();
};

extern TForm1* Form1;
