// The game form: display set-up, the frame hooks, the blit retry, the error handler, tear-down.
#include "display/Unit1.h"

#include <utility>

#include "gfx/DDUtil.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "lang/Language.h"
#include "world/GameState.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int ScreenW = 640;
constexpr int ScreenH = 480;
constexpr const char* VersionText = "Версия 27.02.1998.";
constexpr int VersionX = 205;
constexpr int VersionY = 450;
constexpr int TimerInterval = 1000;
constexpr uint32_t WaveMixStartVolume = 45000;
constexpr uint32_t AllMixerChannels = 255;
// Low and high bound are both 0, so a keyed blit leaves out just the pixels of value 0.
constexpr DDCOLORKEY SourceKeyBlack{0, 0};

// A blit answered "surface lost" this many times in one call is dropped even when the restores
// around it succeeded: the surface behind it cannot be brought back.
constexpr int LostAnswersPerBlit = 3;

// Any answer but DD_OK stops the caller at that step. What FormShow made before it stays in the
// form's fields, where FormDestroy finds it.
void RaiseIfFailed(HRESULT result, const char* message) {
    if (result != DD_OK) throw Exception(message);
}

// A flip chain of the visible surface and one back buffer; FormShow gets the second from the
// first, and FlipScreen exchanges them.
DDSURFACEDESC PrimaryDescription() {
    DDSURFACEDESC desc;
    desc.dwSize = 108;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    return desc;
}

// Starts from the primary's description and replaces its flags and caps. The back buffer count
// stays at 1 but no longer counts, since its flag is gone.
DDSURFACEDESC TextSurfaceDescription() {
    DDSURFACEDESC desc = PrimaryDescription();
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = ScreenW;
    desc.dwHeight = ScreenH;
    return desc;
}

// Takes the pointer by reference and leaves it null, so a second release does nothing.
template <typename T>
void ReleaseIfPresent(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace

// Ties the timers and the form's events to its methods, then calls FormCreate itself. No display
// object is made here: they exist from FormShow on. The handlers hold a bare `this`, so they must
// not outlive the form.
TForm1::TForm1() {
    for (TTimer* timer : {&Timer2, &Timer3, &Timer4}) timer->SetInterval(TimerInterval);
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer3.OnTimer = [this] { Timer3Timer(); };
    Timer4.OnTimer = [this] { Timer4Timer(); };
    MediaPlayer1.DeviceType = TMPDeviceTypes::dtSequencer;
    WaveMix1.SetChannels(AllMixerChannels);
    WaveMix1.SetVolume(WaveMixStartVolume);

    OnShow = [this] { FormShow(); };
    OnPaint = [this] { FormPaint(); };
    OnDestroy = [this] { FormDestroy(); };
    OnClick = [this] { FormClick(); };
    OnMouseMove = [this](TShiftState shift, int x, int y) { FormMouseMove(shift, x, y); };
    OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        FormMouseDown(button, shift, x, y);
    };
    OnKeyDown = [this](uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
    FormCreate();
}

TForm1::~TForm1() {
    Destroy();
    // A pointer that has moved on to another form is left alone.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    BorderNone = true;
    Color = clBlack;
    CursorHidden = true;   // the menu and the table draw their own pointer
    PictureName = "pictur1.bmp";
}

// Each step needs those before it: surfaces need the display mode, colour keys need the loaded
// sheets, and the frame hooks go on only when there is something for a frame to draw on. A display
// step that fails raises and leaves the rest undone.
void TForm1::FormShow() {
    RaiseIfFailed(DirectDrawCreate(&DirectDraw), "Failed to create IDirectDraw object");
    RaiseIfFailed(DirectDraw->SetCooperativeLevel(this, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                  "Unable to acquire exclusive full-screen access");
    Application->OnException = [this](const std::exception& e) { AppException(e); };
    PictureName = "pictur1.bmp";
    RaiseIfFailed(DirectDraw->SetDisplayMode(ScreenW, ScreenH, ColorDepth), "Unable to set new display mode");

    RaiseIfFailed(DirectDraw->CreateSurface(PrimaryDescription(), &PrimarySurface), "CreateSurface failed");
    RaiseIfFailed(PrimarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER, &BackSurface),
                  "Failed to get background surface");
    RaiseIfFailed(DirectDraw->CreateSurface(TextSurfaceDescription(), &StatsSurface),
                  "Unable to create Tumbo surface");
    RaiseIfFailed(StatsSurface->SetColorKey(DDCKEY_SRCBLT, &SourceKeyBlack), "Stats.SetColorKey failed");

    StatsCanvas = new TDDCanvas(StatsSurface);
    StatsCanvas->Font.Name = "Arial";
    StatsCanvas->Font.Size = 9;
    StatsCanvas->Font.Color = clBlue;
    // An open device context keeps a DirectDraw surface locked against blits, so it is given back
    // once the font is set.
    StatsCanvas->ReleaseHandle();

    MenuPalette = DDMakePalette(DirectDraw, "Kiros.bmp");
    GamePalette = DDMakePalette(DirectDraw, "super.bmp");
    ScorePalette = DDMakePalette(DirectDraw, "best.bmp");

    MenuSurface = DDMakeSurface(DirectDraw, "kiros.bmp", 0, 0);
    LevelSurface = DDMakeSurface(DirectDraw, PictureName, 0, 0);
    SpriteSurface = DDMakeSurface(DirectDraw, "super.bmp", 0, 0);
    ScoreSurface = DDMakeSurface(DirectDraw, "best.bmp", 0, 0);
    for (IDirectDrawSurface* sheet : {MenuSurface, LevelSurface, SpriteSurface, ScoreSurface})
        RaiseIfFailed(sheet->SetColorKey(DDCKEY_SRCBLT, &SourceKeyBlack), "SetColorKey failed");

    SetFrameHooks(true);
    if (SoundOn) OpenSounds();

    SetStartValues();
    smallbita();
    Timer2.SetEnabled(true);

    LevelFile.Assign("level1");
    LevelFile.Reset();
    RecordsRead = true;   // read now, or there is no file and the table starts empty
    if (FileExists("records")) ReadRecords();
}

// Asking for the state already in force does nothing. While the hooks are off no message or idle
// turn runs a frame, which AppException and FormDestroy count on.
void TForm1::SetFrameHooks(bool On) {
    if (On == FrameHooksOn) return;
    FrameHooksOn = On;
    if (On) {
        Application->OnMessage = [this](TMsg& msg, bool& handled) { AppMessage(msg, handled); };
        Application->OnIdle = [this](bool& done) { AppIdle(done); };
    } else {
        Application->OnMessage = nullptr;
        Application->OnIdle = nullptr;
    }
}

void TForm1::AppMessage(TMsg&, bool& Handled) {
    RunFrame();
    // Left unhandled so that the loop still dispatches the message; the hook is there only to run
    // a frame.
    Handled = false;
}

void TForm1::AppIdle(bool& Done) {
    RunFrame();
    // Tells the loop that idle work remains, so it calls again instead of waiting for a message,
    // and frames go on without input.
    Done = false;
}

// The box runs a message loop of its own, and with the hooks on each of its messages would run a
// frame, perhaps into the same error. The hooks then go back to what they were, not simply on,
// since an error can come before FormShow has set them. The flip to the GDI surface makes the box
// visible over the full-screen picture.
void TForm1::AppException(const std::exception& E) {
    bool hooksWereOn = FrameHooksOn;
    SetFrameHooks(false);
    if (DirectDraw != nullptr) DirectDraw->FlipToGDISurface();
    MessageDlg(E, TMsgDlgType::mtError);
    SetFrameHooks(hooksWereOn);
}

// Tells the retry loops whether to stop: true when the call worked or when trying again would not
// help, false to repeat it. For a lost surface the sense is turned round, false meaning that all
// came back. A caller cannot tell a finished blit from one given up.
bool TForm1::BlitDone(HRESULT Result) {
    switch (Result) {
        case DD_OK:
            return true;
        case DDERR_SURFACELOST:
            // Try again only when everything lost came back.
            return !(RestoreSurfaces() == DD_OK && RestoreSheets());
        case DDERR_WASSTILLDRAWING:
            return false;
        default:
            return true;
    }
}

// The primary goes first: while it cannot be restored, for instance because another program has
// the screen, the menu is left alone and BlitDone does not go on to the sheets.
HRESULT TForm1::RestoreSurfaces() {
    HRESULT result = PrimarySurface->Restore();
    if (result != DD_OK) return result;
    // Asked before Restore, since afterwards nothing tells that the picture was lost.
    bool menuWasLost = MenuSurface->IsLost() != DD_OK;
    result = MenuSurface->Restore();
    if (result == DD_OK) {
        // Its picture went with its memory: load it again before the version goes on it.
        if (menuWasLost) {
            try {
                DDRefillSurface(MenuSurface, "kiros.bmp");
            } catch (const Exception&) {
                // The menu stays dark; the next screen change loads it again.
            }
        }
        DrawVersion();
    }
    return result;
}

// Goes on past a sheet that fails, to bring back as many as it can in one call. False means that
// some memory did not come back; a picture that fails to load does not count, because the blit can
// succeed without it.
bool TForm1::RestoreSheets() {
    struct SheetFile {
        IDirectDrawSurface* surface;
        std::string file;
    };
    const SheetFile sheets[] = {{LevelSurface, PictureName}, {SpriteSurface, "Super.bmp"}, {ScoreSurface, "best.bmp"}};
    bool allBack = true;
    for (const SheetFile& sheet : sheets) {
        if (sheet.surface == nullptr || sheet.surface->IsLost() == DD_OK) continue;
        if (sheet.surface->Restore() != DD_OK) {
            allBack = false;
            continue;
        }
        try {
            DDRefillSurface(sheet.surface, sheet.file);
        } catch (const Exception&) {
            // Its memory is back without its picture; the next screen change loads it again.
        }
    }
    // This surface has no picture file, its contents being drawn, so DrawTable makes them again
    // when the table is on show. In the other modes only the memory comes back.
    if (StatsSurface != nullptr && StatsSurface->IsLost() != DD_OK) {
        if (StatsSurface->Restore() != DD_OK)
            allBack = false;
        else if (ScreenMode == ScreenTable)
            DrawTable();
    }
    return allBack;
}

// A busy surface is tried again without limit, a lost one is not: the first three lost answers
// each lead to a restore and another try, the fourth ends the call with nothing drawn.
void TForm1::Blit(int X, int Y, IDirectDrawSurface* Source, const TRect& SourceRect, uint32_t Flags) {
    int lostAnswers = 0;
    for (;;) {
        HRESULT result = BackSurface->BltFast(X, Y, Source, &SourceRect, Flags);
        if (result == DDERR_SURFACELOST && ++lostAnswers > LostAnswersPerBlit) return;
        if (BlitDone(result)) return;
    }
}

void TForm1::FlipScreen() {
    int lostAnswers = 0;
    for (;;) {
        // DDFLIP_WAIT has Flip itself wait for a busy device, so the loop is there mainly for lost
        // surfaces, within the same limit as Blit.
        HRESULT result = PrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        if (result == DDERR_SURFACELOST && ++lostAnswers > LostAnswersPerBlit) return;
        if (BlitDone(result)) return;
    }
}

// A screen change that stopped at a broken picture would leave its cover running past its end
// for good, so every picture is tried and the first failure waits for the change to be made.
void TForm1::ReloadSurfaces(bool WithScoreSurface) {
    auto refill = [this](IDirectDrawSurface* surface, const std::string& name) {
        try {
            DDRefillSurface(surface, name);
        } catch (const std::exception&) {
            if (!ReloadFailure) ReloadFailure = std::current_exception();
        }
    };
    refill(MenuSurface, "kiros.bmp");
    // Reads whatever PictureName holds now, so a change of level sets the name before it reloads.
    refill(LevelSurface, PictureName);
    refill(SpriteSurface, "Super.bmp");
    if (WithScoreSurface) refill(ScoreSurface, "best.bmp");
}

void TForm1::ReportReloadFailure() {
    if (!ReloadFailure) return;
    // The field is emptied before the throw, so the same failure is raised once and the next
    // reload can record its own.
    std::exception_ptr failure = std::exchange(ReloadFailure, nullptr);
    std::rethrow_exception(failure);
}

// A menu picture that failed to load leaves no surface: nothing to draw on, and no error, since
// every repaint after the error's box would raise it again.
void TForm1::DrawVersion() {
    if (MenuSurface == nullptr) return;
    TDDCanvas canvas(MenuSurface);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 9;
    canvas.Font.Color = clWhite;
    // With a clear brush the menu picture shows between the letters. The text goes onto the menu
    // surface itself, so each reload of the picture wipes it out.
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextOut(VersionX, VersionY, PlayerText("menu.version", VersionText));
}

void TForm1::FormPaint() { DrawVersion(); }

void TForm1::CloseGame() {
    Close();
    // The test against `this` keeps the form from being closed twice when it is itself the main
    // form.
    if (Application->MainForm != nullptr && Application->MainForm != this) Application->MainForm->Close();
}

void TForm1::FormDestroy() {
    if (MusicOn) {
        try {
            MediaPlayer1.Stop();
        } catch (const Exception&) {
            // The player was never opened: there is nothing to stop.
        }
    }
    // Must come before the releases: a frame run from here on would draw on surfaces that are
    // gone.
    SetFrameHooks(false);
    delete StatsCanvas;
    StatsCanvas = nullptr;
    ReleaseIfPresent(PrimarySurface);
    BackSurface = nullptr;
    ReleaseIfPresent(StatsSurface);
    ReleaseIfPresent(MenuSurface);
    ReleaseIfPresent(LevelSurface);
    ReleaseIfPresent(SpriteSurface);
    ReleaseIfPresent(ScoreSurface);
    ReleaseIfPresent(GamePalette);
    ReleaseIfPresent(MenuPalette);
    ReleaseIfPresent(ScorePalette);
    // Released after the surfaces and palettes that were made from it.
    ReleaseIfPresent(DirectDraw);
    // The handler holds this form's pointer, so it goes with the form.
    Application->OnException = nullptr;
    if (SoundOn) FreeSounds();
}
