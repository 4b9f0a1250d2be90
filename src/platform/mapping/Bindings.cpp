// The player's keys and buttons for the play actions: their names, defaults and the bindings in force.
#include "platform/Bindings.h"

#include <algorithm>
#include <cctype>

#include "platform/Forms.h"

namespace {

constexpr uint16_t F1 = 112;
constexpr uint16_t F2 = 113;
constexpr uint16_t F12 = 123;
constexpr uint16_t Ctrl = 17;
constexpr uint16_t Alt = 18;

// Indexed by int(action), so the order here must follow PlayAction.
const char* const ActionNames[PlayActionCount] = {"left",       "right",      "launch", "pause",
                                                  "next_track", "skip_level", "leave"};

struct NamedKey {
    uint16_t Key;
    const char* Name;
};
// The keys that are not a letter, a digit or F1 to F12.
const NamedKey SpecialKeys[] = {
    {VK::Back, "Backspace"}, {9, "Tab"},         {VK::Return, "Enter"}, {VK::Shift, "Shift"},
    {Ctrl, "Ctrl"},          {Alt, "Alt"},       {VK::Pause, "Pause"},  {VK::Escape, "Escape"},
    {VK::Space, "Space"},    {33, "PageUp"},     {34, "PageDown"},      {VK::End, "End"},
    {VK::Home, "Home"},      {VK::Left, "Left"}, {VK::Up, "Up"},        {VK::Right, "Right"},
    {VK::Down, "Down"},      {45, "Insert"},     {46, "Delete"},
};

// Indexed by button number. The names must stay lower case, because ButtonFromName lowers only the
// text it is given.
const char* const ButtonNames[PadButtonCount] = {"a",         "b",          "back", "start", "dpad_up", "dpad_down",
                                                 "dpad_left", "dpad_right", "x",    "y",     "lb",      "rb"};

InputBindings MakeDefaults() {
    InputBindings b;
    // Slots follow the order of ActionNames: the third, launch, gets Space here and button A
    // below. The sixth, skip_level, starts with no button.
    b.Key = {VK::Left, VK::Right, VK::Space, VK::P, VK::Home, VK::End, VK::Escape};
    b.Button = {int(PadButton::Left), int(PadButton::Right), int(PadButton::A), int(PadButton::Start),
                int(PadButton::Back), NoButton,              int(PadButton::B)};
    return b;
}

InputBindings inForce = MakeDefaults();

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for a negative char other than EOF.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Gives `action` the value `wanted`; the action that held it takes `action`'s old value.
template <typename T>
void Swap(std::array<T, PlayActionCount>& slots, PlayAction action, T wanted) {
    const int i = int(action);
    // The old value is handed over before the slot is overwritten, so no value ends up in two
    // slots if none was before. With the defaults, binding launch to Left gives Space to the left
    // action. Binding button A to skip_level leaves launch with no button, since that was
    // skip_level's old value.
    for (T& other : slots)
        if (&other != &slots[i] && other == wanted) other = slots[i];
    slots[i] = wanted;
}

template <typename T>
int IndexOf(const std::array<T, PlayActionCount>& slots, T value) {
    // The first match wins, so with a duplicated value the lower action number is returned.
    const auto it = std::find(slots.begin(), slots.end(), value);
    return it == slots.end() ? -1 : int(it - slots.begin());
}

}  // namespace

const InputBindings& DefaultBindings() {
    static const InputBindings defaults = MakeDefaults();
    return defaults;
}

const char* PlayActionName(PlayAction action) { return ActionNames[int(action)]; }

std::string KeyName(uint16_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    // Code 112 gives "F1" and 123 gives "F12".
    if (key >= F1 && key <= F12) return "F" + std::to_string(key - F1 + 1);
    for (const NamedKey& k : SpecialKeys)
        if (k.Key == key) return k.Name;
    // An empty name means the key cannot be named; KeyFromName skips such codes and KeyBindable
    // refuses them.
    return "";
}

bool KeyFromName(const std::string& name, uint16_t* key) {
    const std::string lower = Lower(name);
    // Names are found by running KeyName over the codes up to F12, so both directions share one
    // table. A special key with a code above 123 would get a name but never be found here. On
    // failure *key is left untouched.
    for (uint16_t k = 1; k <= F12; ++k) {
        const std::string known = KeyName(k);
        if (!known.empty() && Lower(known) == lower) {
            *key = k;
            return true;
        }
    }
    return false;
}

bool KeyBindable(uint16_t key) {
    // These keys have names, yet may not be bound to an action.
    if (key == F1 || key == F2 || key == VK::Shift || key == Ctrl || key == Alt) return false;
    return !KeyName(key).empty();
}

std::string ButtonName(int button) {
    return button >= 0 && button < PadButtonCount ? ButtonNames[button] : "none";
}

bool ButtonFromName(const std::string& name, int* button) {
    const std::string lower = Lower(name);
    // Starting at NoButton lets "none" be read back as no button.
    for (int b = NoButton; b < PadButtonCount; ++b)
        if (ButtonName(b) == lower) {
            *button = b;
            return true;
        }
    return false;
}

void BindKey(InputBindings& b, PlayAction action, uint16_t key) { Swap(b.Key, action, key); }

// No button is a choice too: taking it from an action never moves it to another.
void BindButton(InputBindings& b, PlayAction action, int button) {
    if (button == NoButton) {
        b.Button[int(action)] = NoButton;
        return;
    }
    Swap(b.Button, action, button);
}

int ActionOfKey(const InputBindings& b, uint16_t key) { return key == NoKey ? -1 : IndexOf(b.Key, key); }

// Several actions may have no button at once, so NoButton belongs to no single action.
int ActionOfButton(const InputBindings& b, int button) { return button == NoButton ? -1 : IndexOf(b.Button, button); }

// Turns a pressed key into the default key of the action it is bound to. If launch moves from
// Space to F3, F3 returns Space, while Space itself returns NoKey because it is a default key no
// longer bound. A key in neither set comes back unchanged, and so does every key under the
// defaults.
uint16_t PlayKeyOf(uint16_t key) {
    const int action = ActionOfKey(inForce, key);
    if (action >= 0) return DefaultBindings().Key[size_t(action)];
    return ActionOfKey(DefaultBindings(), key) >= 0 ? NoKey : key;
}

// The set is taken as given, with no check for duplicates or for keys KeyBindable refuses.
void SetInputBindings(const InputBindings& b) { inForce = b; }

const InputBindings& InputBindingsInForce() { return inForce; }

uint16_t PadKey(int button) { return uint16_t(PadKeyBase + button); }

// Undoes PadKey: PadKeyBase + 5 gives 5, and a code outside the pad range gives NoButton.
int ButtonOfPadKey(uint16_t key) {
    return key >= PadKeyBase && key < PadKeyBase + PadButtonCount ? int(key - PadKeyBase) : NoButton;
}
