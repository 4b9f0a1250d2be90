// Inside the platform layer only: the sound of a replay, mixed away from any device. While it is
// on, the mixer kit and the media players send what they start, stop and pause here as well as
// to their recording back end, and whoever shows the replay takes the mix a frame at a time: a
// video's sound track, or the replay window's output. The mix keeps the output's ways: a wave
// sent to a busy channel follows the one before it the moment that one ends, volumes are
// SDL_mixer's 0..128, the music is a General MIDI soundfont played by FluidSynth, and the sum is
// clipped. Nothing here reads the game's clock, so a replay runs the same with it or without.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kOfflineRate = 44100;
constexpr int kOfflineChannels = 2;                 // interleaved left, right
constexpr int kOfflineFramesPerSecond = 60;
constexpr int kOfflineSamplesPerFrame = kOfflineRate / kOfflineFramesPerSecond;   // 735

// What a mix leaves out: the player's --no-sound and --no-music when the replay is shown.
struct OfflineMixParts {
    bool effects = true;
    bool music = true;
};

// `without` ends the line said when music should play and no soundfont is found.
void StartOfflineMix(const OfflineMixParts& parts, const char* without);
void StopOfflineMix();
bool OfflineMixOn();

// The next `samples` sample frames (interleaved stereo, -1..1); the mix's time moves on by them.
void MixOffline(int samples, std::vector<float>& out);

// Channels: the mixer kit's 0..7 and the media player's wave channel. `owner` names the wave
// (its handle) so that freeing it stops it; `volume` is a 16-bit device volume.
void OfflineQueueWave(int channel, const void* owner, const std::string& path, uint32_t volume, int loops);
void OfflineHaltChannel(int channel);
void OfflinePauseChannel(int channel, bool paused);
void OfflineForgetWave(const void* owner);

// The sequencer: one piece at a time, from `fromMs` into it; a pause holds its notes.
void OfflinePlayMusic(const std::string& path, double fromMs);
void OfflinePauseMusic(bool paused);
void OfflineHaltMusic();
void OfflineMusicVolume(uint32_t volume);
