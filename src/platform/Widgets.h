// The controls of a form that the display does not own (the intro form): a panel, a push
// button and a menu bar with drop-down menus, drawn by our layer into the window with SDL_ttf
// text, worked with the mouse. Headless, nothing is drawn but the controls still measure their
// captions and take mouse events, so tests can click them.
//
// A form with a menu has its client area below the menu bar: panels and buttons are placed in
// client pixels; the menu bar and every mouse event are in window pixels.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Types.h"

// The desktop's classic colours for controls.
constexpr TColor clBtnFace = RGBColor(192, 192, 192);
constexpr TColor clBtnHighlight = RGBColor(255, 255, 255);
constexpr TColor clBtnShadow = RGBColor(128, 128, 128);
constexpr TColor clHighlight = RGBColor(0, 0, 128);

// Every control holds this: the controls' font stays open while any of them exists.
class WidgetFontUser {
public:
    WidgetFontUser();
    WidgetFontUser(const WidgetFontUser&);
    WidgetFontUser& operator=(const WidgetFontUser&) = default;
    ~WidgetFontUser();
};

class TControl : public WidgetFontUser {
public:
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::string Caption;
    bool Visible = true;

    TRect BoundsRect() const { return Rect(Left, Top, Left + Width, Top + Height); }
    bool Contains(int x, int y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }
};

class TPanel : public TControl {
public:
    TColor Color = clBtnFace;
    // Draws the panel with its client area's corner at window pixel (originX, originY).
    void Paint(int originX, int originY) const;
};

class TButton : public TControl {
public:
    std::function<void()> OnClick;
    void Paint(int originX, int originY) const;
    // A mouse event in client pixels (neither down nor up: a move). A press inside holds the
    // button down; the release inside clicks it. Returns true when the button took the event.
    bool Mouse(int x, int y, bool down, bool up);
    bool Down() const { return pressed_ && inside_; }

private:
    bool pressed_ = false;
    bool inside_ = false;
};

// A menu item; a top-level item of the menu bar holds the items of its drop-down menu. "&"
// marks the accelerator letter, which is drawn underlined.
class TMenuItem {
public:
    explicit TMenuItem(std::string caption) : Caption(std::move(caption)) {}
    std::string Caption;
    std::function<void()> OnClick;
    bool Checked = false;
    TMenuItem* Add(const std::string& caption);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
    void Click() const {
        if (OnClick) OnClick();
    }

private:
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TMainMenu : public WidgetFontUser {
public:
    TMainMenu() = default;
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;

    static constexpr int BarHeight = 20;   // window pixels taken from the top of the form

    TMenuItem* Add(const std::string& caption);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }

    // Draws the bar across `formWidth` pixels and the open drop-down menu, if any.
    void Paint(int formWidth) const;
    // A mouse event in window pixels. A press on a bar item opens (or closes) its menu; with a
    // menu open, the release on one of its items closes the menu and clicks the item, and a
    // press anywhere else closes it. Returns true when the menu took the event.
    bool Mouse(int x, int y, bool down, bool up);
    const TMenuItem* OpenMenu() const { return open_ >= 0 ? items_[size_t(open_)].get() : nullptr; }

    // Geometry, in window pixels.
    TRect BarItemRect(int index) const;
    TRect DropDownRect() const;
    TRect DropDownItemRect(int index) const;

private:
    int BarItemAt(int x, int y) const;
    int DropDownItemAt(int x, int y) const;
    std::vector<std::unique_ptr<TMenuItem>> items_;
    int open_ = -1;   // the bar item whose menu is open
    int hot_ = -1;    // the item of the open menu under the pointer
};
