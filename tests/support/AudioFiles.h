// Small sound files made by the tests themselves.
#pragma once
#include <string>

// A 16-bit mono PCM wave of a sine tone.
void WriteToneWave(const std::string& name, int milliseconds, int frequency = 440, int sampleRate = 22050);
// A wave with a sound header whose data is in a format that no wave device plays.
void WriteUnplayableWave(const std::string& name);
// A one-track MIDI file: `notes` piano quarter notes at 120 beats a minute (500 ms each).
void WriteMidiTune(const std::string& name, int notes);
