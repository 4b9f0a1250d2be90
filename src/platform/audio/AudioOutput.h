// Inside the platform layer only: the one audio output that the mixer kit and the media players
// share, and what both need to know about wave files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// True when sound goes to SDL_mixer's output; false for the recording back end (headless,
// unless a test asked for the device with UseDeviceAudio).
bool AudioToDevice();
// The back end's choice, made at start-up: the window plays on the device, headless records.
void ChooseDeviceAudio(bool onDevice);
// Sends the mixer's and the media players' sound to the real output even when headless (tests
// that listen to what SDL_mixer produces, for example through SDL's disk audio driver).
void UseDeviceAudio(bool on);

// SDL_mixer's output, opened on first use and closed with the last release. Returns false when
// the device cannot be opened (then nothing needs releasing).
bool AcquireAudioOutput();
void ReleaseAudioOutput();

// Silences the output, or gives it back, and changes nothing else: what plays goes on playing
// unheard, channels end when they would, volumes stay. For while another program plays its own
// sound over ours.
void MuteAudioOutput(bool muted);

// Mixer channels: 0..7 belong to the mixer kit, one more to the media player's wave audio.
constexpr int MixerChannelCount = 8;
constexpr int WavePlayerChannel = 8;

// Called on the audio thread (or inside a halt) when a mixer kit channel falls silent.
using ChannelFinishedHandler = void (*)(int channel);
void SetChannelFinishedHandler(ChannelFinishedHandler handler);

// A volume whose low 16 bits (0..65535) say how loud, as SDL_mixer's 0..128.
int MixVolumeFromLow16(uint32_t volume);

// Decodes a wave file completely (SDL's own reader); false when it is missing or unreadable.
// `durationMs` receives its playing time.
bool DecodeWaveFile(const std::string& path, uint32_t* durationMs);

// Decodes a wave file (after the same checks) into interleaved stereo floats at `rate`; false
// when it is missing or unreadable.
bool LoadWaveSamples(const std::string& path, int rate, std::vector<float>& stereo);

// Checks only the RIFF/WAVE header and its format and data chunks, as a wave device does when
// it opens a file; the sound data itself is not decoded.
bool WaveHeaderValid(const std::string& path, uint32_t* durationMs);

// Reads a standard MIDI file through to the end of every track, as a sequencer does when it
// opens one; `durationMs` receives its playing time by its tempo map.
bool MidiFileValid(const std::string& path, uint32_t* durationMs);

// The usual places of a General MIDI soundfont on the distributions, in the order they are tried.
const std::vector<std::string>& StandardSoundFonts();
// The soundfonts the MIDI synthesiser is given: `fromEnvironment` (SDL_SOUNDFONTS, a list split at
// ':' or ';', handed on as it is) when one of its files `exists`, else the first of `standard`
// that does; "" when none.
std::string ChooseSoundFonts(const char* fromEnvironment, const std::vector<std::string>& standard,
                             const std::function<bool(const std::string&)>& exists);
// The soundfonts for this run as above (SDL_SOUNDFONTS, then the standard places); with none,
// says so once on standard error, the line ending with `without`.
constexpr const char* PlayingWithoutMusic = "playing without music";
std::string SoundFontsForThisRun(const char* without);
// The files of a choice made as above, in order (an SDL_SOUNDFONTS list split up).
std::vector<std::string> SoundFontFiles(const std::string& chosen);
// Points SDL_mixer's MIDI synthesiser at the soundfonts chosen as above; with none, says so once
// on standard error, and SoundFontFound() is false until an output opened later finds one.
void ConfigureSoundFont();
bool SoundFontFound();
