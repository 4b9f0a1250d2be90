/*
 * Puts an OptionsModel on the screen as rows of panels and buttons, and turns mouse and key input
 * into calls on that model. Open makes a fresh model, Layout then builds a set of widgets for each
 * of its rows, and ShowRows fills in their captions. Widget row i stands for model row i
 * throughout, so the two lists must keep the same length and order. No setting's value is kept
 * here: the captions are read from the model again at each paint and after input that was handled.
 */
#include "shell/screens/OptionsForm.h"

#include "lang/Language.h"

TOptionsForm* OptionsForm = nullptr;

namespace {
constexpr int TitleTop = 8;
constexpr int TitleHeight = 26;
constexpr int RowsTop = 42;
constexpr int RowHeight = 20;
constexpr int RowGap = 1;
constexpr int LabelLeft = 24;
constexpr int LabelWidth = 300;
constexpr int StepWidth = 22;
constexpr int Gap = 4;
constexpr int ValueWidth = 240;
// Sums to 24 + 300 + 4 + 22 + 4 = 354, so the value runs from x 354 to 594 and ">" from 598 to
// 620.
constexpr int ValueLeft = LabelLeft + LabelWidth + Gap + StepWidth + Gap;

bool IsPad(uint16_t key, PadButton b) { return ButtonOfPadKey(key) == int(b); }
}  // namespace

TOptionsForm::TOptionsForm() {
    Caption = "Options";
    BorderNone = true;
    Color = clBlack;
    title_.Left = LabelLeft;
    title_.Top = TitleTop;
    title_.Width = ValueLeft + ValueWidth + Gap + StepWidth - LabelLeft;
    title_.Height = TitleHeight;
}

TOptionsForm::~TOptionsForm() { Destroy(); }

// The target's own Leave is replaced, so the "back" row hides this form whatever the caller put
// there. A new model also means that the selection starts at the first row with no binding
// awaited. Layout needs model_ set, and ShowRows needs the widgets Layout made.
void TOptionsForm::Open(OptionsTarget target) {
    OptionsTarget t = std::move(target);
    t.Leave = [this] { Leave(); };
    model_ = std::make_unique<OptionsModel>(std::move(t));
    Layout();
    ShowRows();
    Show();
}

void TOptionsForm::Leave() { Hide(); }

// Rows are 21 pixels apart: row 0 covers y 42 to 62, row 1 covers 63 to 83. The other rectangles
// of a row take their top and bottom from here.
TRect TOptionsForm::LabelRect(size_t row) const {
    const int top = RowsTop + int(row) * (RowHeight + RowGap);
    return Rect(LabelLeft, top, LabelLeft + LabelWidth, top + RowHeight);
}

TRect TOptionsForm::StepRect(size_t row, int direction) const {
    const TRect label = LabelRect(row);
    const int left = direction < 0 ? label.Right + Gap : ValueLeft + ValueWidth + Gap;
    return Rect(left, label.Top, left + StepWidth, label.Bottom);
}

TRect TOptionsForm::ValueRect(size_t row) const {
    const TRect label = LabelRect(row);
    return Rect(ValueLeft, label.Top, ValueLeft + ValueWidth, label.Bottom);
}

namespace {
void Place(TControl& c, const TRect& r) {
    c.Left = r.Left;
    c.Top = r.Top;
    c.Width = r.Right - r.Left;
    c.Height = r.Bottom - r.Top;
}
}  // namespace

// The click handlers hold the row's number and look up model_ when they run, so they must be made
// anew whenever the rows change.
void TOptionsForm::Layout() {
    rows_.clear();
    for (size_t i = 0; i < model_->Rows().size(); ++i) {
        auto w = std::make_unique<RowWidgets>();
        Place(w->Label, LabelRect(i));
        Place(w->Less, StepRect(i, -1));
        Place(w->Value, ValueRect(i));
        Place(w->More, StepRect(i, +1));
        w->Less.Caption = "<";
        w->More.Caption = ">";
        // Select comes first so that the arrow's row becomes the marked one and a wait for a
        // binding on another row ends.
        w->Less.OnClick = [this, i] { model_->Select(i), model_->Step(i, -1); };
        w->More.OnClick = [this, i] { model_->Select(i), model_->Step(i, +1); };
        w->Value.OnClick = [this, i] { model_->Activate(i); };
        // A row without a value is one button across the row.
        const OptionRow kind = model_->Rows()[i].Kind;
        // The value button is placed a second time, now from x 24 to 620, and the widgets it
        // covers are hidden.
        if (kind == OptionRow::Defaults || kind == OptionRow::Back) {
            Place(w->Value, Rect(LabelLeft, w->Label.Top, ValueLeft + ValueWidth + Gap + StepWidth, w->Label.Top + RowHeight));
            w->Label.Visible = w->Less.Visible = w->More.Visible = false;
        }
        if (kind == OptionRow::Binding) w->Less.Visible = w->More.Visible = false;
        rows_.push_back(std::move(w));
    }
}

// Labels are asked for again along with the values, so a change of language shows without a new
// Layout. Before the first Open there is no model and nothing to show.
void TOptionsForm::ShowRows() {
    if (!model_) return;
    title_.Caption = PlayerText("options.title", "Настройки");
    for (size_t i = 0; i < rows_.size(); ++i) {
        RowWidgets& w = *rows_[i];
        const OptionRow kind = model_->Rows()[i].Kind;
        const bool oneButton = kind == OptionRow::Defaults || kind == OptionRow::Back;
        w.Label.Caption = model_->Label(i);
        // The model gives an empty value for the one-button rows, so their button carries the
        // label instead.
        w.Value.Caption = oneButton ? model_->Label(i) : model_->Value(i);
        w.Label.Color = i == model_->Selected() ? widgetlook::HotTop : widgetlook::Face;
    }
}

// Captions are refreshed at each paint because the display mode can change without any input
// reaching this form.
void TOptionsForm::PaintWidgets() {
    ShowRows();
    title_.Paint(0, 0);
    for (const auto& w : rows_) {
        w->Label.Paint(0, 0);
        w->Less.Paint(0, 0);
        w->Value.Paint(0, 0);
        w->More.Paint(0, 0);
    }
    // The selected one-button row is marked like a label.
    if (model_ && !rows_[model_->Selected()]->Label.Visible) {
        // A bar four pixels wide, x 16 to 20, just left of the button; the colour ShowRows gives
        // the label cannot show here, as that label is hidden.
        TPanel mark;
        Place(mark, Rect(LabelLeft - Gap - 4, LabelRect(model_->Selected()).Top, LabelLeft - Gap,
                         LabelRect(model_->Selected()).Bottom));
        mark.Color = widgetlook::Check;
        mark.Paint(0, 0);
    }
}

bool TOptionsForm::WidgetMouse(int x, int y, bool down, bool up) {
    if (!model_) return false;
    // A click anywhere ends a wait for a binding.
    if (down && model_->WaitingForBinding() && !rows_[model_->Selected()]->Value.Contains(x, y)) model_->StopWaiting();
    // A press on the waiting row's own value did not end the wait above; its click activates the
    // row and the prompt stays.
    for (size_t i = 0; i < rows_.size(); ++i) {
        RowWidgets& w = *rows_[i];
        // The first widget to take the event ends the search, so the later rows do not see it.
        if (w.Less.Mouse(x, y, down, up) || w.Value.Mouse(x, y, down, up) || w.More.Mouse(x, y, down, up)) {
            ShowRows();
            return true;
        }
        // A press on the label only selects the row; its value stays as it is.
        if (down && w.Label.Visible && w.Label.Contains(x, y)) {
            model_->Select(i);
            ShowRows();
            return true;
        }
    }
    return false;
}

// With a model present every key is consumed. While a binding is awaited, keys do not navigate:
// the controller's B is then bound like another button, and leaves the screen only when nothing is
// awaited.
bool TOptionsForm::WidgetKey(uint16_t key) {
    if (!model_) return false;
    if (model_->WaitingForBinding()) {
        // Escape cancels the prompt: it is how a player leaves any question, so it is never
        // taken as the new key (the file can still bind it; "default keys" gives it back).
        const int button = ButtonOfPadKey(key);
        if (key == VK::Escape)
            model_->StopWaiting();
        else if (button != NoButton)
            model_->TakeButton(button);
        else
            model_->TakeKey(key);
        ShowRows();
        return true;
    }
    const size_t row = model_->Selected();
    if (key == VK::Up || IsPad(key, PadButton::Up)) model_->MoveSelection(-1);
    if (key == VK::Down || IsPad(key, PadButton::Down)) model_->MoveSelection(+1);
    if (key == VK::Left || IsPad(key, PadButton::Left)) model_->Step(row, -1);
    if (key == VK::Right || IsPad(key, PadButton::Right)) model_->Step(row, +1);
    if (key == VK::Return || key == VK::Space || IsPad(key, PadButton::A)) model_->Activate(row);
    if (key == VK::Escape || IsPad(key, PadButton::B)) Leave();
    // Leave only hides the form and keeps the model, so the rows can still be read after it.
    ShowRows();
    return true;
}
