#include "shell/screens/HelpForm.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Bindings.h"
#include "platform/Gdi.h"
#include "lang/DropTexts.h"
#include "lang/Language.h"
#include "shell/screens/OptionsModel.h"
#include "world/Difficulty.h"
#include "world/GameState.h"

THelpForm* HelpForm = nullptr;

namespace {
constexpr int Margin = 8;
constexpr int ColumnGap = 6;
constexpr int ColumnWidth = (640 - 2 * Margin - ColumnGap) / 2;
constexpr int TitleHeight = 22;
constexpr int LineHeight = 20;
constexpr int LinesTop = Margin + TitleHeight + 4;
constexpr int LetterWidth = 20;
constexpr int PictureWidth = 32;   // a drop's picture is made smaller to fit, never larger
constexpr const char* SpriteSheet = "super.bmp";
constexpr int BackWidth = 120;
constexpr int BackHeight = 24;
static_assert(DropTextKinds == DropKinds, "every drop has its help line");

const TextKey BrickTexts[] = {
    {"help.brick.two", "два удара: после первого меняется"},
    {"help.brick.four", "четыре удара: меняется с каждым"},
    {"help.brick.hidden", "невидимый: первый удар его показывает"},
    {"help.brick.never", "неразрушимый: только вспыхивает"},
};

// The drop's picture cut from the sheet, placed in the middle of its box.
TPicture DropPictureIn(const Bitmap* sheet, int kind, const TRect& box) {
    TPicture p;
    int x = 0, y = 0, w = 0, h = 0;
    if (!sheet || !DropPicture(kind, &x, &y, &w, &h) || x + w > sheet->Width || y + h > sheet->Height) return p;
    p.PixelWidth = w;
    p.PixelHeight = h;
    for (int row = y; row < y + h; ++row) {
        const auto* from = sheet->Rgb.data() + (size_t(row) * size_t(sheet->Width) + size_t(x)) * 3;
        p.Rgb.insert(p.Rgb.end(), from, from + size_t(w) * 3);
    }
    const double scale = std::min({1.0, double(box.Width()) / w, double(box.Height()) / h});
    p.Width = std::max(1, int(w * scale));
    p.Height = std::max(1, int(h * scale));
    p.Left = box.Left + (box.Width() - p.Width) / 2;
    p.Top = box.Top + (box.Height() - p.Height) / 2;
    return p;
}
// "Easy: balls 80%, paddle +1, lives 4", from the table of difficulties (the rest is in the docs).
std::string DifficultyLine(const DifficultyRules& r) {
    const int speed = int(std::lround(r.BallSpeed * 100));
    const std::string steps = (r.PaddleSteps > 0 ? "+" : "") + std::to_string(r.PaddleSteps);
    return PlayerText(r.Label) + ": " + PlayerText("help.difficulty.balls", "мяч") + " " + std::to_string(speed) +
           "%, " + PlayerText("help.difficulty.paddle", "ракетка") + " " + steps + ", " +
           PlayerText("help.difficulty.lives", "жизней") + " " + std::to_string(r.Lives);
}

}  // namespace

TRect THelpForm::Line::TextPlace() const {
    const int left = Place.Left + (Letter.empty() ? 0 : PictureWidth + LetterWidth + 4);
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
    auto add = [&](const std::string& letter, const std::string& text, bool heading) {
        const int left = Margin + column * (ColumnWidth + ColumnGap), top = LinesTop + row * LineHeight;
        lines_.push_back({letter, text, heading, Rect(left, top, left + ColumnWidth, top + LineHeight - 1), {}});
        ++row;
    };
    add("", PlayerText("help.drops", "Призы: поймайте ракеткой"), true);
    HBITMAP sheet = LoadBitmapFile(SpriteSheet, 0, 0);
    for (int kind = 1; kind <= DropKinds; ++kind) {
        add(DropTextOf(kind)->Letter, PlayerText(DropTextOf(kind)->What), false);
        const TRect r = lines_.back().Place;
        lines_.back().Picture = DropPictureIn(sheet, kind, Rect(r.Left, r.Top, r.Left + PictureWidth, r.Bottom));
    }
    if (sheet) DeleteObject(sheet);
    column = 1;
    row = 0;
    add("", PlayerText("help.bricks", "Кирпичи"), true);
    for (const TextKey& t : BrickTexts) add("", PlayerText(t), false);
    add("", PlayerText("help.keys", "Клавиши и кнопки"), true);
    for (int a = 0; a < PlayActionCount; ++a) add("", PlayActionText(PlayAction(a)) + ": " + BindingText(InputBindingsInForce(), PlayAction(a)), false);
    add("", PlayerText("help.screens", "F1 помощь, F2 или Y в меню: настройки"), false);
    add("", PlayerText("help.difficulty", "Сложность (F2: настройки)"), true);
    for (int d = 0; d < DifficultyCount; ++d) add("", DifficultyLine(RulesOf(Difficulty(d))), false);
}

void THelpForm::PaintWidgets() {
    title_.Paint(0, 0);
    for (const Line& line : lines_) {
        TPanel text;
        const TRect place = line.TextPlace();
        text.Left = place.Left;
        text.Top = place.Top;
        text.Width = place.Width();
        text.Height = place.Height();
        text.Caption = line.Text;
        text.Color = line.Heading ? widgetlook::HotBottom : widgetlook::Face;
        text.Paint(0, 0);
        if (line.Letter.empty()) continue;
        line.Picture.Paint(0, 0);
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

bool THelpForm::WidgetKey(uint16_t key) {
    const int button = ButtonOfPadKey(key);
    if (key == VK::Escape || key == VK::Return || button == int(PadButton::B) || button == int(PadButton::A)) Leave();
    return true;
}
