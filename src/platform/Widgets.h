// The controls of a form that the display does not own (the intro form): a panel, a push
// button and a menu bar with drop-down menus, drawn by our layer into the window with SDL_ttf
// text, worked with the mouse (and Escape for an open menu). Headless, nothing reaches a window
// but the controls still measure their captions and take mouse events, so tests can click them,
// and headless::PaintWidgets draws them off-screen, so tests can look at them.
//
// A form with a menu has its client area below the menu bar: panels and buttons are placed in
// client pixels; the menu bar and every mouse event are in window pixels.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Types.h"

// The controls wear the game's own colours: the night blues of its pictures, pale blue ink and a
// lit edge on every plate, the gold of its pointer for the check mark.
namespace widgetlook {
constexpr TColor Face = RGBColor(0x14, 0x1c, 0x48);        // a plate's middle
constexpr TColor FaceTop = RGBColor(0x30, 0x44, 0x90);     // its top, lit from above
constexpr TColor FaceBottom = RGBColor(0x08, 0x0c, 0x24);  // its foot
constexpr TColor LitEdge = RGBColor(0xa0, 0xb8, 0xff);     // the edge that catches the light
constexpr TColor DarkEdge = RGBColor(0x02, 0x03, 0x0c);    // the edge in shadow
constexpr TColor Ink = RGBColor(0xe4, 0xec, 0xff);         // captions
constexpr TColor HotTop = RGBColor(0x50, 0x78, 0xe0);      // the item under the pointer
constexpr TColor HotBottom = RGBColor(0x20, 0x30, 0x80);
constexpr TColor Check = RGBColor(0xff, 0xd0, 0x40);       // the check mark
}  // namespace widgetlook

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
    TColor Color = widgetlook::Face;
    // Draws the panel with its client area's corner at window pixel (originX, originY).
    void Paint(int originX, int originY) const;
};

// A picture, RGB pixels scaled into the control's place; pure black is the sprite sheets'
// transparent colour and is not drawn.
class TPicture : public TControl {
public:
    int PixelWidth = 0;
    int PixelHeight = 0;
    std::vector<uint8_t> Rgb;   // PixelWidth * PixelHeight * 3, rows top to bottom
    void Paint(int originX, int originY) const;
};

// How wide a caption is drawn in the controls' font, in pixels (its "&" marks not counted).
int CaptionWidth(const std::string& caption);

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
// marks the accelerator letter, which is drawn underlined ("&&" is an "&").
class TMenuItem {
public:
    explicit TMenuItem(std::string caption) : Caption(std::move(caption)) {}
    std::string Caption;
    bool Checked = false;   // drawn with a check mark before its caption
    std::function<void()> OnClick;
    TMenuItem* Add(const std::string& caption);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
    void Click() const {
        if (OnClick) OnClick();
    }
    // The caption's width in the controls' font, measured again only when the caption changed.
    int CaptionPixels() const;

private:
    std::vector<std::unique_ptr<TMenuItem>> items_;
    mutable std::string measured_;
    mutable int pixels_ = -1;
};

class TMainMenu : public WidgetFontUser {
public:
    TMainMenu() = default;
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;

    static constexpr int BarHeight = 20;   // window pixels taken from the top of the form
    // A drop-down menu fits in the window's height: a longer one shows a scroll arrow at its top
    // and its foot and the items between, scrolled by the arrows, the wheel and the keys.
    int WindowHeight = 480;

    TMenuItem* Add(const std::string& caption);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }

    // Draws the bar across `formWidth` pixels and the open drop-down menu, if any.
    void Paint(int formWidth) const;
    // A mouse event in window pixels. A press on a bar item opens (or closes) its menu; with a
    // menu open, the release on one of its items closes the menu and clicks the item, and a
    // press anywhere else closes it. Returns true when the menu took the event.
    bool Mouse(int x, int y, bool down, bool up);
    // A key (virtual-key code). F10 opens the first menu; with a menu open, Up and Down move the
    // choice (round from one end to the other), Home, End, Page Up and Page Down jump, Left and
    // Right open the neighbouring menu, Enter or Space click the chosen item and Escape closes
    // the menu. Returns true when the menu took the key; with no menu open it takes only F10.
    bool Key(uint16_t virtualKey);
    // The wheel over an open menu scrolls it; returns true when the menu took it.
    bool Wheel(int x, int y, int notches);
    const TMenuItem* OpenMenu() const { return open_ >= 0 ? items_[size_t(open_)].get() : nullptr; }
    int HotItem() const { return hot_; }          // the item chosen by the pointer or the keys, -1 for none
    int FirstShownItem() const { return first_; }
    int ShownItems() const;                        // how many items of the open menu show at once

    // Geometry, in window pixels. An item scrolled out of sight has an empty rectangle.
    TRect BarItemRect(int index) const;
    TRect DropDownRect() const;
    TRect DropDownItemRect(int index) const;
    TRect ScrollArrowRect(int direction) const;   // -1 the upper arrow, +1 the lower; empty when none

private:
    struct Layout {
        TRect box;           // the drop-down's frame
        int shown = 0;       // items shown
        bool arrows = false; // the first and last rows are scroll arrows
    };
    Layout DropDownLayout() const;
    TRect ItemRectIn(const Layout& layout, int index) const;
    int BarItemAt(int x, int y) const;
    int DropDownItemAt(int x, int y) const;
    int ArrowAt(int x, int y) const;
    void OpenAt(int bar);
    void Close();
    void Scroll(int rows);
    void ChooseItem(int index);   // makes it hot and scrolls it into sight
    std::vector<std::unique_ptr<TMenuItem>> items_;
    int open_ = -1;    // the bar item whose menu is open
    int hot_ = -1;     // the item of the open menu under the pointer
    int first_ = 0;    // the first item shown of a scrolled menu
};
