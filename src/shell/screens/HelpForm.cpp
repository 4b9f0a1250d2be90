/*
 * Builds and shows a one-page help screen of 640 x 480 in two columns: drops on the left, and
 * bricks, keys and difficulties on the right. Open lays out the whole page anew as a list of
 * lines, each with its place, text and, where it has them, a letter and a picture cut from the
 * sprite sheet. Painting then only walks that list, so the sheet is needed during the build alone.
 * The mouse reaches just the back button, and a few keys leave the screen as well.
 */
#include "shell/screens/HelpForm.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/Bindings.h"
#include "platform/Gdi.h"
#include "lang/DropTexts.h"
#include "lang/Language.h"
#include "levels/LevelSource.h"
#include "shell/screens/OptionsModel.h"
#include "world/Difficulty.h"
#include "world/GameState.h"

THelpForm* HelpForm = nullptr;

namespace {
constexpr int Margin = 8;
constexpr int ColumnGap = 6;
// (640 - 16 - 6) / 2 = 309, so the columns start at x 8 and 323 and the right one ends at 632, the
// margin's edge.
constexpr int ColumnWidth = (640 - 2 * Margin - ColumnGap) / 2;
constexpr int TitleHeight = 22;
constexpr int LineHeight = 16;   // the bricks, the keys and the difficulties share the right column
constexpr int LinesTop = Margin + TitleHeight + 4;
constexpr int LetterWidth = 20;
constexpr int PictureWidth = 32;   // a picture is made smaller to fit, never larger
constexpr const char* SpriteSheet = "super.bmp";
constexpr int BackWidth = 120;
constexpr int BackHeight = 24;
// Build asks for a text for each kind from 1 to DropKinds, so a new drop without its help line
// stops the compilation here.
static_assert(DropTextKinds == DropKinds, "every drop has its help line");

// Each kind of brick a level is written with, by the picture of its first stage and the kinds
// its later stages take (the hit rules of the legend's kinds).
struct BrickHelp {
    const char* Art;
    std::vector<int> Kinds;
    TextKey What;
};
// The order here is the order on the screen. Art is a key into lv::BrickArts(); a name not found
// there leaves the line without its picture but keeps the text.
const BrickHelp HelpBricks[] = {
    {"steel", {0}, {"help.brick.never", "неразрушимый: только вспыхивает"}},
    {"bomb", {1}, {"help.brick.bomb", "бомба: один удар, взрыв, 3 очка"}},
    {"red", {2}, {"help.brick.one", "цветной: один удар, 1 очко"}},
    {"pulse", {3, 4}, {"help.brick.pulse", "два удара: после первого мерцает"}},
    {"glass-green", {5}, {"help.brick.glass", "стекло: один удар, 2 очка"}},
    {"stone", {6, 7}, {"help.brick.stone", "камень: два удара, первый его колет"}},
    {"armour-3", {8, 9, 10}, {"help.brick.armour", "броня: четыре удара, 4 очка"}},
    {"crystal-3", {11, 12, 13, 14}, {"help.brick.crystal", "кристалл: четыре удара, 13 очков"}},
    {"revealed", {15, 16}, {"help.brick.hidden", "невидимый: первый удар покажет"}},
};
// The fire ball goes through every brick but the unbreakable ones: shown by the drop that gives it.
constexpr int FireBallDrop = 14;
const TextKey FireBallText{"help.brick.fire", "огонь: сквозь, кроме неразрушимых"};

// A picture cut from the sheet, placed in the middle of its box.
TPicture SheetPictureIn(const Bitmap* sheet, int x, int y, int w, int h, const TRect& box) {
    // An empty picture comes back when the sheet did not load or the rectangle reaches outside it,
    // so the copy below never reads past the pixels.
    TPicture p;
    if (!sheet || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sheet->Width || y + h > sheet->Height) return p;
    p.PixelWidth = w;
    p.PixelHeight = h;
    for (int row = y; row < y + h; ++row) {
        // Pixels are three bytes each and rows follow one another without padding. The casts come
        // before the multiplication so that it is done in size_t.
        const auto* from = sheet->Rgb.data() + (size_t(row) * size_t(sheet->Width) + size_t(x)) * 3;
        p.Rgb.insert(p.Rgb.end(), from, from + size_t(w) * 3);
    }
    // The smallest ratio keeps the proportions, and 1.0 stops enlarging. A 40 x 20 cut in a 32 x
    // 15 box gets min(1, 0.8, 0.75) = 0.75, so it is shown 30 x 15, one pixel in from the left.
    // The lower limit of 1 keeps a very thin cut from shrinking to nothing.
    const double scale = std::min({1.0, double(box.Width()) / w, double(box.Height()) / h});
    p.Width = std::max(1, int(w * scale));
    p.Height = std::max(1, int(h * scale));
    p.Left = box.Left + (box.Width() - p.Width) / 2;
    p.Top = box.Top + (box.Height() - p.Height) / 2;
    return p;
}
// "Easy: balls 80%, paddle +1, lives 4", from the table of difficulties (the rest is in the docs).
std::string DifficultyLine(const DifficultyRules& r) {
    // Rounded, not cut off: a product that lands just under a whole number, such as 114.99, still
    // shows as 115.
    const int speed = int(std::lround(r.BallSpeed * 100));
    // to_string writes the minus itself, so only the plus is added; zero stands without a sign.
    const std::string steps = (r.PaddleSteps > 0 ? "+" : "") + std::to_string(r.PaddleSteps);
    return PlayerText(r.Label) + ": " + PlayerText("help.difficulty.balls", "мяч") + " " + std::to_string(speed) +
           "%, " + PlayerText("help.difficulty.paddle", "ракетка") + " " + steps + ", " +
           PlayerText("help.difficulty.lives", "жизней") + " " + std::to_string(r.Lives);
}

TPicture DropPictureIn(const Bitmap* sheet, int kind, const TRect& box) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!DropPicture(kind, &x, &y, &w, &h)) return {};
    return SheetPictureIn(sheet, x, y, w, h, box);
}

TPicture BrickPictureIn(const Bitmap* sheet, const char* art, const TRect& box) {
    const auto& arts = lv::BrickArts();
    const auto it = arts.find(art);
    if (it == arts.end()) return {};
    return SheetPictureIn(sheet, it->second.x, it->second.y, it->second.w, it->second.h, box);
}

TRect PictureBox(const TRect& line) { return Rect(line.Left, line.Top, line.Left + PictureWidth, line.Bottom); }
}  // namespace

TRect THelpForm::Line::TextPlace() const {
    // A line with a letter leaves room for the picture and the letter, 32 + 20 + 4 = 56 pixels;
    // one with a picture only leaves 36; headings and plain lines start at the edge. PaintWidgets
    // puts the letter 34 pixels in, so it ends 2 pixels before the text.
    const int left = Place.Left + (!Letter.empty() ? PictureWidth + LetterWidth + 4 : Pictured ? PictureWidth + 4 : 0);
    return Rect(left, Place.Top, Place.Right, Place.Bottom);
}

THelpForm::THelpForm() {
    Caption = "Help";
    BorderNone = true;
    Color = clBlack;
    title_.Left = Margin;
    title_.Top = Margin;
    title_.Width = 640 - 2 * Margin;
    title_.Height = TitleHeight;
    back_.Width = BackWidth;
    back_.Height = BackHeight;
    back_.Left = 640 - Margin - BackWidth;
    back_.Top = 480 - Margin - BackHeight;
    back_.OnClick = [this] { Leave(); };
}

THelpForm::~THelpForm() { Destroy(); }

// Built again at each opening, so the page shows the language and the key bindings in force now.
void THelpForm::Open() {
    Build();
    Show();
}

// Drops down the left column; the bricks, then the keys, down the right one.
void THelpForm::Build() {
    title_.Caption = PlayerText("help.title", "Помощь");
    back_.Caption = PlayerText("options.back", "Назад");
    lines_.clear();
    int column = 0, row = 0;
    // The reference returned points into lines_ and holds only until the next add, which may move
    // the elements. Callers finish with it before adding another line.
    auto add = [&](const std::string& letter, const std::string& text, bool heading) -> Line& {
        // Column 1, row 2 gives left 8 + 315 = 323 and top 34 + 32 = 66. Nothing wraps or scrolls:
        // rows 0 to 24 end above the back button, whose top is at 448, so a line added to the
        // right column has to fit in that.
        const int left = Margin + column * (ColumnWidth + ColumnGap), top = LinesTop + row * LineHeight;
        lines_.push_back({letter, text, heading, Rect(left, top, left + ColumnWidth, top + LineHeight - 1), {}, false, {}});
        ++row;
        return lines_.back();
    };
    // A line with a picture cut from the sprite sheet into the box at its start.
    HBITMAP sheet = LoadBitmapFile(SpriteSheet, 0, 0);
    auto addPictured = [&](const std::string& letter, const std::string& text,
                           const std::function<TPicture(const TRect&)>& cut) -> Line& {
        Line& line = add(letter, text, false);
        // Set even when the cut comes back empty, so the text still lines up with its neighbours.
        line.Pictured = true;
        line.Picture = cut(PictureBox(line.Place));
        return line;
    };
    add("", PlayerText("help.drops", "Призы: поймайте ракеткой"), true);
    for (int kind = 1; kind <= DropKinds; ++kind)
        addPictured(DropTextOf(kind)->Letter, PlayerText(DropTextOf(kind)->What),
                    [&](const TRect& box) { return DropPictureIn(sheet, kind, box); });
    // The right column starts again from the top; from here on all lines go there.
    column = 1;
    row = 0;
    add("", PlayerText("help.bricks", "Кирпичи"), true);
    for (const BrickHelp& brick : HelpBricks)
        addPictured("", PlayerText(brick.What), [&](const TRect& box) { return BrickPictureIn(sheet, brick.Art, box); })
            .Kinds = brick.Kinds;
    addPictured("", PlayerText(FireBallText), [&](const TRect& box) { return DropPictureIn(sheet, FireBallDrop, box); });
    // Each picture holds its own copy of its pixels, so the sheet can go once the last one is cut.
    if (sheet) DeleteObject(sheet);
    add("", PlayerText("help.keys", "Клавиши и кнопки"), true);
    for (int a = 0; a < PlayActionCount; ++a) add("", PlayActionText(PlayAction(a)) + ": " + BindingText(InputBindingsInForce(), PlayAction(a)), false);
    add("", PlayerText("help.screens", "F1 помощь, F2 или Y в меню: настройки"), false);
    add("", PlayerText("help.difficulty", "Сложность (F2: настройки)"), true);
    for (int d = 0; d < DifficultyCount; ++d) add("", DifficultyLine(RulesOf(Difficulty(d))), false);
}

void THelpForm::PaintWidgets() {
    title_.Paint(0, 0);
    for (const Line& line : lines_) {
        // Text and letter are drawn by temporary widgets, used for their look only; they get no
        // mouse events.
        TPanel text;
        const TRect place = line.TextPlace();
        text.Left = place.Left;
        text.Top = place.Top;
        text.Width = place.Width();
        text.Height = place.Height();
        text.Caption = line.Text;
        text.Color = line.Heading ? widgetlook::HotBottom : widgetlook::Face;
        text.Paint(0, 0);
        if (line.Pictured) line.Picture.Paint(0, 0);
        if (line.Letter.empty()) continue;
        TButton letter;
        letter.Left = line.Place.Left + PictureWidth + 2;
        letter.Top = line.Place.Top;
        letter.Width = LetterWidth;
        letter.Height = text.Height;
        letter.Caption = line.Letter;
        letter.Paint(0, 0);
    }
    back_.Paint(0, 0);
}

bool THelpForm::WidgetMouse(int x, int y, bool down, bool up) { return back_.Mouse(x, y, down, up); }

// Every key is reported as handled, including those that do nothing here. Escape, Return and the
// pad's A and B all leave.
bool THelpForm::WidgetKey(uint16_t key) {
    const int button = ButtonOfPadKey(key);
    if (key == VK::Escape || key == VK::Return || button == int(PadButton::B) || button == int(PadButton::A)) Leave();
    return true;
}
