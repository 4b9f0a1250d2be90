// Forms: show, hide, close, minimized state and the event handlers the game binds.
// Both forms share the one window of the program.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Types.h"
#include "core/Messages.h"

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm {
public:
    TForm();
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    std::string Caption;
    int Left = 0;
    int Top = 0;
    int Width = 640;
    int Height = 480;
    TColor Color = clBlack;
    bool BorderNone = true;
    bool CursorHidden = false;
    TWindowState WindowState = TWindowState::wsNormal;

    bool Visible() const { return visible_; }
    void Show();    // makes it visible and runs OnShow (errors go to the application)
    void Hide();
    void Close();   // hides it; closing the main form ends the message loop

    // Handlers, bound by the owner like the form library's published events.
    std::function<void()> OnShow;
    std::function<void()> OnPaint;
    std::function<void()> OnDestroy;   // run by the destructor of the concrete form (see Destroy)
    std::function<void()> OnClick;
    std::function<void(TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    std::function<void(uint16_t& key, TShiftState)> OnKeyDown;
    std::function<void(char& key)> OnKeyPress;
    // Asked, while the form is visible, before a close message closes the program: `ending` for
    // SIGTERM and SIGINT, which close it whatever the answer; the window's close button is
    // refused by false.
    std::function<bool(bool ending)> OnCloseQuery;

    // Runs OnDestroy once; concrete forms call it from their destructors.
    void Destroy();

    // The widget layer of forms that are not drawn by the display (the intro form).
    virtual void PaintWidgets() {}
    // A mouse event on a form with widgets; returns true when a widget took it.
    virtual bool WidgetMouse(int /*x*/, int /*y*/, bool /*down*/, bool /*up*/) { return false; }
    // A key-down (virtual-key code) on a form with widgets; returns true when a widget took it,
    // and then neither the form's key handlers nor its key press see that key.
    virtual bool WidgetKey(uint16_t /*key*/) { return false; }
    // A turn of the mouse wheel at window pixel (x, y), `notches` away from the player (up)
    // when positive; returns true when a widget took it.
    virtual bool WidgetWheel(int /*x*/, int /*y*/, int /*notches*/) { return false; }

private:
    bool visible_ = false;
    bool destroyed_ = false;
};

// Which form the display belongs to now (the form of the exclusive display object alive), as
// the display installs it; a form the display owns is drawn by the display, not by its widgets.
void InstallDisplayOwnerQuery(const TForm* (*query)());
// True while `form` is the visible form that owns the exclusive display.
bool FormOwnsDisplay(const TForm* form);
