// The keyboard's and the game controllers' SDL events into the key and controller mapping:
// controllers plugged in and out (SDL's game-controller layer and its mapping database), their
// buttons and sticks, the keys the mapping takes and the characters they type, and the rumble.
#include "platform/window/Controllers.h"

#include <map>

#include "platform/Application.h"
#include "platform/InputMapping.h"
#include "platform/window/KeyCodes.h"

namespace {
constexpr Uint16 kRumbleStrength = 0xC000;
constexpr Uint32 kRumbleMs = 250;

std::map<SDL_JoystickID, SDL_GameController*> controllers;
uint16_t swallowText = 0;   // the key whose character is still to come (and to be taken)

void OpenController(TApplication& app, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || controllers.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    controllers[id] = controller;
    MapPadConnected(app, id);
}

void CloseController(TApplication& app, SDL_JoystickID id) {
    auto it = controllers.find(id);
    if (it == controllers.end()) return;
    SDL_GameControllerClose(it->second);
    controllers.erase(it);
    MapPadDisconnected(app, id);
}

bool ButtonOf(uint8_t sdlButton, PadButton* button) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: *button = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: *button = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_BACK: *button = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: *button = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: *button = PadButton::Up; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *button = PadButton::Down; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: *button = PadButton::Left; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: *button = PadButton::Right; return true;
        default: return false;
    }
}
}  // namespace

void RumbleControllers() {
    for (const auto& [id, controller] : controllers)
        SDL_GameControllerRumble(controller, kRumbleStrength, kRumbleStrength, kRumbleMs);
}

void StartControllers() {
    // SDL reads its built-in mapping database and SDL_GAMECONTROLLERCONFIG here; controllers
    // already in arrive as "added" events like those plugged in later.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_Log("SDL game controllers: %s", SDL_GetError());
}

void StopControllers() {
    for (const auto& [id, controller] : controllers) SDL_GameControllerClose(controller);
    controllers.clear();
}

bool MapWindowInput(TApplication& app, const SDL_Event& e) {
    PadButton button;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const uint16_t key = VirtualKey(e.key.keysym.sym);
            // With Alt, Ctrl or the system key held a key is the desktop's or the window's (Alt+Enter
            // is full screen), never a click; its release still lets go of what it held.
            const bool chord = e.type == SDL_KEYDOWN && (e.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0;
            const bool taken = key != 0 && !chord && MapKey(app, key, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            // The character a taken key types (Space, P) is taken with it.
            if (e.type == SDL_KEYDOWN) swallowText = taken && (key == VK::Space || key == VK::P) ? key : 0;
            return taken;
        }
        case SDL_TEXTINPUT: {
            const uint16_t swallowed = swallowText;
            swallowText = 0;
            const char c = e.text.text[0];
            return e.text.text[1] == 0 && ((swallowed == VK::Space && c == ' ') ||
                                           (swallowed == VK::P && (c == 'p' || c == 'P')));
        }
        // A joystick whose mapping came after it was plugged in is a controller too.
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_JOYDEVICEADDED:
            OpenController(app, e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(app, e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (controllers.count(e.cbutton.which) && ButtonOf(e.cbutton.button, &button))
                MapPadButton(app, e.cbutton.which, button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!controllers.count(e.caxis.which)) break;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) MapPadAxis(app, e.caxis.which, PadAxis::LeftX, e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) MapPadAxis(app, e.caxis.which, PadAxis::LeftY, e.caxis.value);
            break;
        default:
            break;
    }
    return false;
}
