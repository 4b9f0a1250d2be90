// The message loop: hooks, dispatch, merging, errors, closing, keys.
#include <stdexcept>

#include "PlatformTest.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Headless.h"
#include "platform/Timer.h"
#include "platform/core/RunOptions.h"

namespace {
// A form that writes every event it receives into a log.
struct LoggingForm : TForm {
    // All handlers append to this one vector, so comparing it whole checks the order and the
    // number of events, not only that they came.
    std::vector<std::string> log;
    LoggingForm() {
        // A move keeps its position, because merging is judged by which point survives. Presses
        // and releases keep only the button, and whatever is not the left one is logged as R.
        OnMouseMove = [this](TShiftState, int x, int y) { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); };
        OnMouseDown = [this](TMouseButton b, TShiftState, int, int) { log.push_back(b == TMouseButton::mbLeft ? "down L" : "down R"); };
        OnMouseUp = [this](TMouseButton b, TShiftState, int, int) { log.push_back(b == TMouseButton::mbLeft ? "up L" : "up R"); };
        OnClick = [this] { log.push_back("click"); };
        OnKeyDown = [this](uint16_t& key, TShiftState) { log.push_back("key " + std::to_string(key)); };
        // The cast through uint8_t keeps characters above 127 positive where char is signed: byte
        // 0xC0 is logged as 192, not -64.
        OnKeyPress = [this](char& c) { log.push_back("char " + std::to_string(int(uint8_t(c)))); };
        OnPaint = [this] { log.push_back("paint"); };
    }
};

using Log = std::vector<std::string>;
}  // namespace

class ApplicationTest : public PlatformTest {
protected:
    // Shows the form and lets the loop deliver the paint that showing asks for, so a test's log
    // starts with the messages it posts itself.
    void ShowPainted(LoggingForm& form) {
        form.Show();
        // Call this before installing a hook that logs. OnMessage would also run for this paint,
        // and OnIdle for the idle call that ends ProcessMessages, and either would put extra
        // entries in the log.
        app->ProcessMessages();
        EXPECT_EQ(form.log, (Log{"paint"})) << "a form just shown is painted";
        form.log.clear();
    }
};

// As on the desktop: a form just shown needs painting, and its paint comes after what was
// queued before; showing it again before the paint arrives asks for no second one.
TEST_F(ApplicationTest, ShowingAFormQueuesOnePaintForIt) {
    LoggingForm form;
    // Queued ahead of the paint that Show asks for, so the log can tell whether the paint waits
    // its turn.
    headless::KeyDown(VK::Home);
    form.Show();
    form.Show();
    app->ProcessMessages();
    EXPECT_EQ(form.log, (Log{"key 36", "paint"}));
    // The first paint has been delivered by now, so hiding and showing asks for a new one: only a
    // paint still waiting in the queue absorbs another. The log is not cleared, hence the two
    // earlier entries in the final check.
    form.Hide();
    app->ProcessMessages();
    form.Show();
    app->ProcessMessages();
    EXPECT_EQ(form.log, (Log{"key 36", "paint", "paint"}));
}

TEST_F(ApplicationTest, OnMessageRunsBeforeEachDispatch) {
    LoggingForm form;
    ShowPainted(form);
    // The hook writes into the form's own log, which makes the interleaving visible. Were both
    // hooks run before both dispatches, the log would read "hook key", "hook", "key 36", "move
    // 3,4".
    app->OnMessage = [&](TMsg& msg, bool&) { form.log.push_back(msg.Kind == MsgKind::KeyDown ? "hook key" : "hook"); };
    headless::KeyDown(VK::Home);
    headless::MouseMove(3, 4);
    app->ProcessMessages();
    EXPECT_EQ(form.log, (Log{"hook key", "key 36", "hook", "move 3,4"}));
}

// The input order: before-frame dispatches a pointer move, a button and a key ahead of the hook
// (the frame) it comes with; timers, paint and close keep the hook first in both orders.
TEST_F(ApplicationTest, TheInputOrderPutsInputBeforeTheFrameAndNothingElse) {
    struct Case {
        InputOrder order;
        Log want;
    };
    // Both lists hold eight frames, one for each message. In the second, the two neighbouring
    // "frame" entries mark the change of order: the first belongs to char 13, dispatched just
    // before it, the second to the paint, which still waits for its hook.
    const Case cases[] = {
        {InputOrder::AfterFrame,
         {"frame", "move 3,4", "frame", "down L", "frame", "up L", "frame", "click", "frame", "key 36", "frame",
          "char 13", "frame", "paint", "frame", "tick"}},
        {InputOrder::BeforeFrame,
         {"move 3,4", "frame", "down L", "frame", "up L", "frame", "click", "frame", "key 36", "frame", "char 13",
          "frame", "frame", "paint", "frame", "tick"}},
    };
    const PlatformOptions before = ActivePlatformOptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.order));
        PlatformOptions options = before;
        options.Order = c.order;
        SetActivePlatformOptions(options);
        LoggingForm form;
        ShowPainted(form);
        TTimer timer;
        timer.SetInterval(10);
        timer.OnTimer = [&] { form.log.push_back("tick"); };
        app->OnMessage = [&](TMsg&, bool&) { form.log.push_back("frame"); };
        headless::MouseMove(3, 4);
        headless::MouseDown(TMouseButton::mbLeft);
        headless::MouseUp(TMouseButton::mbLeft);
        headless::KeyDown(VK::Home);
        // Home types no character, so a char message has to be posted by itself; '\r' is logged as
        // char 13.
        headless::TypeChar('\r');
        // The paint that showing asked for was used up in ShowPainted, so another is requested
        // here to stand behind the input.
        app->Invalidate(&form);
        app->ProcessMessages();
        // Enabled only after the first batch is drained, so the tick comes last. With an interval
        // of 10, moving the clock by 10 makes the timer due once and adds one frame and tick pair.
        timer.SetEnabled(true);
        AdvanceClock(10);
        app->ProcessMessages();
        // The hook refers to this iteration's form, which is about to be destroyed. Left in place,
        // it would also run during the next iteration's ShowPainted.
        app->OnMessage = nullptr;
        EXPECT_EQ(form.log, c.want);
    }
    // The checks in the loop are EXPECTs, which go on after a failure, so the former options come
    // back even when a case does not match.
    SetActivePlatformOptions(before);
}

TEST_F(ApplicationTest, HandledMessageIsNotDispatched) {
    LoggingForm form;
    ShowPainted(form);
    // The flag is set for the key alone; the char behind it still arrives, so handling one message
    // does not carry over to the next.
    app->OnMessage = [](TMsg& msg, bool& handled) { handled = msg.Kind == MsgKind::KeyDown; };
    headless::KeyDown(VK::End);
    headless::TypeChar('a');
    app->ProcessMessages();
    EXPECT_EQ(form.log, (Log{"char 97"}));
}

TEST_F(ApplicationTest, IdleRunsOnlyWhenQueueIsEmpty) {
    LoggingForm form;
    ShowPainted(form);
    int idles = 0;
    app->OnIdle = [&](bool&) {
        ++idles;
        form.log.push_back("idle");
    };
    headless::KeyDown(VK::Pause);
    EXPECT_TRUE(app->ProcessOne());
    EXPECT_EQ(idles, 0);
    // With the key gone the queue is empty, and each further turn makes one idle call. The result
    // stays true on idle turns too: it says that the loop goes on, not that a message was found.
    EXPECT_TRUE(app->ProcessOne());
    EXPECT_TRUE(app->ProcessOne());
    EXPECT_EQ(form.log, (Log{"key 19", "idle", "idle"}));
}

// Headless, "waiting" moves the manual clock on to the next timer; an idle hook that clears
// Done makes the loop go round at once, so the clock stays where it is.
TEST_F(ApplicationTest, IdleDoneDecidesWhetherTheLoopWaits) {
    TTimer timer;
    timer.SetInterval(500);
    // The timer has no handler; it is here only to give the waiting loop a moment to move the
    // clock to.
    timer.SetEnabled(true);
    const uint64_t start = TickCountMs();
    app->OnIdle = [](bool& done) { done = false; };
    for (int i = 0; i < 5; ++i) app->ProcessOne(true);
    EXPECT_EQ(TickCountMs(), start);
    // A hook that leaves the flag alone lets the loop wait, so a single turn takes the clock the
    // full 500 ms to the timer.
    app->OnIdle = [](bool&) {};
    app->ProcessOne(true);
    EXPECT_EQ(TickCountMs(), start + 500);
    // ProcessOne(false) never waits.
    app->ProcessOne(false);
    EXPECT_EQ(TickCountMs(), start + 500);
}

TEST_F(ApplicationTest, ConsecutiveMouseMovesMerge) {
    LoggingForm form;
    ShowPainted(form);
    for (int i = 1; i <= 100; ++i) headless::MouseMove(i, 2 * i);
    EXPECT_EQ(app->QueueLength(), 1u);
    // The key stops the merging: later moves may not join the one ahead of it, or the pointer's
    // position at the key press would change. The queue is then move 100,200, the key, and move
    // 9,10.
    headless::KeyDown(VK::Home);
    headless::MouseMove(7, 8);
    headless::MouseMove(9, 10);
    EXPECT_EQ(app->QueueLength(), 3u);
    app->ProcessMessages();
    EXPECT_EQ(form.log, (Log{"move 100,200", "key 36", "move 9,10"}));
}

// The left release brings the click along without a separate event being posted, while the right
// pair ends at its release.
TEST_F(ApplicationTest, LeftPressAndReleaseGiveDownUpClick) {
    LoggingForm form;
    ShowPainted(form);
    headless::Click();
    headless::MouseDown(TMouseButton::mbRight);
    headless::MouseUp(TMouseButton::mbRight);
    app->ProcessMessages();
    EXPECT_EQ(form.log, (Log{"down L", "up L", "click", "down R", "up R"}));
}

TEST_F(ApplicationTest, EditingKeysAlsoTypeCharacters) {
    struct Case {
        uint16_t key;
        Log expected;
    };
    // For the three keys that type, the character has the same code as the key, so Escape gives 27
    // twice. The other three must leave no char behind them.
    const Case cases[] = {
        {VK::Escape, {"key 27", "char 27"}}, {VK::Back, {"key 8", "char 8"}}, {VK::Return, {"key 13", "char 13"}},
        {VK::Home, {"key 36"}},              {VK::End, {"key 35"}},           {VK::Pause, {"key 19"}},
    };
    for (const Case& c : cases) {
        LoggingForm form;
        ShowPainted(form);
        headless::KeyDown(c.key);
        app->ProcessMessages();
        EXPECT_EQ(form.log, c.expected) << "key " << c.key;
    }
}

TEST_F(ApplicationTest, MessagesGoToTheLastShownVisibleForm) {
    LoggingForm first, second;
    ShowPainted(first);
    ShowPainted(second);
    headless::TypeChar('x');
    app->ProcessMessages();
    // Hiding the last shown form returns input to the one shown before it, with no new Show: 'x'
    // (120) went to second, 'y' (121) goes to first.
    second.Hide();
    headless::TypeChar('y');
    app->ProcessMessages();
    EXPECT_EQ(second.log, (Log{"char 120"}));
    EXPECT_EQ(first.log, (Log{"char 121"}));
    EXPECT_EQ(app->ActiveForm(), &first);
}

TEST_F(ApplicationTest, ExceptionsFromHooksAndHandlersReachOnException) {
    LoggingForm form;
    ShowPainted(form);
    std::vector<std::string> caught;
    app->OnException = [&](const std::exception& e) { caught.push_back(e.what()); };
    app->OnMessage = [](TMsg& msg, bool&) {
        if (msg.Kind == MsgKind::Char) throw std::runtime_error("from hook");
    };
    // This replaces the logging handler, so the key leaves no entry and the log at the end holds
    // only the char.
    form.OnKeyDown = [](uint16_t&, TShiftState) { throw Exception("from handler"); };
    headless::TypeChar('a');
    headless::KeyDown(VK::Home);
    app->ProcessMessages();
    // Installed only after ProcessMessages, which ends with an idle call of its own; set earlier,
    // the hook would throw there as well and "from idle" would be caught twice.
    app->OnIdle = [](bool&) { throw Exception("from idle"); };
    app->ProcessOne();
    EXPECT_EQ(caught, (std::vector<std::string>{"from hook", "from handler", "from idle"}));
    // The char was still dispatched after its hook failed.
    EXPECT_EQ(form.log, (Log{"char 97"}));
    // An OnException handler takes the place of the default message box, so nothing may have been
    // shown.
    EXPECT_TRUE(TakeShownMessages().empty());
}

TEST_F(ApplicationTest, WithoutOnExceptionTheDefaultBoxShowsTheMessage) {
    LoggingForm form;
    form.Show();
    form.OnClick = [] { throw Exception("Unable to load bitmap x.bmp"); };
    // The default handler also writes the text to stderr. Capturing has to start before the
    // messages are processed, since the click's handler throws in there.
    testing::internal::CaptureStderr();
    headless::Click();
    app->ProcessMessages();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TakeShownMessages(), (std::vector<std::string>{"Unable to load bitmap x.bmp"}));
    EXPECT_NE(err.find("Unable to load bitmap x.bmp"), std::string::npos);
}

TEST_F(ApplicationTest, ShowRunsOnShowInTheTrapAndShowsTheFormAnyway) {
    LoggingForm form;
    std::vector<std::string> caught;
    app->OnException = [&](const std::exception& e) { caught.push_back(e.what()); };
    // OnShow runs inside Show itself, not from the queue: the exception is already in the list
    // when Show returns, though no messages were processed.
    form.OnShow = [] { throw Exception("CreateSurface failed"); };
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(app->ActiveForm(), &form);
    EXPECT_EQ(caught, (std::vector<std::string>{"CreateSurface failed"}));
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsTheLoop) {
    LoggingForm mainForm, other;
    EXPECT_EQ(app->MainForm, &mainForm);   // the first form made
    mainForm.Show();
    other.Show();
    other.Close();
    EXPECT_FALSE(app->Terminated());
    EXPECT_TRUE(app->ProcessOne());
    mainForm.Close();
    EXPECT_TRUE(app->Terminated());
    // The result of ProcessOne serves as the loop's condition: true after the other form closed,
    // false once the main form has.
    EXPECT_FALSE(app->ProcessOne());
}

TEST_F(ApplicationTest, WindowCloseArrivesAsCloseOfTheMainForm) {
    LoggingForm mainForm, game;
    mainForm.Show();
    // The main form is hidden and the game form is the one on screen, yet closing the window
    // closes the main form. That ends the loop and leaves the game form visible.
    mainForm.Hide();
    game.Show();
    headless::CloseWindow();
    app->ProcessMessages();
    EXPECT_FALSE(mainForm.Visible());
    EXPECT_TRUE(game.Visible());
    EXPECT_TRUE(app->Terminated());
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndReturnsWhenItCloses) {
    LoggingForm form;
    int idles = 0;
    app->OnIdle = [&](bool& done) {
        // Clearing the flag keeps the loop turning without a wait. The close posted by the third
        // idle call is taken before a fourth could run, so the count stays at 3.
        done = false;
        if (++idles == 3) headless::CloseWindow();
    };
    bool shown = false;
    form.OnShow = [&] { shown = true; };
    app->Run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(idles, 3);
}

TEST_F(ApplicationTest, DestroyedFormTakesItsMessagesAlong) {
    // Made first, so this is the main form, and the temporary one can be destroyed without being
    // it.
    LoggingForm keeper;
    ShowPainted(keeper);
    {
        LoggingForm temporary;
        TMsg msg;
        msg.Kind = MsgKind::Paint;
        msg.Target = &temporary;
        app->Post(msg);
        EXPECT_EQ(app->QueueLength(), 1u);
    }
    // The message pointed at the form that has just gone out of scope. Had it stayed queued,
    // dispatching it would reach through a dangling pointer.
    EXPECT_EQ(app->QueueLength(), 0u);
    app->ProcessMessages();
    EXPECT_TRUE(keeper.log.empty());
}

// The intro form's widgets see pointer input first; what they take never reaches its handlers.
TEST_F(ApplicationTest, WidgetsTakePointerInputOfAFormThatDoesNotOwnTheDisplay) {
    struct WidgetForm : LoggingForm {
        std::vector<std::string> widgetLog;
        // Returning true takes the input. At x = 50 the move, press and release all stay here, and
        // no click follows; at x = 300 each is seen here first and then passed on to the form's
        // handlers.
        bool WidgetMouse(int x, int, bool down, bool up) override {
            widgetLog.push_back(std::string(down ? "down" : up ? "up" : "move") + " " + std::to_string(x));
            return x < 100;   // the button covers the left of the form
        }
    };
    WidgetForm form;
    ShowPainted(form);
    headless::MouseMove(50, 5);
    // A click carries no position of its own: it happens where the last move left the pointer,
    // hence "down 50".
    headless::Click();
    headless::MouseMove(300, 5);
    headless::Click();
    app->ProcessMessages();
    EXPECT_EQ(form.widgetLog, (Log{"move 50", "down 50", "up 50", "move 300", "down 300", "up 300"}));
    EXPECT_EQ(form.log, (Log{"move 300,5", "down L", "up L", "click"}));
}

TEST_F(ApplicationTest, FormOwningTheDisplayGetsPointerInputDirectly) {
    // This widget would take whatever it is offered, so the handlers can log the click only if the
    // widget is not asked at all.
    struct WidgetForm : LoggingForm {
        int widgetCalls = 0;
        bool WidgetMouse(int, int, bool, bool) override {
            ++widgetCalls;
            return true;
        }
    };
    WidgetForm form;
    ShowPainted(form);
    OpenDisplay(8, &form);
    headless::Click();
    app->ProcessMessages();
    EXPECT_EQ(form.widgetCalls, 0);
    EXPECT_EQ(form.log, (Log{"down L", "up L", "click"}));
}

TEST_F(ApplicationTest, DestroyRunsOnDestroyOnce) {
    LoggingForm form;
    int destroyed = 0;
    form.OnDestroy = [&] { ++destroyed; };
    form.Destroy();
    // The second call must not run the handler again, so clean-up done in OnDestroy happens once
    // even when Destroy is repeated.
    form.Destroy();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ApplicationTest, ProcessMessagesEndsWithAnIdleCall) {
    TTimer timer;
    timer.SetInterval(10);
    std::vector<std::string> order;
    timer.OnTimer = [&] { order.push_back("tick"); };
    app->OnIdle = [&](bool&) { order.push_back("idle"); };
    timer.SetEnabled(true);
    headless::TypeChar('a');
    AdvanceClock(10);
    app->ProcessMessages();
    // Two messages are processed but idle runs once, after the queue has been emptied, not once
    // for each message.
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "idle"}));
}
