// The session journal: input and clock readings written as the session runs, and their replay.
#include "platform/Journal.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/core/Messages.h"
#include "platform/core/RunOptions.h"

namespace {
constexpr char kMagic[] = {'B', 'F', 'J', '2'};
// A journal made before the input order was a choice has no order byte: it ran after-frame.
constexpr char kFirstMagic[] = {'B', 'F', 'J', '1'};
constexpr uint8_t kTick = 'T';
constexpr uint8_t kTimeOfDay = 'D';
constexpr uint8_t kMessage = 'M';
constexpr uint8_t kEnd = 'E';
constexpr int kVarintMaxBytes = 10;

uint64_t turn = 0;      // turns since the journal started
std::thread::id owner;  // the thread that is journaled
InputOrder order = InputOrder::AfterFrame;  // the journal's, recorded or replayed

uint64_t Zigzag(int64_t v) { return v >= 0 ? uint64_t(v) << 1 : ((uint64_t(-(v + 1))) << 1) | 1; }
int64_t Unzigzag(uint64_t u) { return (u & 1) ? -int64_t(u >> 1) - 1 : int64_t(u >> 1); }

bool OnOwnerThread() { return std::this_thread::get_id() == owner; }

// ---- recording ----

struct Recorder {
    std::FILE* file = nullptr;
    std::string path;
    std::vector<uint8_t> pending;  // this turn's records, written when the turn ends
    uint64_t lastTurn = 0;
    uint64_t lastTick = 0;

    void Byte(uint8_t b) { pending.push_back(b); }
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            pending.push_back(uint8_t(v) | 0x80);
            v >>= 7;
        }
        pending.push_back(uint8_t(v));
    }
    void Signed(int64_t v) { Varint(Zigzag(v)); }
    void Begin(uint8_t tag) {
        Byte(tag);
        Varint(turn - lastTurn);
        lastTurn = turn;
    }
    // A journal that cannot be written is given up, and said so, rather than left torn.
    void Flush() {
        if (!file || pending.empty()) return;
        bool written = std::fwrite(pending.data(), 1, pending.size(), file) == pending.size();
        pending.clear();
        if (std::fflush(file) == 0 && written) return;
        std::fprintf(stderr, "%s: the journal could not be written; recording stops\n", path.c_str());
        std::fclose(file);
        file = nullptr;
    }
};
Recorder recorder;

// ---- replay ----

struct Record {
    uint8_t tag = 0;
    uint64_t turn = 0;
    uint64_t tick = 0;
    TimeOfDay time;
    TMsg msg;
    int form = 0;
};

// Reads records from the bytes of a journal; false at the end, at the end record or at damage.
class Reader {
public:
    Reader(const std::vector<uint8_t>* data, size_t pos) : data_(data), pos_(pos) {}
    bool Next(Record* r) {
        if (stopped_) return false;
        size_t start = pos_;
        uint64_t turnBefore = turn_, tickBefore = tick_;
        if (!Decode(r)) {
            damaged_ = start < data_->size();
            pos_ = start;
            turn_ = turnBefore;
            tick_ = tickBefore;
            stopped_ = true;
            return false;
        }
        if (r->tag == kEnd) {
            ended_ = true;
            stopped_ = true;
            return false;
        }
        return true;
    }
    bool Ended() const { return ended_; }
    bool Damaged() const { return damaged_; }
    uint64_t Turn() const { return turn_; }

private:
    bool Byte(uint8_t* b) {
        if (pos_ >= data_->size()) return false;
        *b = (*data_)[pos_++];
        return true;
    }
    bool Varint(uint64_t* v) {
        *v = 0;
        for (int i = 0; i < kVarintMaxBytes; ++i) {
            uint8_t b;
            if (!Byte(&b)) return false;
            *v |= uint64_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Signed(int64_t* v) {
        uint64_t u;
        if (!Varint(&u)) return false;
        *v = Unzigzag(u);
        return true;
    }
    bool Int(int* v) {
        int64_t s;
        if (!Signed(&s) || s < INT32_MIN || s > INT32_MAX) return false;
        *v = int(s);
        return true;
    }
    bool Decode(Record* r) {
        uint64_t dturn;
        if (!Byte(&r->tag) || !Varint(&dturn)) return false;
        turn_ += dturn;
        r->turn = turn_;
        switch (r->tag) {
            case kTick: {
                int64_t d;
                if (!Signed(&d)) return false;
                tick_ += uint64_t(d);
                r->tick = tick_;
                return true;
            }
            case kTimeOfDay:
                return Int(&r->time.Hour) && Int(&r->time.Minute) && Int(&r->time.Second) && Int(&r->time.Millisecond);
            case kMessage: return DecodeMessage(r);
            case kEnd: return true;
            default: return false;
        }
    }
    bool DecodeMessage(Record* r) {
        uint8_t kind, button, ch;
        uint64_t form, key;
        if (!Byte(&kind) || !Varint(&form) || !Int(&r->msg.X) || !Int(&r->msg.Y) || !Byte(&button) || !Varint(&key) ||
            !Byte(&ch))
            return false;
        if (kind > uint8_t(LastMsgKind) || button > uint8_t(TMouseButton::mbMiddle) || key > UINT16_MAX ||
            form > INT32_MAX)
            return false;
        r->msg.Kind = MsgKind(kind);
        r->msg.Button = TMouseButton(button);
        r->msg.Key = uint16_t(key);
        r->msg.Char = char(ch);
        r->form = int(form);
        return true;
    }

    const std::vector<uint8_t>* data_;
    size_t pos_;
    uint64_t turn_ = 0;
    uint64_t tick_ = 0;
    bool stopped_ = false;
    bool ended_ = false;
    bool damaged_ = false;
};

// The next record of one kind, looked at ahead of its use.
class Cursor {
public:
    Cursor(const std::vector<uint8_t>* data, size_t pos, uint8_t tag) : reader_(data, pos), tag_(tag) { Advance(); }
    bool HasNext() const { return has_; }
    const Record& Peek() const { return next_; }
    void Advance() {
        has_ = false;
        while (reader_.Next(&next_))
            if (next_.tag == tag_) {
                has_ = true;
                return;
            }
    }

private:
    Reader reader_;
    uint8_t tag_;
    Record next_;
    bool has_ = false;
};

struct Replay {
    bool on = false;
    bool endLoop = false;
    std::vector<uint8_t> data;
    std::string note;
    uint64_t turns = 0;
    std::string mismatch;
    std::vector<Cursor> cursors;  // ticks, times of day, messages
    uint64_t lastTick = 0;
    TimeOfDay lastTime;

    Cursor& Ticks() { return cursors[0]; }
    Cursor& Times() { return cursors[1]; }
    Cursor& Messages() { return cursors[2]; }
    void Mismatch(const std::string& what) {
        if (mismatch.empty()) mismatch = "turn " + std::to_string(turn) + ": " + what;
    }
};
Replay replay;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool StartsWith(const std::vector<uint8_t>& data, const char (&magic)[4]) {
    return data.size() >= sizeof magic && std::equal(std::begin(magic), std::end(magic), data.begin());
}

// The magic, the input order and the note; the position of the first record, or 0 when this is no
// journal.
size_t ReadHeader(const std::vector<uint8_t>& data, InputOrder* inputOrder, std::string* note) {
    size_t pos = sizeof kMagic;
    *inputOrder = InputOrder::AfterFrame;
    if (StartsWith(data, kMagic)) {
        if (pos >= data.size() || data[pos] > uint8_t(InputOrder::BeforeFrame)) return 0;
        *inputOrder = InputOrder(data[pos++]);
    } else if (!StartsWith(data, kFirstMagic)) {
        return 0;
    }
    uint64_t length = 0;
    for (int i = 0;; ++i) {
        if (i == kVarintMaxBytes || pos >= data.size()) return 0;
        uint8_t b = data[pos++];
        length |= uint64_t(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (length > data.size() - pos) return 0;
    note->assign(data.begin() + ptrdiff_t(pos), data.begin() + ptrdiff_t(pos + length));
    return pos + size_t(length);
}

// Lines the cursor up on a recorded reading of this turn. Readings are matched turn by turn, so a
// replay that reads the clock more or less often than the recording (another platform path, say
// a window recorded and a headless replay) still gets this turn's values: the readings left from
// earlier turns are skipped, and one more than recorded gets the last value again. False when
// there is no reading of this turn left.
bool TakeReading(Cursor& cursor, const char* what) {
    while (cursor.HasNext() && cursor.Peek().turn < turn) cursor.Advance();
    if (cursor.HasNext() && cursor.Peek().turn == turn) return true;
    if (turn < replay.turns) replay.Mismatch(std::string("more ") + what + " readings than recorded");
    return false;
}

// Recorded readings not asked for before the turn they belong to has gone.
void CheckMissedReadings() {
    if (replay.Ticks().HasNext() && replay.Ticks().Peek().turn < turn)
        replay.Mismatch("fewer clock readings than recorded");
    if (replay.Times().HasNext() && replay.Times().Peek().turn < turn)
        replay.Mismatch("fewer time-of-day readings than recorded");
}
}  // namespace

// ---- recording ----

bool StartRecording(const std::string& path, const std::string& note) {
    StopRecording();
    StopReplay();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    recorder = Recorder{};
    recorder.file = f;
    recorder.path = path;
    turn = 0;
    owner = std::this_thread::get_id();
    order = ActivePlatformOptions().Order;
    recorder.pending.assign(std::begin(kMagic), std::end(kMagic));
    recorder.Byte(uint8_t(order));
    recorder.Varint(note.size());
    recorder.pending.insert(recorder.pending.end(), note.begin(), note.end());
    recorder.Flush();
    return recorder.file != nullptr;
}

void StopRecording() {
    if (!recorder.file) return;
    recorder.Begin(kEnd);
    recorder.Flush();
    if (recorder.file) std::fclose(recorder.file);
    recorder = Recorder{};
}

bool IsRecording() { return recorder.file != nullptr; }

// ---- replay ----

bool StartReplay(const std::string& path, bool endLoop) {
    StopRecording();
    StopReplay();
    Replay r;
    if (!ReadWholeFile(path, &r.data)) return false;
    InputOrder recordedOrder = InputOrder::AfterFrame;
    size_t first = ReadHeader(r.data, &recordedOrder, &r.note);
    if (first == 0) return false;
    // One pass to learn the length of the session and whether the file is whole.
    Reader scan(&r.data, first);
    Record rec;
    bool any = false;
    while (scan.Next(&rec)) any = true;
    r.turns = scan.Ended() ? scan.Turn() : (any ? scan.Turn() + 1 : 0);
    replay = std::move(r);
    replay.on = true;
    replay.endLoop = endLoop;
    order = recordedOrder;
    turn = 0;
    owner = std::this_thread::get_id();
    for (uint8_t tag : {kTick, kTimeOfDay, kMessage}) replay.cursors.emplace_back(&replay.data, first, tag);
    if (scan.Damaged()) replay.mismatch = "the journal is damaged after turn " + std::to_string(scan.Turn());
    return true;
}

void StopReplay() { replay = Replay{}; }

bool IsReplaying() { return replay.on; }
const std::string& ReplayNote() { return replay.note; }
uint64_t ReplayTurns() { return replay.turns; }
bool ReplayFinished() { return replay.on && turn >= replay.turns; }

const std::string& ReplayMismatch() {
    if (replay.on && ReplayFinished()) CheckMissedReadings();
    return replay.mismatch;
}

uint64_t JournalTurn() { return turn; }

InputOrder JournalInputOrder() { return order; }

// ---- hooks ----

bool JournalTurnBegins(const std::function<bool(TMsg& msg, int formNumber)>& post) {
    if (!OnOwnerThread()) return false;
    // What came in between the turns is on disk before the turn runs, should the turn crash.
    if (recorder.file) recorder.Flush();
    if (!replay.on) return false;
    Cursor& messages = replay.Messages();
    while (messages.HasNext() && messages.Peek().turn <= turn) {
        Record r = messages.Peek();
        messages.Advance();
        if (!post(r.msg, r.form))
            replay.Mismatch("a message for form " + std::to_string(r.form) + ", which does not exist");
    }
    return replay.endLoop && ReplayFinished();
}

void JournalTurnEnds() {
    if ((!recorder.file && !replay.on) || !OnOwnerThread()) return;
    if (recorder.file) recorder.Flush();
    ++turn;
    if (replay.on && turn <= replay.turns) CheckMissedReadings();
}

void JournalPosted(const TMsg& msg, int formNumber) {
    if (!recorder.file || !OnOwnerThread()) return;
    recorder.Begin(kMessage);
    recorder.Byte(uint8_t(msg.Kind));
    recorder.Varint(uint64_t(formNumber < 0 ? 0 : formNumber));
    recorder.Signed(msg.X);
    recorder.Signed(msg.Y);
    recorder.Byte(uint8_t(msg.Button));
    recorder.Varint(msg.Key);
    recorder.Byte(uint8_t(msg.Char));
}

uint64_t JournalTickCount(uint64_t live) {
    if ((!recorder.file && !replay.on) || !OnOwnerThread()) return live;
    if (recorder.file) {
        recorder.Begin(kTick);
        recorder.Signed(int64_t(live - recorder.lastTick));
        recorder.lastTick = live;
        return live;
    }
    if (!replay.on) return live;
    Cursor& ticks = replay.Ticks();
    if (!TakeReading(ticks, "clock")) return turn < replay.turns ? replay.lastTick : live;
    replay.lastTick = ticks.Peek().tick;
    ticks.Advance();
    return replay.lastTick;
}

TimeOfDay JournalTimeOfDay(const TimeOfDay& live) {
    if ((!recorder.file && !replay.on) || !OnOwnerThread()) return live;
    if (recorder.file) {
        recorder.Begin(kTimeOfDay);
        recorder.Signed(live.Hour);
        recorder.Signed(live.Minute);
        recorder.Signed(live.Second);
        recorder.Signed(live.Millisecond);
        return live;
    }
    if (!replay.on) return live;
    Cursor& times = replay.Times();
    if (!TakeReading(times, "time-of-day")) return turn < replay.turns ? replay.lastTime : live;
    replay.lastTime = times.Peek().time;
    times.Advance();
    return replay.lastTime;
}

namespace {
// Every clock reading passes the journal, recording or not (it answers the live one then).
const bool clockJournaled = (InstallClockJournal(ClockJournal{JournalTickCount, JournalTimeOfDay}), true);
}  // namespace
