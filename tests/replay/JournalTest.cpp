// The session journal on its own: a small session of two forms and a timer is recorded and
// replayed, and the replay must see the same messages at the same turns and the same clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Journal.h"
#include "platform/Timer.h"
#include "support/GameFixture.h"

namespace {

constexpr int kSessionTurns = 40;
constexpr int kTimerInterval = 50;
constexpr char kNote[] = "journal test";

// What happens at a turn of the recorded session, before the turn runs.
void Script(int turn, TForm& first) {
    switch (turn) {
        case 0: headless::MouseMove(10, 20); break;
        case 2: headless::Click(); break;
        case 3:
            headless::MouseMove(600, 470);
            headless::MouseDown(TMouseButton::mbRight);
            headless::MouseUp(TMouseButton::mbRight);
            break;
        case 5: headless::KeyDown(VK::Escape); break;
        case 6: headless::TypeChar('\xC0'); break;  // a Cyrillic letter, one byte of cp1251
        case 8: {
            TMsg paint;
            paint.Kind = MsgKind::Paint;
            paint.Target = &first;
            Application->Post(paint);
            break;
        }
        case 9:
            headless::MouseMove(320, 3);  // two moves in a row merge into one
            headless::MouseMove(639, 479);
            break;
        case 13: headless::KeyDown(VK::Home); break;
        case 21: headless::MouseDown(TMouseButton::mbMiddle); break;
        case 30: headless::MouseMove(-5, -7); break;  // left of and above the picture
        default: break;
    }
}

class JournalTest : public GameFixture {
protected:
    std::string Path() const { return folder + "/session.journal"; }

    // Runs the session on a fresh application: recorded (the script posts input and the clock
    // moves) or replayed from the journal. Every event and every idle turn's readings are logged.
    // With `noteFrames` the loop's message hook (the game's frame) is logged too.
    std::vector<std::string> Session(bool record, int readingsPerTurn = 1, bool noteFrames = false) {
        delete Application;
        Application = new TApplication();
        std::vector<std::string> log;
        TForm first, second;
        TTimer timer;
        auto note = [&log](const std::string& form, const std::string& what) {
            log.push_back("turn " + std::to_string(JournalTurn()) + " " + form + " " + what);
        };
        for (auto [form, name] : {std::pair{&first, "first"}, std::pair{&second, "second"}}) {
            std::string n = name;
            form->OnMouseMove = [=](TShiftState, int x, int y) {
                note(n, "move " + std::to_string(x) + "," + std::to_string(y));
            };
            form->OnMouseDown = [=](TMouseButton b, TShiftState, int x, int y) {
                note(n, "down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
            };
            form->OnMouseUp = [=](TMouseButton b, TShiftState, int, int) { note(n, "up " + std::to_string(int(b))); };
            form->OnClick = [=] { note(n, "click"); };
            form->OnKeyDown = [=](uint16_t& key, TShiftState) { note(n, "key " + std::to_string(key)); };
            form->OnKeyPress = [=](char& c) { note(n, "char " + std::to_string(uint8_t(c))); };
            form->OnPaint = [=] { note(n, "paint"); };
        }
        if (noteFrames) Application->OnMessage = [&](TMsg&, bool&) { note("hook", "frame"); };
        timer.SetInterval(kTimerInterval);
        timer.OnTimer = [&] { note("timer", "tick at " + std::to_string(TickCountMs())); };
        Application->OnIdle = [&](bool& done) {
            for (int i = 0; i < readingsPerTurn; ++i) {
                TimeOfDay t = CurrentTimeOfDay();
                note("idle", "clock " + std::to_string(TickCountMs()) + " time " + std::to_string(t.Hour) + ":" +
                                 std::to_string(t.Minute) + ":" + std::to_string(t.Second) + "." +
                                 std::to_string(t.Millisecond));
            }
            done = false;
        };

        if (record) {
            SetManualTimeOfDay(TimeOfDay{23, 59, 59, 990});
            EXPECT_TRUE(StartRecording(Path(), kNote));
        } else {
            // The live clock is far from the recorded one: only the journal can give its readings.
            SetManualTimeOfDay(TimeOfDay{7, 0, 0, 0});
            AdvanceClock(987654);
            EXPECT_TRUE(StartReplay(Path()));
        }
        first.Show();
        second.Show();
        timer.SetEnabled(true);
        if (record) {
            for (int turn = 0; turn < kSessionTurns; ++turn) {
                Script(turn, first);
                AdvanceClock(uint64_t(turn % 7) * 9);
                Application->ProcessOne();
            }
            StopRecording();
        } else {
            for (int turn = 0; turn < 2 * kSessionTurns && !ReplayFinished(); ++turn) Application->ProcessOne();
        }
        Application->OnIdle = nullptr;
        Application->OnMessage = nullptr;
        return log;
    }

    std::vector<uint8_t> JournalBytes() {
        std::ifstream in(Path(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteJournal(const std::vector<uint8_t>& bytes) {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void TearDown() override {
        StopReplay();
        StopRecording();
        GameFixture::TearDown();
    }
};

bool Contains(const std::vector<std::string>& log, const std::string& part) {
    for (const std::string& line : log)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(JournalTest, AReplayGetsTheSameMessagesAtTheSameTurnsAndTheSameClock) {
    std::vector<std::string> recorded = Session(true);
    // The session is worth replaying: input of every kind, timer ticks and the midnight wrap.
    for (const char* part :
         {"second move 10,20", "second click", "second down 1 600,470", "second key 27", "second char 27",
          "second char 192", "first paint", "second move 639,479", "second move -5,-7", "second down 2",
          "timer tick", "time 0:0:0."})
        EXPECT_TRUE(Contains(recorded, part)) << part;
    EXPECT_FALSE(Contains(recorded, "move 320,3")) << "merged with the move after it";

    std::vector<std::string> replayed = Session(false);
    EXPECT_EQ(ReplayTurns(), uint64_t(kSessionTurns));
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_EQ(ReplayNote(), kNote);
    EXPECT_EQ(replayed, recorded);
}

// Readings are matched turn by turn: a replay that reads the clock more or less often is told of,
// and still gets each turn's recorded readings, so its timers tick as they did.
TEST_F(JournalTest, AReplayThatReadsTheClockAnotherWayIsCaughtAndKeepsInStep) {
    auto ticks = [](const std::vector<std::string>& log) {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.find("timer tick") != std::string::npos) out.push_back(line);
        return out;
    };
    std::vector<std::string> recorded = ticks(Session(true));
    ASSERT_GE(recorded.size(), 3u);
    EXPECT_EQ(ticks(Session(false, 2)), recorded);
    EXPECT_NE(ReplayMismatch().find("readings than recorded"), std::string::npos) << ReplayMismatch();
    EXPECT_EQ(ReplayMismatch().find("fewer"), std::string::npos) << ReplayMismatch();

    recorded = ticks(Session(true, 2));
    EXPECT_EQ(ticks(Session(false, 1)), recorded);
    EXPECT_NE(ReplayMismatch().find("fewer"), std::string::npos) << ReplayMismatch();
}

// A journal cut short or damaged replays what it holds and never reads past its end.
TEST_F(JournalTest, ACutOrDamagedJournalReplaysWhatItHolds) {
    Session(true);
    const std::vector<uint8_t> whole = JournalBytes();
    ASSERT_GT(whole.size(), 40u);
    enum class Damage { Found, None, EitherWay };
    // Every case keeps the records up to the end record and changes what follows.
    auto tail = [&whole](std::vector<uint8_t> added) {
        std::vector<uint8_t> b(whole.begin(), whole.end() - 2);
        b.insert(b.end(), added.begin(), added.end());
        return b;
    };
    // The magic "BFJ2", the input order's byte, the note's length in one byte, the note: what a
    // session killed before its first turn leaves.
    constexpr size_t kMagicBytes = 4, kOrderBytes = 1;
    const auto header = whole.begin() + ptrdiff_t(kMagicBytes + kOrderBytes + 1 + std::strlen(kNote));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Damage damage;
        bool anyTurn = true;   // a turn is kept
    };
    const Case cases[] = {
        {"killed before its first turn", std::vector<uint8_t>(whole.begin(), header), Damage::None, false},
        {"end record lost", tail({}), Damage::None},
        {"cut inside a message", tail({'M', 0, 3}), Damage::Found},
        {"unknown record", tail({'Z', 0}), Damage::Found},
        {"endless varint", tail({'T', 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
         Damage::Found},
        {"message of no kind", tail({'M', 0, 77, 0, 0, 0, 0, 0, 0}), Damage::Found},
        {"a long gap before a bad record", tail({'M', 0xff, 0xff, 0xff, 0x0f, 77}), Damage::Found},
        {"cut anywhere", std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(whole.size() * 2 / 3)),
         Damage::EitherWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteJournal(c.bytes);
        ASSERT_TRUE(StartReplay(Path()));
        EXPECT_LE(ReplayTurns(), uint64_t(kSessionTurns));
        EXPECT_EQ(ReplayTurns() > 0, c.anyTurn);
        EXPECT_EQ(ReplayNote(), kNote);
        if (c.damage != Damage::EitherWay) {
            EXPECT_EQ(ReplayMismatch().find("damaged") != std::string::npos, c.damage == Damage::Found)
                << ReplayMismatch();
        }
        // Replaying all of it must not crash or read past the data.
        Session(false);
        EXPECT_TRUE(ReplayFinished());
    }
}

// A journal keeps the input order it was recorded with and replays with it, whatever the order
// in force when it is replayed; one from before the order was kept ("BFJ1", no order byte) ran
// after-frame.
TEST_F(JournalTest, AJournalReplaysInTheInputOrderItWasRecordedIn) {
    const PlatformOptions before = ActivePlatformOptions();
    auto useOrder = [&](InputOrder order) {
        PlatformOptions options = before;
        options.Order = order;
        SetActivePlatformOptions(options);
    };
    std::vector<std::string> recorded[2];
    for (InputOrder order : {InputOrder::AfterFrame, InputOrder::BeforeFrame}) {
        for (InputOrder replayedIn : {InputOrder::AfterFrame, InputOrder::BeforeFrame}) {
            SCOPED_TRACE(testing::Message() << "recorded " << int(order) << ", replayed in " << int(replayedIn));
            useOrder(order);
            recorded[int(order)] = Session(true, 1, true);
            const std::vector<uint8_t> bytes = JournalBytes();
            ASSERT_GT(bytes.size(), 5u);
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "BFJ2");
            EXPECT_EQ(bytes[4], uint8_t(order));
            useOrder(replayedIn);
            EXPECT_EQ(Session(false, 1, true), recorded[int(order)]);
            EXPECT_EQ(JournalInputOrder(), order);
            EXPECT_EQ(ReplayMismatch(), "");
        }
    }
    EXPECT_NE(recorded[0], recorded[1]) << "the order shows in what the session does";

    useOrder(InputOrder::AfterFrame);
    const std::vector<std::string> afterFrame = Session(true, 1, true);
    std::vector<uint8_t> first = JournalBytes();
    first[3] = '1';
    first.erase(first.begin() + 4);
    WriteJournal(first);
    useOrder(InputOrder::BeforeFrame);
    EXPECT_EQ(Session(false, 1, true), afterFrame);
    EXPECT_EQ(JournalInputOrder(), InputOrder::AfterFrame);
    SetActivePlatformOptions(before);
}

TEST_F(JournalTest, AFileThatIsNoJournalIsRefused) {
    const std::vector<std::vector<uint8_t>> notJournals = {
        {}, {'B', 'F'}, {'B', 'F', 'J', '2', 0}, {'B', 'F', 'J', '1', 5, 'a'}, {'B', 'F', 'J', '1', 0xff, 0xff},
        {'B', 'F', 'J', '2', 2, 0}, {'B', 'F', 'J', '2'}};
    for (const auto& bytes : notJournals) {
        WriteJournal(bytes);
        EXPECT_FALSE(StartReplay(Path())) << bytes.size() << " bytes";
        EXPECT_FALSE(IsReplaying());
    }
    EXPECT_FALSE(StartReplay(folder + "/no such file"));
    EXPECT_FALSE(StartRecording(folder + "/no such folder/session.journal"));
    EXPECT_FALSE(IsRecording());
    EXPECT_FALSE(StartRecording("/dev/full")) << "a journal that cannot be written is no recording";
    EXPECT_FALSE(IsRecording());
}

}  // namespace
