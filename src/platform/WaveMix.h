// TWaveMix: the eight-channel sound-effect mixer, on SDL_mixer.
//
// Play queues a wave behind whatever still sounds (or waits) on the same channel, so an effect
// interrupts nothing. Volume is a 32-bit value whose low 16 bits apply to both output channels;
// a change takes effect with the next effect played. Headless, a recording back end keeps a log
// of what would have been heard.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioOutput.h"   // UseDeviceAudio

struct Wave;                 // a loaded wave file
using WaveHandle = Wave*;    // nullptr: no usable handle

class TWaveMix {
public:
    TWaveMix();
    ~TWaveMix();
    TWaveMix(const TWaveMix&) = delete;
    TWaveMix& operator=(const TWaveMix&) = delete;

    bool Activated() const { return activated_; }
    void SetActivated(bool on);          // true: take the audio output and start mixing
    uint32_t Volume() const { return volume_; }
    void SetVolume(uint32_t volume);
    uint32_t Channels() const { return channels_; }
    void SetChannels(uint32_t mask);     // bit i opens channel i; 255 opens 0..7

    WaveHandle OpenWave(const std::string& fileName);   // nullptr when missing or unreadable
    void FreeWave(WaveHandle wave);
    // Returns 0 when the wave was played or queued, else an error number; never throws.
    int Play(int channel, WaveHandle wave, void* notifyWindow, uint32_t flags, int loops);

private:
    struct State;
    std::unique_ptr<State> state_;
    bool activated_ = false;
    uint32_t volume_ = 45000;
    uint32_t channels_ = 0;
};

// What the recording back end heard (headless): one entry per wave that started sounding.
struct PlayedWave {
    int Channel = 0;
    std::string FileName;
    uint64_t StartMs = 0;      // manual clock reading when it started
    uint32_t Volume = 0;
};
std::vector<PlayedWave> TakePlayedWaves();

