// The application object and its message loop.
//
// For every message it takes, the loop calls OnMessage, then dispatches the message to the
// form it belongs to (with the input order BeforeFrame of the platform options, a pointer move, a
// button or a key is dispatched first and OnMessage follows, no longer able to keep it from its
// form); when the queue is empty it calls OnIdle, and when OnIdle leaves Done true
// it waits for the next message (or timer). Consecutive pointer moves are merged into one
// message. Every exception that escapes a hook or a handler goes to OnException, or to the
// default message box when none is set.
#pragma once
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Forms.h"

class TApplication {
public:
    TApplication();
    ~TApplication();

    std::function<void(TMsg& msg, bool& handled)> OnMessage;
    std::function<void(bool& done)> OnIdle;
    std::function<void(const std::exception& e)> OnException;

    TForm* MainForm = nullptr;     // the first form registered becomes the main form
    bool Terminated() const { return terminated_; }
    void Terminate() { terminated_ = true; }

    void Run();                    // shows the main form, loops until terminated
    // One turn of the loop: takes one message (hook + dispatch) or, when the queue is empty,
    // calls OnIdle once. Returns false once the application is terminated. With wait false it
    // never blocks (headless tests).
    bool ProcessOne(bool wait = false);
    // Turns of the loop until the queue is empty and one idle call has been made.
    void ProcessMessages();

    void Post(const TMsg& msg);    // queue a message (pointer moves merge with a queued one)
    // The form needs painting (it was just shown): one paint message is queued for it, unless
    // one is waiting already. The program makes it itself, so the journal does not keep it.
    void Invalidate(TForm* form);
    size_t QueueLength() const { return queue_.size(); }
    // Whether a message taken from the queue is being handled (its hook, its frame, its dispatch).
    bool HandlingMessage() const { return handling_; }
    void HandleException(const std::exception& e);   // OnException, or the default box

    // Forms and timers register themselves.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    void AddTimer(TTimer* timer);
    void RemoveTimer(TTimer* timer);
    TForm* ActiveForm() const;     // the visible form that takes input (last shown)
    void FormShown(TForm* form);
    // Where the last pointer message posted for `form` put the pointer; false when the last one
    // went to another form (or none came yet).
    bool LastPointer(const TForm* form, int* x, int* y) const;
    // When the next enabled timer is due (tick count), UINT64_MAX without one.
    uint64_t NextTimerDue() const;

private:
    void PollTimers();
    void Dispatch(TMsg& msg);
    bool CloseAllowed(bool ending);   // asks the visible forms' OnCloseQuery
    // Pointer messages for a form with widgets (not the one owning the display) go to its
    // widgets first; true when a widget took the message.
    bool RouteToWidgets(TForm& form, const TMsg& msg);
    std::deque<TMsg> queue_;
    std::vector<TForm*> shown_;    // forms in the order they were last shown
    bool widgetTookPress_ = false; // the Click after a press a widget took is the widget's
    uint16_t widgetTookKey_ = 0;   // the key a widget took: its character is the widget's too
    bool lastTurnIdle_ = false;    // the last turn found the queue empty and called OnIdle
    std::vector<TForm*> forms_;
    std::vector<TTimer*> timers_;
    TForm* active_ = nullptr;
    bool terminated_ = false;
    bool handling_ = false;
    const TForm* pointerForm_ = nullptr;
    int pointerX_ = 0;
    int pointerY_ = 0;
};

extern TApplication* Application;
