/*
 * Measures and draws the panels, buttons and menus of a form through the main renderer, and turns
 * mouse events into clicks. Captions go through ParseCaption before they are measured or drawn, so
 * the "&" marks never add to a width. Painting and hit testing share the same rectangle methods,
 * which keeps what is seen and what can be clicked in step. The shared font opens at the first
 * measurement or drawing after SDL_ttf is initialised and closes with the last control. With no
 * font, sizes fall back to fixed numbers and captions are not drawn; with no renderer, the Paint
 * methods return at once.
 */
#include "platform/Widgets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/WindowInternal.h"

namespace {
constexpr const char* ControlFontFamily = "MS Sans Serif";   // fontconfig finds its stand-in
constexpr int ControlFontPoints = 8;
constexpr int ScreenDpi = 96;
constexpr int FallbackCharWidth = 7;        // measuring without any font
constexpr int FallbackTextHeight = 13;

constexpr int BarItemPadding = 6;           // each side of a bar item's caption
constexpr int DropDownTextLeft = 18;        // room for a check mark
constexpr int DropDownTextRight = 22;
constexpr int DropDownItemHeight = 18;
constexpr int DropDownBorder = 3;
constexpr int DropDownMinWidth = 80;

// Live WidgetFontUser objects; the font below is shared by them all and is closed when this count
// returns to zero.
int fontUsers = 0;
TTF_Font* controlFont = nullptr;
bool fontTried = false;

// Tries to open the font once and remembers a failure too, so a missing font is not looked up at
// every measurement. A call before SDL_ttf is initialised does not count as a try, and a later one
// can still succeed. May return nullptr.
TTF_Font* ControlFont() {
    if (!fontTried && TTF_WasInit()) {
        fontTried = true;
        std::string file = ResolveFontFile(ControlFontFamily);
        if (!file.empty()) controlFont = TTF_OpenFontDPI(file.c_str(), ControlFontPoints, ScreenDpi, ScreenDpi);
    }
    return controlFont;
}

void CloseControlFont() {
    // Once SDL_ttf has been shut down the font must not be closed through it, so the pointer is
    // only dropped. Clearing fontTried lets a later control open the font again.
    if (controlFont && TTF_WasInit()) TTF_CloseFont(controlFont);
    controlFont = nullptr;
    fontTried = false;
}

// A caption without its "&" marks, and where its accelerator letter lies (bytes of UTF-8).
struct CaptionText {
    std::string text;
    size_t accelAt = std::string::npos;
    size_t accelLength = 0;
};

// The character after an "&" is copied and the mark dropped; the first one that is not itself "&"
// becomes the accelerator. "&New && Old" gives "New & Old" with accelAt 0 and accelLength 1. An
// "&" at the very end has nothing to mark and stays in the text.
CaptionText ParseCaption(const std::string& caption) {
    CaptionText c;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && c.accelAt == std::string::npos) {
                c.accelAt = c.text.size();
                // Counts the UTF-8 continuation bytes (10xxxxxx) after the lead byte, so a letter
                // of several bytes is underlined whole. Only the length is taken here; the outer
                // loop copies those bytes.
                size_t n = 1;
                while (i + n < caption.size() && (static_cast<unsigned char>(caption[i + n]) & 0xC0) == 0x80) ++n;
                c.accelLength = n;
            }
        }
        c.text += caption[i];
    }
    return c;
}

int TextWidth(const std::string& utf8) {
    int w = 0, h = 0;
    if (utf8.empty()) return 0;
    if (TTF_Font* font = ControlFont(); font && TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) return w;
    // Without a font, characters are counted rather than bytes by skipping continuation bytes:
    // "File" measures 4 * 7 = 28 pixels.
    int chars = 0;
    for (unsigned char ch : utf8) chars += (ch & 0xC0) != 0x80;
    return chars * FallbackCharWidth;
}

int TextHeight() {
    TTF_Font* font = ControlFont();
    return font ? TTF_FontHeight(font) : FallbackTextHeight;
}

void SetColour(SDL_Renderer* r, TColor c) { SDL_SetRenderDrawColor(r, ColorRed(c), ColorGreen(c), ColorBlue(c), 255); }

void Fill(SDL_Renderer* r, const TRect& rect, TColor c) {
    SetColour(r, c);
    SDL_Rect box{rect.Left, rect.Top, rect.Width(), rect.Height()};
    SDL_RenderFillRect(r, &box);
}

// A frame one pixel wide: `topLeft` on the top and left edges, `bottomRight` on the others.
void Bevel(SDL_Renderer* r, const TRect& rect, TColor topLeft, TColor bottomRight) {
    // Right and Bottom are excluded from the rectangle while a drawn line includes its end point,
    // hence the one less.
    int right = rect.Right - 1, bottom = rect.Bottom - 1;
    SetColour(r, topLeft);
    SDL_RenderDrawLine(r, rect.Left, rect.Top, right, rect.Top);
    SDL_RenderDrawLine(r, rect.Left, rect.Top, rect.Left, bottom);
    // Drawn second, so the top-right and bottom-left corner pixels take this colour.
    SetColour(r, bottomRight);
    SDL_RenderDrawLine(r, rect.Left, bottom, right, bottom);
    SDL_RenderDrawLine(r, right, rect.Top, right, bottom);
}

TRect Inset(const TRect& r, int by) { return Rect(r.Left + by, r.Top + by, r.Right - by, r.Bottom - by); }

// Draws a caption with its top-left corner at (x, y), the accelerator letter underlined.
void DrawCaption(SDL_Renderer* r, int x, int y, const std::string& caption, TColor colour) {
    TTF_Font* font = ControlFont();
    CaptionText c = ParseCaption(caption);
    if (!font || c.text.empty()) return;
    SDL_Color fg{ColorRed(colour), ColorGreen(colour), ColorBlue(colour), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, c.text.c_str(), fg);
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface);
    // The size must be read before the surface is freed on the next line.
    SDL_Rect target{x, y, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return;
    SDL_RenderCopy(r, texture, nullptr, &target);
    SDL_DestroyTexture(texture);
    if (c.accelAt == std::string::npos) return;
    // The underline starts after the measured width of the text before the letter, and is as wide
    // as the letter alone.
    int from = x + TextWidth(c.text.substr(0, c.accelAt));
    int width = TextWidth(c.text.substr(c.accelAt, c.accelLength));
    int lineY = y + TTF_FontAscent(font) + 1;
    SetColour(r, colour);
    SDL_RenderDrawLine(r, from, lineY, from + width - 1, lineY);
}

// Draws a caption centred in `box`.
void DrawCaptionCentred(SDL_Renderer* r, const TRect& box, const std::string& caption, TColor colour) {
    // Centred by the width without marks, but the original caption is passed on, because
    // DrawCaption needs the "&" to find the letter to underline.
    std::string text = ParseCaption(caption).text;
    int x = box.Left + (box.Width() - TextWidth(text)) / 2;
    int y = box.Top + (box.Height() - TextHeight()) / 2;
    DrawCaption(r, x, y, caption, colour);
}

TRect Offset(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
}  // namespace

WidgetFontUser::WidgetFontUser() { ++fontUsers; }
// A copy is counted as well, since its destructor will take one off.
WidgetFontUser::WidgetFontUser(const WidgetFontUser&) { ++fontUsers; }
WidgetFontUser::~WidgetFontUser() {
    if (--fontUsers == 0) CloseControlFont();
}

// ---- panel ----

void TPanel::Paint(int originX, int originY) const {
    SDL_Renderer* r = MainRenderer();
    if (!r || !Visible) return;
    TRect box = Offset(BoundsRect(), originX, originY);
    Fill(r, box, Color);
    Bevel(r, box, clBtnHighlight, clBtnShadow);
    DrawCaptionCentred(r, box, Caption, clBlack);
}

// ---- button ----

void TButton::Paint(int originX, int originY) const {
    SDL_Renderer* r = MainRenderer();
    if (!r || !Visible) return;
    TRect box = Offset(BoundsRect(), originX, originY);
    Fill(r, box, clBtnFace);
    // Pressed, the edge colours swap from light to dark and the caption moves one pixel right and
    // down, so the button looks sunk.
    if (Down()) {
        Bevel(r, box, clBlack, clBtnHighlight);
        Bevel(r, Inset(box, 1), clBtnShadow, clBtnFace);
        DrawCaptionCentred(r, Offset(box, 1, 1), Caption, clBlack);
    } else {
        Bevel(r, box, clBtnHighlight, clBlack);
        Bevel(r, Inset(box, 1), clBtnFace, clBtnShadow);
        DrawCaptionCentred(r, box, Caption, clBlack);
    }
}

bool TButton::Mouse(int x, int y, bool down, bool up) {
    if (!Visible) return false;
    bool inside = Contains(x, y);
    if (down) {
        if (!inside) return false;
        pressed_ = true;
        inside_ = true;
        return true;
    }
    // A move or release belongs to the button only after a press that began on it.
    if (!pressed_) return false;
    // Dragging off the button raises it and dragging back lowers it again, as Down() needs both
    // flags.
    inside_ = inside;
    if (!up) return true;
    // The state is cleared before OnClick runs, so the handler finds the button already released.
    // A release outside ends the press without a click but is still taken.
    pressed_ = false;
    inside_ = false;
    if (inside && OnClick) {
        TraceMoment(("click " + ParseCaption(Caption).text).c_str());
        OnClick();
    }
    return true;
}

// ---- menus ----

TMenuItem* TMenuItem::Add(const std::string& caption) {
    // Items are held by unique_ptr, so the returned pointer stays valid when the vector grows; the
    // menu keeps ownership.
    items_.push_back(std::make_unique<TMenuItem>(caption));
    return items_.back().get();
}

TMenuItem* TMainMenu::Add(const std::string& caption) {
    items_.push_back(std::make_unique<TMenuItem>(caption));
    return items_.back().get();
}

// Titles lie side by side, each as wide as its caption plus padding. Without a font "&File" takes
// 28 + 12 = 40 pixels, so the next title starts at x = 40. An index out of range gives an empty
// rectangle, which no point hits.
TRect TMainMenu::BarItemRect(int index) const {
    int x = 0;
    for (int i = 0; i < int(items_.size()); ++i) {
        int w = TextWidth(ParseCaption(items_[size_t(i)]->Caption).text) + 2 * BarItemPadding;
        if (i == index) return Rect(x, 0, x + w, BarHeight);
        x += w;
    }
    return Rect(0, 0, 0, 0);
}

TRect TMainMenu::DropDownRect() const {
    const TMenuItem* menu = OpenMenu();
    if (!menu) return Rect(0, 0, 0, 0);
    int widest = 0;
    for (const auto& item : menu->Items()) widest = std::max(widest, TextWidth(ParseCaption(item->Caption).text));
    // With three items, the widest 70 pixels, the width is 70 + 18 + 22 = 110 and the height 3 *
    // 18 + 2 * 3 = 60, so the box runs from y = 20 to 80.
    int w = std::max(DropDownMinWidth, widest + DropDownTextLeft + DropDownTextRight);
    int h = int(menu->Items().size()) * DropDownItemHeight + 2 * DropDownBorder;
    int left = BarItemRect(open_).Left;
    return Rect(left, BarHeight, left + w, BarHeight + h);
}

TRect TMainMenu::DropDownItemRect(int index) const {
    TRect box = Inset(DropDownRect(), DropDownBorder);
    // The index is not checked against the menu. Item 0 starts at y = 20 + 3 = 23 and item 2 at
    // 59.
    int top = box.Top + index * DropDownItemHeight;
    return Rect(box.Left, top, box.Right, top + DropDownItemHeight);
}

int TMainMenu::BarItemAt(int x, int y) const {
    for (int i = 0; i < int(items_.size()); ++i)
        if (Inside(BarItemRect(i), x, y)) return i;
    return -1;
}

int TMainMenu::DropDownItemAt(int x, int y) const {
    const TMenuItem* menu = OpenMenu();
    if (!menu) return -1;
    for (int i = 0; i < int(menu->Items().size()); ++i)
        if (Inside(DropDownItemRect(i), x, y)) return i;
    return -1;
}

bool TMainMenu::Mouse(int x, int y, bool down, bool up) {
    int bar = BarItemAt(x, y);
    // With no menu open, only a press on a title is taken; other events are left to the caller.
    // Once a menu is open, every event is taken.
    if (open_ < 0) {
        if (!down || bar < 0) return false;
        open_ = bar;
        hot_ = -1;
        return true;
    }
    int item = DropDownItemAt(x, y);
    // Updated on each event while a menu is open, so the highlight follows the pointer and goes
    // out when it leaves the items.
    hot_ = item;
    if (down) {
        // A press on an item changes nothing here, because the click comes with the release.
        if (bar == open_ || (bar < 0 && item < 0)) open_ = -1;   // the same title, or outside: close
        else if (bar >= 0) open_ = bar;
        return true;
    }
    if (!up) {
        if (bar >= 0) open_ = bar;   // sliding along the bar moves the open menu
        return true;
    }
    // A release away from the items leaves the menu open, so pressing and releasing on a title
    // keeps its menu up for a second click.
    if (item >= 0) {
        // The item is fetched before open_ is reset, since OpenMenu() gives nullptr afterwards.
        // The menu is closed before Click, so the handler runs with no menu open.
        const TMenuItem* chosen = OpenMenu()->Items()[size_t(item)].get();
        open_ = -1;
        hot_ = -1;
        chosen->Click();
    }
    return true;
}

void TMainMenu::Paint(int formWidth) const {
    SDL_Renderer* r = MainRenderer();
    if (!r) return;
    Fill(r, Rect(0, 0, formWidth, BarHeight), clBtnFace);
    for (int i = 0; i < int(items_.size()); ++i) {
        TRect box = BarItemRect(i);
        if (i == open_) Bevel(r, box, clBtnShadow, clBtnHighlight);
        DrawCaption(r, box.Left + BarItemPadding, box.Top + (BarHeight - TextHeight()) / 2, items_[size_t(i)]->Caption,
                    clBlack);
    }
    // The drop-down is painted after the whole bar, its background first, then the edges, then the
    // items over it.
    const TMenuItem* menu = OpenMenu();
    if (!menu) return;
    TRect box = DropDownRect();
    Fill(r, box, clBtnFace);
    Bevel(r, box, clBtnFace, clBlack);
    Bevel(r, Inset(box, 1), clBtnHighlight, clBtnShadow);
    for (int i = 0; i < int(menu->Items().size()); ++i) {
        TRect line = DropDownItemRect(i);
        bool hot = i == hot_;
        if (hot) Fill(r, line, clHighlight);
        DrawCaption(r, line.Left + DropDownTextLeft, line.Top + (line.Height() - TextHeight()) / 2,
                    menu->Items()[size_t(i)]->Caption, hot ? clWhite : clBlack);
    }
}
