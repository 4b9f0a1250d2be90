// Sound effects (synthesized into 16-bit PCM WAV) and music (a text notation compiled to MIDI).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mk {

constexpr int kSampleRate = 22050;

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int rate);

// The game's effect numbers: 1..18, 20, 21.
std::vector<int> EffectNumbers();
std::vector<int16_t> SynthesizeEffect(int number);

// A MIDI event on one track, in ticks from the start.
struct MidiEvent {
    uint32_t tick;
    std::vector<uint8_t> bytes;   // a channel message or a meta event (0xFF ...)
};
struct MidiTrack {
    std::string name;
    std::vector<MidiEvent> events;
};
// A type-1 standard MIDI file: track 0 carries tempo and meter, the others the parts.
std::vector<uint8_t> EncodeMidi(const std::vector<MidiTrack>& tracks, int ticksPerQuarter);

// Compiles a piece written in the notation of data/music (see data/music/README) into a MIDI
// file; throws with the source line on a fault.
std::vector<uint8_t> CompileMusic(const std::string& text, const std::string& name);
// The length of a compiled piece in seconds, for the checks.
double MusicSeconds(const std::string& text, const std::string& name);

}  // namespace mk
