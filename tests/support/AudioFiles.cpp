/*
 * Builds wave and MIDI files byte by byte in memory and hands each finished buffer to WriteBytes,
 * which puts it on disk. Both wave writers share one builder and differ in the format number and
 * the samples they pass in. Wave fields are stored lowest byte first and MIDI fields highest byte
 * first, so each format has its own number helper.
 */
#include "support/AudioFiles.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/DataFiles.h"

namespace {
// Writes the lowest `bytes` bytes of v, lowest first: 480 in two bytes becomes E0 01.
void Le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// The same with the highest byte first: 480 in two bytes becomes 01 E0.
void Be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
// Copies exactly four characters without the terminator, so the tag must not be shorter than that.
void Tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> WaveBytes(uint16_t formatTag, int sampleRate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    Tag(out, "RIFF");
    // The size counts what follows this field: 4 for "WAVE", 8 + 16 for the format chunk and 8 for
    // the head of the data chunk make 36.
    Le(out, 36 + dataBytes, 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Le(out, 16, 4);
    Le(out, formatTag, 2);
    Le(out, 1, 2);                        // mono
    Le(out, uint32_t(sampleRate), 4);
    Le(out, uint32_t(sampleRate) * 2, 4); // bytes a second
    Le(out, 2, 2);                        // block
    Le(out, 16, 2);                       // bits
    Tag(out, "data");
    Le(out, dataBytes, 4);
    for (int16_t s : samples) Le(out, uint16_t(s), 2);
    return out;
}
}  // namespace

void WriteToneWave(const std::string& name, int milliseconds, int frequency, int sampleRate) {
    // The product is taken in 64 bits so that long tones do not overflow an int. 100 ms at 22050
    // Hz gives 2205 samples.
    std::vector<int16_t> samples(size_t(int64_t(sampleRate) * milliseconds / 1000));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(12000 * std::sin(2 * M_PI * frequency * double(i) / sampleRate));
    WriteBytes(name, WaveBytes(1, sampleRate, samples));
}

void WriteUnplayableWave(const std::string& name) {
    constexpr uint16_t UnknownFormat = 0x7A7A;
    WriteBytes(name, WaveBytes(UnknownFormat, 22050, std::vector<int16_t>(2205, 1000)));
}

void WriteMidiTune(const std::string& name, int notes) {
    // The two-byte delta time below can hold up to 16383 ticks. 480 is 3 x 128 + 96 and is written
    // as 83 60.
    constexpr int TicksPerQuarter = 480;
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   // 500000 us a quarter
                                  0x00, 0xC0, 0x00};                           // piano
    for (int i = 0; i < notes; ++i) {
        // The keys climb twelve semitones from 60 and start over, so any number of notes stays in
        // range.
        uint8_t key = uint8_t(60 + (i % 12));
        // A delta of zero starts the note at the moment the last one is let go, so the tune lasts
        // exactly notes x 500 ms.
        track.insert(track.end(), {0x00, 0x90, key, 0x64});
        // A quarter note later (480 as a two-byte variable-length number), the key is let go.
        track.insert(track.end(), {uint8_t(0x80 | (TicksPerQuarter >> 7)), uint8_t(TicksPerQuarter & 0x7F), 0x80, key, 0x40});
    }
    // The end-of-track event, also with no delay, so it adds nothing to the length.
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> out;
    Tag(out, "MThd");
    Be(out, 6, 4);
    Be(out, 0, 2);   // one track
    Be(out, 1, 2);
    Be(out, TicksPerQuarter, 2);
    Tag(out, "MTrk");
    // The track is built first because its length stands in front of its data.
    Be(out, uint32_t(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    WriteBytes(name, out);
}
