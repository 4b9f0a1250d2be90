// The intro form's widgets: panels, buttons and the menu bar, drawn with SDL's renderer in the
// game's own look.
#include "platform/Widgets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Forms.h"
#include "platform/drawing/Fonts.h"
#include "platform/core/Trace.h"
#include "platform/widgets/WidgetRenderer.h"

namespace {
// Measures, paints and handles input for the controls. Each Paint asks WidgetRenderer() where to
// draw and does nothing without one, while measuring still works from fixed sizes when there is no
// font. The menu's whole state is which title is open, which item is hot and which item is first
// in sight; its rectangles are worked out afresh from these, and painting and hit-testing use the
// same ones, so they agree. Mouse, Wheel and Key return whether they used the event. One font is
// shared by all controls and closed with its last user.
constexpr const char* ControlFontFamily = "DejaVu Sans:bold";   // the face of the game's pictures
constexpr int ControlFontPoints = 9;
constexpr int ScreenDpi = 96;
constexpr int FallbackCharWidth = 7;        // measuring without any font
constexpr int FallbackTextHeight = 13;

constexpr int BarItemPadding = 6;           // each side of a bar item's caption
constexpr int DropDownTextLeft = 18;        // room for a check mark
constexpr int DropDownTextRight = 22;
constexpr int DropDownItemHeight = 18;
constexpr int DropDownBorder = 3;
constexpr int DropDownMinWidth = 80;
// Even with two rows given to the scroll arrows, three items stay in sight.
constexpr int MinDropDownRows = 5;          // however low the window
constexpr int WheelRows = 3;                // rows a notch of the wheel scrolls

// Live WidgetFontUser objects; the shared font is closed when this falls to zero.
int fontUsers = 0;
TTF_Font* controlFont = nullptr;
// Remembers a failed attempt too, so a missing font is not looked up again at each measurement.
bool fontTried = false;

// Opens the font on first need. Before SDL_ttf is initialised it returns null without using up the
// one attempt, so a later call can still succeed.
TTF_Font* ControlFont() {
    if (!fontTried && TTF_WasInit()) {
        fontTried = true;
        std::string file = ResolveFontFile(ControlFontFamily);
        if (!file.empty()) controlFont = TTF_OpenFontDPI(file.c_str(), ControlFontPoints, ScreenDpi, ScreenDpi);
    }
    return controlFont;
}

void CloseControlFont() {
    // Once SDL_ttf has shut down the font may no longer be closed, so the pointer is just dropped.
    // Clearing fontTried lets a later user open the font again.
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

// Drops each mark and keeps the character after it: "E&xit" becomes "Exit" with the accelerator at
// byte 1, and "R&&D" becomes "R&D" with none. Only the first marked letter counts, and a lone "&"
// at the very end stays as text.
CaptionText ParseCaption(const std::string& caption) {
    CaptionText c;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && c.accelAt == std::string::npos) {
                c.accelAt = c.text.size();
                // A letter may take several bytes, so the continuation bytes (10xxxxxx) after it
                // are counted in: a two-byte letter gives a length of 2. Only its first byte is
                // appended below; the others follow in later passes of the loop.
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
    int chars = 0;
    // Counts characters rather than bytes by skipping continuation bytes, so a four-letter word
    // measures 4 * 7 = 28 pixels whatever its alphabet.
    for (unsigned char ch : utf8) chars += (ch & 0xC0) != 0x80;
    return chars * FallbackCharWidth;
}

int TextHeight() {
    TTF_Font* font = ControlFont();
    return font ? TTF_FontHeight(font) : FallbackTextHeight;
}

void SetColour(SDL_Renderer* r, TColor c) { SDL_SetRenderDrawColor(r, ColorRed(c), ColorGreen(c), ColorBlue(c), 255); }

TColor MixColour(TColor a, TColor b, double t) {
    // Adding 0.5 rounds to the nearest value: 0 and 255 mixed at 0.5 give 128. t has to stay
    // within 0 to 1, or the result may not fit in a byte.
    auto mix = [t](int x, int y) { return uint8_t(x + (y - x) * t + 0.5); };
    return RGBColor(mix(ColorRed(a), ColorRed(b)), mix(ColorGreen(a), ColorGreen(b)), mix(ColorBlue(a), ColorBlue(b)));
}

void Fill(SDL_Renderer* r, const TRect& rect, TColor c) {
    SetColour(r, c);
    SDL_Rect box{rect.Left, rect.Top, rect.Width(), rect.Height()};
    SDL_RenderFillRect(r, &box);
}

// Row by row from `top` to `bottom`, as the pictures' plates are shaded.
void Gradient(SDL_Renderer* r, const TRect& rect, TColor top, TColor bottom) {
    int rows = rect.Height();
    for (int i = 0; i < rows; ++i) {
        // Dividing by rows - 1 makes the last row exactly `bottom`: three rows use 0, 0.5 and 1. A
        // single row would divide by zero, so it takes `top`.
        SetColour(r, MixColour(top, bottom, rows > 1 ? double(i) / (rows - 1) : 0.0));
        SDL_RenderDrawLine(r, rect.Left, rect.Top + i, rect.Right - 1, rect.Top + i);
    }
}

// A frame one pixel wide: `topLeft` on the top and left edges, `bottomRight` on the others.
void Bevel(SDL_Renderer* r, const TRect& rect, TColor topLeft, TColor bottomRight) {
    // SDL's lines include their end points while a TRect's right and bottom lie just outside it,
    // hence the - 1.
    int right = rect.Right - 1, bottom = rect.Bottom - 1;
    SetColour(r, topLeft);
    SDL_RenderDrawLine(r, rect.Left, rect.Top, right, rect.Top);
    SDL_RenderDrawLine(r, rect.Left, rect.Top, rect.Left, bottom);
    // Drawn second, so the two corners the colours share, top right and bottom left, end up in
    // `bottomRight`.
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
    // The shadow goes down first, one pixel right and below, so the ink covers it. If it cannot be
    // made, the caption is still drawn.
    SDL_Surface* shadow = TTF_RenderUTF8_Blended(font, c.text.c_str(), SDL_Color{2, 3, 12, 255});
    if (shadow) {   // a drop shadow lifts the ink off the plate, as on the menu's items
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, shadow)) {
            SDL_Rect at{x + 1, y + 1, shadow->w, shadow->h};
            SDL_RenderCopy(r, t, nullptr, &at);
            SDL_DestroyTexture(t);
        }
        SDL_FreeSurface(shadow);
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, c.text.c_str(), fg);
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface);
    // The size is read before the surface is freed on the next line.
    SDL_Rect target{x, y, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return;
    SDL_RenderCopy(r, texture, nullptr, &target);
    SDL_DestroyTexture(texture);
    if (c.accelAt == std::string::npos) return;
    // The underline starts where the text before the letter ends: for "E&xit" that is x plus the
    // width of "E".
    int from = x + TextWidth(c.text.substr(0, c.accelAt));
    int width = TextWidth(c.text.substr(c.accelAt, c.accelLength));
    // The ascent leads from the top of the text to its baseline, so the line runs one pixel below
    // that.
    int lineY = y + TTF_FontAscent(font) + 1;
    SetColour(r, colour);
    SDL_RenderDrawLine(r, from, lineY, from + width - 1, lineY);
}

// Draws a caption centred in `box`.
void DrawCaptionCentred(SDL_Renderer* r, const TRect& box, const std::string& caption, TColor colour) {
    // Measured without the "&" marks, which would otherwise push the text off centre; DrawCaption
    // gets the raw caption because it needs them for the underline.
    std::string text = ParseCaption(caption).text;
    int x = box.Left + (box.Width() - TextWidth(text)) / 2;
    int y = box.Top + (box.Height() - TextHeight()) / 2;
    DrawCaption(r, x, y, caption, colour);
}

TRect Offset(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

// Left and top belong to the rectangle, right and bottom do not, so neighbours that touch never
// both claim a point, and an empty rectangle contains none.
bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
}  // namespace

WidgetFontUser::WidgetFontUser() { ++fontUsers; }
// A copy is destroyed in its own right, so it has to be counted as well, or the font would be
// closed while still in use.
WidgetFontUser::WidgetFontUser(const WidgetFontUser&) { ++fontUsers; }
WidgetFontUser::~WidgetFontUser() {
    if (--fontUsers == 0) CloseControlFont();
}

int CaptionWidth(const std::string& caption) { return TextWidth(ParseCaption(caption).text); }

// ---- picture ----

void TPicture::Paint(int originX, int originY) const {
    SDL_Renderer* r = WidgetRenderer();
    // The length check matters because the surface below reads straight from Rgb: three bytes a
    // pixel, with no padding between rows.
    if (!r || !Visible || PixelWidth <= 0 || PixelHeight <= 0 || Rgb.size() < size_t(PixelWidth) * PixelHeight * 3)
        return;
    // This surface borrows the pixels instead of copying them. SDL asks for a writable pointer,
    // but they are only read here.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(Rgb.data()), PixelWidth, PixelHeight,
                                                              24, PixelWidth * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) return;
    // Pure black becomes transparent. The key must be set before the texture is made, since the
    // texture takes its transparency from the surface.
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface);
    SDL_FreeSurface(surface);
    if (!texture) return;
    const TRect box = Offset(BoundsRect(), originX, originY);
    const SDL_Rect dst{box.Left, box.Top, box.Width(), box.Height()};
    // The picture is stretched to the control's bounds when their size differs from its own.
    SDL_RenderCopy(r, texture, nullptr, &dst);
    SDL_DestroyTexture(texture);
}

// ---- panel ----

void TPanel::Paint(int originX, int originY) const {
    SDL_Renderer* r = WidgetRenderer();
    if (!r || !Visible) return;
    TRect box = Offset(BoundsRect(), originX, originY);
    Fill(r, box, Color);
    Bevel(r, box, MixColour(Color, widgetlook::LitEdge, 0.35), widgetlook::DarkEdge);
    DrawCaptionCentred(r, box, Caption, MixColour(Color, widgetlook::Ink, 0.5));
}

// ---- button ----

// A glass plate like the menu's items: shaded from a lit top to a dark foot, its upper and left
// edges catching the light. Pressed, the light comes from below and the caption sinks a pixel.
void TButton::Paint(int originX, int originY) const {
    SDL_Renderer* r = WidgetRenderer();
    if (!r || !Visible) return;
    using namespace widgetlook;
    TRect box = Offset(BoundsRect(), originX, originY);
    if (Down()) {
        Gradient(r, box, FaceBottom, Face);
        Bevel(r, box, DarkEdge, LitEdge);
        Bevel(r, Inset(box, 1), FaceBottom, MixColour(Face, LitEdge, 0.3));
        DrawCaptionCentred(r, Offset(box, 1, 1), Caption, Ink);
    } else {
        Gradient(r, box, FaceTop, FaceBottom);
        Bevel(r, box, LitEdge, DarkEdge);
        Bevel(r, Inset(box, 1), MixColour(FaceTop, LitEdge, 0.4), FaceBottom);
        DrawCaptionCentred(r, box, Caption, Ink);
    }
}

// A press inside captures the mouse: until the release, moves are used wherever the pointer goes,
// and inside_ follows whether it is over the button. Releasing outside cancels the click. Presses
// outside, and moves or releases without a press before them, are left to others.
bool TButton::Mouse(int x, int y, bool down, bool up) {
    if (!Visible) return false;
    bool inside = Contains(x, y);
    if (down) {
        if (!inside) return false;
        pressed_ = true;
        inside_ = true;
        return true;
    }
    if (!pressed_) return false;
    inside_ = inside;
    if (!up) return true;
    // Reset before OnClick runs, so a handler that repaints or feeds in more mouse events finds
    // the button already released.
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
    items_.push_back(std::make_unique<TMenuItem>(caption));
    // The list owns the item. The returned pointer stays good as the list grows, because only the
    // owning pointers move.
    return items_.back().get();
}

int TMenuItem::CaptionPixels() const {
    // Measures again only when the caption has changed since the last time; a negative width means
    // not measured yet. Layout asks for every item's width on each call, so this saves much font
    // work.
    if (pixels_ < 0 || measured_ != Caption) {
        measured_ = Caption;
        pixels_ = TextWidth(ParseCaption(Caption).text);
    }
    return pixels_;
}

TMenuItem* TMainMenu::Add(const std::string& caption) {
    items_.push_back(std::make_unique<TMenuItem>(caption));
    return items_.back().get();
}

// Titles stand side by side from the left edge: captions 30 and 40 pixels wide give items at 0 to
// 42 and 42 to 94. An index outside the list gets an empty rectangle, which no point hits.
TRect TMainMenu::BarItemRect(int index) const {
    int x = 0;
    for (int i = 0; i < int(items_.size()); ++i) {
        int w = items_[size_t(i)]->CaptionPixels() + 2 * BarItemPadding;
        if (i == index) return Rect(x, 0, x + w, BarHeight);
        x += w;
    }
    return Rect(0, 0, 0, 0);
}

TMainMenu::Layout TMainMenu::DropDownLayout() const {
    const TMenuItem* menu = OpenMenu();
    if (!menu) return {};
    int widest = 0;
    for (const auto& item : menu->Items()) widest = std::max(widest, item->CaptionPixels());
    const int count = int(menu->Items().size());
    // As many rows as fit between the bar and the window's foot, borders taken off, but never
    // below the minimum.
    const int rows = std::max(MinDropDownRows, (WindowHeight - BarHeight - 2 * DropDownBorder) / DropDownItemHeight);
    Layout layout;
    layout.arrows = count > rows;
    // The arrows take two of the rows. With room for 10, a menu of 15 items shows 8 and is 10 * 18
    // + 6 = 186 pixels high; a menu of 10 shows them all at the same height.
    layout.shown = layout.arrows ? rows - 2 : count;
    const int w = std::max(DropDownMinWidth, widest + DropDownTextLeft + DropDownTextRight);
    const int h = (layout.arrows ? rows : count) * DropDownItemHeight + 2 * DropDownBorder;
    const int left = BarItemRect(open_).Left;
    layout.box = Rect(left, BarHeight, left + w, BarHeight + h);
    return layout;
}

TRect TMainMenu::DropDownRect() const { return DropDownLayout().box; }

int TMainMenu::ShownItems() const { return DropDownLayout().shown; }

// Takes the layout ready-made so that Paint need not work it out for each row. An item scrolled
// out of sight gets an empty rectangle; with arrows, the first item shown sits one row lower,
// below the upper arrow.
TRect TMainMenu::ItemRectIn(const Layout& layout, int index) const {
    const int row = index - first_;
    if (row < 0 || row >= layout.shown) return Rect(0, 0, 0, 0);
    TRect box = Inset(layout.box, DropDownBorder);
    int top = box.Top + (row + (layout.arrows ? 1 : 0)) * DropDownItemHeight;
    return Rect(box.Left, top, box.Right, top + DropDownItemHeight);
}

TRect TMainMenu::DropDownItemRect(int index) const { return ItemRectIn(DropDownLayout(), index); }

TRect TMainMenu::ScrollArrowRect(int direction) const {
    const Layout layout = DropDownLayout();
    if (!layout.arrows) return Rect(0, 0, 0, 0);
    TRect box = Inset(layout.box, DropDownBorder);
    const int top = direction < 0 ? box.Top : box.Bottom - DropDownItemHeight;
    return Rect(box.Left, top, box.Right, top + DropDownItemHeight);
}

int TMainMenu::BarItemAt(int x, int y) const {
    for (int i = 0; i < int(items_.size()); ++i)
        if (Inside(BarItemRect(i), x, y)) return i;
    return -1;
}

// The row under (x, y), straight from its height: a long menu costs no more than a short one.
int TMainMenu::DropDownItemAt(int x, int y) const {
    const Layout layout = DropDownLayout();
    if (!OpenMenu() || !Inside(Inset(layout.box, DropDownBorder), x, y)) return -1;
    // With arrows, the upper arrow's row comes out as -1 and the lower one's as layout.shown: of
    // 10 rows, the last is 9 - 1 = 8. The check below thus turns both away.
    const int row = (y - layout.box.Top - DropDownBorder) / DropDownItemHeight - (layout.arrows ? 1 : 0);
    if (row < 0 || row >= layout.shown) return -1;
    return first_ + row;
}

// The result is the direction to scroll in, ready to pass to Scroll; 0 means no arrow.
int TMainMenu::ArrowAt(int x, int y) const {
    if (Inside(ScrollArrowRect(-1), x, y)) return -1;
    if (Inside(ScrollArrowRect(1), x, y)) return 1;
    return 0;
}

void TMainMenu::OpenAt(int bar) {
    // All three are set before the search below, since the layout reads open_ and Scroll moves on
    // from first_.
    open_ = bar;
    hot_ = -1;
    first_ = 0;
    // A long menu opens where its checked item shows.
    const auto& items = items_[size_t(bar)]->Items();
    for (int i = 0; i < int(items.size()); ++i)
        if (items[size_t(i)]->Checked) {
            const int shown = std::max(1, ShownItems());
            // Puts the checked item about the middle: with 20 items, 8 shown and item 12 checked,
            // the list starts at 8. Scroll holds the start within range near the end.
            if (i >= shown) Scroll(i - shown / 2);
            break;
        }
}

void TMainMenu::Close() {
    open_ = -1;
    hot_ = -1;
    first_ = 0;
}

void TMainMenu::Scroll(int rows) {
    const TMenuItem* menu = OpenMenu();
    if (!menu) return;
    // The last start that still fills the drop-down: 20 items with 8 shown allow 0 to 12. When
    // everything fits this is 0, so the menu stays put.
    const int last = std::max(0, int(menu->Items().size()) - ShownItems());
    first_ = std::clamp(first_ + rows, 0, last);
}

void TMainMenu::ChooseItem(int index) {
    const int count = OpenMenu() ? int(OpenMenu()->Items().size()) : 0;
    if (count == 0) return;
    // Indexes beyond either end are pulled back to it, which lets the paging keys overshoot
    // freely.
    hot_ = std::clamp(index, 0, count - 1);
    const int shown = ShownItems();
    if (hot_ < first_) Scroll(hot_ - first_);
    // Scrolls just far enough to bring the item into the last row: with 8 shown from 0, choosing
    // item 10 scrolls by 3 and shows 3 to 10.
    if (hot_ >= first_ + shown) Scroll(hot_ - first_ - shown + 1);
}

// While closed, only a press on a title is used. Once a menu is open, every mouse event is used,
// even outside it, so nothing beneath reacts.
bool TMainMenu::Mouse(int x, int y, bool down, bool up) {
    int bar = BarItemAt(x, y);
    if (open_ < 0) {
        if (!down || bar < 0) return false;
        OpenAt(bar);
        return true;
    }
    const int arrow = ArrowAt(x, y);
    int item = DropDownItemAt(x, y);
    // The highlight follows the pointer and goes out over the arrows, the bar or anything outside.
    hot_ = item;
    if (down) {
        // Arrows are tested first: they are not items, so the next test would take a press on one
        // for a press outside and close the menu.
        if (arrow != 0) Scroll(arrow);
        else if (bar == open_ || (bar < 0 && item < 0)) Close();   // the same title, or outside: close
        else if (bar >= 0) OpenAt(bar);
        return true;
    }
    if (!up) {
        if (bar >= 0 && bar != open_) OpenAt(bar);   // sliding along the bar moves the open menu
        return true;
    }
    // Choosing happens on release, so both press-drag-release and two separate clicks work.
    // Releasing on the title that was just pressed finds no item and leaves the menu open.
    if (item >= 0) {
        // The item is fetched before Close, which forgets the open menu, and clicked after it, so
        // the handler runs with the menu already shut.
        const TMenuItem* chosen = OpenMenu()->Items()[size_t(item)].get();
        Close();
        chosen->Click();
    }
    return true;
}

bool TMainMenu::Wheel(int /*x*/, int /*y*/, int notches) {
    if (open_ < 0) return false;
    // A positive notch scrolls towards the start: one notch moves the list back three rows.
    Scroll(-notches * WheelRows);
    hot_ = -1;   // the pointer's item is found again when it moves
    return true;
}

// While closed, only F10 is taken. While open, keys without a case here return false and are left
// to the caller.
bool TMainMenu::Key(uint16_t virtualKey) {
    if (open_ < 0) {
        if (virtualKey != VK::F10 || items_.empty()) return false;
        OpenAt(0);
        ChooseItem(0);
        return true;
    }
    const int count = int(OpenMenu()->Items().size());
    // A page is one row less than is shown, so one item stays in sight as a landmark: with 8 shown
    // it moves by 7.
    const int page = std::max(1, ShownItems() - 1);
    switch (virtualKey) {
        case VK::Escape: Close(); return true;
        // Up from the first item, or with none highlighted, goes to the last; Down likewise wraps
        // round to the first.
        case VK::Up: ChooseItem(hot_ <= 0 ? count - 1 : hot_ - 1); return true;
        case VK::Down: ChooseItem(hot_ < 0 || hot_ >= count - 1 ? 0 : hot_ + 1); return true;
        case VK::Home: ChooseItem(0); return true;
        case VK::End: ChooseItem(count - 1); return true;
        case VK::Prior: ChooseItem(std::max(0, hot_) - page); return true;
        case VK::Next: ChooseItem(std::max(0, hot_) + page); return true;
        case VK::Left:
        case VK::Right: {
            const int bars = int(items_.size());
            // Left adds bars - 1 instead of taking 1 away, which keeps the remainder from going
            // negative: with three titles, Left from 0 gives 2 % 3 = 2.
            OpenAt((open_ + (virtualKey == VK::Left ? bars - 1 : 1)) % bars);
            // OpenAt may have scrolled to a checked item; choosing item 0 scrolls back to the top,
            // so the keyboard starts at the first item.
            ChooseItem(0);
            return true;
        }
        case VK::Return:
        case VK::Space: {
            // With nothing highlighted there is nothing to choose, so the key is passed on and the
            // menu stays open.
            if (hot_ < 0 || hot_ >= count) return false;
            const TMenuItem* chosen = OpenMenu()->Items()[size_t(hot_)].get();
            Close();
            chosen->Click();
            return true;
        }
        default: return false;
    }
}

namespace {
// A tick in the room left of an item's caption, gold on a dark outline.
void DrawCheckMark(SDL_Renderer* r, const TRect& line) {
    int x = line.Left + 4, y = line.Top + line.Height() / 2;
    const SDL_Point tick[3] = {{x, y}, {x + 3, y + 3}, {x + 9, y - 4}};
    auto stroke = [&](int dx, int dy) {
        SDL_Point p[3];
        for (int i = 0; i < 3; ++i) p[i] = {tick[i].x + dx, tick[i].y + dy};
        SDL_RenderDrawLines(r, p, 3);
    };
    SetColour(r, widgetlook::DarkEdge);
    // The gold tick is drawn twice, one pixel apart in height, so the dark strokes reach from -1
    // to 2 downwards to leave a rim of one pixel all round.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 2; ++dy) stroke(dx, dy);
    SetColour(r, widgetlook::Check);
    stroke(0, 0);
    stroke(0, 1);
}

// A triangle in the middle of a scroll arrow's row, pointing up (-1) or down; dim when the menu
// cannot scroll that way.
void DrawScrollArrow(SDL_Renderer* r, const TRect& row, int direction, bool lit) {
    constexpr int HalfWidth = 5;
    constexpr int Height = 5;
    SetColour(r, lit ? widgetlook::Ink : MixColour(widgetlook::Face, widgetlook::Ink, 0.3));
    const int cx = row.Left + row.Width() / 2;
    // The tip is the top line of the triangle when it points up and the bottom line when it points
    // down; the rows below then widen away from it.
    const int tip = row.Top + (row.Height() - Height) / 2 + (direction < 0 ? 0 : Height - 1);
    for (int k = 0; k < Height; ++k) {
        const int y = tip - direction * k;
        // Half-widths for k from 0 to 4 come out as 0, 1, 2, 3 and 5 in whole numbers, so the base
        // reaches the full HalfWidth.
        SDL_RenderDrawLine(r, cx - k * HalfWidth / (Height - 1), y, cx + k * HalfWidth / (Height - 1), y);
    }
}
}  // namespace

void TMainMenu::Paint(int formWidth) const {
    SDL_Renderer* r = WidgetRenderer();
    if (!r) return;
    using namespace widgetlook;
    TRect bar = Rect(0, 0, formWidth, BarHeight);
    Gradient(r, bar, FaceTop, FaceBottom);
    SetColour(r, MixColour(FaceTop, LitEdge, 0.5));   // its upper rim lit, its foot in shadow
    SDL_RenderDrawLine(r, 0, 0, formWidth - 1, 0);
    SetColour(r, DarkEdge);
    SDL_RenderDrawLine(r, 0, BarHeight - 1, formWidth - 1, BarHeight - 1);
    for (int i = 0; i < int(items_.size()); ++i) {
        TRect box = BarItemRect(i);
        if (i == open_) {
            Gradient(r, Inset(box, 1), HotTop, HotBottom);
            Bevel(r, box, LitEdge, DarkEdge);
        }
        DrawCaption(r, box.Left + BarItemPadding, box.Top + (BarHeight - TextHeight()) / 2, items_[size_t(i)]->Caption,
                    Ink);
    }
    const TMenuItem* menu = OpenMenu();
    if (!menu) return;
    // One layout serves the frame and all the items, so they cannot disagree within a paint.
    const Layout layout = DropDownLayout();
    const TRect& box = layout.box;
    Gradient(r, box, Face, FaceBottom);
    Bevel(r, box, LitEdge, DarkEdge);
    Bevel(r, Inset(box, 1), MixColour(Face, LitEdge, 0.25), FaceBottom);
    // Only the rows in sight are drawn.
    const int end = std::min(int(menu->Items().size()), first_ + layout.shown);
    for (int i = first_; i < end; ++i) {
        TRect line = ItemRectIn(layout, i);
        const TMenuItem& item = *menu->Items()[size_t(i)];
        // The highlight goes first, as it fills the whole row and would cover the tick and the
        // caption.
        if (i == hot_) Gradient(r, line, HotTop, HotBottom);
        if (item.Checked) DrawCheckMark(r, line);
        DrawCaption(r, line.Left + DropDownTextLeft, line.Top + (line.Height() - TextHeight()) / 2, item.Caption,
                    i == hot_ ? clWhite : Ink);
    }
    if (!layout.arrows) return;
    // The same limit Scroll clamps to, so an arrow dims exactly when scrolling that way would do
    // nothing.
    const int last = int(menu->Items().size()) - layout.shown;
    DrawScrollArrow(r, ScrollArrowRect(-1), -1, first_ > 0);
    DrawScrollArrow(r, ScrollArrowRect(1), 1, first_ < last);
}
