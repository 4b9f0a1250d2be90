/*
 * Draws the level editor as a full-screen DirectDraw form and turns keys and mouse into changes of
 * one edited set, which holds the levels, the undo history and saving. Input handlers change the
 * set or the form's own state (cursor, chosen palette entry, typed text, pending question) and
 * then call Changed(); the idle handler installed while the form is shown repaints the whole frame
 * when it is marked dirty. A pending question takes the keyboard until it is answered. Playing a
 * level or leaving first releases the drawing objects and hides the form, then hands over through
 * a callback.
 */
#include "editor/EditorForm.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "gfx/DDCanvas.h"
#include "gfx/DDUtil.h"
#include "lang/DropTexts.h"
#include "lang/Language.h"
#include "lang/SetFaultTexts.h"
#include "platform/Application.h"
#include "platform/Charset.h"
#include "platform/TextFiles.h"
#include "world/GameState.h"

namespace {

// At 8 bits a pixel is an index into a palette, so FormShow has to attach one to the primary
// surface before the pictures show their colours.
constexpr int ScreenW = 640, ScreenH = 480, Depth = 8;
constexpr const char* SheetFile = "super.bmp";

// Below the grid: the bricks in two rows of sprites, the drops in one row of boxes, then the
// chosen entry's name and the help line. Above it: the set, the level and the first fault.
constexpr int PaletteX = 14, PalettePitch = 34, PaletteBricksPerRow = 17;
// The second row of bricks starts at 384 + 20 = 404 and its 16-pixel sprites end at 420, five
// pixels above the drops at 425. Moving one of these numbers means checking the rows below it.
constexpr int PaletteBrickY = 384, PaletteRowPitch = 20;
constexpr int DropX = 8, DropY = 425, DropW = 29, DropH = 19, DropPitch = 31;
constexpr int ChosenTextY = 447, HelpTextY = 463;
// The two status lines start at 34 and 48 and end by 62, just above the keys box, which starts at
// 64 (KeysTop - 6).
constexpr int StatusX = 14, TitleY = 2, LevelY = 18, FaultY = 34, StatusLineHeight = 14, StatusLines = 2;
constexpr int StatusWidth = ScreenW - 2 * StatusX;
constexpr int MarkerW = 9, MarkerH = 10;   // a drop's letter on its cell
constexpr const char* RandomDropMarker = "*";
constexpr const char* Ellipsis = "…";

namespace key {
constexpr uint16_t F9 = 120;
constexpr uint16_t Tab = 9, PageUp = 33, PageDown = 34, Insert = 45, Delete = 46, Control = 17;
constexpr uint16_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
}  // namespace key

constexpr TColor FaultColour = RGBColor(0xff, 0x30, 0x30);
constexpr TColor CursorColour = RGBColor(0xff, 0xff, 0xff);
constexpr TColor ChosenColour = RGBColor(0xff, 0xd0, 0x40);
constexpr TColor TextColour = RGBColor(0xe0, 0xe8, 0xff);
constexpr TColor DropColour = RGBColor(0x20, 0x28, 0x50);
constexpr TColor MarkerColour = RGBColor(0x10, 0x10, 0x10);
constexpr TColor MarkerTextColour = clWhite;
constexpr TColor GridLineColour = RGBColor(0x40, 0x40, 0x48);
constexpr TColor KeysBackColour = RGBColor(0x08, 0x08, 0x18);
constexpr TColor QuestionColour = RGBColor(0xff, 0xff, 0x60);

// What F1 shows: every key of the editor.
const TextKey KeyTexts[] = {
    {"editor.keys.mouse", "Мышь: щелчок или протяжка ставит выбранное, правая кнопка стирает, щелчок по палитре выбирает"},
    {"editor.keys.cursor", "Стрелки - курсор, Пробел - поставить, Delete - стереть"},
    {"editor.keys.choose", "Буква кирпича выбирает его, Tab - следующий в палитре"},
    {"editor.keys.undo", "Ctrl+Z - отменить, Ctrl+Y - повторить, Ctrl+S - сохранить"},
    {"editor.keys.levels", "PgUp/PgDn - уровни, Insert - новый, Ctrl+Delete - удалить"},
    {"editor.keys.move", "Ctrl+PgUp/Ctrl+PgDn - переставить уровень"},
    {"editor.keys.picture", "F5/F6 - картинка, F7/F8 - музыка"},
    {"editor.keys.names", "F2 - имя набора, F3 - автор, F4 - название уровня (Enter - готово)"},
    {"editor.keys.play", "F9 - сыграть уровень (Esc - назад в редактор)"},
    {"editor.keys.check", "F10 - проверить уровень компьютером (ответ - в строке состояния)"},
    {"editor.keys.leave", "Esc - выйти (с несохранённой работой - дважды), F1 - эта справка"},
};
// With the eleven lines of KeyTexts the box of DrawKeys runs from 70 - 6 = 64 to 70 + 18 * 11 + 6
// = 274.
constexpr int KeysTop = 70, KeysLineHeight = 18;
constexpr int CheckPollInterval = 100;   // ms between looks at a running check

// Used while the display is being set up: any result but DD_OK becomes an exception that leaves
// FormShow.
void Check(HRESULT result, const char* what) {
    if (result != DD_OK) throw std::runtime_error(std::string("The editor cannot draw: ") + what);
}

std::string PictureFile(int picture) { return "pictur" + std::to_string(picture) + ".bmp"; }

// Built at the first call and kept for the whole run. chosen_ and the argument of PaletteRect are
// indexes into this list, so its order must stay fixed.
const std::vector<editor::PaletteEntry>& Entries() {
    static const std::vector<editor::PaletteEntry> entries = editor::Palette();
    return entries;
}

// An outline one pixel wide.
void Frame(TDDCanvas& canvas, const TRect& r, TColor colour) {
    // Four filled strips make the outline. Right and Bottom lie just outside the rectangle, hence
    // the - 1 on those two sides.
    canvas.Brush.Color = colour;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

// The clear brush keeps the text from painting a box behind itself. It stays set on the canvas
// afterwards, which is why the filling code here sets bsSolid again before FillRect.
void Text(TDDCanvas& canvas, int x, int y, const std::string& text, TColor colour = TextColour) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Color = colour;
    canvas.TextOut(x, y, text);
}

// The chosen entry: a brick by its character and name, a drop by the help screen's letter and
// words and, beside them, the character the set file writes it with.
std::string ChosenLine(const editor::PaletteEntry& entry) {
    if (!entry.drop) return std::string(1, entry.character) + "  " + editor::PlayerNameOf(entry);
    return PlayerText("editor.drop", "приз") + " " + editor::PlayerNameOf(entry) + "   (" +
           PlayerText("editor.in_file", "в файле") + ": " + std::string(1, entry.character) + ")";
}

// The letter of a drop on its cell: the help screen's.
std::string MarkerOf(char bonus) {
    // A drop without a text of its own gets the asterisk; DrawPalette makes the same test, so the
    // palette and the grid mark it alike.
    const DropText* drop = DropTextOf(lv::BonusCode(bonus));
    return drop ? drop->Letter : RandomDropMarker;
}

// The bytes of one UTF-8 character at `i`.
size_t CharacterLength(const std::string& text, size_t i) {
    // Continuation bytes have the form 10xxxxxx. The count starts at 1 even on a malformed byte,
    // so Wrap moves forward at each step; a Cyrillic letter such as D0 9C gives 2.
    size_t n = 1;
    while (i + n < text.size() && (uint8_t(text[i + n]) & 0xc0) == 0x80) ++n;
    return n;
}

}  // namespace

// `text` in lines of at most `width` pixels, broken between words and, for a word too long for
// a line, inside it; past `maxLines` the last line ends with an ellipsis.
std::vector<std::string> TEditorForm::Wrap(const std::string& text, int width, int maxLines,
                                           const std::function<int(const std::string&)>& measure) {
    // Starting with one empty line means that even an empty text gives a line, so callers may take
    // front() without a test.
    std::vector<std::string> lines{""};
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = CharacterLength(text, i);
        const std::string piece = text.substr(i, n);
        std::string& line = lines.back();
        // The test for an empty line lets a character wider than the whole width stand on a line
        // alone; without it the loop would keep adding lines and never get past that character.
        if (piece == "\n" || (measure(line + piece) > width && !line.empty())) {
            // Back to the last blank of the line, when there is one.
            const size_t blank = piece == "\n" ? std::string::npos : line.rfind(' ');
            // The unfinished word moves down whole. With room for five characters, "aaa bbb"
            // overflows at its second "b": the line is cut to "aaa", the next one starts as "b"
            // and then takes the second "b". The tail is copied before the cut, and `line` must
            // not be used after push_back, which may move the strings.
            std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (blank != std::string::npos) line.resize(blank);
            lines.push_back(rest);
            if (piece == "\n" || piece == " ") {
                i += n;
                continue;
            }
        }
        lines.back() += piece;
        i += n;
    }
    if (int(lines.size()) > maxLines) {
        lines.resize(size_t(maxLines));
        std::string& last = lines.back();
        // Whole characters are taken off the end until the ellipsis fits too. If nothing fits
        // beside it, the line ends up as the ellipsis alone.
        while (!last.empty() && measure(last + Ellipsis) > width) {
            // Stepping back over continuation bytes finds the first byte of the last character, so
            // a two-byte letter goes as a whole and the text stays valid UTF-8.
            size_t start = last.size() - 1;   // of the last character
            while (start > 0 && (uint8_t(last[start]) & 0xc0) == 0x80) --start;
            last.resize(start);
        }
        last += Ellipsis;
    }
    return lines;
}

namespace {

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// rectangles that touch never both claim a pixel.
bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

// The handlers do not paint: they pass the event on and call Changed(), and Paint() is run by the
// idle handler that FormShow installs.
TEditorForm::TEditorForm() {
    Caption = "Editor";
    BorderNone = true;
    Color = clBlack;
    OnShow = [this] { FormShow(); };
    OnPaint = [this] { Changed(); };
    OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
        MouseDown(button, x, y);
        Changed();
    };
    OnMouseMove = [this](TShiftState, int x, int y) {
        MouseMove(x, y);
        // Without a drag MouseMove changes nothing, so plain pointer movement does not cause a new
        // frame.
        if (dragging_) Changed();
    };
    OnMouseUp = [this](TMouseButton, TShiftState, int, int) { MouseUp(); };
    OnKeyDown = [this](uint16_t& key, TShiftState) {
        KeyDown(key);
        Changed();
    };
    OnKeyPress = [this](char& key) {
        KeyPress(key);
        Changed();
    };
    OnCloseQuery = [this](bool ending) { return CloseQuery(ending); };
    checkTimer_.SetInterval(CheckPollInterval);
    checkTimer_.OnTimer = [this] { PollCheck(); };
}

// FormHide comes first because the idle handler captures `this`: left installed, it would be
// called on a form that no longer exists. After a Detach it finds no display and returns at once.
TEditorForm::~TEditorForm() {
    FormHide();
    Destroy();
}

namespace {
// A set file through the bounded reader of the player's files: regular files only, as large as a
// set may be. False with `error` set for anything else; a missing file gives true, `exists` false.
bool ReadSetFile(const std::string& path, std::string& text, bool& exists, std::string& error) {
    return ReadTextFile(path, off_t(lv::kMaxSetFileBytes), text, exists, error);
}
}  // namespace

// Gives an empty string when the file can be opened, which includes a missing one, since that
// starts a new set. The text is read but not parsed, so a file that is not a proper set passes
// here and is dealt with in OpenFile.
std::string TEditorForm::Unopenable(const std::string& path) {
    std::string text, error;
    bool exists = false;
    return ReadSetFile(path, text, exists, error) ? "" : path + ": " + error;
}

// True for a set read whole and for a new one. The other two outcomes return false with `error`
// set, but they also leave a question waiting in the form for the player to answer.
bool TEditorForm::Open(const std::string& path, std::string& error) {
    const Opened opened = OpenFile(path, error);
    return opened == Opened::Read || opened == Opened::New;
}

TEditorForm::Opened TEditorForm::OpenFile(const std::string& path, std::string& error) {
    path_ = path;
    // A set made for the path stands in before anything is read, so that drawing has a level to
    // show whatever happens to the file below.
    set_ = editor::EditedSet::NewFor(path);
    readOnly_ = askedToReplace_ = askedToLeave_ = showKeys_ = false;
    question_.reset();
    status_.clear();
    // Pictures are numbered from 1, so 0 matches none and the next ShowPicture loads the picture
    // even if the new set uses the same number as the last.
    shownPicture_ = 0;
    std::string text;
    bool exists = false;
    if (!ReadSetFile(path, text, exists, error)) {
        error = path + ": " + error;
        // With no action for yes, Answer ignores Enter and the question stays up; only Escape gets
        // past it, and that leaves the editor.
        Ask(error + "\n" + PlayerText("editor.unreadable", "Это не файл набора, редактор его не откроет. Esc - выйти"), nullptr,
            [this] { LeaveNow(); });
        return Opened::Unreadable;
    }
    // A file that does not exist yet may still have a recovery copy, left when a new set was never
    // saved.
    if (!exists) {
        OfferRecovery();
        return Opened::New;
    }
    try {
        set_ = editor::EditedSet::FromText(text, path);
    } catch (const std::exception& e) {
        error = SetFaultText(e);
        // FromText threw before the assignment, so set_ still held the empty set; it now gets what
        // could be read. readOnly_ is set only once the player answers Enter, and the recovery
        // copy is offered after that, so that the two questions come one after the other.
        set_ = editor::EditedSet::FromTextPartly(text, path);
        Ask(error + "\n" +
                PlayerText("editor.partly", "Файл не читается как набор. Enter - открыть только для чтения, Esc - выйти"),
            [this] {
                readOnly_ = true;
                Say(PlayerText("editor.read_only", "Только чтение: файл не изменится, пока вы не сохраните поверх него (Ctrl+S дважды)"));
                OfferRecovery();
            },
            [this] { LeaveNow(); });
        return Opened::Partly;
    }
    OfferRecovery();
    return Opened::Read;
}

// A recovery copy left by a program ended with unsaved work: taken, it is the set in the editor,
// its differences from the file unsaved; left, the file is edited as it is (the copy stays
// until the next save).
void TEditorForm::OfferRecovery() {
    const std::string copy = editor::EditedSet::RecoveryPath(path_);
    std::string text, error;
    bool exists = false;
    // No copy, or one that cannot be read, means there is nothing to offer, and the file is edited
    // without a word about it.
    if (!ReadSetFile(copy, text, exists, error) || !exists) return;
    try {
        // Parsed under the name of the set file, not of the copy, so a set without a name still
        // falls back to the right one. The pointer is shared because std::function requires a
        // callable that can be copied.
        auto recovered = std::make_shared<editor::EditedSet>(editor::EditedSet::FromText(text, path_));
        Ask(PlayerText("editor.recovery", "Есть несохранённая работа") + ": " + copy + "\n" +
                PlayerText("editor.recovery_ask", "Enter - взять её, Esc - открыть файл как есть"),
            [this, recovered] {
                // Must run while set_ is still the file's set: it takes over that set's saved
                // state and whether it was read whole. The recovered work then counts as modified
                // against the file, and saving follows the same backup rule.
                recovered->ComparedWith(set_);
                set_ = *recovered;
            },
            [] {});
    } catch (const std::exception& e) {
        // A copy that does not parse is reported on standard error only; the set read from the
        // file stays in the editor.
        std::fprintf(stderr, "brickfall: %s\n", e.what());
    }
}

// One question at a time: a new one takes the place of whatever was pending.
void TEditorForm::Ask(const std::string& text, std::function<void()> yes, std::function<void()> no) {
    question_ = Question{text, std::move(yes), std::move(no)};
    Changed();
}

// Call only while a question is pending; the optional is read without a test.
void TEditorForm::Answer(bool yes) {
    // Works on a copy, with the member cleared before the action runs, because an action may ask
    // again: opening a file partly goes on to offer its recovery copy. Clearing afterwards would
    // wipe that second question, and clearing status_ afterwards would wipe a message the action
    // has just set.
    const Question question = *question_;
    if (yes && !question.yes) return;
    question_.reset();
    status_.clear();
    if (yes) question.yes();
    else if (question.no) question.no();
    Changed();
}

// The window's close button asks as Escape does; SIGTERM and SIGINT end the program, the
// unsaved work first kept beside the file (as it is when the program is closed during a level
// played from the editor).
bool TEditorForm::CloseQuery(bool ending) {
    // A hidden editor has nothing to protect unless its level is being played; then the form is
    // hidden too, but the set in it may hold unsaved work, which playing_ tells.
    if ((!Visible() && !playing_) || !set_.Modified()) return true;
    if (ending || playing_) {
        KeepRecoveryCopy();
        return true;
    }
    // Escape and the close button share this flag, so one of each also leaves. KeyDown takes it
    // back when another command key is pressed in between.
    if (askedToLeave_) return true;
    askedToLeave_ = true;
    Say(PlayerText("editor.ask_close", "Набор не сохранён: закройте окно ещё раз, чтобы выйти без сохранения, Ctrl+S - сохранить"));
    Changed();
    return false;
}

// The copy is found again by OfferRecovery the next time the same path is opened. As the program
// is about to end, a failure can only be told on standard error.
void TEditorForm::KeepRecoveryCopy() {
    const std::string copy = editor::EditedSet::RecoveryPath(path_);
    std::string error;
    if (WriteTextFileAtomically(copy, set_.Text(), error))
        std::fprintf(stderr, "brickfall: the unsaved set is kept in %s\n", copy.c_str());
    else
        std::fprintf(stderr, "brickfall: cannot keep the unsaved set in %s: %s\n", copy.c_str(), error.c_str());
}

// Two pixels of the pitch are left free at the right and bottom, and the grid line runs in the
// second of them. A click in that gap belongs to no cell.
TRect TEditorForm::CellRect(int column, int row) {
    const int x = lv::kGridX + lv::kPitchX * column, y = lv::kGridY + lv::kPitchY * row;
    return Rect(x, y, x + lv::kPitchX - 2, y + lv::kPitchY - 2);
}

// Relies on Entries() listing the bricks of the legend first and the drops after them. Index 17,
// if a brick, opens the second row: x = 14 + 34 * 0 = 14, y = 384 + 20 = 404. The first drop has
// index `bricks` and stands at x = 8.
TRect TEditorForm::PaletteRect(int index) {
    const int bricks = int(lv::BuiltinLegend().size());
    if (index < bricks) {
        const int x = PaletteX + PalettePitch * (index % PaletteBricksPerRow);
        const int y = PaletteBrickY + PaletteRowPitch * (index / PaletteBricksPerRow);
        return Rect(x, y, x + 32, y + 16);
    }
    const int x = DropX + DropPitch * (index - bricks);
    return Rect(x, DropY, x + DropW, DropY + DropH);
}

// Borrows a display that the caller made. The pointers must be in place before Show(), since
// FormShow makes a display of its own when dd_ is null, and ownDisplay_ tells FormHide to leave
// these three objects alone.
void TEditorForm::ShowOn(IDirectDraw* display, IDirectDrawSurface* primary, IDirectDrawSurface* back) {
    dd_ = display;
    primary_ = primary;
    back_ = back;
    ownDisplay_ = false;
    Show();
}

// Shown on its own, the editor makes the display and releases it when it hides, before the game
// form makes its own.
void TEditorForm::FormShow() {
    playing_ = false;
    if (!dd_) {
        ownDisplay_ = true;
        Check(DirectDrawCreate(&dd_), "no display");
        Check(dd_->SetDisplayMode(ScreenW, ScreenH, Depth), "no display mode");
        DDSURFACEDESC desc;
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        // A primary surface with one back buffer: Paint draws each frame on the back one and
        // flips, so a half-drawn frame is never seen.
        desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        Check(dd_->CreateSurface(desc, &primary_), "no primary surface");
        Check(primary_->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back_), "no back buffer");
    }
    Check(dd_->SetCooperativeLevel(this, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), "no exclusive access");
    // The palette comes from the same sheet as the sprites and is attached to the primary surface,
    // so the sprites' pixel indexes give the colours they were drawn with.
    palette_ = DDMakePalette(dd_, SheetFile);
    Check(primary_->SetPalette(palette_), "no palette");
    sprites_ = DDMakeSurface(dd_, SheetFile, 0, 0);
    DDCOLORKEY black;
    Check(sprites_->SetColorKey(DDCKEY_SRCBLT, &black), "no colour key");
    // FormHide has dropped the picture surface, but the number of the last picture may remain.
    // Without this reset, coming back from play to the same level would load nothing and Paint
    // would have no background.
    shownPicture_ = 0;
    ShowPicture();
    // Kept so that FormHide can give it back; the handler below serves only while the editor is
    // shown.
    previousIdle_ = Application->OnIdle;
    // Nothing moves in the editor: a frame is drawn when something changed, else the loop waits.
    Application->OnIdle = [this](bool& done) {
        if (dirty_) Paint();
        done = true;
    };
    Paint();
}

void TEditorForm::FormHide() {
    // dd_ also tells whether the form holds a display, so a second call does nothing.
    if (!dd_) return;
    // The idle handler goes back before the surfaces do, so Paint cannot be reached from it with
    // released ones.
    Application->OnIdle = previousIdle_;
    if (ownDisplay_) {
        dd_->Release();   // with its surfaces and palettes
    } else {
        // On a borrowed display only what FormShow made itself is released; the primary and back
        // surfaces belong to the caller. Either pointer may be null if showing did not get that
        // far.
        for (IDirectDrawSurface* s : {sprites_, picture_})
            if (s) s->Release();
        if (palette_) palette_->Release();
    }
    dd_ = nullptr;
    primary_ = back_ = sprites_ = picture_ = nullptr;
    palette_ = nullptr;
    ownDisplay_ = true;
}

// Play and LeaveNow call this before their callbacks, so the next form starts with the editor's
// drawing objects already released.
void TEditorForm::Detach() {
    FormHide();
    Hide();
}

// Wraps a copy of the level in a set of its own. It takes the name that would be written, so an
// unnamed set still gives a text that reads back, and later edits do not touch the text already
// handed over.
std::string TEditorForm::CurrentLevelText() const {
    editor::SetContents one{set_.NameWritten(), "", {set_.Level()}, nullptr};
    return editor::EditedSet(one).Text();
}

// A level with a fault is neither played nor checked: the status line names the fault.
bool TEditorForm::CurrentLevelPlayable() {
    // Faults of the set itself, such as a missing name, do not stop a level from being played, nor
    // do faults of other levels.
    for (const editor::CellFault& f : Faults())
        if (f.level == set_.Current() && !f.ofTheSet) {
            Say(PlayerText("editor.unplayable", "Уровень с ошибкой не играется") + ": " + f.said);
            return false;
        }
    return true;
}

void TEditorForm::Play() {
    if (!CurrentLevelPlayable() || !OnPlay) return;
    Detach();
    // Set after Detach has hidden the form, because from here on CloseQuery relies on it to keep
    // unsaved work; FormShow clears it when the editor comes back.
    playing_ = true;
    OnPlay();
}

namespace {

// Minutes are not padded, seconds are: 151 gives 2:31 and 605 gives 10:05.
std::string GameTime(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// "Уровень 3: пройден за 2:31, потеряно жизней: 1"; "... не пройден за 10:00, осталось кирпичей: 12".
std::string CheckResultText(int level, const editor::CheckResult& r) {
    const std::string head = PlayerText("editor.level", "Уровень") + " " + std::to_string(level) + ": ";
    if (r.cleared)
        return head + PlayerText("editor.check.cleared", "пройден за") + " " + GameTime(r.seconds) + ", " +
               PlayerText("editor.check.lives_lost", "потеряно жизней") + ": " + std::to_string(r.livesLost);
    return head + PlayerText("editor.check.not_cleared", "не пройден за") + " " + GameTime(r.seconds) + ", " +
           PlayerText("editor.check.bricks_left", "осталось кирпичей") + ": " + std::to_string(r.bricksLeft);
}

std::string CheckFailed(const std::string& error) {
    return PlayerText("editor.check.failed", "Проверка не удалась") + ": " + error;
}

}  // namespace

// The computer player plays the level as it is now, in a child process; the editor goes on and
// the result comes on the status line.
void TEditorForm::CheckLevel() {
    if (!CurrentLevelPlayable()) return;
    std::string error;
    if (!check_.Start(CheckProgram, CurrentLevelText(), error)) {
        Say(CheckFailed(error));
        return;
    }
    // Remembered, counted from 1, because the player may have moved to another level by the time
    // the result comes.
    checkedLevel_ = set_.Current() + 1;
    checkTimer_.SetEnabled(true);
    Say(PlayerText("editor.check.running", "Компьютер проверяет уровень") + " " + std::to_string(checkedLevel_) + Ellipsis);
}

void TEditorForm::PollCheck() {
    editor::CheckResult result;
    std::string error;
    const editor::LevelCheck::State state = check_.Poll(result, error);
    // While the child still runs the timer goes on and the screen is left as it is. Any other
    // state ends the polling, and whatever is not Done is shown as a failure with its error text.
    if (state == editor::LevelCheck::State::Running) return;
    checkTimer_.SetEnabled(false);
    if (state == editor::LevelCheck::State::Done) Say(CheckResultText(checkedLevel_, result));
    else Say(CheckFailed(error));
    Changed();
}

void TEditorForm::ShowPicture() {
    const int wanted = set_.Level().picture;
    // Called for each frame, so undo, a change of level and F5/F6 need no picture handling of
    // their own; it costs one comparison until the number differs. The surface is made once per
    // showing and refilled after that.
    if (wanted == shownPicture_ || !dd_) return;
    if (!picture_) picture_ = DDMakeSurface(dd_, PictureFile(wanted), 0, 0);
    else DDRefillSurface(picture_, PictureFile(wanted));
    shownPicture_ = wanted;
}

// The checks run again only when the contents differ from those last checked, not when another
// level is selected. The order of the list may therefore date from an earlier current level, so
// callers compare f.level instead of trusting the order. The reference holds until the next call
// that finds a change.
const std::vector<editor::CellFault>& TEditorForm::Faults() {
    if (!checkedOnce_ || !(checked_ == set_.Contents())) {
        checked_ = set_.Contents();
        faults_ = set_.Faults();
        checkedOnce_ = true;
    }
    return faults_;
}

void TEditorForm::BlitArt(int x, int y, char brick) {
    const auto it = lv::BuiltinLegend().find(brick);
    // Empty cells end here too: a character that the legend does not have draws nothing.
    if (it == lv::BuiltinLegend().end()) return;
    const lv::BrickArt& art = lv::BrickArts().at(it->second.art);
    const TRect source = Rect(art.x, art.y, art.x + art.w, art.y + art.h);
    back_->BltFast(x, y, sprites_, &source, DDBLTFAST_SRCCOLORKEY);
}

// A drop's picture as the game drops it, the middle of it when it is larger than the box.
void TEditorForm::BlitDrop(const TRect& box, char bonus) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!DropPicture(lv::BonusCode(bonus), &x, &y, &w, &h)) return;
    // Picture and box are centred on each other. A picture 24 high in the 19-pixel box shows 19
    // rows, skipping (24 - 19) / 2 = 2 at the top; one 20 wide in the 29-pixel box starts (29 -
    // 20) / 2 = 4 from its left edge.
    const int cw = std::min(w, box.Width()), ch = std::min(h, box.Height());
    const TRect source = Rect(x + (w - cw) / 2, y + (h - ch) / 2, x + (w - cw) / 2 + cw, y + (h - ch) / 2 + ch);
    back_->BltFast(box.Left + (box.Width() - cw) / 2, box.Top + (box.Height() - ch) / 2, sprites_, &source,
                   DDBLTFAST_SRCCOLORKEY);
}

// Faint lines between the cells, under the bricks.
void TEditorForm::DrawGridLines(TDDCanvas& canvas) {
    canvas.Brush.Color = GridLineColour;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    const int right = lv::kGridX + lv::kPitchX * lv::kGridCols - 1, bottom = lv::kGridY + lv::kPitchY * lv::kGridRows - 1;
    // One line more than there are columns, so that the last column is closed as well. Each line
    // takes the pixel just before a cell's left edge, and the rows below work the same way.
    for (int c = 0; c <= lv::kGridCols; ++c) {
        const int x = lv::kGridX + lv::kPitchX * c - 1;
        canvas.FillRect(Rect(x, lv::kGridY - 1, x + 1, bottom));
    }
    for (int r = 0; r <= lv::kGridRows; ++r) {
        const int y = lv::kGridY + lv::kPitchY * r - 1;
        canvas.FillRect(Rect(lv::kGridX - 1, y, right, y + 1));
    }
}

void TEditorForm::DrawGrid(TDDCanvas& canvas) {
    const editor::EditedLevel& level = set_.Level();
    DrawGridLines(canvas);
    // DirectDraw refuses a blit to a surface while a device context is held on it, so the canvas
    // must let go of its handle between its own drawing and the BltFast calls. DrawPalette does
    // the same.
    canvas.ReleaseHandle();
    for (int r = 0; r < lv::kGridRows; ++r)
        for (int c = 0; c < lv::kGridCols; ++c)
            BlitArt(lv::kGridX + lv::kPitchX * c, lv::kGridY + lv::kPitchY * r, level.cells[size_t(r)][size_t(c)].brick);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 7;
    // A drop's letter in white on a dark box, readable on every brick.
    for (int r = 0; r < lv::kGridRows; ++r)
        for (int c = 0; c < lv::kGridCols; ++c) {
            const char bonus = level.cells[size_t(r)][size_t(c)].bonus;
            if (bonus == '.') continue;
            const TRect cell = CellRect(c, r);
            const TRect box = Rect(cell.Right - MarkerW - 2, cell.Top + 3, cell.Right - 2, cell.Top + 3 + MarkerH);
            canvas.Brush.Color = MarkerColour;
            canvas.Brush.Style = TBrushStyle::bsSolid;
            canvas.FillRect(box);
            const std::string letter = MarkerOf(bonus);
            Text(canvas, box.Left + (MarkerW - canvas.TextWidth(letter)) / 2, box.Top - 1, letter, MarkerTextColour);
        }
    // Frames go over bricks and letters. A fault of the level as a whole has column -1 and no cell
    // to frame; it shows on the status line only.
    for (const editor::CellFault& f : Faults())
        if (f.level == set_.Current() && f.column >= 0) Frame(canvas, CellRect(f.column, f.row), FaultColour);
    // Drawn last, so the cursor stays visible on a cell that also has a fault.
    Frame(canvas, CellRect(cursorColumn_, cursorRow_), CursorColour);
}

void TEditorForm::DrawPalette(TDDCanvas& canvas) {
    const auto& entries = Entries();
    canvas.Brush.Color = DropColour;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    // Boxes, then pictures, then text, each in a pass of its own: the canvas handle is released
    // once for all the blits instead of once per entry.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].drop) canvas.FillRect(PaletteRect(int(i)));
    canvas.ReleaseHandle();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TRect r = PaletteRect(int(i));
        if (entries[i].drop) BlitDrop(r, entries[i].character);
        else BlitArt(r.Left, r.Top, entries[i].character);
    }
    canvas.Font.Size = 8;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TRect r = PaletteRect(int(i));
        if (entries[i].drop && !DropTextOf(lv::BonusCode(entries[i].character)))
            Text(canvas, r.Left + 11, r.Top + 2, RandomDropMarker);
        // Two pixels outside the entry, so the frame does not cover the sprite.
        if (int(i) == chosen_) Frame(canvas, Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2), ChosenColour);
    }
    Text(canvas, PaletteX, ChosenTextY, ChosenLine(entries[size_t(chosen_)]));
    Text(canvas, PaletteX, HelpTextY,
         PlayerText("editor.help", "F1 все клавиши  Ctrl+S сохранить  Ctrl+Z/Y отмена/повтор  PgUp/PgDn уровни  Esc выход"));
}

void TEditorForm::DrawTexts(TDDCanvas& canvas) {
    canvas.Font.Size = 9;
    const editor::SetContents& contents = set_.Contents();
    const editor::EditedLevel& level = set_.Level();
    // The field being typed shows the unfinished text with an underscore for a caret; the set
    // itself still has the old value until Enter.
    auto field = [&](Typing which, const std::string& value) {
        return typing_ == which ? Cp1251ToUtf8(typed_) + "_" : value;
    };
    Text(canvas, StatusX, TitleY,
         PlayerText("editor.set", "Набор") + ": " + field(Typing::Name, contents.name) + "   " +
             PlayerText("editor.author", "Автор") + ": " + field(Typing::Author, contents.author) +
             (set_.Modified() ? "   *" : ""));
    Text(canvas, StatusX, LevelY,
         PlayerText("editor.level", "Уровень") + " " + std::to_string(set_.Current() + 1) + "/" +
             std::to_string(contents.levels.size()) + "  " + field(Typing::Title, level.title) + "   " +
             PlayerText("editor.picture", "Картинка") + " " + std::to_string(level.picture) + "   " +
             PlayerText("editor.music", "Музыка") + " " + std::to_string(level.music));
    // A question outranks everything on the status line, then comes the status text, then a fault.
    if (question_) return DrawStatus(canvas, question_->text, QuestionColour);
    // The first fault of this level, else of another one, with its level's number and its cell's.
    const auto& faults = Faults();
    const editor::CellFault* shown = nullptr;
    // Takes the first fault, then gives it up once for the first one of the current level. With
    // faults on levels 0, 0, 2, 2 and level 2 current, the third is shown.
    for (const editor::CellFault& f : faults)
        if (!shown || (f.level == set_.Current() && shown->level != set_.Current())) shown = &f;
    std::string fault;
    if (shown) {
        fault = PlayerText("editor.level", "Уровень") + " " + std::to_string(shown->level + 1);
        if (shown->column >= 0) fault += ", " + GridCellName(shown->column, shown->row);
        fault += ": " + shown->said;
    }
    const std::string line = !status_.empty() ? status_ : fault.empty() ? PlayerText("editor.sound", "Ошибок нет") : fault;
    // Red is for a fault being shown; a status message keeps the plain colour even when the set
    // has faults.
    DrawStatus(canvas, line, fault.empty() || !status_.empty() ? TextColour : FaultColour);
}

// The status line: two lines of the screen's width at most, a longer text cut with an ellipsis.
// A text of two parts (a fault and what the player may do) gets a line for each.
void TEditorForm::DrawStatus(TDDCanvas& canvas, const std::string& text, TColor colour) {
    const auto measure = [&](const std::string& s) { return canvas.TextWidth(s); };
    const size_t split = text.find('\n');
    shownStatus_ = Wrap(text, StatusWidth, StatusLines, measure);
    // When the two lines do not end with the whole second part, a long first part has pushed it
    // out or it was cut itself. Each part is then cut to one line of its own, so the player still
    // sees what can be done.
    if (split != std::string::npos && shownStatus_.size() == size_t(StatusLines) && !shownStatus_.back().ends_with(text.substr(split + 1)))
        shownStatus_ = {Wrap(text.substr(0, split), StatusWidth, 1, measure).front(), Wrap(text.substr(split + 1), StatusWidth, 1, measure).front()};
    for (size_t i = 0; i < shownStatus_.size(); ++i)
        Text(canvas, StatusX, FaultY + StatusLineHeight * int(i), shownStatus_[i], colour);
}

// F1: every key, over the grid, until the next key.
void TEditorForm::DrawKeys(TDDCanvas& canvas) {
    canvas.Brush.Color = KeysBackColour;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    // Counted from the table, so the box grows with each line added to KeyTexts.
    const int rows = int(std::size(KeyTexts));
    canvas.FillRect(Rect(StatusX - 6, KeysTop - 6, ScreenW - StatusX + 6, KeysTop + KeysLineHeight * rows + 6));
    canvas.Font.Size = 9;
    for (int i = 0; i < rows; ++i) {
        const std::vector<std::string> lines =
            Wrap(PlayerText(KeyTexts[i]), StatusWidth, 1, [&](const std::string& s) { return canvas.TextWidth(s); });
        Text(canvas, StatusX, KeysTop + KeysLineHeight * i, lines.front());
    }
}

void TEditorForm::Paint() {
    // The form may be asked to paint while hidden, when it holds no surfaces.
    if (!dd_) return;
    dirty_ = false;
    ShowPicture();
    const TRect whole = Rect(0, 0, ScreenW, ScreenH);
    // The picture is copied without a colour key over the whole back buffer, which after a flip
    // holds an older frame; nothing else clears it.
    back_->BltFast(0, 0, picture_, &whole, DDBLTFAST_NOCOLORKEY);
    TDDCanvas canvas(back_);
    canvas.Font.Name = "Arial";
    DrawGrid(canvas);
    DrawPalette(canvas);
    DrawTexts(canvas);
    if (showKeys_) DrawKeys(canvas);
    // The device context has to be released before the flip as well.
    canvas.ReleaseHandle();
    primary_->Flip(nullptr, DDFLIP_WAIT);
}

void TEditorForm::ApplyToCell(int column, int row, bool clear) {
    // The cursor follows the mouse, so the arrow keys go on from the cell last clicked or dragged
    // over.
    cursorColumn_ = column;
    cursorRow_ = row;
    const editor::PaletteEntry& entry = Entries()[size_t(chosen_)];
    if (clear) set_.Clear(column, row);
    else if (entry.drop) set_.PlaceDrop(column, row, entry.character);
    else set_.Place(column, row, entry.character);
}

void TEditorForm::MouseDown(TMouseButton button, int x, int y) {
    // A click ends a Control waiting for its key, so the next key counts as a plain one.
    control_ = false;
    if (question_) return;
    showKeys_ = false;
    status_.clear();
    for (int i = 0; i < int(Entries().size()); ++i)
        if (Inside(PaletteRect(i), x, y)) {
            chosen_ = i;
            return;
        }
    for (int r = 0; r < lv::kGridRows; ++r)
        for (int c = 0; c < lv::kGridCols; ++c)
            if (Inside(CellRect(c, r), x, y)) {
                dragging_ = true;
                clearing_ = button == TMouseButton::mbRight;
                // The stroke is opened before the first cell is changed, so that the pressed cell
                // and those dragged over afterwards are undone in one step.
                set_.BeginStroke();
                ApplyToCell(c, r, clearing_);
                return;
            }
}

void TEditorForm::MouseMove(int x, int y) {
    if (!dragging_) return;
    for (int r = 0; r < lv::kGridRows; ++r)
        for (int c = 0; c < lv::kGridCols; ++c)
            if (Inside(CellRect(c, r), x, y)) ApplyToCell(c, r, clearing_);
}

void TEditorForm::MouseUp() {
    // A release without a drag, such as after a click on the palette, must not end a stroke that
    // was never begun.
    if (!dragging_) return;
    dragging_ = false;
    set_.EndStroke();
}

// Letter keys arrive as virtual-key codes, which equal the capital letters whatever the case
// typed. Removing the only level or moving one past an end is refused by the set, and nothing is
// said about it.
void TEditorForm::ControlKey(uint16_t key) {
    switch (key) {
        case 'Z': set_.Undo(); break;
        case 'Y': set_.Redo(); break;
        case 'S': Save(); break;
        case key::Delete: set_.RemoveLevel(); break;
        case key::PageUp: set_.MoveLevel(-1); break;
        case key::PageDown: set_.MoveLevel(1); break;
        default: break;
    }
}

void TEditorForm::KeyDown(uint16_t key) {
    if (typing_ != Typing::None) return;   // the typed characters come as key presses
    if (question_) {
        if (key == VK::Return || key == VK::Escape) Answer(key == VK::Return);
        return;
    }
    if (key == key::Control) {
        control_ = true;
        return;
    }
    // Control's own key-down sets the flag and the next key uses it up, whatever that key does.
    const bool control = control_;
    control_ = false;
    // A first Escape counts only if no other key command comes before the second.
    if (key != VK::Escape) askedToLeave_ = false;
    // Only Ctrl+S straight after Ctrl+S confirms the replacement. The press of Control itself
    // returns above, so it does not withdraw the first one.
    if (!control || key != 'S') askedToReplace_ = false;
    status_.clear();
    // The key does nothing besides: Escape here closes the help and does not start leaving.
    if (showKeys_) {   // any key puts the keys away
        showKeys_ = false;
        return;
    }
    if (control) return ControlKey(key);
    const int last = int(Entries().size()) - 1;
    switch (key) {
        case VK::Left: cursorColumn_ = std::max(0, cursorColumn_ - 1); break;
        case VK::Right: cursorColumn_ = std::min(lv::kGridCols - 1, cursorColumn_ + 1); break;
        case VK::Up: cursorRow_ = std::max(0, cursorRow_ - 1); break;
        case VK::Down: cursorRow_ = std::min(lv::kGridRows - 1, cursorRow_ + 1); break;
        case VK::Space: ApplyToCell(cursorColumn_, cursorRow_, false); break;
        case key::Delete: ApplyToCell(cursorColumn_, cursorRow_, true); break;
        case key::Tab: chosen_ = chosen_ == last ? 0 : chosen_ + 1; break;
        case key::PageUp: set_.Select(set_.Current() - 1); break;
        case key::PageDown: set_.Select(set_.Current() + 1); break;
        case key::Insert:
            if (!set_.AddLevel()) Say(PlayerText("editor.full", "В наборе уже 13 уровней"));
            break;
        // Both directions wrap around 1..N. Back from 1 gives N by the test; forward, N % N + 1 =
        // 1 and 1 % N + 1 = 2. F7 and F8 step the music the same way.
        case key::F5: set_.SetPicture(set_.Level().picture == 1 ? lv::kLevelPictures : set_.Level().picture - 1); break;
        case key::F6: set_.SetPicture(set_.Level().picture % lv::kLevelPictures + 1); break;
        case key::F7: set_.SetMusic(set_.Level().music == 1 ? lv::kMusicPieces : set_.Level().music - 1); break;
        case key::F8: set_.SetMusic(set_.Level().music % lv::kMusicPieces + 1); break;
        // Typing starts from the present value, held in CP1251, where one byte is one character;
        // that lets KeyPress delete a whole letter with pop_back.
        case key::F2: typing_ = Typing::Name; typed_ = Utf8ToCp1251(set_.Contents().name); break;
        case key::F3: typing_ = Typing::Author; typed_ = Utf8ToCp1251(set_.Contents().author); break;
        case key::F4: typing_ = Typing::Title; typed_ = Utf8ToCp1251(set_.Level().title); break;
        case VK::Escape: Leave(); break;
        case key::F9: Play(); break;
        case VK::F10: CheckLevel(); break;
        case key::F1: showKeys_ = true; break;
        default: break;
    }
}

// While a name is typed every character goes to it; else a brick's character chooses it.
void TEditorForm::KeyPress(char key) {
    if (question_) return;
    if (typing_ == Typing::None) {
        const auto& entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].drop && entries[i].character == key) chosen_ = int(i);
        return;
    }
    if (key == VK::Back) {
        if (!typed_.empty()) typed_.pop_back();
    } else if (key == VK::Return) {
        // The set is touched only here, so a finished name is one change to undo however many
        // characters were typed.
        const std::string text = Cp1251ToUtf8(typed_);
        if (typing_ == Typing::Name) set_.SetName(text);
        if (typing_ == Typing::Author) set_.SetAuthor(text);
        if (typing_ == Typing::Title) set_.SetTitle(text);
        typing_ = Typing::None;
    } else if (key == VK::Escape) {
        // Leaves the set as it was. KeyDown ignores the same Escape because typing is still on
        // when it arrives, so it does not also start leaving the editor.
        typing_ = Typing::None;
    } else if (uint8_t(key) >= 0x20) {
        // The cast in the test matters for Cyrillic: 0xCF in a signed char is -49 and would be
        // dropped as a control character.
        typed_ += key;
    }
}

// A file that was not read whole is replaced only by a second Ctrl+S; its text stays in FILE.bak.
// A save that fails says why first, on the status line and on standard error.
void TEditorForm::Save() {
    if (readOnly_ && !askedToReplace_) {
        askedToReplace_ = true;
        Say(PlayerText("editor.replace_ask", "Файл прочитан не целиком: Ctrl+S ещё раз заменит его, старый останется в") + " " +
            path_ + ".bak");
        return;
    }
    askedToReplace_ = false;
    std::string error;
    if (set_.Save(path_, error)) {
        // The file now holds what the editor has, so later saves go through without asking.
        readOnly_ = false;
        // A copy left behind would be offered as unsaved work at the next opening. There is
        // usually none, so the result of unlink is not looked at.
        unlink(editor::EditedSet::RecoveryPath(path_).c_str());
        Say(PlayerText("editor.saved", "Сохранено") + ": " + path_);
        return;
    }
    std::fprintf(stderr, "brickfall: cannot save %s: %s\n", path_.c_str(), error.c_str());
    Say(PlayerText("editor.unsaved", "Не удалось сохранить") + " (" + error + "): " + path_);
}

// Unsaved work is not lost to one Escape: the first one asks, the second leaves.
void TEditorForm::Leave() {
    if (set_.Modified() && !askedToLeave_) {
        askedToLeave_ = true;
        Say(PlayerText("editor.ask", "Набор не сохранён: Esc ещё раз - выйти без сохранения, Ctrl+S - сохранить"));
        return;
    }
    LeaveNow();
}

// Leaves without asking or saving; the callers have settled that. OnLeave comes last, when the
// question is gone and the drawing objects are released.
void TEditorForm::LeaveNow() {
    askedToLeave_ = false;
    question_.reset();
    Detach();
    if (OnLeave) OnLeave();
}
