// The session journal: input and clock readings written as the session runs, and their replay.
#include "platform/Journal.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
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
constexpr uint8_t kMark = 'N';
constexpr uint8_t kEnd = 'E';
constexpr int kVarintMaxBytes = 10;
constexpr uint8_t kGzipMagic[] = {0x1f, 0x8b};
constexpr auto kCopyFlushInterval = std::chrono::seconds(1);
constexpr uint64_t kCopyFlushTurns = 60;   // a second of play
constexpr size_t kInflateChunk = 64 * 1024;

uint64_t turn = 0;      // turns since the journal started
std::thread::id owner;  // the thread that is journaled
InputOrder order = InputOrder::AfterFrame;  // the journal's, recorded or replayed
std::function<void()> turnWatcher;

uint64_t Zigzag(int64_t v) { return v >= 0 ? uint64_t(v) << 1 : ((uint64_t(-(v + 1))) << 1) | 1; }
int64_t Unzigzag(uint64_t u) { return (u & 1) ? -int64_t(u >> 1) - 1 : int64_t(u >> 1); }

bool OnOwnerThread() { return std::this_thread::get_id() == owner; }

// ---- recording ----

// The gzip copy of a session (a kept game), flushed to the disk once a second.
struct Copy {
    gzFile file = nullptr;
    std::string path;
    std::chrono::steady_clock::time_point lastFlush;
    uint64_t lastFlushTurn = 0;

    bool Open(const std::string& to, const std::vector<uint8_t>& sessionSoFar) {
        file = gzopen(to.c_str(), "wb6");
        if (!file) return false;
        path = to;
        Write(sessionSoFar, true);
        return file != nullptr;
    }
    void Write(const std::vector<uint8_t>& bytes, bool flushNow) {
        if (!file) return;
        bool ok = bytes.empty() || gzwrite(file, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
        const auto now = std::chrono::steady_clock::now();
        if (ok && (flushNow || now - lastFlush >= kCopyFlushInterval || turn - lastFlushTurn >= kCopyFlushTurns)) {
            ok = gzflush(file, Z_SYNC_FLUSH) == Z_OK;
            lastFlush = now;
            lastFlushTurn = turn;
        }
        if (ok) return;
        std::fprintf(stderr, "%s: the replay could not be written; it stops here\n", path.c_str());
        Close();
    }
    void Close() {
        if (file) gzclose(file);
        file = nullptr;
    }
};

struct Recorder {
    std::FILE* file = nullptr;
    std::string path;
    bool session = false;          // the session is kept in memory (no file)
    std::vector<uint8_t> kept;     // what the session recorded so far
    Copy copy;
    std::vector<uint8_t> pending;  // this turn's records, written when the turn ends
    uint64_t lastTurn = 0;
    uint64_t lastTick = 0;

    bool On() const { return file || session; }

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
        if (pending.empty()) return;
        if (session) {
            kept.insert(kept.end(), pending.begin(), pending.end());
            copy.Write(pending, false);
        }
        if (!file) {
            pending.clear();
            return;
        }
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
    std::string text;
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
            case kMark: return DecodeMark(r);
            case kEnd: return true;
            default: return false;
        }
    }
    bool DecodeMark(Record* r) {
        uint64_t length;
        if (!Varint(&length) || length > data_->size() - pos_) return false;
        r->text.assign(data_->begin() + ptrdiff_t(pos_), data_->begin() + ptrdiff_t(pos_ + length));
        pos_ += size_t(length);
        return true;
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
    std::vector<JournalMarkAt> marks;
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

bool IsGzip(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= sizeof kGzipMagic && std::equal(std::begin(kGzipMagic), std::end(kGzipMagic), bytes.begin());
}

enum class GzipEnd { Whole, Cut, Corrupt };

// A gzip stream's bytes; a stream cut short or damaged gives what came before the cut.
std::vector<uint8_t> Gunzip(const std::vector<uint8_t>& in, GzipEnd* end = nullptr) {
    std::vector<uint8_t> out;
    z_stream z{};
    if (end) *end = GzipEnd::Corrupt;
    if (inflateInit2(&z, 15 + 16) != Z_OK) return out;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    std::vector<uint8_t> chunk(kInflateChunk);
    for (;;) {
        z.next_out = chunk.data();
        z.avail_out = uInt(chunk.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk.begin(), chunk.begin() + ptrdiff_t(chunk.size() - z.avail_out));
        const bool inputUsedUp = z.avail_in == 0 && z.avail_out != 0;
        if (result == Z_OK && !inputUsedUp) continue;
        if (end) *end = result == Z_STREAM_END ? GzipEnd::Whole : (result == Z_OK || result == Z_BUF_ERROR) ? GzipEnd::Cut : GzipEnd::Corrupt;
        break;
    }
    inflateEnd(&z);
    return out;
}

// One pass over the records after the header: the marks, the length, whole or not.
void Scan(const std::vector<uint8_t>& data, size_t first, JournalSummary* out) {
    Reader scan(&data, first);
    Record rec;
    bool any = false;
    while (scan.Next(&rec)) {
        any = true;
        if (rec.tag == kMark) out->marks.push_back(JournalMarkAt{rec.turn, rec.text});
    }
    out->ended = scan.Ended();
    out->damaged = scan.Damaged();
    out->turns = scan.Ended() ? scan.Turn() : (any ? scan.Turn() + 1 : 0);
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

namespace {
// A recording begins at turn 0 with the magic and the note.
void BeginRecorder(Recorder&& fresh, const std::string& note) {
    recorder = std::move(fresh);
    turn = 0;
    owner = std::this_thread::get_id();
    order = ActivePlatformOptions().Order;
    recorder.pending.assign(std::begin(kMagic), std::end(kMagic));
    recorder.Byte(uint8_t(order));
    recorder.Varint(note.size());
    recorder.pending.insert(recorder.pending.end(), note.begin(), note.end());
    recorder.Flush();
}
}  // namespace

bool StartRecording(const std::string& path, const std::string& note) {
    StopRecording();
    StopReplay();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    Recorder fresh;
    fresh.file = f;
    fresh.path = path;
    BeginRecorder(std::move(fresh), note);
    return recorder.file != nullptr;
}

void StopRecording() {
    if (!recorder.On()) return;
    recorder.Begin(kEnd);
    recorder.Flush();
    if (recorder.file) std::fclose(recorder.file);
    recorder.copy.Close();
    recorder = Recorder{};
}

bool IsRecording() { return recorder.On(); }

bool StartSessionRecording(const std::string& note) {
    if (recorder.On() || replay.on) return false;
    Recorder fresh;
    fresh.session = true;
    BeginRecorder(std::move(fresh), note);
    return true;
}

void JournalMark(const std::string& text) {
    if (!recorder.On() || !OnOwnerThread()) return;
    recorder.Begin(kMark);
    recorder.Varint(text.size());
    recorder.pending.insert(recorder.pending.end(), text.begin(), text.end());
}

bool StartJournalCopy(const std::string& path) {
    if (!recorder.session) return false;
    EndJournalCopy();
    recorder.Flush();
    return recorder.copy.Open(path, recorder.kept);
}

void EndJournalCopy() {
    if (!recorder.copy.file) return;
    recorder.Flush();
    // The end record goes into the copy only: the session goes on.
    Recorder end;
    end.pending.push_back(kEnd);
    end.Varint(turn - recorder.lastTurn);
    recorder.copy.Write(end.pending, true);
    recorder.copy.Close();
}

bool JournalCopying() { return recorder.copy.file != nullptr; }

void SetJournalTurnWatcher(std::function<void()> watcher) { turnWatcher = std::move(watcher); }

bool ReadJournalFile(const std::string& path, std::vector<uint8_t>* out) {
    if (!ReadWholeFile(path, out)) return false;
    if (IsGzip(*out)) *out = Gunzip(*out);
    return true;
}

bool InspectJournal(const std::vector<uint8_t>& bytes, JournalSummary* out) {
    *out = JournalSummary{};
    GzipEnd end = GzipEnd::Whole;
    const std::vector<uint8_t> plain = IsGzip(bytes) ? Gunzip(bytes, &end) : bytes;
    out->cut = end == GzipEnd::Cut;
    out->corrupt = end == GzipEnd::Corrupt;
    InputOrder order = InputOrder::AfterFrame;   // StartReplay takes it from the header again
    const size_t first = ReadHeader(plain, &order, &out->note);
    if (first == 0) return false;
    Scan(plain, first, out);
    return true;
}

// ---- replay ----

bool StartReplay(const std::string& path, bool endLoop) {
    StopRecording();
    StopReplay();
    Replay r;
    if (!ReadJournalFile(path, &r.data)) return false;
    InputOrder recordedOrder = InputOrder::AfterFrame;
    size_t first = ReadHeader(r.data, &recordedOrder, &r.note);
    if (first == 0) return false;
    // One pass to learn the length of the session and whether the file is whole.
    JournalSummary summary;
    Scan(r.data, first, &summary);
    r.turns = summary.turns;
    r.marks = std::move(summary.marks);
    replay = std::move(r);
    replay.on = true;
    replay.endLoop = endLoop;
    order = recordedOrder;
    turn = 0;
    owner = std::this_thread::get_id();
    for (uint8_t tag : {kTick, kTimeOfDay, kMessage}) replay.cursors.emplace_back(&replay.data, first, tag);
    if (summary.damaged)
        replay.mismatch = "the journal is damaged after turn " + std::to_string(summary.turns ? summary.turns - 1 : 0);
    return true;
}

void StopReplay() { replay = Replay{}; }

bool IsReplaying() { return replay.on; }
const std::string& ReplayNote() { return replay.note; }
const std::vector<JournalMarkAt>& ReplayMarks() { return replay.marks; }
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
    if (recorder.On()) recorder.Flush();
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
    if ((!recorder.On() && !replay.on) || !OnOwnerThread()) return;
    if (recorder.On()) recorder.Flush();
    ++turn;
    if (replay.on && turn <= replay.turns) CheckMissedReadings();
    if (turnWatcher) turnWatcher();
}

void JournalPosted(const TMsg& msg, int formNumber) {
    if (!recorder.On() || !OnOwnerThread()) return;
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
    if ((!recorder.On() && !replay.on) || !OnOwnerThread()) return live;
    if (recorder.On()) {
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
    if ((!recorder.On() && !replay.on) || !OnOwnerThread()) return live;
    if (recorder.On()) {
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
// A replay's clock stands at its last reading between the readings; anything else is live.
uint64_t JournalPeekTickCount(uint64_t live) {
    return replay.on && OnOwnerThread() && turn < replay.turns ? replay.lastTick : live;
}
const bool clockJournaled =
    (InstallClockJournal(ClockJournal{JournalTickCount, JournalTimeOfDay, JournalPeekTickCount}), true);
}  // namespace
