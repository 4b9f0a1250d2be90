// The message loop: messages taken one a turn, hooks and dispatch, idle calls, the wait, and
// every escaping exception to the application's handler.
#include "platform/Application.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Journal.h"
#include "platform/Timer.h"
#include "platform/core/RunOptions.h"
#include "platform/forms/LoopBackEnd.h"

TApplication* Application = nullptr;

namespace {
// Runs one hook or handler; whatever escapes it goes to the application's handler.
template <typename F>
void Trap(TApplication& app, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        app.HandleException(e);
    } catch (...) {
        app.HandleException(std::runtime_error("Unknown exception"));
    }
}

// Forms are numbered in the journal by the order they registered in, from 1; 0 is none.
int FormNumber(const std::vector<TForm*>& forms, const TForm* form) {
    auto it = std::find(forms.begin(), forms.end(), form);
    return it == forms.end() ? 0 : int(it - forms.begin()) + 1;
}

// The loop's one choice of order: with InputOrder::BeforeFrame a pointer move, a button or a key
// reaches its form before the frame the hook runs for it, so the frame shows it; otherwise (the
// game's own loop) the frame runs first and shows it a frame later. Timers, paint and close keep
// the frame first in both. A journal runs with the order it was recorded with.
bool DispatchedBeforeFrame(const TMsg& msg) {
    const InputOrder order = IsRecording() || IsReplaying() ? JournalInputOrder() : ActivePlatformOptions().Order;
    if (order != InputOrder::BeforeFrame) return false;
    switch (msg.Kind) {
        case MsgKind::MouseMove:
        case MsgKind::MouseDown:
        case MsgKind::MouseUp:
        case MsgKind::Click:
        case MsgKind::KeyDown:
        case MsgKind::Char: return true;
        default: return false;
    }
}

// One turn of the loop as the journal counts them.
struct JournalTurnScope {
    ~JournalTurnScope() { JournalTurnEnds(); }
};
}  // namespace

TApplication::TApplication() {
    if (!Application) Application = this;
}

TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
}

void TApplication::Run() {
    if (MainForm && !MainForm->Visible()) MainForm->Show();
    while (ProcessOne(true)) {
    }
}

bool TApplication::ProcessOne(bool wait) {
    if (terminated_) return false;
    if ((IsRecording() || IsReplaying()) && JournalTurnBegins([this](TMsg& msg, int formNumber) {
            if (formNumber > int(forms_.size())) return false;
            msg.Target = formNumber == 0 ? nullptr : forms_[size_t(formNumber - 1)];
            Post(msg);
            return true;
        })) {
        terminated_ = true;
        return false;
    }
    JournalTurnScope turn;
    const LoopBackEnd& backEnd = CurrentLoopBackEnd();
    if (backEnd.pumpInput) backEnd.pumpInput(*this);
    PollTimers();
    if (backEnd.repaintWidgetForm) backEnd.repaintWidgetForm(*this);
    lastTurnIdle_ = queue_.empty();
    if (!queue_.empty()) {
        TMsg msg = queue_.front();
        queue_.pop_front();
        struct HandlingScope {
            bool& flag;
            explicit HandlingScope(bool& f) : flag(f) { flag = true; }
            ~HandlingScope() { flag = false; }
        } handling(handling_);
        // The next period counts from when the tick is taken, so a busy loop gets one tick.
        if (msg.Kind == MsgKind::Timer && msg.Timer) {
            msg.Timer->tickQueued = false;
            msg.Timer->Fired(TickCountMs());
        }
        bool handled = false;
        if (DispatchedBeforeFrame(msg)) {
            Trap(*this, [&] { Dispatch(msg); });
            if (OnMessage && !terminated_) Trap(*this, [&] { OnMessage(msg, handled); });
            return !terminated_;
        }
        if (OnMessage) Trap(*this, [&] { OnMessage(msg, handled); });
        if (!handled) Trap(*this, [&] { Dispatch(msg); });
        return !terminated_;
    }
    bool done = true;
    if (OnIdle) Trap(*this, [&] { OnIdle(done); });
    if (done && wait && !terminated_ && CurrentLoopBackEnd().waitForInput)
        CurrentLoopBackEnd().waitForInput(*this, NextTimerDue());
    return !terminated_;
}

void TApplication::ProcessMessages() {
    while (ProcessOne(false) && !lastTurnIdle_) {
    }
}

// Pointer moves merge with a move still waiting at the tail, as the desktop merges them.
void TApplication::Post(const TMsg& msg) {
    if (IsRecording()) JournalPosted(msg, FormNumber(forms_, msg.Target));
    if (msg.Kind == MsgKind::MouseMove || msg.Kind == MsgKind::MouseDown || msg.Kind == MsgKind::MouseUp ||
        msg.Kind == MsgKind::Click) {
        pointerForm_ = msg.Target ? msg.Target : ActiveForm();
        pointerX_ = msg.X;
        pointerY_ = msg.Y;
    }
    if (msg.Kind == MsgKind::MouseMove && !queue_.empty() && queue_.back().Kind == MsgKind::MouseMove &&
        queue_.back().Target == msg.Target) {
        queue_.back() = msg;
        return;
    }
    queue_.push_back(msg);
}

void TApplication::Invalidate(TForm* form) {
    for (const TMsg& waiting : queue_)
        if (waiting.Kind == MsgKind::Paint && waiting.Target == form) return;
    TMsg msg;
    msg.Kind = MsgKind::Paint;
    msg.Target = form;
    queue_.push_back(msg);
}

void TApplication::HandleException(const std::exception& e) {
    if (OnException) {
        try {
            OnException(e);
            return;
        } catch (const std::exception& inner) {
            MessageDlg(inner, TMsgDlgType::mtError);
            return;
        } catch (...) {
        }
    }
    MessageDlg(e, TMsgDlgType::mtError);
}

void TApplication::AddForm(TForm* form) {
    if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) return;
    forms_.push_back(form);
    if (!MainForm) MainForm = form;
}

// A form going away takes its queued messages with it.
void TApplication::RemoveForm(TForm* form) {
    std::erase(forms_, form);
    std::erase_if(queue_, [form](const TMsg& m) { return m.Target == form; });
    std::erase(shown_, form);
    if (active_ == form) active_ = nullptr;
    if (MainForm == form) MainForm = nullptr;
    if (pointerForm_ == form) pointerForm_ = nullptr;
}

bool TApplication::LastPointer(const TForm* form, int* x, int* y) const {
    if (!form || form != pointerForm_) return false;
    *x = pointerX_;
    *y = pointerY_;
    return true;
}

void TApplication::AddTimer(TTimer* timer) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
}

void TApplication::RemoveTimer(TTimer* timer) {
    std::erase(timers_, timer);
    std::erase_if(queue_, [timer](const TMsg& m) { return m.Kind == MsgKind::Timer && m.Timer == timer; });
}

// The last shown form that is still visible.
TForm* TApplication::ActiveForm() const {
    if (active_ && active_->Visible()) return active_;
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if ((*it)->Visible()) return *it;
    return nullptr;
}

void TApplication::FormShown(TForm* form) {
    AddForm(form);
    std::erase(shown_, form);
    shown_.push_back(form);
    active_ = form;
}

void TApplication::PollTimers() {
    uint64_t now = TickCountMs();
    for (TTimer* t : timers_) {
        if (!t->Due(now) || t->tickQueued) continue;
        t->tickQueued = true;
        TMsg msg;
        msg.Kind = MsgKind::Timer;
        msg.Timer = t;
        queue_.push_back(msg);
    }
}

uint64_t TApplication::NextTimerDue() const {
    uint64_t next = UINT64_MAX;
    for (const TTimer* t : timers_)
        if (t->Enabled() && !t->tickQueued) next = std::min(next, t->NextDue());
    return next;
}

bool TApplication::CloseAllowed(bool ending) {
    bool allowed = true;
    const std::vector<TForm*> forms = forms_;
    for (TForm* f : forms)
        if (f->Visible() && f->OnCloseQuery && !f->OnCloseQuery(ending)) allowed = false;
    return allowed || ending;
}

void TApplication::Dispatch(TMsg& msg) {
    if (msg.Kind == MsgKind::Timer) {
        TTimer* t = msg.Timer;
        if (t && std::find(timers_.begin(), timers_.end(), t) != timers_.end() && t->Enabled() && t->OnTimer)
            t->OnTimer();
        return;
    }
    TForm* form = msg.Target ? msg.Target : ActiveForm();
    if (!form) return;
    if (RouteToWidgets(*form, msg)) return;
    switch (msg.Kind) {
        case MsgKind::MouseMove:
            if (form->OnMouseMove) form->OnMouseMove(0, msg.X, msg.Y);
            break;
        case MsgKind::MouseDown:
            if (form->OnMouseDown) form->OnMouseDown(msg.Button, 0, msg.X, msg.Y);
            break;
        case MsgKind::MouseUp:
            if (form->OnMouseUp) form->OnMouseUp(msg.Button, 0, msg.X, msg.Y);
            break;
        case MsgKind::Click:
            if (form->OnClick) form->OnClick();
            break;
        case MsgKind::KeyDown: {
            uint16_t key = msg.Key;
            if (form->OnKeyDown) form->OnKeyDown(key, 0);
            break;
        }
        case MsgKind::Char: {
            char c = msg.Char;
            if (form->OnKeyPress) form->OnKeyPress(c);
            break;
        }
        case MsgKind::Paint:
            if (form->OnPaint) form->OnPaint();
            break;
        case MsgKind::Close:
            if (CloseAllowed(msg.Key == CloseEnding)) form->Close();
            break;
        case MsgKind::Timer:
        case MsgKind::WheelUp:
        case MsgKind::WheelDown:
            break;
    }
}

bool TApplication::RouteToWidgets(TForm& form, const TMsg& msg) {
    if (FormOwnsDisplay(&form)) return false;
    switch (msg.Kind) {
        case MsgKind::MouseMove:
            return form.WidgetMouse(msg.X, msg.Y, false, false);
        case MsgKind::MouseDown:
            widgetTookPress_ = form.WidgetMouse(msg.X, msg.Y, true, false);
            return widgetTookPress_;
        case MsgKind::MouseUp:
            return form.WidgetMouse(msg.X, msg.Y, false, true) || widgetTookPress_;
        case MsgKind::Click: {
            bool took = widgetTookPress_;
            widgetTookPress_ = false;
            return took;
        }
        case MsgKind::WheelUp:
        case MsgKind::WheelDown:
            return form.WidgetWheel(msg.X, msg.Y, msg.Kind == MsgKind::WheelUp ? 1 : -1);
        case MsgKind::KeyDown:
            widgetTookKey_ = form.WidgetKey(msg.Key) ? msg.Key : 0;
            return widgetTookKey_ != 0;
        case MsgKind::Char: {
            // Escape, Enter and Backspace also arrive as characters; a widget that took the key
            // takes its character too.
            bool took = widgetTookKey_ != 0 && static_cast<uint8_t>(msg.Char) == widgetTookKey_;
            widgetTookKey_ = 0;
            return took;
        }
        default:
            return false;
    }
}
