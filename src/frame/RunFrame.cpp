// The frame routine: one step of the current screen, composed on the back buffer and flipped.
// Screens are joined by a mosaic fade: the cover fills the screen cell by cell, the screen change
// is made when it is complete, and the reveal clears the squares again.
#include <algorithm>

#include "display/Unit1.h"
#include "world/GameState.h"
#include "world/SavedGame.h"

namespace {

constexpr TRect FullScreen{0, 0, 640, 480};

// Sprites of the menu, pause and table screens.
constexpr TRect MusicSegment{315, 9, 335, 14};
constexpr TRect SoundSegment{318, 9, 335, 14};
constexpr TRect SliderEnd{24, 42, 61, 60};
constexpr TRect MenuHighlight{1, 40, 90, 62};
constexpr TRect MenuPointer{5, 514, 42, 564};
constexpr TRect PausePicture{1, 510, 280, 625};
constexpr TRect TablePointer{5, 515, 45, 565};

constexpr int VolumePerSegment = 3000;
constexpr int MusicSliderX = 570;
constexpr int SoundSliderX = 550;
constexpr int SliderTop = 95;
constexpr int SegmentHeight = 5;
constexpr int SliderEndX = 553;
constexpr int SliderEndTopY = 90;
constexpr int SliderEndBottomY = 410;
constexpr int PauseX = 150;
constexpr int PauseY = 100;

// A menu item: its open hot zone and where the two highlight copies slide from.
struct MenuZone {
    int left, right, top, bottom;
    int leftCopyX, rightCopyX, copyY;
    bool Holds(int x, int y) const { return left < x && x < right && top < y && y < bottom; }
};
constexpr MenuZone MenuZones[] = {
    {231, 345, 250, 297, 155, 341, 265},
    {117, 494, 300, 347, 45, 490, 315},
    {218, 362, 353, 407, 145, 355, 368},
};
constexpr int PulseLength = 35;

// The mosaic: 24 rows of 32 cells of 20 x 20, each square taken from the block at (500, 510).
constexpr int MosaicRows = 24;
constexpr int MosaicCols = 32;
constexpr int MosaicCell = 20;
constexpr int MosaicSrcX = 500;
constexpr int MosaicSrcY = 510;
constexpr int CoverComplete = -2;
constexpr int MenuRevealEnd = 20;
constexpr int RevealLastStep = 10;
// A settled table's frames are all alike: as many as the window cares to sleep through.
constexpr int TableFramesUnchanged = 1000;

}  // namespace

void TForm1::RunFrame() {
    if (WindowState == TWindowState::wsMinimized) CloseGame();
    if (ScreenMode == ScreenStartup) LeaveStartup();   // the first click does the same
    if (ScreenMode == ScreenMenu) MenuBlock();
    if (ScreenMode == ScreenPlay) PlayBlock();
    if (ScreenMode == ScreenPause) PauseBlock();
    if (ScreenMode == ScreenTable) TableBlock();
    // A picture that failed to load in a screen change since the last frame, now that the
    // change is made.
    ReportReloadFailure();
}

void TForm1::DrawMosaic(int Step, IDirectDrawSurface* Sheet) {
    const TRect square{MosaicSrcX + Step, MosaicSrcY + Step, MosaicSrcX + MosaicCell - Step,
                       MosaicSrcY + MosaicCell - Step};
    for (int r = 0; r < MosaicRows; ++r)
        for (int c = 0; c < MosaicCols; ++c)
            Blit(MosaicCell * c + Step, MosaicCell * r + Step, Sheet, square, DDBLTFAST_NOCOLORKEY);
}

void TForm1::MenuBlock() {
    const bool settled = FadeInStep >= MenuRevealEnd && FadeOutOn != 1;
    Blit(0, 0, MenuSurface, FullScreen, DDBLTFAST_NOCOLORKEY);
    DrawMenuAnimation();
    if (SettingsOpen) DrawVolumeSliders();
    DrawMenuHighlights();
    if (!ContinueOffer.empty()) DrawContinueOffer();
    Blit(MouseX, MouseY, MenuSurface, MenuPointer, DDBLTFAST_SRCCOLORKEY);
    if (FadeInStep < MenuRevealEnd) {
        DrawMosaic(FadeInStep, SpriteSurface);
        ++FadeInStep;
    }
    if (FadeOutOn == 1) {
        DrawMosaic(FadeOutStep, MenuSurface);
        if (--FadeOutStep == CoverComplete) MenuCoverDone();
    }
    if (settled && DirectDraw) DirectDraw->ExpectUnchangedFrames(MenuFramesUnchanged());
    FlipScreen();
}

// With no cover or reveal running, the frames after this one draw the same menu until its
// animation steps, or until input comes; a highlight slides every frame.
int TForm1::MenuFramesUnchanged() const {
    for (const MenuZone& zone : MenuZones)
        if (zone.Holds(MouseX, MouseY)) return 0;
    const TSpriteRec& a = MenuAnim;
    return a.Tick < a.AnimDelay ? a.AnimDelay - a.Tick - 1 : 0;
}

// Steps the menu animation like an explosion, but starts it again after its last frame.
void TForm1::DrawMenuAnimation() {
    TSpriteRec& a = MenuAnim;
    if (++a.Tick == a.AnimDelay) {
        a.Tick = 0;
        a.Speed = a.SrcX + a.FrameCol * a.W;
        a.ShowSrcY = a.SrcY + a.FrameRow * a.H;
        if (++a.FrameCol == a.FrameCols) {
            a.FrameCol = 0;
            ++a.FrameRow;
        }
        if (a.FrameRow == a.FrameRows) a.FrameRow = 0;
    }
    Blit(a.X, a.Y, MenuSurface, TRect{a.Speed, a.ShowSrcY, a.Speed + a.W, a.ShowSrcY + a.H},
         DDBLTFAST_SRCCOLORKEY);
}

void TForm1::DrawVolumeSliders() {
    const int musicSegments = RoundHalfEven(double(MusicVolume) / VolumePerSegment);
    for (int i = 1; i <= musicSegments; ++i)
        Blit(MusicSliderX, SliderTop + SegmentHeight * i, SpriteSurface, MusicSegment, DDBLTFAST_SRCCOLORKEY);
    const int soundSegments = RoundHalfEven(double(SoundVolume) / VolumePerSegment);
    for (int i = 1; i <= soundSegments; ++i)
        Blit(SoundSliderX, SliderTop + SegmentHeight * i, SpriteSurface, SoundSegment, DDBLTFAST_SRCCOLORKEY);
    Blit(SliderEndX, SliderEndTopY, SpriteSurface, SliderEnd, DDBLTFAST_SRCCOLORKEY);
    Blit(SliderEndX, SliderEndBottomY, SpriteSurface, SliderEnd, DDBLTFAST_SRCCOLORKEY);
}

// The item under the pointer gets two highlight copies that slide apart by a pixel a call.
void TForm1::DrawMenuHighlights() {
    for (const MenuZone& zone : MenuZones) {
        if (!zone.Holds(MouseX, MouseY)) continue;
        if (++MenuPulse == PulseLength) MenuPulse = 0;
        Blit(zone.leftCopyX - MenuPulse, zone.copyY, SpriteSurface, MenuHighlight, DDBLTFAST_SRCCOLORKEY);
        Blit(zone.rightCopyX + MenuPulse, zone.copyY, SpriteSurface, MenuHighlight, DDBLTFAST_SRCCOLORKEY);
    }
}

void TForm1::MenuCoverDone() {
    if (NextScreen == NextLevel) {
        ScreenMode = ScreenPlay;
        PrimarySurface->SetPalette(GamePalette);
        ReloadSurfaces(false);
        FadeOutOn = 0;
        FadeInOn = 1;
        FadeInStep = 0;
    } else if (NextScreen == NextTable) {
        HighScores();
        FadeOutOn = 0;
        FadeInOn = 1;
        FadeInStep = 0;
    }
}

void TForm1::PlayBlock() {
    Blit(0, 0, LevelSurface, FullScreen, DDBLTFAST_NOCOLORKEY);
    DrawBarrierAndPaddle();
    DrawCatchMarks();
    DrawBricks();
    MoveDrops();
    MoveExplosions();
    MoveBalls();
    MoveShots();
    DrawHud();
    if (FadeInOn == 1) {
        DrawMosaic(FadeInStep, SpriteSurface);
        FadeInStep = std::min(FadeInStep + 1, RevealLastStep);
    }
    if (FadeOutOn == 1) {
        DrawMosaic(FadeOutStep, MenuSurface);
        if (--FadeOutStep == CoverComplete) PlayCoverDone();
    }
    FlipScreen();
}

void TForm1::PlayCoverDone() {
    switch (NextScreen) {
        case NextLevel:
            FadeOutOn = 0;
            if (BricksLeft <= 0) Newmission();
            break;
        case NextTable:
            HighScores();
            FadeOutOn = 0;
            FadeInOn = 1;
            FadeInStep = 0;
            break;
        case NextMenu:
            PrimarySurface->SetPalette(MenuPalette);
            ReloadSurfaces(false);
            // A game whose level list never opened has nothing to close.
            if (LevelListFile.IsOpen()) LevelListFile.Close();
            FadeOutOn = 0;
            ScreenMode = ScreenMenu;
            FadeInOn = 1;
            FadeInStep = 0;
            break;
        case NextBall:
            FadeOutOn = 0;
            FadeInOn = 1;
            FadeInStep = 0;
            break;
        default:
            break;
    }
}

// The pause picture lands on whatever the back buffer holds: the frame before last.
void TForm1::PauseBlock() {
    Blit(PauseX, PauseY, SpriteSurface, PausePicture, DDBLTFAST_SRCCOLORKEY);
    FlipScreen();
}

void TForm1::TableBlock() {
    // Once its cover and reveal are over, the table changes only by input.
    const bool settled = FadeOutOn != 1 && (FadeInOn != 1 || FadeInStep >= RevealLastStep);
    Blit(0, 0, ScoreSurface, FullScreen, DDBLTFAST_NOCOLORKEY);
    Blit(0, 0, StatsSurface, FullScreen, DDBLTFAST_SRCCOLORKEY);
    Blit(MouseX, MouseY, MenuSurface, TablePointer, DDBLTFAST_SRCCOLORKEY);
    if (FadeOutOn == 1) {
        DrawMosaic(FadeOutStep, MenuSurface);
        if (--FadeOutStep == CoverComplete) {
            FadeOutOn = 0;
            endscore();
        }
    }
    if (FadeInOn == 1) {
        DrawMosaic(FadeInStep, SpriteSurface);
        FadeInStep = std::min(FadeInStep + 1, RevealLastStep);
    }
    if (settled && DirectDraw) DirectDraw->ExpectUnchangedFrames(TableFramesUnchanged);
    FlipScreen();
}
