// The music notation of data/music compiled to General MIDI type-1 files: a melody written out
// (or composed from a seed) over one chord per bar, arranged for melody, harmony, bass and drums.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "Art.h"
#include "Audio.h"

namespace mk {

namespace {

// Divides evenly for the note values in use: a sixteenth is 120 ticks, dotted 180, as a triplet
// 80.
constexpr int kTpq = 480;   // ticks per quarter note

[[noreturn]] void Fail(const std::string& name, int line, const std::string& what) {
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// In a section's melody the tick counts from the section's start, in the arranger's parts from the
// start of the piece. While a melody is being parsed, a len of -1 marks a note tied to the next.
struct Note {
    int tick, len, pitch, vel;
};
struct Chord {
    int root;                     // pitch class 0..11
    std::vector<int> intervals;   // from the root
};
// The melody is either written out or composed from the seed, where 0 stands for no seed.
// melodyTicks also counts rests, so it cannot be worked out from the notes alone; Parse compares
// it with the length of the bars.
struct Section {
    std::vector<std::vector<Chord>> bars;   // one or more chords per bar
    std::vector<Note> melody;               // ticks from the section's start
    int melodyTicks = 0;
    uint64_t composeSeed = 0;
    int line = 0;
};
struct Piece {
    std::string title;
    int tempo = 120, beats = 4, unit = 4;
    int lead = 0, harmony = 48, bass = 33, counter = 11;
    std::string style = "rock";
    std::vector<std::string> form;
    std::map<std::string, Section> sections;
    // Multiplying before dividing keeps the value whole: 6/8 gives 480 * 4 * 6 / 8 = 1440 ticks
    // and 4/4 gives 1920.
    int barTicks() const { return kTpq * 4 * beats / unit; }
};

int PitchClass(char letter) {
    switch (letter) {
        case 'c': return 0; case 'd': return 2; case 'e': return 4; case 'f': return 5;
        case 'g': return 7; case 'a': return 9; case 'b': return 11;
    }
    return -1;
}

// "c5", "f#4", "bb3": MIDI number (c4 = 60).
int ParsePitch(const std::string& s, size_t& i) {
    // Moves i past what it read and returns -1 for a malformed pitch. The caller has to check that
    // i reached the end, since "c55" reads as c5 with a character left over. On an empty string
    // s[0] is the terminating null, which is no note letter.
    int pc = PitchClass(char(std::tolower(s[i])));
    if (pc < 0) return -1;
    ++i;
    // A 'b' after the letter is a flat only when a digit follows. "bb3" is b flat: class 10,
    // octave 3, so 12 * 4 + 10 = 58.
    if (i < s.size() && s[i] == '#') { ++pc; ++i; }
    else if (i < s.size() && s[i] == 'b' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) { --pc; ++i; }
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    int octave = s[i++] - '0';
    // The class may be -1 or 12 here and still comes out right: "cb4" gives 60 - 1 = 59, the same
    // as b3.
    return 12 * (octave + 1) + pc;
}

// Splits a token into letter, accidental and quality: "Bbm7" gives root 10 with the intervals 0,
// 3, 7, 10.
Chord ParseChord(const std::string& tok, const std::string& name, int line) {
    int pc = PitchClass(char(std::tolower(tok[0])));
    if (pc < 0) Fail(name, line, "bad chord '" + tok + "'");
    size_t i = 1;
    // No quality starts with 'b', so unlike in ParsePitch a 'b' here needs no look at what
    // follows.
    if (i < tok.size() && tok[i] == '#') { ++pc; ++i; }
    else if (i < tok.size() && tok[i] == 'b') { --pc; ++i; }
    std::string q = tok.substr(i);
    static const std::map<std::string, std::vector<int>> qualities = {
        {"", {0, 4, 7}}, {"m", {0, 3, 7}}, {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}},
        {"dim", {0, 3, 6}}, {"sus4", {0, 5, 7}}, {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}}, {"aug", {0, 4, 8}}};
    auto it = qualities.find(q);
    if (it == qualities.end()) Fail(name, line, "unknown chord quality in '" + tok + "'");
    // Brings the root back into 0..11: "Cb" goes from -1 to 11, "B#" from 12 to 0.
    return {((pc % 12) + 12) % 12, it->second};
}

// Durations: 1 whole, 2 half, 4 quarter, 8 eighth, 16 sixteenth; '.' dots it; 't' makes a triplet.
int ParseDuration(const std::string& s) {
    // "8." gives 240 * 3 / 2 = 360 ticks and "4t" gives 480 * 2 / 3 = 320. Text without a leading
    // number leaves d at 0 and is refused before the division.
    size_t i = 0;
    int d = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) d = d * 10 + (s[i++] - '0');
    if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16) return -1;
    int ticks = kTpq * 4 / d;
    for (; i < s.size(); ++i) {
        if (s[i] == '.') ticks = ticks * 3 / 2;
        else if (s[i] == 't') ticks = ticks * 2 / 3;
        else return -1;
    }
    return ticks;
}

// Appends to the section, so a melody can be spread over several lines. dur is a reference because
// a token without a duration takes the one before it, even across lines. Bar lines are checked
// against the meter read so far, so the meter has to come before the melody.
void ParseMelody(Section& sec, const Piece& piece, const std::string& text, const std::string& name, int line, int& dur) {
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok == "|") {
            // Bar lines are optional and add no time; they only check that the notes so far fill
            // whole bars, so a wrong duration is caught near the place where it was written.
            if (sec.melodyTicks % piece.barTicks() != 0)
                Fail(name, line, "bar line " + std::to_string(sec.melodyTicks / piece.barTicks() + 1) +
                                     " falls inside a bar (" + std::to_string(sec.melodyTicks % piece.barTicks()) + " ticks over)");
            continue;
        }
        size_t colon = tok.find(':');
        std::string head = tok.substr(0, colon);
        if (colon != std::string::npos) {
            dur = ParseDuration(tok.substr(colon + 1));
            if (dur < 0) Fail(name, line, "bad duration in '" + tok + "'");
        }
        // The tie mark belongs to the pitch and so stands before the colon, as in "c5~:4".
        bool tie = !head.empty() && head.back() == '~';   // holds into the next note
        if (tie) head.pop_back();
        if (head == "r") { sec.melodyTicks += dur; continue; }
        size_t i = 0;
        int pitch = ParsePitch(head, i);
        if (pitch < 0 || i != head.size()) Fail(name, line, "bad note '" + tok + "'");
        int vel = (sec.melodyTicks % piece.barTicks() == 0) ? 108 : 96;
        // The open note is stretched to the end of this one and keeps its own pitch and velocity.
        // "c5~:4 c5:8" from tick 0 gives one note of 480 + 240 - 0 = 720 ticks. If this token is
        // tied too, the length goes back to -1 and the chain continues.
        if (!sec.melody.empty() && sec.melody.back().len < 0) {   // the previous note was tied to this one
            sec.melody.back().len = sec.melodyTicks + dur - sec.melody.back().tick;
            if (tie) sec.melody.back().len = -1;
        } else {
            sec.melody.push_back({sec.melodyTicks, tie ? -1 : dur, pitch, vel});
        }
        sec.melodyTicks += dur;
    }
}

// Own melodies: rhythm cells over the bar, chord tones on strong beats, scale steps between.
void Compose(Section& sec, const Piece& piece) {
    // The seed alone drives the choices, so the same chords, meter and seed give the same tune
    // again. Changing the order or number of draws changes the tunes already composed.
    Rng rng(sec.composeSeed);
    const int bar = piece.barTicks(), e = kTpq / 2;
    std::vector<std::vector<int>> cells;   // in eighths, each cell one bar long
    int eighths = bar / e;
    // A cell has to add up to the bar's eighths, or notes and bars drift apart. The last cell in a
    // list closes a phrase. Meters without a list get plain eighths, given twice because the motif
    // choice below needs at least two cells.
    if (eighths == 8) cells = {{2, 2, 2, 2}, {1, 1, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {4, 2, 2}, {1, 1, 1, 1, 2, 2}, {6, 2}, {2, 2, 4}};
    else if (eighths == 6) cells = {{2, 2, 2}, {3, 1, 2}, {1, 1, 2, 2}, {4, 2}, {2, 1, 1, 2}, {6}};
    else if (eighths == 4) cells = {{2, 2}, {1, 1, 2}, {3, 1}, {1, 1, 1, 1}, {4}};
    else cells = {std::vector<int>(size_t(eighths), 1), std::vector<int>(size_t(eighths), 1)};
    // a motif of two bars repeated with variation gives the tune a shape
    std::vector<int> motif;
    // Stops at size - 2 because the varied repeat adds 1 to the index, which then still lies
    // inside cells.
    for (int k = 0; k < 2; ++k) motif.push_back(rng.Int(0, int(cells.size()) - 2));
    int pitch = 72;
    // strong beats take chord tones; the notes between move through the chord's pentatonic scale
    auto fits = [](int p, const Chord& c, bool strong) {
        // Distance above the root as 0..11, whatever the octave; the extra + 12 handles pitches
        // below the root.
        int rel = ((p - c.root) % 12 + 12) % 12;
        if (strong) return std::find(c.intervals.begin(), c.intervals.end(), rel) != c.intervals.end();
        bool minor = std::find(c.intervals.begin(), c.intervals.end(), 3) != c.intervals.end();
        static const std::vector<int> major = {0, 2, 4, 7, 9}, minorSet = {0, 3, 5, 7, 10};
        const std::vector<int>& set = minor ? minorSet : major;
        return std::find(set.begin(), set.end(), rel) != set.end();
    };
    int tick = 0;
    for (size_t b = 0; b < sec.bars.size(); ++b) {
        // Over eight bars the cells run: motif 0, motif 1, motif 0, last; then motif 0 + 1, motif
        // 1 + 1, motif 0 + 1, last. The second half thus varies the first, and each fourth bar
        // comes to rest.
        const std::vector<int>& cell = cells[size_t(b % 4 == 3 ? cells.size() - 1 : motif[b % 2] + (b % 8 >= 4 ? 1 : 0))];
        int at = 0;
        for (size_t k = 0; k < cell.size(); ++k) {
            // Finds the chord sounding at this point of the bar: with two chords in 1920 ticks, a
            // note at 960 gets 960 * 2 / 1920 = 1, the second one.
            const Chord& chord = sec.bars[b][std::min(sec.bars[b].size() - 1, size_t(at * sec.bars[b].size() / bar))];
            bool strong = at % (bar / 2) == 0;
            // Steps at most 4 semitones from the last note, then is pushed back towards 64..82.
            // The search below may still end slightly outside that range.
            int target = pitch + rng.Int(-4, 4);
            if (target < 64) target += 5;
            if (target > 82) target -= 5;
            int next = target;
            // Looks outward for the nearest fitting pitch and takes the upper one on a tie. The
            // widest gap in the chords' tones is 6 semitones, between the top of a dim chord and
            // its next root, so a match is found within 3 steps.
            for (int d = 0; d < 7; ++d) {
                if (fits(target + d, chord, strong)) { next = target + d; break; }
                if (fits(target - d, chord, strong)) { next = target - d; break; }
            }
            pitch = next;
            int len = cell[k] * e;
            // The 20 ticks taken off leave a gap, so that repeated pitches are heard as separate
            // notes.
            sec.melody.push_back({tick + at, len - 20, pitch, strong ? 106 : 92});
            at += len;
        }
        tick += bar;
    }
    sec.melodyTicks = tick;
}

// Reads the lines first and checks the whole afterwards, so sections may come in any order and the
// form may name one that is written further down.
Piece Parse(const std::string& text, const std::string& name) {
    Piece piece;
    std::istringstream in(text);
    std::string line;
    int n = 0, dur = kTpq;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        ++n;
        size_t hash = line.find('#');
        // A '#' starts a comment only at the start of a line or after a blank, so "f#4" and "C#m"
        // survive.
        if (hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t')) line = line.substr(0, hash);
        std::istringstream ls(line);
        std::string key;
        if (!(ls >> key)) continue;
        std::string rest;
        std::getline(ls, rest);
        std::istringstream rs(rest);
        if (key == "title") piece.title = rest;
        else if (key == "tempo") { if (!(rs >> piece.tempo) || piece.tempo < 40 || piece.tempo > 240) Fail(name, n, "tempo 40..240"); }
        else if (key == "meter") { if (!(rs >> piece.beats >> piece.unit) || (piece.unit != 4 && piece.unit != 8)) Fail(name, n, "meter <beats> <4|8>"); }
        else if (key == "style") rs >> piece.style;
        else if (key == "instruments") {
            std::string role;
            int program;
            while (rs >> role >> program) {
                if (program < 0 || program > 127) Fail(name, n, "programs are 0..127");
                if (role == "lead") piece.lead = program; else if (role == "harmony") piece.harmony = program;
                else if (role == "bass") piece.bass = program; else if (role == "counter") piece.counter = program;
                else Fail(name, n, "roles: lead harmony bass counter");
            }
        } else if (key == "section") {
            std::string s;
            rs >> s;
            // Map nodes do not move when more sections are added, so the pointer stays good.
            // Naming a section again continues the one already there.
            current = &piece.sections[s];
            current->line = n;
            // The carried duration starts over at a quarter, so a section does not depend on the
            // one written before it.
            dur = kTpq;
        } else if (key == "chords" || key == "melody" || key == "compose") {
            if (!current) Fail(name, n, key + " outside a section");
            if (key == "chords") {
                std::string tok;
                while (rs >> tok) {
                    if (tok == "|") continue;
                    if (tok == "-") {
                        if (current->bars.empty()) Fail(name, n, "'-' repeats the bar before, there is none");
                        current->bars.push_back(current->bars.back());
                        continue;
                    }
                    // Chords joined by commas share one bar: "Am,F" is a single bar with two
                    // halves.
                    std::vector<Chord> bar;
                    std::stringstream parts(tok);
                    std::string part;
                    while (std::getline(parts, part, ',')) bar.push_back(ParseChord(part, name, n));
                    current->bars.push_back(bar);
                }
            } else if (key == "melody") ParseMelody(*current, piece, rest, name, n, dur);
            else if (!(rs >> current->composeSeed)) Fail(name, n, "compose <seed>");
        } else if (key == "form") {
            std::string s;
            while (rs >> s) piece.form.push_back(s);
        } else Fail(name, n, "unknown line '" + key + "'");
    }
    if (piece.form.empty()) Fail(name, n, "no form");
    for (const std::string& s : piece.form)
        if (!piece.sections.count(s)) Fail(name, n, "form names section '" + s + "', which is not written");
    // Composing waits until the end because it needs the final meter and all of the section's
    // chords. Composed and written tunes then pass the same length test: four bars of 4/4 have to
    // last 7680 ticks.
    for (auto& [sname, sec] : piece.sections) {
        if (sec.bars.empty()) Fail(name, sec.line, "section " + sname + " has no chords");
        if (sec.composeSeed) Compose(sec, piece);
        int want = int(sec.bars.size()) * piece.barTicks();
        if (sec.melodyTicks != want)
            Fail(name, sec.line, "section " + sname + ": melody lasts " + std::to_string(sec.melodyTicks) + " ticks, its " +
                                     std::to_string(sec.bars.size()) + " bars of chords " + std::to_string(want));
    }
    return piece;
}

// Folds the class into the octave that starts at e: c gives 28 + 8 = 36 and d# gives 39.
int BassNote(int pc) { return 28 + ((pc - 4) % 12 + 12) % 12; }   // E1..D#2

// Folds each tone into 55..69, so chords stay in one register and move little from one to the
// next. C major starts as 48, 52, 55 and becomes 55, 60, 64 after sorting. The range is wider than
// an octave, so the second loop cannot push a tone below 55. The order matters to the styles that
// pick tones by index.
std::vector<int> Voicing(const Chord& c) {
    std::vector<int> v;
    for (int iv : c.intervals) {
        int p = 48 + c.root + iv;
        while (p < 55) p += 12;
        while (p > 69) p -= 12;
        v.push_back(p);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// Gathers the notes of the five parts. It refers to the piece without owning it, so the piece has
// to outlive it. tick is where the next block starts; HarmonyBar and DrumBar get their place as an
// argument and leave it alone, so whoever calls them has to move it on. Parts need not be in time
// order, as EncodeMidi sorts.
struct Arranger {
    const Piece& piece;
    std::vector<Note> lead, counter, harmony, bass, drums;
    int tick = 0;

    void Hit(int at, int drum, int vel) { drums.push_back({at, 60, drum, vel}); }

    // Writes one bar of drums. A fill replaces the style's pattern for the whole bar, while a
    // crash is laid on top of either.
    void DrumBar(int at, bool fill, bool crash) {
        const int bar = piece.barTicks(), q = kTpq, e = kTpq / 2;
        const std::string& st = piece.style;
        enum { Kick = 36, Snare = 38, HatC = 42, HatO = 46, Crash = 49, Ride = 51, TomH = 50, TomM = 47, TomL = 45, Tamb = 54 };
        if (crash) Hit(at, Crash, 100);
        if (fill) {
            int from = bar / 2;
            int tomSet[4] = {TomH, TomM, TomL, Snare};
            // Sixteenths over the second half, two per drum from the high tom down to the snare.
            // In 4/4 that is 8 hits, with velocity rising from 80 to 101; the first half keeps
            // just the kick.
            for (int t = 0, k = 0; t < bar - from; t += e / 2, ++k) Hit(at + from + t, tomSet[(k / 2) % 4], 80 + (k * 3) % 30);
            Hit(at, Kick, 100);
            return;
        }
        if (st == "waltz") {
            for (int b = 0; b < piece.beats; ++b) Hit(at + b * (bar / piece.beats), b == 0 ? Kick : HatC, b == 0 ? 96 : 64);
            Hit(at + bar * 2 / 3, Snare, 40);
        } else if (st == "march") {
            for (int t = 0; t < bar; t += e) Hit(at + t, Snare, (t % q == 0) ? 88 : 56);
            for (int t = 0; t < bar; t += q) Hit(at + t, Kick, t == 0 ? 100 : 72);
        } else if (st == "disco") {
            for (int t = 0; t < bar; t += q) { Hit(at + t, Kick, 104); Hit(at + t + e, HatO, 70); }
            for (int t = q; t < bar; t += 2 * q) Hit(at + t, Snare, 96);
        } else if (st == "swing") {
            // The second stroke falls two thirds into the beat, 320 ticks after it, which gives
            // the long-short swing.
            for (int t = 0; t < bar; t += q) { Hit(at + t, Ride, 76); Hit(at + t + q * 2 / 3, Ride, 56); }
            for (int t = q; t < bar; t += 2 * q) Hit(at + t, HatC, 70);
            Hit(at, Kick, 80);
        } else if (st == "ballad") {
            for (int t = 0; t < bar; t += e) Hit(at + t, HatC, t % q ? 44 : 60);
            Hit(at, Kick, 84);
            if (bar >= 4 * q) Hit(at + 2 * q + e, Kick, 60);
            // The snare sits on the third quarter of a full bar; a shorter bar gets it on the
            // second instead.
            if (bar >= 4 * q) Hit(at + 2 * q, Snare, 70); else Hit(at + q, Snare, 64);
        } else if (st == "polka") {
            for (int t = 0; t < bar; t += q) Hit(at + t, (t / q) % 2 ? Snare : Kick, (t / q) % 2 ? 84 : 100);
            for (int t = 0; t < bar; t += e) Hit(at + t, Tamb, 50);
        } else if (st == "jig") {   // 6/8
            for (int t = 0; t < bar; t += e) Hit(at + t, HatC, (t % (3 * e)) ? 50 : 76);
            Hit(at, Kick, 100);
            Hit(at + 3 * e, Snare, 86);
        } else {   // rock
            for (int t = 0; t < bar; t += e) Hit(at + t, HatC, (t % q) ? 56 : 76);
            // In 4/4 the kick lands on 0, 720, 960 and 1680, around the snare on 480 and 1440.
            for (int t = 0; t < bar; t += 2 * q) { Hit(at + t, Kick, 100); Hit(at + t + e * 3, Kick, 70); }
            for (int t = q; t < bar; t += 2 * q) Hit(at + t, Snare, 96);
        }
    }

    // Writes bass and harmony together, since both follow the same chord. The bar is shared
    // equally: two chords in 4/4 get 960 ticks each, and the pattern starts afresh with each
    // chord.
    void HarmonyBar(int at, const std::vector<Chord>& chords) {
        const int bar = piece.barTicks(), q = kTpq, e = kTpq / 2;
        const std::string& st = piece.style;
        int span = bar / int(chords.size());
        for (size_t c = 0; c < chords.size(); ++c) {
            std::vector<int> v = Voicing(chords[c]);
            int from = at + int(c) * span;
            int root = BassNote(chords[c].root);
            // Takes the fifth above while it stays at or under 43, otherwise the same note an
            // octave lower: root 36 gives 43, root 37 gives 32.
            int fifth = root + 7 <= 43 ? root + 7 : root - 5;
            if (st == "waltz" || (st == "polka") || st == "march") {
                // oom-pah: bass on the strong beat, chords after
                int beat = (st == "waltz") ? bar / piece.beats : q;
                for (int t = 0, k = 0; t < span; t += beat, ++k) {
                    bool strong = (st == "waltz") ? (t == 0) : (k % 2 == 0);
                    // Strong beats alternate root and fifth: in a 4/4 march, beat 0 has the root
                    // and beat 2 the fifth. A waltz has one strong beat per chord and so stays on
                    // the root.
                    if (strong) bass.push_back({from + t, beat - 30, (k / 2) % 2 ? fifth : root, 96});
                    else for (int p : v) harmony.push_back({from + t, beat - 60, p, 64});
                }
            } else if (st == "ballad" || st == "swing") {
                for (int p : v) harmony.push_back({from, span - 20, p, 58});
                // Swing walks through four different notes in a row of quarters, while the ballad
                // just alternates root and fifth.
                for (int t = 0, k = 0; t < span; t += q, ++k)
                    bass.push_back({from + t, q - 30, st == "swing" ? (k % 4 == 0 ? root : k % 4 == 1 ? root + 4 : k % 4 == 2 ? fifth : root + 2) : (k % 2 ? fifth : root), 88});
            } else if (st == "disco") {
                // The bass jumps an octave on each eighth; the chords below fall between the
                // beats, an octave above their usual place.
                for (int t = 0, k = 0; t < span; t += e, ++k) bass.push_back({from + t, e - 40, root + (k % 2 ? 12 : 0), 96});
                for (int t = e; t < span; t += q) for (int p : v) harmony.push_back({from + t, e - 30, p + 12, 60});
            } else if (st == "jig") {
                // Chords have three or four tones, so the index wraps at the chord's own size.
                for (int t = 0, k = 0; t < span; t += e, ++k) harmony.push_back({from + t, e - 20, v[size_t(k) % v.size()], 56});
                for (int t = 0, k = 0; t < span; t += 3 * e, ++k) bass.push_back({from + t, 3 * e - 40, k % 2 ? fifth : root, 92});
            } else {   // rock: arpeggiated eighths, driving bass
                for (int t = 0, k = 0; t < span; t += e, ++k) {
                    // Over eight eighths the tones picked are 0, 1, 2, 1, 1, 2, 0, 1, counted from
                    // the lowest.
                    int idx = (k % 4 == 3) ? 1 : k % 3;
                    harmony.push_back({from + t, e - 20, v[size_t(idx) % v.size()] + 12, 58});
                    bass.push_back({from + t, e - 40, (k % 8 == 6) ? fifth : root, k % 2 ? 80 : 96});
                }
            }
        }
    }

    // Adds one section at the current tick. The struct needs its mk:: prefix here because this
    // method has the same name. The second voice doubles the tune an octave higher and 40 softer,
    // so 108 becomes 68.
    void Section(const mk::Section& sec, bool counterMelody, bool lastOfForm) {
        const int bar = piece.barTicks();
        for (const Note& n : sec.melody) {
            lead.push_back({tick + n.tick, std::max(60, n.len - 24), n.pitch, n.vel});
            if (counterMelody) counter.push_back({tick + n.tick, std::max(60, n.len - 24), n.pitch + 12, n.vel - 40});
        }
        for (size_t b = 0; b < sec.bars.size(); ++b) {
            HarmonyBar(tick + int(b) * bar, sec.bars[b]);
            bool lastBar = b + 1 == sec.bars.size();
            // A fill leads into whatever comes next, so the very last section goes without one, as
            // do sections under four bars. The crash marks the first bar.
            DrumBar(tick + int(b) * bar, lastBar && !lastOfForm && sec.bars.size() >= 4, b == 0);
        }
        tick += int(sec.bars.size()) * bar;
    }
};

// Parse has checked that the form's names exist, so at() does not throw for a piece it returned.
int FormTicks(const Piece& p) {
    int t = 0;
    for (const std::string& s : p.form) t += int(p.sections.at(s).bars.size()) * p.barTicks();
    return t;
}

// A 4/4 bar of 1920 ticks at tempo 120 takes 4 * 60 / 120 = 2 seconds.
double TicksToSeconds(const Piece& p, int ticks) { return ticks / double(kTpq) * 60.0 / p.tempo; }

// Enough passes of the form for at least 75 seconds, never past three minutes.
int Passes(const Piece& p) {
    double once = TicksToSeconds(p, FormTicks(p));
    // A form of 30 seconds gives 75 / 30 = 2.5, rounded up to 3 passes. The loop below also counts
    // the two intro bars and the closing one; the form is played at least once however long it is.
    int passes = std::max(1, int(std::ceil(75.0 / once)));
    while (passes > 1 && once * passes + TicksToSeconds(p, 3 * p.barTicks()) > 175) --passes;
    return passes;
}

// The music sits 10 dB under the parts' written volumes, so the sound effects carry over it and
// the synthesizer never clips. The soundfont synthesizer's channel volume goes as its square
// (40 log10 in dB), so the balance of the parts, their accents and their tone stay as written.
const double kPartVolumeScale = std::pow(10.0, -10.0 / 40);

MidiTrack ToTrack(const std::string& name, int channel, int program, int volume, const std::vector<Note>& notes) {
    MidiTrack t;
    t.name = name;
    t.events.push_back({0, {uint8_t(0xC0 | channel), uint8_t(program)}});
    // The written 110 becomes 62 after scaling by about 0.562, and 96 becomes 54. Program, volume
    // and reverb are set at tick 0, and EncodeMidi keeps them ahead of the first note.
    t.events.push_back({0, {uint8_t(0xB0 | channel), 7, uint8_t(std::lround(volume * kPartVolumeScale))}});
    t.events.push_back({0, {uint8_t(0xB0 | channel), 91, 40}});
    for (const Note& n : notes) {
        // A note-on with velocity 0 means note-off in MIDI, hence the lower limit of 1. The pitch
        // limit matters for parts that are moved up an octave.
        int p = std::clamp(n.pitch, 0, 127), v = std::clamp(n.vel, 1, 127);
        t.events.push_back({uint32_t(n.tick), {uint8_t(0x90 | channel), uint8_t(p), uint8_t(v)}});
        t.events.push_back({uint32_t(n.tick + std::max(1, n.len)), {uint8_t(0x80 | channel), uint8_t(p), 0}});
    }
    return t;
}

}  // namespace

// Parses the text, then lays intro, passes and closing chord end to end in the arranger before
// turning each part into a track. Faults in the text come out as exceptions from Parse.
std::vector<uint8_t> CompileMusic(const std::string& text, const std::string& name) {
    Piece piece = Parse(text, name);
    Arranger a{piece, {}, {}, {}, {}, {}};
    // two bars of groove as an intro, on the first chord
    const mk::Section& first = piece.sections.at(piece.form.front());
    // The first bar opens with a crash and the second is a fill that leads into the tune.
    for (int b = 0; b < 2; ++b) {
        a.HarmonyBar(a.tick, first.bars.front());
        a.DrumBar(a.tick, b == 1, b == 0);
        a.tick += piece.barTicks();
    }
    int passes = Passes(piece);
    // The second voice joins on every other pass, starting with the second, so a repeat does not
    // sound the same as the first time.
    for (int pass = 0; pass < passes; ++pass)
        for (size_t s = 0; s < piece.form.size(); ++s)
            a.Section(piece.sections.at(piece.form[s]), pass % 2 == 1, pass + 1 == passes && s + 1 == piece.form.size());
    // the last chord held, with a crash
    const mk::Section& last = piece.sections.at(piece.form.back());
    std::vector<int> v = Voicing(last.bars.back().back());
    for (int p : v) a.harmony.push_back({a.tick, piece.barTicks() - 10, p, 70});
    a.bass.push_back({a.tick, piece.barTicks() - 10, BassNote(last.bars.back().back().root), 96});
    // 49 and 36 are the crash and the kick; their names are local to DrumBar.
    a.Hit(a.tick, 49, 110);
    a.Hit(a.tick, 36, 110);
    int end = a.tick + piece.barTicks();

    MidiTrack conductor;
    conductor.name = piece.title.empty() ? name : piece.title;
    // Tempo 120 gives 500000 microseconds, written as 07 A1 20. The slowest tempo Parse accepts,
    // 40, gives 1500000, which still fits the three bytes.
    uint32_t usPerQuarter = uint32_t(60000000 / piece.tempo);
    conductor.events.push_back({0, {0xFF, 0x51, 3, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)}});
    // The format stores the lower number of the meter as a power of two: 3 for 8, 2 for 4.
    int denomPow = piece.unit == 8 ? 3 : 2;
    conductor.events.push_back({0, {0xFF, 0x58, 4, uint8_t(piece.beats), uint8_t(denomPow), 24, 8}});
    conductor.events.push_back({uint32_t(end), {}});   // holds the track to the end
    // The tempo and meter track comes first, as type-1 files expect. Channel 9, counted from 0, is
    // the General MIDI drum channel.
    std::vector<MidiTrack> tracks = {conductor,
                                     ToTrack("Melody", 0, piece.lead, 110, a.lead),
                                     ToTrack("Harmony", 1, piece.harmony, 78, a.harmony),
                                     ToTrack("Bass", 2, piece.bass, 100, a.bass),
                                     ToTrack("Counter", 3, piece.counter, 70, a.counter),
                                     ToTrack("Drums", 9, 0, 96, a.drums)};
    return EncodeMidi(tracks, kTpq);
}

// Counts the form's passes plus the two intro bars and the final bar that CompileMusic adds. A
// change to either of those has to be made here and in Passes too.
double MusicSeconds(const std::string& text, const std::string& name) {
    Piece p = Parse(text, name);
    return TicksToSeconds(p, FormTicks(p) * Passes(p) + 3 * p.barTicks());
}

// Writes a type-1 file: a header, then one chunk per track. Each body is built in its own buffer
// because its length has to stand in front of it.
std::vector<uint8_t> EncodeMidi(const std::vector<MidiTrack>& tracks, int ticksPerQuarter) {
    std::vector<uint8_t> v;
    // MIDI numbers are big-endian, so the highest byte goes first.
    auto put = [&](uint32_t x, int bytes) { for (int i = bytes - 1; i >= 0; --i) v.push_back(uint8_t(x >> (8 * i))); };
    // Packs seven bits per byte and sets the top bit on all but the last: 480 becomes 83 60. The
    // groups come out lowest first, so they are buffered and sent in reverse; 32 bits need at most
    // five.
    auto varLen = [](std::vector<uint8_t>& out, uint32_t x) {
        uint8_t buf[5];
        int n = 0;
        buf[n++] = x & 0x7F;
        while (x >>= 7) buf[n++] = uint8_t(0x80 | (x & 0x7F));
        while (n) out.push_back(buf[--n]);
    };
    v.insert(v.end(), {'M', 'T', 'h', 'd'});
    put(6, 4);
    put(1, 2);
    put(uint32_t(tracks.size()), 2);
    put(uint32_t(ticksPerQuarter), 2);
    for (const MidiTrack& t : tracks) {
        std::vector<MidiEvent> events = t.events;
        // note-offs before note-ons at the same tick, so repeated notes are not cut
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
            // Times are written as unsigned differences, so the events have to be in order. At
            // equal ticks, setup comes before note-offs, then note-ons, then empty markers; the
            // stable sort keeps setup events in the order they were added.
            if (a.tick != b.tick) return a.tick < b.tick;
            auto rank = [](const MidiEvent& e) { return e.bytes.empty() ? 3 : (e.bytes[0] & 0xF0) == 0x80 ? 1 : (e.bytes[0] & 0xF0) == 0x90 ? 2 : 0; };
            return rank(a) < rank(b);
        });
        std::vector<uint8_t> body;
        varLen(body, 0);
        body.insert(body.end(), {0xFF, 0x03});
        varLen(body, uint32_t(t.name.size()));
        body.insert(body.end(), t.name.begin(), t.name.end());
        uint32_t now = 0;
        for (const MidiEvent& e : events) {
            // An empty event is only a time marker. It is skipped without touching now, so the
            // next difference is still measured from the last event written.
            if (e.bytes.empty()) continue;
            varLen(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        // Here the markers count: the conductor's empty event moves its end-of-track to the end of
        // the piece, long after its last real event at tick 0.
        uint32_t endTick = now;
        for (const MidiEvent& e : events) endTick = std::max(endTick, e.tick);
        varLen(body, endTick - now);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        v.insert(v.end(), {'M', 'T', 'r', 'k'});
        put(uint32_t(body.size()), 4);
        v.insert(v.end(), body.begin(), body.end());
    }
    return v;
}

}  // namespace mk
