// What the message loop carries: pointer, key, timer, paint and close messages, as the window,
// the key and controller mapping, the headless driver and the journal all make and read them.
#pragma once
#include <cstdint>

class TForm;
class TTimer;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = uint32_t;

// Virtual-key codes the game matches in its key-down handler, and those the key and controller
// mapping looks at besides.
namespace VK {
constexpr uint16_t Back = 8;
constexpr uint16_t Return = 13;
constexpr uint16_t Shift = 16;
constexpr uint16_t Pause = 19;
constexpr uint16_t Escape = 27;
constexpr uint16_t Space = 32;
constexpr uint16_t Prior = 33;   // Page Up
constexpr uint16_t Next = 34;    // Page Down
constexpr uint16_t End = 35;
constexpr uint16_t Home = 36;
constexpr uint16_t Left = 37;
constexpr uint16_t Up = 38;
constexpr uint16_t Right = 39;
constexpr uint16_t Down = 40;
constexpr uint16_t P = 'P';
constexpr uint16_t F10 = 121;
}  // namespace VK

// A Close message's Key: the program is being ended (SIGTERM, SIGINT, the session's end), not
// asked to close by its window's close button.
constexpr uint16_t CloseEnding = 1;

// A turn of the mouse wheel is one WheelUp or WheelDown a notch, at the pointer's place.
enum class MsgKind { MouseMove, MouseDown, MouseUp, Click, KeyDown, Char, Timer, Paint, Close, WheelUp, WheelDown };
constexpr MsgKind LastMsgKind = MsgKind::WheelDown;

struct TMsg {
    MsgKind Kind = MsgKind::Paint;
    TForm* Target = nullptr;     // nullptr: the form that has the input (the visible one)
    int X = 0;
    int Y = 0;
    TMouseButton Button = TMouseButton::mbLeft;
    uint16_t Key = 0;            // virtual-key code for KeyDown; CloseEnding or 0 for Close
    char Char = 0;               // 8-bit character for Char
    TTimer* Timer = nullptr;
};
