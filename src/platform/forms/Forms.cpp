// Forms: shown, hidden, closed, and which of them the display owns.
#include "platform/Forms.h"

#include <exception>

#include "platform/Application.h"
#include "platform/Dialogs.h"

TForm::TForm() {
    if (Application) Application->AddForm(this);
}

TForm::~TForm() {
    if (Application) Application->RemoveForm(this);
}

// The form is shown even when OnShow fails; the error goes to the application's handler. A
// window just shown needs painting, as on the desktop: its paint message follows in the queue.
void TForm::Show() {
    visible_ = true;
    if (Application) Application->FormShown(this);
    if (OnShow) {
        try {
            OnShow();
        } catch (const std::exception& e) {
            if (Application)
                Application->HandleException(e);
            else
                MessageDlg(e, TMsgDlgType::mtError);
        }
    }
    if (Application && visible_) Application->Invalidate(this);
}

void TForm::Hide() { visible_ = false; }

void TForm::Close() {
    Hide();
    if (Application && Application->MainForm == this) Application->Terminate();
}

void TForm::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (OnDestroy) OnDestroy();
}

namespace {
const TForm* (*displayOwner)() = nullptr;
}  // namespace

void InstallDisplayOwnerQuery(const TForm* (*query)()) { displayOwner = query; }

bool FormOwnsDisplay(const TForm* form) { return form && displayOwner && displayOwner() == form && form->Visible(); }
