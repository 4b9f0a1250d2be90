// The keys and controller buttons of the play actions, as the player chose them. The default
// bindings are the game's own keys (Left, Right, Space, P, Home, End, Escape) and the
// controller's (the d-pad, A, Start, Back, B); with them the mapping does what it always did.
// Names are the ones the settings file and the screens use.
#pragma once
#include <array>
#include <cstdint>
#include <string>

enum class PlayAction { Left, Right, Launch, Pause, NextTrack, SkipLevel, LeaveToMenu };
constexpr int PlayActionCount = 7;

// A controller's buttons as the mapping knows them (SDL's game-controller layout).
enum class PadButton { A, B, Back, Start, Up, Down, Left, Right, X, Y, LeftShoulder, RightShoulder };
constexpr int PadButtonCount = 12;
constexpr int NoButton = -1;
constexpr uint16_t NoKey = 0;

struct InputBindings {
    std::array<uint16_t, PlayActionCount> Key{};   // virtual-key codes
    std::array<int, PlayActionCount> Button{};     // PadButton values, or NoButton
    bool operator==(const InputBindings&) const = default;
};

const InputBindings& DefaultBindings();
// The action's short name ("left", "launch", ...), as the settings file's keys spell it.
const char* PlayActionName(PlayAction action);

// "Left", "Space", "A", "F5", ...; "" for a code without a name. A key the player may bind is one
// with a name other than the ones the game keeps for itself (F1, F2, Shift, Ctrl, Alt).
std::string KeyName(uint16_t key);
bool KeyFromName(const std::string& name, uint16_t* key);   // any case
bool KeyBindable(uint16_t key);
// "a", "b", "dpad_left", ...; "none" for NoButton.
std::string ButtonName(int button);
bool ButtonFromName(const std::string& name, int* button);

// `key` (or `button`) for `action`: an action that had it already gets `action`'s old one, so no
// key is ever bound twice.
void BindKey(InputBindings& b, PlayAction action, uint16_t key);
void BindButton(InputBindings& b, PlayAction action, int button);
// The action bound to a key or a button, or -1.
int ActionOfKey(const InputBindings& b, uint16_t key);
int ActionOfButton(const InputBindings& b, int button);

// In play, what a key stands for under the bindings in force: the game's own key of the action it
// is bound to; NoKey for one of the game's keys that now serves no action, so it does nothing in
// play; any other key as it is. With the default bindings every key stands for itself. (A
// button in play does its action, ActionOfButton of the bindings in force.)
uint16_t PlayKeyOf(uint16_t key);

// The bindings the mapping uses from now on (the start's come from the settings).
void SetInputBindings(const InputBindings& b);
const InputBindings& InputBindingsInForce();

// Off the play-field a controller's buttons reach the screens that want them (the options screen,
// the letter picker) as key codes of their own, so a journal replays them like keys.
constexpr uint16_t PadKeyBase = 0xE0;   // key codes no keyboard sends
uint16_t PadKey(int button);
int ButtonOfPadKey(uint16_t key);       // NoButton for any other key
