// The mapping's rules, screen by screen.
#include "platform/mapping/ScreenRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Bindings.h"
#include "platform/core/Messages.h"
#include "platform/core/RunOptions.h"

namespace inputrules {
// Turns a screen, key, button or stick position into a meaning or a speed; nothing is remembered
// between calls, and the only outside input is the player's options and the bindings in force.
// RoleOf sorts a button press: in play it goes through BoundRole and the bindings, on screens that
// take buttons as keys it becomes a key code, and elsewhere a fixed table applies. StickDpadKey
// builds on StickSpeed, so both share one dead zone.
bool OnGameForm(GameScreen s) {
    return s == GameScreen::Menu || s == GameScreen::Play || s == GameScreen::Paused || s == GameScreen::Table ||
           s == GameScreen::NameEntry;
}
bool InPlay(GameScreen s) { return s == GameScreen::Play || s == GameScreen::Paused; }
bool KeysMapped(GameScreen s) { return s != GameScreen::NameEntry && s != GameScreen::Other && s != GameScreen::Options; }
bool ButtonsAsKeys(GameScreen s, bool nameByController) {
    return s == GameScreen::Options || OnLetterPicker(s, nameByController);
}
bool OnLetterPicker(GameScreen s, bool nameByController) { return s == GameScreen::NameEntry && nameByController; }
bool IsDpadButton(int button) {
    const PadButton b = PadButton(button);
    return b == PadButton::Up || b == PadButton::Down || b == PadButton::Left || b == PadButton::Right;
}

Direction DirectionOfKey(uint16_t key) {
    switch (key) {
        case VK::Left: return Left;
        case VK::Right: return Right;
        case VK::Up: return Up;
        case VK::Down: return Down;
        default: return DirectionCount;
    }
}

int DirectionSign(Direction d) { return d == Left || d == Up ? -1 : 1; }

int KeySpeed(int steps, bool shift) {
    int top = kKeyTopSpeed * std::clamp(ActivePlatformOptions().KeyboardPaddleSpeed, MinKeyboardPaddleSpeed, MaxKeyboardPaddleSpeed) / 100;
    if (shift) top *= kShiftFactor;
    // A slow setting could put the top below the first step; raising it here keeps top - kFineStep
    // from going negative, so the speed never falls while a key is held.
    top = std::max(top, kFineStep);
    const int n = std::min(steps, kRampFrames);
    // Multiplies before dividing to keep the integer precision. At 100 % without Shift, 12 steps
    // give 256 + 3328 * 144 / 576 = 1088 subpixels, or 4.25 pixels a frame; 24 steps or more give
    // 3584.
    return kFineStep + (top - kFineStep) * n * n / (kRampFrames * kRampFrames);
}

int StickSpeed(int value) {
    const int deadZone = std::clamp(ActivePlatformOptions().ControllerDeadZone, 0, kAxisMax);
    // The cap makes both ends of the axis equal, since -32768 has a magnitude one above kAxisMax.
    const int magnitude = std::min(std::abs(value), kAxisMax);
    if (magnitude <= deadZone) return 0;
    const double t = double(magnitude - deadZone) / double(std::max(1, kAxisMax - deadZone));
    // With a dead zone of 0, a value of 16384 gives t of about 0.5 and a speed of 256 + 3328 *
    // 0.25 = 1088.
    const int speed = kFineStep + int(std::lround((kStickTopSpeed - kFineStep) * t * t));
    return value < 0 ? -speed : speed;
}

uint16_t StickDpadKey(int x, int y) {
    // A tie between the axes counts as sideways.
    const bool across = std::abs(x) >= std::abs(y);
    const int v = StickSpeed(across ? x : y);
    if (v == 0) return NoKey;
    const PadButton b = across ? (v < 0 ? PadButton::Left : PadButton::Right) : (v < 0 ? PadButton::Up : PadButton::Down);
    return PadKey(int(b));
}

namespace {
// In play a button does what its binding says.
ButtonRole BoundRole(int button) {
    switch (ActionOfButton(InputBindingsInForce(), button)) {
        case int(PlayAction::Left): return {ButtonRole::Direction, Left};
        case int(PlayAction::Right): return {ButtonRole::Direction, Right};
        case int(PlayAction::Launch): return {ButtonRole::Click};
        // The Left here only fills the direction field so that the key can follow it; a Key role
        // does not use it as a move.
        case int(PlayAction::Pause): return {ButtonRole::Key, Left, VK::Pause};
        case int(PlayAction::NextTrack): return {ButtonRole::Key, Left, VK::Home};
        case int(PlayAction::SkipLevel): return {ButtonRole::Key, Left, VK::End};
        case int(PlayAction::LeaveToMenu): return {ButtonRole::Key, Left, VK::Escape};
        default: break;
    }
    // Up and Down move nothing in play, as ever.
    if (button == int(PadButton::Up)) return {ButtonRole::Direction, Up};
    if (button == int(PadButton::Down)) return {ButtonRole::Direction, Down};
    return {};
}

}  // namespace

ButtonRole RoleOf(GameScreen s, bool nameByController, int button) {
    if (InPlay(s)) return BoundRole(button);
    if (ButtonsAsKeys(s, nameByController)) return {ButtonRole::Key, Left, PadKey(button)};
    switch (PadButton(button)) {
        case PadButton::A: return {ButtonRole::Click};
        case PadButton::B: return {ButtonRole::Key, Left, VK::Escape};
        case PadButton::Start: return {ButtonRole::Key, Left, VK::Pause};
        case PadButton::Back: return {ButtonRole::Key, Left, VK::Home};
        case PadButton::Up: return {ButtonRole::Direction, Up};
        case PadButton::Down: return {ButtonRole::Direction, Down};
        case PadButton::Left: return {ButtonRole::Direction, Left};
        case PadButton::Right: return {ButtonRole::Direction, Right};
        // Y opens the options screen from the game's menu.
        case PadButton::Y: return s == GameScreen::Menu ? ButtonRole{ButtonRole::Key, Left, PadKey(button)} : ButtonRole{};
        default: return {};
    }
}
}  // namespace inputrules
