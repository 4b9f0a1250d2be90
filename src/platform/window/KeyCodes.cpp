// SDL's key codes as the virtual-key codes the game and the mapping know.
#include "platform/window/KeyCodes.h"

#include "platform/core/Messages.h"

// Named keys go through the switch, which folds left and right modifiers, and both Enter keys,
// onto shared codes. Letters, digits and F1 to F12 are then computed from their place in a
// consecutive run, and what is left gives 0.
uint16_t VirtualKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return VK::Back;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK::Return;
        case SDLK_PAUSE: return VK::Pause;
        case SDLK_ESCAPE: return VK::Escape;
        case SDLK_SPACE: return VK::Space;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return VK::End;
        case SDLK_HOME: return VK::Home;
        case SDLK_LEFT: return VK::Left;
        case SDLK_UP: return VK::Up;
        case SDLK_RIGHT: return VK::Right;
        case SDLK_DOWN: return VK::Down;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        default: break;
    }
    // SDL codes letters as lower-case ASCII, virtual-key codes are the upper-case ones: SDLK_c
    // gives 'A' + 2 = 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return uint16_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uint16_t(key);
    // SDL's function key codes don't fit 16 bits, so only the distance from F1 is used: F5 gives
    // 112 + 4 = 116.
    if (key >= SDLK_F1 && key <= SDLK_F12) return uint16_t(112 + (key - SDLK_F1));
    return 0;
}
