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

int fontUsers = 0;
TTF_Font* controlFont = nullptr;
bool fontTried = false;

TTF_Font* ControlFont() {
    if (!fontTried && TTF_WasInit()) {
        fontTried = true;
        std::string file = ResolveFontFile(ControlFontFamily);
        if (!file.empty()) controlFont = TTF_OpenFontDPI(file.c_str(), ControlFontPoints, ScreenDpi, ScreenDpi);
    }
    return controlFont;
}

void CloseControlFont() {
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

CaptionText ParseCaption(const std::string& caption) {
    CaptionText c;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && c.accelAt == std::string::npos) {
                c.accelAt = c.text.size();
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
    for (unsigned char ch : utf8) chars += (ch & 0xC0) != 0x80;
    return chars * FallbackCharWidth;
}

int TextHeight() {
    TTF_Font* font = ControlFont();
    return font ? TTF_FontHeight(font) : FallbackTextHeight;
}

void SetColour(SDL_Renderer* r, TColor c) { SDL_SetRenderDrawColor(r, ColorRed(c), ColorGreen(c), ColorBlue(c), 255); }

TColor MixColour(TColor a, TColor b, double t) {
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
        SetColour(r, MixColour(top, bottom, rows > 1 ? double(i) / (rows - 1) : 0.0));
        SDL_RenderDrawLine(r, rect.Left, rect.Top + i, rect.Right - 1, rect.Top + i);
    }
}

// A frame one pixel wide: `topLeft` on the top and left edges, `bottomRight` on the others.
void Bevel(SDL_Renderer* r, const TRect& rect, TColor topLeft, TColor bottomRight) {
    int right = rect.Right - 1, bottom = rect.Bottom - 1;
    SetColour(r, topLeft);
    SDL_RenderDrawLine(r, rect.Left, rect.Top, right, rect.Top);
    SDL_RenderDrawLine(r, rect.Left, rect.Top, rect.Left, bottom);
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
    SDL_Rect target{x, y, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return;
    SDL_RenderCopy(r, texture, nullptr, &target);
    SDL_DestroyTexture(texture);
    if (c.accelAt == std::string::npos) return;
    int from = x + TextWidth(c.text.substr(0, c.accelAt));
    int width = TextWidth(c.text.substr(c.accelAt, c.accelLength));
    int lineY = y + TTF_FontAscent(font) + 1;
    SetColour(r, colour);
    SDL_RenderDrawLine(r, from, lineY, from + width - 1, lineY);
}

// Draws a caption centred in `box`.
void DrawCaptionCentred(SDL_Renderer* r, const TRect& box, const std::string& caption, TColor colour) {
    std::string text = ParseCaption(caption).text;
    int x = box.Left + (box.Width() - TextWidth(text)) / 2;
    int y = box.Top + (box.Height() - TextHeight()) / 2;
    DrawCaption(r, x, y, caption, colour);
}

TRect Offset(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
}  // namespace

WidgetFontUser::WidgetFontUser() { ++fontUsers; }
WidgetFontUser::WidgetFontUser(const WidgetFontUser&) { ++fontUsers; }
WidgetFontUser::~WidgetFontUser() {
    if (--fontUsers == 0) CloseControlFont();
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
    return items_.back().get();
}

TMenuItem* TMainMenu::Add(const std::string& caption) {
    items_.push_back(std::make_unique<TMenuItem>(caption));
    return items_.back().get();
}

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
    int w = std::max(DropDownMinWidth, widest + DropDownTextLeft + DropDownTextRight);
    int h = int(menu->Items().size()) * DropDownItemHeight + 2 * DropDownBorder;
    int left = BarItemRect(open_).Left;
    return Rect(left, BarHeight, left + w, BarHeight + h);
}

TRect TMainMenu::DropDownItemRect(int index) const {
    TRect box = Inset(DropDownRect(), DropDownBorder);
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
    if (open_ < 0) {
        if (!down || bar < 0) return false;
        open_ = bar;
        hot_ = -1;
        return true;
    }
    int item = DropDownItemAt(x, y);
    hot_ = item;
    if (down) {
        if (bar == open_ || (bar < 0 && item < 0)) open_ = -1;   // the same title, or outside: close
        else if (bar >= 0) open_ = bar;
        return true;
    }
    if (!up) {
        if (bar >= 0) open_ = bar;   // sliding along the bar moves the open menu
        return true;
    }
    if (item >= 0) {
        const TMenuItem* chosen = OpenMenu()->Items()[size_t(item)].get();
        open_ = -1;
        hot_ = -1;
        chosen->Click();
    }
    return true;
}

bool TMainMenu::Key(uint16_t virtualKey) {
    if (open_ < 0 || virtualKey != VK::Escape) return false;
    open_ = -1;
    hot_ = -1;
    return true;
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
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 2; ++dy) stroke(dx, dy);
    SetColour(r, widgetlook::Check);
    stroke(0, 0);
    stroke(0, 1);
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
    TRect box = DropDownRect();
    Gradient(r, box, Face, FaceBottom);
    Bevel(r, box, LitEdge, DarkEdge);
    Bevel(r, Inset(box, 1), MixColour(Face, LitEdge, 0.25), FaceBottom);
    for (int i = 0; i < int(menu->Items().size()); ++i) {
        TRect line = DropDownItemRect(i);
        const TMenuItem& item = *menu->Items()[size_t(i)];
        if (i == hot_) Gradient(r, line, HotTop, HotBottom);
        if (item.Checked) DrawCheckMark(r, line);
        DrawCaption(r, line.Left + DropDownTextLeft, line.Top + (line.Height() - TextHeight()) / 2, item.Caption,
                    i == hot_ ? clWhite : Ink);
    }
}
