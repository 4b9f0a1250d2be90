// The tests' input driver: each call posts what the window would post for the same input.
#include "platform/Headless.h"

#include "platform/Application.h"

namespace headless {
namespace {
// The last position given to MouseMove stays here, and button and wheel messages carry it. Before
// the first move they carry 0, 0.
int pointerX = 0;
int pointerY = 0;

// With no Application the message is dropped silently, so input sent before one exists has no
// effect.
void PostToApp(const TMsg& msg) {
    if (Application) Application->Post(msg);
}

TMsg Pointer(MsgKind kind, TMouseButton button = TMouseButton::mbLeft) {
    TMsg msg;
    msg.Kind = kind;
    msg.X = pointerX;
    msg.Y = pointerY;
    msg.Button = button;
    return msg;
}
}  // namespace

void MouseMove(int x, int y) {
    pointerX = x;
    pointerY = y;
    PostToApp(Pointer(MsgKind::MouseMove));
}

void MouseDown(TMouseButton button) { PostToApp(Pointer(MsgKind::MouseDown, button)); }

// Only the left button adds a Click, queued after its MouseUp and at the same position.
void MouseUp(TMouseButton button) {
    PostToApp(Pointer(MsgKind::MouseUp, button));
    if (button == TMouseButton::mbLeft) PostToApp(Pointer(MsgKind::Click));
}

void Wheel(int notches) {
    // The sign picks the direction and the size the number of messages: -3 posts three WheelDown,
    // 0 posts nothing.
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
        PostToApp(Pointer(notches > 0 ? MsgKind::WheelUp : MsgKind::WheelDown));
}

void Click() {
    MouseDown(TMouseButton::mbLeft);
    MouseUp(TMouseButton::mbLeft);
}

void KeyDown(uint16_t virtualKey) {
    TMsg msg;
    msg.Kind = MsgKind::KeyDown;
    msg.Key = virtualKey;
    PostToApp(msg);
    // These three keys post a Char with the same code right behind the KeyDown. Text from other
    // keys needs its own TypeChar call.
    if (virtualKey == VK::Back || virtualKey == VK::Return || virtualKey == VK::Escape)
        TypeChar(char(virtualKey));
}

void TypeChar(char windows1251Char) {
    TMsg msg;
    msg.Kind = MsgKind::Char;
    msg.Char = windows1251Char;
    PostToApp(msg);
}

// A key the mapping takes posts only what the mapping makes of it, as in the window.
void PressKey(uint16_t virtualKey) {
    if (!Application || !MapKey(*Application, virtualKey, true)) KeyDown(virtualKey);
}

void RepeatKey(uint16_t virtualKey) {
    // The last argument marks a repeat, which lets the mapping tell a held key from a new press. A
    // key it does not take is posted as a plain KeyDown.
    if (!Application || !MapKey(*Application, virtualKey, true, true)) KeyDown(virtualKey);
}

void ReleaseKey(uint16_t virtualKey) {
    // No key-up message is posted: a release only reaches the mapping, which lets go of what the
    // press held.
    if (Application) MapKey(*Application, virtualKey, false);
}

void PlugController(int pad) {
    if (Application) MapPadConnected(*Application, pad);
}

void UnplugController(int pad) {
    if (Application) MapPadDisconnected(*Application, pad);
}

void ControllerButton(int pad, PadButton button, bool down) {
    if (Application) MapPadButton(*Application, pad, button, down);
}

void ControllerStick(int pad, PadAxis axis, int value) {
    if (Application) MapPadAxis(*Application, pad, axis, value);
}

void CloseWindow(bool ending) {
    if (!Application) return;
    TMsg msg;
    msg.Kind = MsgKind::Close;
    msg.Key = ending ? CloseEnding : 0;
    // The close goes to the main form, whichever form is active.
    msg.Target = Application->MainForm;
    Application->Post(msg);
}
}  // namespace headless
