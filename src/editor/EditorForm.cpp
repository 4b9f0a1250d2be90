#include "editor/EditorForm.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "gfx/DDCanvas.h"
#include "gfx/DDUtil.h"
#include "platform/Application.h"
#include "platform/Charset.h"
#include "lang/Language.h"

namespace {

constexpr int ScreenW = 640, ScreenH = 480, Depth = 8;
constexpr const char* SheetFile = "super.bmp";

// Below the grid: the bricks in two rows of sprites, the drops in one row of boxes, then the
// chosen entry's name and the help line. Above it: the set, the level and the first fault.
constexpr int PaletteX = 14, PalettePitch = 34, PaletteBricksPerRow = 17;
constexpr int PaletteBrickY = 384, PaletteRowPitch = 20;
constexpr int DropY = 428, DropW = 24, DropH = 14, DropPitch = 28;
constexpr int ChosenTextY = 446, HelpTextY = 462;
constexpr int StatusX = 14, TitleY = 2, LevelY = 18, FaultY = 36;

namespace key {
constexpr uint16_t F9 = 120;
constexpr uint16_t Tab = 9, PageUp = 33, PageDown = 34, Insert = 45, Delete = 46, Control = 17;
constexpr uint16_t F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
}  // namespace key

constexpr TColor FaultColour = RGBColor(0xff, 0x30, 0x30);
constexpr TColor CursorColour = RGBColor(0xff, 0xff, 0xff);
constexpr TColor ChosenColour = RGBColor(0xff, 0xd0, 0x40);
constexpr TColor TextColour = RGBColor(0xe0, 0xe8, 0xff);
constexpr TColor DropColour = RGBColor(0x30, 0x50, 0xa0);

void Check(HRESULT result, const char* what) {
    if (result != DD_OK) throw std::runtime_error(std::string("The editor cannot draw: ") + what);
}

std::string PictureFile(int picture) { return "pictur" + std::to_string(picture) + ".bmp"; }

const std::vector<editor::PaletteEntry>& Entries() {
    static const std::vector<editor::PaletteEntry> entries = editor::Palette();
    return entries;
}

// An outline one pixel wide.
void Frame(TDDCanvas& canvas, const TRect& r, TColor colour) {
    canvas.Brush.Color = colour;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

void Text(TDDCanvas& canvas, int x, int y, const std::string& text, TColor colour = TextColour) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Color = colour;
    canvas.TextOut(x, y, text);
}

// A brick by its picture's name in the legend; a drop by its number, in the player's language.
std::string NameOf(const editor::PaletteEntry& entry) {
    if (!entry.drop) return entry.name;
    const int bonus = lv::BonusCode(entry.character);
    if (bonus == 20) return PlayerText("editor.random_drop", "случайный приз");
    return PlayerText("editor.drop", "приз") + " " + std::to_string(bonus);
}

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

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
}

TEditorForm::~TEditorForm() {
    FormHide();
    Destroy();
}

bool TEditorForm::Open(const std::string& path, std::string& error) {
    path_ = path;
    set_ = editor::EditedSet();
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    const std::string text(std::istreambuf_iterator<char>(in), {});
    try {
        set_ = editor::EditedSet::FromText(text, path);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        Say(error);
        return false;
    }
}

TRect TEditorForm::CellRect(int column, int row) {
    const int x = lv::kGridX + lv::kPitchX * column, y = lv::kGridY + lv::kPitchY * row;
    return Rect(x, y, x + lv::kPitchX - 2, y + lv::kPitchY - 2);
}

TRect TEditorForm::PaletteRect(int index) {
    const int bricks = int(lv::BuiltinLegend().size());
    if (index < bricks) {
        const int x = PaletteX + PalettePitch * (index % PaletteBricksPerRow);
        const int y = PaletteBrickY + PaletteRowPitch * (index / PaletteBricksPerRow);
        return Rect(x, y, x + 32, y + 16);
    }
    const int x = PaletteX + DropPitch * (index - bricks);
    return Rect(x, DropY, x + DropW, DropY + DropH);
}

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
    if (!dd_) {
        ownDisplay_ = true;
        Check(DirectDrawCreate(&dd_), "no display");
        Check(dd_->SetDisplayMode(ScreenW, ScreenH, Depth), "no display mode");
        DDSURFACEDESC desc;
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        Check(dd_->CreateSurface(desc, &primary_), "no primary surface");
        Check(primary_->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back_), "no back buffer");
    }
    Check(dd_->SetCooperativeLevel(this, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), "no exclusive access");
    palette_ = DDMakePalette(dd_, SheetFile);
    Check(primary_->SetPalette(palette_), "no palette");
    sprites_ = DDMakeSurface(dd_, SheetFile, 0, 0);
    DDCOLORKEY black;
    Check(sprites_->SetColorKey(DDCKEY_SRCBLT, &black), "no colour key");
    shownPicture_ = 0;
    ShowPicture();
    previousIdle_ = Application->OnIdle;
    // Nothing moves in the editor: a frame is drawn when something changed, else the loop waits.
    Application->OnIdle = [this](bool& done) {
        if (dirty_) Paint();
        done = true;
    };
    Paint();
}

void TEditorForm::FormHide() {
    if (!dd_) return;
    Application->OnIdle = previousIdle_;
    if (ownDisplay_) {
        dd_->Release();   // with its surfaces and palettes
    } else {
        for (IDirectDrawSurface* s : {sprites_, picture_})
            if (s) s->Release();
        if (palette_) palette_->Release();
    }
    dd_ = nullptr;
    primary_ = back_ = sprites_ = picture_ = nullptr;
    palette_ = nullptr;
    ownDisplay_ = true;
}

void TEditorForm::Detach() {
    FormHide();
    Hide();
}

std::string TEditorForm::CurrentLevelText() const {
    editor::SetContents one{set_.Contents().name.empty() ? "?" : set_.Contents().name, "", {set_.Level()}};
    return editor::EditedSet(one).Text();
}

// A level with a fault is not played: the game would refuse it all the same.
void TEditorForm::Play() {
    for (const editor::CellFault& f : Faults())
        if (f.level == set_.Current() && !f.ofTheSet) {
            Say(PlayerText("editor.unplayable", "Уровень с ошибкой не играется") + ": " + f.what);
            return;
        }
    if (!OnPlay) return;
    Detach();
    OnPlay();
}

void TEditorForm::ShowPicture() {
    const int wanted = set_.Level().picture;
    if (wanted == shownPicture_ || !dd_) return;
    if (!picture_) picture_ = DDMakeSurface(dd_, PictureFile(wanted), 0, 0);
    else DDRefillSurface(picture_, PictureFile(wanted));
    shownPicture_ = wanted;
}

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
    if (it == lv::BuiltinLegend().end()) return;
    const lv::BrickArt& art = lv::BrickArts().at(it->second.art);
    const TRect source = Rect(art.x, art.y, art.x + art.w, art.y + art.h);
    back_->BltFast(x, y, sprites_, &source, DDBLTFAST_SRCCOLORKEY);
}

void TEditorForm::DrawGrid(TDDCanvas& canvas) {
    const editor::EditedLevel& level = set_.Level();
    canvas.ReleaseHandle();
    for (int r = 0; r < lv::kGridRows; ++r)
        for (int c = 0; c < lv::kGridCols; ++c)
            BlitArt(lv::kGridX + lv::kPitchX * c, lv::kGridY + lv::kPitchY * r, level.cells[size_t(r)][size_t(c)].brick);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 7;
    for (int r = 0; r < lv::kGridRows; ++r)
        for (int c = 0; c < lv::kGridCols; ++c) {
            const char bonus = level.cells[size_t(r)][size_t(c)].bonus;
            if (bonus != '.') Text(canvas, CellRect(c, r).Left + 12, CellRect(c, r).Top + 1, std::string(1, bonus), ChosenColour);
        }
    for (const editor::CellFault& f : Faults())
        if (f.level == set_.Current() && f.column >= 0) Frame(canvas, CellRect(f.column, f.row), FaultColour);
    Frame(canvas, CellRect(cursorColumn_, cursorRow_), CursorColour);
}

void TEditorForm::DrawPalette(TDDCanvas& canvas) {
    const auto& entries = Entries();
    canvas.ReleaseHandle();
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].drop) BlitArt(PaletteRect(int(i)).Left, PaletteRect(int(i)).Top, entries[i].character);
    canvas.Font.Size = 8;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TRect r = PaletteRect(int(i));
        if (entries[i].drop) {
            canvas.Brush.Color = DropColour;
            canvas.Brush.Style = TBrushStyle::bsSolid;
            canvas.FillRect(r);
            Text(canvas, r.Left + 8, r.Top, std::string(1, entries[i].character));
        }
        if (int(i) == chosen_) Frame(canvas, Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2), ChosenColour);
    }
    const editor::PaletteEntry& chosen = entries[size_t(chosen_)];
    Text(canvas, PaletteX, ChosenTextY, std::string(1, chosen.character) + "  " + NameOf(chosen));
    Text(canvas, PaletteX, HelpTextY,
         PlayerText("editor.help", "Ctrl+S сохранить  Ctrl+Z/Y отмена/повтор  PgUp/PgDn уровни  F5-F8 картинка, музыка  Esc выход"));
}

void TEditorForm::DrawTexts(TDDCanvas& canvas) {
    canvas.Font.Size = 9;
    const editor::SetContents& contents = set_.Contents();
    const editor::EditedLevel& level = set_.Level();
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
    // The first fault of this level, else of another one, with its level's number.
    const auto& faults = Faults();
    const editor::CellFault* shown = nullptr;
    for (const editor::CellFault& f : faults)
        if (!shown || (f.level == set_.Current() && shown->level != set_.Current())) shown = &f;
    const std::string fault =
        shown ? PlayerText("editor.level", "Уровень") + " " + std::to_string(shown->level + 1) + ": " + shown->what : "";
    const std::string line = !status_.empty() ? status_ : fault.empty() ? PlayerText("editor.sound", "Ошибок нет") : fault;
    Text(canvas, StatusX, FaultY, line, fault.empty() || !status_.empty() ? TextColour : FaultColour);
}

void TEditorForm::Paint() {
    if (!dd_) return;
    dirty_ = false;
    ShowPicture();
    const TRect whole = Rect(0, 0, ScreenW, ScreenH);
    back_->BltFast(0, 0, picture_, &whole, DDBLTFAST_NOCOLORKEY);
    TDDCanvas canvas(back_);
    canvas.Font.Name = "Arial";
    DrawGrid(canvas);
    DrawPalette(canvas);
    DrawTexts(canvas);
    canvas.ReleaseHandle();
    primary_->Flip(nullptr, DDFLIP_WAIT);
}

void TEditorForm::ApplyToCell(int column, int row, bool clear) {
    cursorColumn_ = column;
    cursorRow_ = row;
    const editor::PaletteEntry& entry = Entries()[size_t(chosen_)];
    if (clear) set_.Clear(column, row);
    else if (entry.drop) set_.PlaceDrop(column, row, entry.character);
    else set_.Place(column, row, entry.character);
}

void TEditorForm::MouseDown(TMouseButton button, int x, int y) {
    control_ = false;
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
    if (!dragging_) return;
    dragging_ = false;
    set_.EndStroke();
}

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
    if (key == key::Control) {
        control_ = true;
        return;
    }
    const bool control = control_;
    control_ = false;
    if (key != VK::Escape) askedToLeave_ = false;
    status_.clear();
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
        case key::F5: set_.SetPicture(set_.Level().picture == 1 ? lv::kLevelPictures : set_.Level().picture - 1); break;
        case key::F6: set_.SetPicture(set_.Level().picture % lv::kLevelPictures + 1); break;
        case key::F7: set_.SetMusic(set_.Level().music == 1 ? lv::kMusicPieces : set_.Level().music - 1); break;
        case key::F8: set_.SetMusic(set_.Level().music % lv::kMusicPieces + 1); break;
        case key::F2: typing_ = Typing::Name; typed_ = Utf8ToCp1251(set_.Contents().name); break;
        case key::F3: typing_ = Typing::Author; typed_ = Utf8ToCp1251(set_.Contents().author); break;
        case key::F4: typing_ = Typing::Title; typed_ = Utf8ToCp1251(set_.Level().title); break;
        case VK::Escape: Leave(); break;
        case key::F9: Play(); break;
        default: break;
    }
}

// While a name is typed every character goes to it; else a brick's character chooses it.
void TEditorForm::KeyPress(char key) {
    if (typing_ == Typing::None) {
        const auto& entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].drop && entries[i].character == key) chosen_ = int(i);
        return;
    }
    if (key == VK::Back) {
        if (!typed_.empty()) typed_.pop_back();
    } else if (key == VK::Return) {
        const std::string text = Cp1251ToUtf8(typed_);
        if (typing_ == Typing::Name) set_.SetName(text);
        if (typing_ == Typing::Author) set_.SetAuthor(text);
        if (typing_ == Typing::Title) set_.SetTitle(text);
        typing_ = Typing::None;
    } else if (key == VK::Escape) {
        typing_ = Typing::None;
    } else if (uint8_t(key) >= 0x20) {
        typed_ += key;
    }
}

void TEditorForm::Save() {
    std::string error;
    if (set_.Save(path_, error)) Say(PlayerText("editor.saved", "Сохранено") + ": " + path_);
    else Say(PlayerText("editor.unsaved", "Не удалось сохранить") + ": " + path_ + ": " + error);
}

// Unsaved work is not lost to one Escape: the first one asks, the second leaves.
void TEditorForm::Leave() {
    if (set_.Modified() && !askedToLeave_) {
        askedToLeave_ = true;
        Say(PlayerText("editor.ask", "Набор не сохранён: Esc ещё раз - выйти без сохранения, Ctrl+S - сохранить"));
        return;
    }
    askedToLeave_ = false;
    Detach();
    if (OnLeave) OnLeave();
}
