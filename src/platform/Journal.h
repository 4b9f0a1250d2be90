// The session journal: every input message that enters the application's queue and every clock
// reading, each with the loop turn it arrived in, written to a file as the session runs; and the
// replay of such a file headless, where the clock readings come from the journal and the input
// messages are posted at the turns they were recorded in, so the game takes the same road.
//
// A turn is one call of TApplication::ProcessOne; turns are counted from the start of the
// recording (or the replay). Something posted between two turns belongs to the turn that follows.
// Only the thread that started the journal is journaled (audio callbacks read the clock too).
//
// Recording starts by StartRecording, or for the whole program by the environment variable
// BRICKFALL_RECORD=path (PlatformInit starts it, PlatformShutdown ends it); BRICKFALL_REPLAY=path
// makes the program replay a journal headless and end with its last turn. The file is written
// before and after every turn, so a session that crashes leaves its journal up to the input of
// the turn that crashed.
//
// File format (all integers little-endian base-128 varints, "zigzag" ones for signed values:
// 2n for n >= 0, -2n-1 for n < 0):
//
//   "BFJ2"                      magic
//   byte order                  the input order the session ran with (InputOrder by value); a
//                               journal that starts "BFJ1" has no such byte and ran AfterFrame
//   varint n, n bytes           a note of what was recorded (free text, the recorder's choice)
//   records, each:
//     byte tag, varint dturn    dturn: the turn minus the turn of the record before (from 0)
//     'T' zigzag dms            a TickCountMs reading: the reading minus the reading before (from 0)
//     'D' zigzag h, m, s, ms    a CurrentTimeOfDay reading
//     'M' byte kind, varint form, zigzag x, zigzag y, byte button, varint key, byte char
//                               an input message: MsgKind and TMouseButton by value, form 0 for
//                               none (the active form), else the n-th form registered with the
//                               application
//     'N' varint n, n bytes     a mark the program set at this turn (free text: where a game
//                               began and how it ended); replays skip it
//     'E'                       end of the recording; its turn is the number of turns recorded
//
// A journal may be gzip-compressed (the kept games are); the reader takes both.
//
// A journal cut short (no 'E') replays up to its last record. A damaged one replays up to the
// damage; what follows is lost and reported as a mismatch.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Clock.h"
#include "core/RunOptions.h"

struct TMsg;

// Recording, with the input order of the active platform options (the loop keeps that order
// while the recording runs). False when the file cannot be made (nothing is recorded then).
bool StartRecording(const std::string& path, const std::string& note = "");
void StopRecording();  // writes the end record and closes the file
bool IsRecording();

// Recording of a whole session into memory, without a file (the kept games copy it). Also false
// when a journal is already being recorded or replayed (the session is theirs then).
bool StartSessionRecording(const std::string& note);
// A mark at this turn ('N' record), when recording.
void JournalMark(const std::string& text);
// A gzip copy of the session: what was recorded so far at once, then every turn as it comes,
// flushed at least once a second so that a killed program loses at most its last second. A
// second copy ends the first one. False when the file cannot be made.
bool StartJournalCopy(const std::string& path);
// Ends the copy with an end record at this turn (the session goes on being recorded).
void EndJournalCopy();
bool JournalCopying();
// Called at the end of every turn recorded or replayed (the kept games watch the game there).
void SetJournalTurnWatcher(std::function<void()> watcher);

// What a journal's bytes hold, read without replaying them (plain or gzip bytes).
struct JournalMarkAt {
    uint64_t turn = 0;
    std::string text;
};
struct JournalSummary {
    std::string note;
    std::vector<JournalMarkAt> marks;
    uint64_t turns = 0;    // as ReplayTurns would give
    bool ended = false;    // it has its end record
    bool damaged = false;  // damage before its end; what follows it is lost
    bool cut = false;      // gzip that stops short of its end (a killed recording)
    bool corrupt = false;  // gzip whose data is damaged
};
// False when the bytes are no journal (nor a gzip stream of one).
bool InspectJournal(const std::vector<uint8_t>& bytes, JournalSummary* out);
// The bytes of a journal file, gunzipped when they are gzip (a stream cut short gives what it
// holds). False when the file cannot be read.
bool ReadJournalFile(const std::string& path, std::vector<uint8_t>* out);

// Replay. False when the file cannot be read or is no journal. With endLoop the application's
// loop terminates once the recorded turns are over (the program replaying a whole session).
bool StartReplay(const std::string& path, bool endLoop = false);
void StopReplay();
bool IsReplaying();
const std::string& ReplayNote();  // the note the recorder gave
const std::vector<JournalMarkAt>& ReplayMarks();
uint64_t ReplayTurns();           // turns recorded
bool ReplayFinished();            // every recorded turn has run
// The first place where the replay went another way than the recording (a clock reading at a
// different turn, more or fewer readings, a message for a form that does not exist, damage in
// the file); empty while it follows the recording.
const std::string& ReplayMismatch();

uint64_t JournalTurn();  // turns run since the journal started
// The input order of the journal being recorded or replayed: the loop runs with it.
InputOrder JournalInputOrder();

// ---- called by the platform layer only ----
// Around each turn of the application's loop (while a journal is on). At the start of a replayed
// turn, `post` gets every message recorded for it, with its form number, and answers false when
// there is no such form; the result is true when the loop is to end.
bool JournalTurnBegins(const std::function<bool(TMsg& msg, int formNumber)>& post);
void JournalTurnEnds();
// A message posted to the application (recorded when recording).
void JournalPosted(const TMsg& msg, int formNumber);
// Clock readings: the live value is recorded and returned, or replaced by the recorded one.
uint64_t JournalTickCount(uint64_t live);
TimeOfDay JournalTimeOfDay(const TimeOfDay& live);
