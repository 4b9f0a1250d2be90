// Keys and game controllers into pointer moves, clicks and key codes (see InputMapping.h): held
// directions, sticks and click buttons, stepped once a frame. It knows no SDL: the window feeds
// it SDL's events (window/Controllers.cpp) and lends it the system pointer and the rumble.
#include "platform/InputMapping.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Journal.h"
#include "platform/core/RunOptions.h"
#include "platform/core/ScreenQuery.h"
#include "platform/mapping/MappingOutputs.h"
#include "platform/mapping/ScreenRules.h"

using namespace inputrules;

namespace {

constexpr uint64_t kMsPerSecond = 1000;
constexpr uint64_t kFramesPerSecond = 60;

// A d-pad key code held on the letter picker, posted again when its frame comes.
struct KeyRepeat {
    uint16_t key = NoKey;
    int by = NoButton;     // the button holding it (NoButton: the stick)
    uint64_t next = 0;     // the frame of its next post
};

struct Pad {
    bool dpad[DirectionCount] = {};
    int dpadBy[DirectionCount] = {NoButton, NoButton, NoButton, NoButton};   // the button holding it
    int axis[2] = {};          // LeftX, LeftY
    uint64_t axisFrame[2] = {};
    bool click = false;        // A (or the button bound to the launch) is down, its press posted
    int clickBy = NoButton;
    KeyRepeat dpadRepeat;      // the letter picker: the d-pad direction pressed last
    KeyRepeat stickRepeat;     // and the stick's
};

struct Held {
    bool key[DirectionCount] = {};
    int steps[DirectionCount] = {};        // steps since the direction was pressed
    uint64_t frame[DirectionCount] = {};   // the frame of its last step
    bool shift = false;
    bool spaceClick = false;               // Space is down and its press was posted
    bool enterClick = false;
    std::map<int, Pad> pads;
    int remainder[2] = {};                 // subpixels not yet moved, x and y
    uint64_t rumbles = 0;
    int lastLives = -1;
    // Whether the last key or button came from a controller, on which screen, and whether the
    // name entry under way began after a controller's.
    bool lastFromController = false;
    GameScreen lastScreen = GameScreen::Other;
    bool nameByController = false;
};
Held held;

// Each key and button as it comes: a name entry begun after a controller's input takes the
// controller's buttons for its letter picker.
void NoteInput(GameScreen s, bool fromController) {
    if (s == GameScreen::NameEntry && held.lastScreen != GameScreen::NameEntry)
        held.nameByController = held.lastFromController;
    held.lastScreen = s;
    held.lastFromController = fromController;
}

GameInputFacts (*factsQuery)() = nullptr;

// The window's side: a warp of the system pointer (shown over forms the display does not own)
// and the rumble of every open controller.
void ShowSystemPointer(int x, int y) {
    if (CurrentMappingOutputs().showSystemPointer) CurrentMappingOutputs().showSystemPointer(x, y);
}
void RumbleControllers() {
    if (CurrentMappingOutputs().rumble) CurrentMappingOutputs().rumble();
}

bool Mapping() { return !IsReplaying(); }

bool LetterPicker(GameScreen s) { return OnLetterPicker(s, held.nameByController); }

bool DirectionHeld(Direction d) {
    if (held.key[d]) return true;
    for (const auto& [id, pad] : held.pads)
        if (pad.dpad[d]) return true;
    return false;
}

GameInputFacts Facts(TApplication& app, GameScreen s) {
    if (factsQuery && OnGameForm(s)) return factsQuery();
    GameInputFacts f;
    if (const TForm* form = app.ActiveForm()) {
        f.PointerMaxX = std::max(0, form->Width - 1);
        f.PointerMaxY = std::max(0, form->Height - 1);
    }
    f.PaddleReach = f.PointerMaxX;
    return f;
}

// The frame clock: flips of the display while the game form shows, else 1/60 s steps.
uint64_t CurrentFrame(TApplication& app) {
    IDirectDraw* dd = CurrentDirectDraw();
    if (dd && FormOwnsDisplay(app.ActiveForm())) return dd->FlipCount();
    // Far from any count of flips, so a change of form always starts a new frame.
    return UnjournaledTicksMs() * kFramesPerSecond / kMsPerSecond + (uint64_t(1) << 62);
}

struct Range {
    int maxX, maxY;
};

Range PointerRange(GameScreen s, const GameInputFacts& f) {
    Range r{f.PointerMaxX, f.PointerMaxY};
    if (s == GameScreen::Play) r.maxX = std::min(r.maxX, f.PaddleReach);
    return r;
}

// Where the pointer is now, within the range the screen gives it.
void PointerNow(TApplication& app, const Range& r, int* x, int* y) {
    if (!app.LastPointer(app.ActiveForm(), x, y)) {
        *x = r.maxX / 2;
        *y = r.maxY / 2;
    }
    *x = std::clamp(*x, 0, r.maxX);
    *y = std::clamp(*y, 0, r.maxY);
}

void PostPointer(TApplication& app, MsgKind kind, int x, int y) {
    TMsg msg;
    msg.Kind = kind;
    msg.X = x;
    msg.Y = y;
    app.Post(msg);
}

void PostKeyCode(TApplication& app, uint16_t key) {
    TMsg msg;
    msg.Kind = MsgKind::KeyDown;
    msg.Key = key;
    app.Post(msg);
    // The form library's key press sees Escape as a character too.
    if (key == VK::Escape) {
        TMsg ch;
        ch.Kind = MsgKind::Char;
        ch.Char = char(key);
        app.Post(ch);
    }
}

// Moves the pointer by whole pixels of (dx, dy) subpixels plus what was left over.
void MovePointer(TApplication& app, GameScreen s, int dx, int dy) {
    const GameInputFacts f = Facts(app, s);
    const Range r = PointerRange(s, f);
    int lastX = 0, lastY = 0;
    const bool known = app.LastPointer(app.ActiveForm(), &lastX, &lastY);
    int x = 0, y = 0;
    PointerNow(app, r, &x, &y);
    held.remainder[0] += dx;
    held.remainder[1] += dy;
    const int wholeX = held.remainder[0] / kSubpixels, wholeY = held.remainder[1] / kSubpixels;
    held.remainder[0] -= wholeX * kSubpixels;
    held.remainder[1] -= wholeY * kSubpixels;
    x = std::clamp(x + wholeX, 0, r.maxX);
    y = std::clamp(y + wholeY, 0, r.maxY);
    if (known && x == lastX && y == lastY) return;
    PostPointer(app, MsgKind::MouseMove, x, y);
    if (!OnGameForm(s)) ShowSystemPointer(x, y);
}

bool OnSliders(const GameInputFacts& f, int x, int y) { return f.SlidersOpen && x > f.SliderLeft && y > f.SliderTop; }

// Whether holding direction d moves the pointer on this screen (else it jumps, or does nothing).
bool DirectionMoves(TApplication& app, GameScreen s, Direction d, bool fromKey) {
    if (fromKey && !KeysMapped(s)) return false;
    if (s == GameScreen::Other) return false;
    if (InPlay(s)) return d == Left || d == Right;
    if (s == GameScreen::Menu && (d == Up || d == Down)) {
        const GameInputFacts f = Facts(app, s);
        int x = 0, y = 0;
        PointerNow(app, PointerRange(s, f), &x, &y);
        return OnSliders(f, x, y);
    }
    return true;
}

bool HeldFromKeyOnly(Direction d) {
    for (const auto& [id, pad] : held.pads)
        if (pad.dpad[d]) return false;
    return held.key[d];
}

// Up and Down on the menu: to the next item above or below the pointer.
void JumpOnMenu(TApplication& app, Direction d) {
    const GameInputFacts f = Facts(app, GameScreen::Menu);
    const Range r = PointerRange(GameScreen::Menu, f);
    int x = 0, y = 0;
    PointerNow(app, r, &x, &y);
    const GameInputFacts::Spot* target = nullptr;
    for (int i = 0; i < std::min(f.StopCount, GameInputFacts::MaxStops); ++i) {
        const GameInputFacts::Spot& stop = f.Stops[i];
        if (d == Down && stop.Y > y && (!target || stop.Y < target->Y)) target = &stop;
        if (d == Up && stop.Y < y && (!target || stop.Y > target->Y)) target = &stop;
    }
    if (!target) return;
    held.remainder[0] = held.remainder[1] = 0;
    PostPointer(app, MsgKind::MouseMove, std::clamp(target->X, 0, r.maxX), std::clamp(target->Y, 0, r.maxY));
}

// A direction goes down (or repeats): its first step at once, so the next frame shows it.
void DirectionPressed(TApplication& app, Direction d, bool fromKey, bool repeat) {
    const GameScreen s = CurrentGameScreen();
    if (fromKey && !KeysMapped(s)) return;
    if (s == GameScreen::Menu && (d == Up || d == Down) && !DirectionMoves(app, s, d, fromKey)) {
        JumpOnMenu(app, d);
        return;
    }
    if (repeat || !DirectionMoves(app, s, d, fromKey)) return;
    held.steps[d] = 0;
    held.frame[d] = CurrentFrame(app);
    held.remainder[d == Left || d == Right ? 0 : 1] = 0;
    const int v = DirectionSign(d) * KeySpeed(held.steps[d]++, held.shift);
    if (d == Left || d == Right)
        MovePointer(app, s, v, 0);
    else
        MovePointer(app, s, 0, v);
}

void SetDirection(TApplication& app, Direction d, bool down, bool fromKey, bool repeat, bool* source) {
    const bool wasHeld = DirectionHeld(d);
    *source = down;
    if (down && (!wasHeld || repeat)) DirectionPressed(app, d, fromKey, repeat && wasHeld);
    if (!DirectionHeld(d)) held.steps[d] = 0;
}

bool AnyClickDown() {
    if (held.spaceClick || held.enterClick) return true;
    for (const auto& [id, pad] : held.pads)
        if (pad.click) return true;
    return false;
}

// The left button: down with the first source pressed, up and a click with the last released.
void SetClick(TApplication& app, bool down, bool* source) {
    if (down == *source) return;
    const bool before = AnyClickDown();
    *source = down;
    const bool after = AnyClickDown();
    if (before == after) return;
    const GameScreen s = CurrentGameScreen();
    int x = 0, y = 0;
    PointerNow(app, PointerRange(s, Facts(app, s)), &x, &y);
    if (after) {
        PostPointer(app, MsgKind::MouseDown, x, y);
    } else {
        PostPointer(app, MsgKind::MouseUp, x, y);
        PostPointer(app, MsgKind::Click, x, y);
    }
}

// A d-pad key code goes down on the letter picker: posted at once, again while it is held.
void StartRepeat(TApplication& app, KeyRepeat& r, uint16_t key, int by) {
    PostKeyCode(app, key);
    r = KeyRepeat{key, by, CurrentFrame(app) + kRepeatDelayFrames};
}

void StepRepeat(TApplication& app, KeyRepeat& r, GameScreen s, uint64_t frame) {
    if (r.key == NoKey) return;
    if (!LetterPicker(s)) {
        r = KeyRepeat{};
        return;
    }
    if (frame < r.next) return;
    PostKeyCode(app, r.key);
    r.next = frame + kRepeatFrames;
}

// The stick on the letter picker: a new direction starts its repeat, the dead zone ends it.
void FollowStickOnPicker(TApplication& app, Pad& pad) {
    const uint16_t key = StickDpadKey(pad.axis[0], pad.axis[1]);
    if (key == pad.stickRepeat.key) return;
    if (key == NoKey)
        pad.stickRepeat = KeyRepeat{};
    else
        StartRepeat(app, pad.stickRepeat, key, NoButton);
}

void ForgetPad(TApplication& app, Pad& pad) {
    for (int d = 0; d < DirectionCount; ++d)
        if (pad.dpad[d]) SetDirection(app, Direction(d), false, false, false, &pad.dpad[d]);
    // A controller pulled out while A was down lets the button go without a click.
    if (!pad.click) return;
    pad.click = false;
    if (AnyClickDown()) return;
    int x = 0, y = 0;
    const GameScreen s = CurrentGameScreen();
    PointerNow(app, PointerRange(s, Facts(app, s)), &x, &y);
    PostPointer(app, MsgKind::MouseUp, x, y);
}

}  // namespace

void SetGameInputQuery(GameInputFacts (*query)()) { factsQuery = query; }

namespace {
// The game's own keys on each screen, as the mapping always took them.
bool MapOwnKey(TApplication& app, GameScreen s, uint16_t key, bool down, bool repeat) {
    if (key == VK::Shift) {
        held.shift = down;
        return KeysMapped(s);
    }
    const Direction d = DirectionOfKey(key);
    if (d != DirectionCount) {
        SetDirection(app, d, down, true, repeat, &held.key[d]);
        return KeysMapped(s);
    }
    if (key == VK::Space) {
        if (!down) SetClick(app, false, &held.spaceClick);
        if (!KeysMapped(s)) return false;
        if (down && !repeat) SetClick(app, true, &held.spaceClick);
        return true;
    }
    if (key == VK::Return) {
        if (!down) SetClick(app, false, &held.enterClick);
        if (!KeysMapped(s) || InPlay(s)) return false;
        if (down && !repeat) SetClick(app, true, &held.enterClick);
        return true;
    }
    if (key == VK::P && InPlay(s)) {
        if (down && !repeat) PostKeyCode(app, VK::Pause);
        return true;
    }
    return false;
}

// In play a key does what its binding says: the game's key of its action, or nothing.
bool MapBoundKey(TApplication& app, GameScreen s, uint16_t key, bool down, bool repeat) {
    const uint16_t means = PlayKeyOf(key);
    if (means == NoKey) return true;
    if (means == VK::Left || means == VK::Right || means == VK::Space || means == VK::P)
        return MapOwnKey(app, s, means, down, repeat);
    if (down && !repeat) PostKeyCode(app, means);
    return true;
}
}  // namespace

bool MapKey(TApplication& app, uint16_t key, bool down, bool repeat) {
    if (!Mapping()) return false;
    const GameScreen s = CurrentGameScreen();
    NoteInput(s, false);
    // With the default bindings every key stands for itself, as it always did.
    if (InPlay(s) && PlayKeyOf(key) != key) return MapBoundKey(app, s, key, down, repeat);
    return MapOwnKey(app, s, key, down, repeat);
}

void MapPadConnected(TApplication&, int pad) {
    if (!Mapping()) return;
    held.pads.try_emplace(pad);
}

void MapPadDisconnected(TApplication& app, int pad) {
    if (!Mapping()) return;
    auto it = held.pads.find(pad);
    if (it == held.pads.end()) return;
    ForgetPad(app, it->second);
    held.pads.erase(it);
    // Whoever pulled out the last controller is not playing any more.
    if (held.pads.empty() && CurrentGameScreen() == GameScreen::Play) PostKeyCode(app, VK::Pause);
}

// A release lets go of whatever its press took hold of, on whichever screen it was pressed.
void MapPadButton(TApplication& app, int id, PadButton button, bool down) {
    if (!Mapping()) return;
    Pad& pad = held.pads[id];
    const int b = int(button);
    NoteInput(CurrentGameScreen(), true);
    if (!down) {
        if (pad.dpadRepeat.by == b) pad.dpadRepeat = KeyRepeat{};
        if (pad.clickBy == b) {
            SetClick(app, false, &pad.click);
            pad.clickBy = NoButton;
        }
        for (int d = 0; d < DirectionCount; ++d)
            if (pad.dpadBy[d] == b) {
                SetDirection(app, Direction(d), false, false, false, &pad.dpad[d]);
                pad.dpadBy[d] = NoButton;
            }
        return;
    }
    const ButtonRole role = RoleOf(CurrentGameScreen(), held.nameByController, b);
    if (role.kind == ButtonRole::Key && IsDpadButton(b) && LetterPicker(CurrentGameScreen())) {
        StartRepeat(app, pad.dpadRepeat, role.key, b);
        return;
    }
    switch (role.kind) {
        case ButtonRole::Click:
            pad.clickBy = b;
            SetClick(app, true, &pad.click);
            break;
        case ButtonRole::Direction:
            pad.dpadBy[role.direction] = b;
            SetDirection(app, role.direction, true, false, false, &pad.dpad[role.direction]);
            break;
        case ButtonRole::Key: PostKeyCode(app, role.key); break;
        case ButtonRole::Nothing: break;
    }
}

void MapPadAxis(TApplication& app, int id, PadAxis axis, int value) {
    if (!Mapping()) return;
    Pad& pad = held.pads[id];
    const int a = axis == PadAxis::LeftX ? 0 : 1;
    const bool wasMoving = StickSpeed(pad.axis[a]) != 0;
    pad.axis[a] = value;
    const int v = StickSpeed(value);
    const GameScreen s = CurrentGameScreen();
    if (v != 0 && !wasMoving) NoteInput(s, true);
    if (LetterPicker(s)) {
        FollowStickOnPicker(app, pad);
        return;
    }
    if (v == 0 || wasMoving) return;
    // Out of the dead zone: the first step at once.
    if (s == GameScreen::Other || (InPlay(s) && a == 1)) return;
    pad.axisFrame[a] = CurrentFrame(app);
    held.remainder[a] = 0;
    MovePointer(app, s, a == 0 ? v : 0, a == 1 ? v : 0);
}

bool HeldInputToStep() {
    if (!held.pads.empty()) return true;
    for (int i = 0; i < DirectionCount; ++i)
        if (DirectionHeld(Direction(i))) return true;
    return false;
}

void StepHeldInput(TApplication& app) {
    if (!Mapping()) return;
    const GameScreen s = CurrentGameScreen();
    if (factsQuery && OnGameForm(s)) {
        const int lives = factsQuery().Lives;
        if (held.lastLives >= 0 && lives < held.lastLives && !held.pads.empty()) {
            ++held.rumbles;
            RumbleControllers();
        }
        held.lastLives = lives;
    }
    const uint64_t frame = CurrentFrame(app);
    int dx = 0, dy = 0;
    for (int i = 0; i < DirectionCount; ++i) {
        const Direction d = Direction(i);
        if (!DirectionHeld(d) || held.frame[d] == frame) continue;
        held.frame[d] = frame;
        if (!DirectionMoves(app, s, d, HeldFromKeyOnly(d))) continue;
        const int v = DirectionSign(d) * KeySpeed(held.steps[d]++, held.shift);
        (d == Left || d == Right ? dx : dy) += v;
    }
    for (auto& [id, pad] : held.pads) {
        StepRepeat(app, pad.dpadRepeat, s, frame);
        StepRepeat(app, pad.stickRepeat, s, frame);
    }
    for (auto& [id, pad] : held.pads)
        for (int a = 0; a < 2; ++a) {
            if (pad.axisFrame[a] == frame) continue;
            pad.axisFrame[a] = frame;
            if (s == GameScreen::Other || (InPlay(s) && a == 1) || LetterPicker(s)) continue;
            (a == 0 ? dx : dy) += StickSpeed(pad.axis[a]);
        }
    if (dx == 0) held.remainder[0] = 0;
    if (dy == 0) held.remainder[1] = 0;
    if (dx != 0 || dy != 0) MovePointer(app, s, dx, dy);
}

void ResetInputMapping() { held = Held{}; }

int RumblesRequested() { return int(held.rumbles); }
