// The window's side of the message loop: SDL's events become the messages the forms know
// (pointer moves and buttons in picture pixels, key codes and characters, close, paint), Alt+Enter
// and F11 switch the display, a lost window pauses play; a form with widgets is painted; the
// loop waits for the next event or timer.
#include "platform/window/Events.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Charset.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/InputMapping.h"
#include "platform/core/ScreenQuery.h"
#include "platform/window/Controllers.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/Presenter.h"
#include "platform/window/Window.h"

namespace {
constexpr int kIdleWaitMs = 100;   // longest wait without a timer, so a repaint is never far
bool pausePosted = false;          // a Pause key for a lost window is waiting in the queue
}  // namespace

namespace {

void PostPointer(TApplication& app, MsgKind kind, int wx, int wy, TMouseButton button) {
    TMsg msg;
    msg.Kind = kind;
    msg.Button = button;
    // Both forms see the one 640 x 480 picture, wherever it lies in the window.
    WindowToDisplay(wx, wy, &msg.X, &msg.Y);
    app.Post(msg);
}

// One message a notch, at the pointer, up meaning away from the player whatever the desktop's
// "natural" scrolling says.
void PostWheel(TApplication& app, const SDL_MouseWheelEvent& wheel) {
    const int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    for (int i = 0; i < std::abs(notches); ++i)
        PostPointer(app, notches > 0 ? MsgKind::WheelUp : MsgKind::WheelDown, x, y, TMouseButton::mbLeft);
}

bool ButtonOf(uint8_t sdlButton, TMouseButton* button) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: *button = TMouseButton::mbLeft; return true;
        case SDL_BUTTON_RIGHT: *button = TMouseButton::mbRight; return true;
        case SDL_BUTTON_MIDDLE: *button = TMouseButton::mbMiddle; return true;
        default: return false;
    }
}

void PostCloseOfMainForm(TApplication& app, bool ending = false) {
    TMsg msg;
    msg.Kind = MsgKind::Close;
    msg.Key = ending ? CloseEnding : 0;
    msg.Target = app.MainForm;
    app.Post(msg);
}

// Alt+Enter and F11 switch between full screen and a window; the game never sees them.
bool IsDisplaySwitch(const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT) != 0;
}

// A window that is minimized or loses the focus during play pauses the game as the Pause key does.
// A window manager may take the focus away for a moment while it puts a window on or off the
// full screen; that is not the player leaving.
constexpr uint64_t kSwitchSettlesMs = 500;

// A window pauses when it is left; the full screen only when the player chose so.
bool PausesWhenLeft() {
    return CurrentDisplayChoice() == DisplayChoice::Window || ActivePlatformOptions().FocusLoss == FocusLossChoice::Pause;
}

void PauseForLostWindow(TApplication& app, bool minimized) {
    if (!PausesWhenLeft() || pausePosted || CurrentGameScreen() != GameScreen::Play) return;
    if (!minimized && SwitchedWithinMs(kSwitchSettlesMs)) return;
    TMsg msg;
    msg.Kind = MsgKind::KeyDown;
    msg.Key = VK::Pause;
    app.Post(msg);
    pausePosted = true;
}

void PostKey(TApplication& app, SDL_Keycode key) {
    uint16_t vk = VirtualKey(key);
    if (vk == 0) return;
    TMsg msg;
    msg.Kind = MsgKind::KeyDown;
    msg.Key = vk;
    app.Post(msg);
    // The form library's key press sees these keys as characters too.
    if (vk == VK::Back || vk == VK::Return || vk == VK::Escape) {
        TMsg ch;
        ch.Kind = MsgKind::Char;
        ch.Char = char(vk);
        app.Post(ch);
    }
}

void PostText(TApplication& app, const char* utf8) {
    for (char c : Utf8ToCp1251(utf8)) {
        TMsg msg;
        msg.Kind = MsgKind::Char;
        msg.Char = c;
        app.Post(msg);
    }
}

void HandleWindowEvent(TApplication& app, const SDL_WindowEvent& e) {
    TForm* form = app.ActiveForm();
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PostCloseOfMainForm(app);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Full screen, a minimized game form ends the game, unless the player chose to pause
            // as a window does.
            if (!PausesWhenLeft()) {
                if (form) form->WindowState = TWindowState::wsMinimized;
            } else {
                PauseForLostWindow(app, true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PauseForLostWindow(app, false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (form) form->WindowState = TWindowState::wsNormal;
            NoteWindowSize();
            ForgetWindowPicture();
            RepaintWidgetsAtOnce();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowSize();
            ForgetWindowPicture();
            RepaintWidgetsAtOnce();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            ChoosePacingForWindow();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            ForgetWindowPicture();
            if (form) {
                TMsg msg;
                msg.Kind = MsgKind::Paint;
                msg.Target = form;
                app.Post(msg);
            }
            RepaintWidgetsAtOnce();
            break;
        default:
            break;
    }
}

void HandleEvent(TApplication& app, const SDL_Event& e) {
    if (MapWindowInput(app, e)) return;
    TMouseButton button;
    switch (e.type) {
        case SDL_QUIT:   // SIGTERM or SIGINT (the close button comes as the window's own event)
            PostCloseOfMainForm(app, true);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(app, e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
            // Only the presentation's targets held pixels; the game's surfaces are in memory.
            ForgetRenderTargets();
            RepaintWidgetsAtOnce();
            break;
        case SDL_RENDER_DEVICE_RESET:
            ForgetRenderTargets();
            if (IDirectDraw* dd = CurrentDirectDraw()) dd->LoseAllSurfaces();
            break;
        case SDL_MOUSEMOTION:
            PostPointer(app, MsgKind::MouseMove, e.motion.x, e.motion.y, TMouseButton::mbLeft);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ButtonOf(e.button.button, &button)) PostPointer(app, MsgKind::MouseDown, e.button.x, e.button.y, button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (!ButtonOf(e.button.button, &button)) break;
            PostPointer(app, MsgKind::MouseUp, e.button.x, e.button.y, button);
            if (button == TMouseButton::mbLeft) PostPointer(app, MsgKind::Click, e.button.x, e.button.y, button);
            break;
        case SDL_MOUSEWHEEL:
            PostWheel(app, e.wheel);
            break;
        case SDL_KEYDOWN:
            if (IsDisplaySwitch(e.key)) {
                if (!e.key.repeat)
                    SetDisplayChoice(CurrentDisplayChoice() == DisplayChoice::Window ? DisplayChoice::FullScreen
                                                                                     : DisplayChoice::Window);
                break;
            }
            PostKey(app, e.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            PostText(app, e.text.text);
            break;
        default:
            break;
    }
}
}  // namespace

void PumpWindowEvents(TApplication& app) {
    if (CatchingUpStillFrames()) return;
    StepHeldInput(app);
    if (pausePosted && app.QueueLength() == 0) pausePosted = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(app, e);
    UpdatePointer(app);
}

void RepaintWidgetForm(TApplication& app) {
    SDL_Renderer* renderer = MainRenderer();
    TForm* form = app.ActiveForm();
    if (!renderer || !form || FormOwnsDisplay(form)) return;
    if (!TakeWidgetRepaint(SDL_GetTicks64())) return;
    // The form paints its 640 x 480 picture, which is then shown like the game's.
    SDL_Texture* canvas = WidgetCanvas();
    if (!canvas || SDL_SetRenderTarget(renderer, canvas) != 0) return;
    SDL_SetRenderDrawColor(renderer, ColorRed(form->Color), ColorGreen(form->Color), ColorBlue(form->Color), 255);
    SDL_RenderClear(renderer);
    form->PaintWidgets();
    SDL_SetRenderTarget(renderer, nullptr);
    PresentPicture(canvas, 0, kLogicalHeight, true);
}

void WaitForWindowInput(TApplication& app, uint64_t nextDueMs) {
    uint64_t now = PeekTickCountMs();
    int timeout = kIdleWaitMs;
    if (nextDueMs != UINT64_MAX) timeout = int(std::min<uint64_t>(nextDueMs > now ? nextDueMs - now : 0, kIdleWaitMs));
    TForm* form = app.ActiveForm();
    if (form && !FormOwnsDisplay(form)) timeout = std::min(timeout, int(kWidgetRepaintIntervalMs));
    SDL_WaitEventTimeout(nullptr, timeout);
}

void ForgetWindowEvents() { pausePosted = false; }
