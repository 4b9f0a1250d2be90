/*
 * Shows a help page in two columns, with drops on the left and bricks, keys and buttons on the
 * right. Open builds the lines afresh and then shows the form, so the language and key bindings
 * are those in force at that moment. Build stores each line with its rectangle in lines_, and
 * PaintWidgets draws from that list without working out the layout again. The mouse reaches only
 * the back button, while keys and the controller can also leave the page.
 */
#include "shell/HelpForm.h"

#include "platform/Bindings.h"
#include "shell/Language.h"
#include "shell/OptionsModel.h"

// QueryGameScreen tests this for null, and while the form is visible it reports the options
// screen, so keys arrive as keys.
THelpForm* HelpForm = nullptr;

namespace {
constexpr int Margin = 8;
constexpr int ColumnGap = 6;
// (640 - 16 - 6) / 2 = 309, so the columns start at 8 and 323 and the right one ends at 632, the
// margin.
constexpr int ColumnWidth = (640 - 2 * Margin - ColumnGap) / 2;
constexpr int TitleHeight = 22;
constexpr int LineHeight = 20;
constexpr int LinesTop = Margin + TitleHeight + 4;
constexpr int LetterWidth = 24;
constexpr int BackWidth = 120;
constexpr int BackHeight = 24;

struct Text {
    const char* Key;
    const char* Russian;
};
std::string Say(const Text& t) { return PlayerText(t.Key, t.Russian); }

struct Drop {
    const char* Letter;
    Text What;
};
// The table needs exactly HelpDropKinds rows: one more does not compile, and one fewer leaves null
// pointers that Build would turn into strings.
const Drop Drops[HelpDropKinds] = {
    {"+", {"help.drop.1", "ещё один мяч"}},
    {"C", {"help.drop.2", "липкая ракетка: мяч ждёт щелчка"}},
    {"c", {"help.drop.3", "ракетка больше не липкая"}},
    {"L", {"help.drop.4", "ракетка длиннее"}},
    {"R", {"help.drop.5", "ракетка короче"}},
    {"G", {"help.drop.6", "пушка: щелчок стреляет"}},
    {"A", {"help.drop.7", "скорострельная пушка"}},
    {"B", {"help.drop.8", "барьер над полом"}},
    {"1", {"help.drop.9", "мяч 15 пикселей"}},
    {"2", {"help.drop.10", "мяч 20 пикселей"}},
    {"3", {"help.drop.11", "мяч 22 пикселя"}},
    {"V", {"help.drop.12", "все мячи летят обратно"}},
    {"H", {"help.drop.13", "мяч-призрак: сквозь кирпичи"}},
    {"F", {"help.drop.14", "огненный мяч"}},
    {"E", {"help.drop.15", "лишняя жизнь"}},
    {"S", {"help.drop.16", "мячи медленнее"}},
    {"M", {"help.drop.17", "кирпичи отражены слева направо"}},
    {"?", {"help.drop.18", "сюрприз: любое из этого"}},
    {"X", {"help.drop.19", "жизнь потеряна"}},
};

const Text Bricks[] = {
    {"help.brick.two", "два удара: после первого меняется"},
    {"help.brick.four", "четыре удара: меняется с каждым"},
    {"help.brick.hidden", "невидимый: первый удар его показывает"},
    {"help.brick.never", "неразрушимый: только вспыхивает"},
};

// Only ASCII letters change, so the bytes of UTF-8 text pass through untouched.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::string Bound(PlayAction action) {
    const InputBindings& b = InputBindingsInForce();
    const int button = b.Button[int(action)];
    // An action without a controller button shows its key alone, with no slash.
    return KeyName(b.Key[int(action)]) + (button == NoButton ? "" : " / " + Upper(ButtonName(button)));
}
}  // namespace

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
    // The button's top is 480 - 8 - 24 = 448. Lines start at 34 and are 20 apart, so the right
    // column has room for 20 lines; a 21st would end at 453 and run into the button.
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
    // Without this, each opening would add the whole page again below the old lines.
    lines_.clear();
    int column = 0, row = 0;
    // Takes `column` and `row` by reference, so setting them below moves the lines that follow.
    auto add = [&](const std::string& letter, const std::string& text, bool heading) {
        const int left = Margin + column * (ColumnWidth + ColumnGap), top = LinesTop + row * LineHeight;
        // The rectangle is one pixel shorter than the line step, which leaves a gap between
        // neighbouring panels.
        lines_.push_back({letter, text, heading, Rect(left, top, left + ColumnWidth, top + LineHeight - 1)});
        ++row;
    };
    add("", PlayerText("help.drops", "Призы: поймайте ракеткой"), true);
    for (const Drop& d : Drops) add(d.Letter, Say(d.What), false);
    column = 1;
    row = 0;
    add("", PlayerText("help.bricks", "Кирпичи"), true);
    for (const Text& t : Bricks) add("", Say(t), false);
    add("", PlayerText("help.keys", "Клавиши и кнопки"), true);
    for (int a = 0; a < PlayActionCount; ++a) add("", PlayActionText(PlayAction(a)) + ": " + Bound(PlayAction(a)), false);
    add("", PlayerText("help.screens", "F1 помощь, F2 или Y в меню: настройки"), false);
}

void THelpForm::PaintWidgets() {
    title_.Paint(0, 0);
    for (const Line& line : lines_) {
        TPanel text;
        // Text beside a letter starts 26 pixels further right, and its width shrinks to match: in
        // the left column it runs from 34 to 317, the column's edge.
        text.Left = line.Place.Left + (line.Letter.empty() ? 0 : LetterWidth + 2);
        text.Top = line.Place.Top;
        text.Width = line.Place.Right - text.Left;
        text.Height = line.Place.Bottom - line.Place.Top;
        text.Caption = line.Text;
        text.Color = line.Heading ? widgetlook::HotBottom : widgetlook::Face;
        text.Paint(0, 0);
        if (line.Letter.empty()) continue;
        // The letter is a button only in looks: it lives for this one paint and gets no mouse
        // events.
        TButton letter;
        letter.Left = line.Place.Left;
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
    // True for every key, including those that do nothing here.
    return true;
}
