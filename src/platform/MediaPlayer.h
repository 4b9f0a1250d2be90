// TMediaPlayer: the media player of the form library, for three device types: the MIDI
// sequencer (SDL_mixer with a General MIDI soundfont), wave audio, and AVI video (FFmpeg),
// drawn into a 640 x 480 area of the window.
//
// Open, Play and Stop raise EMCIDeviceError where the device fails; Error holds the result of
// the last command (0 for success). A missing file is a failure like any other.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "Types.h"

class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

enum class TMPDeviceTypes { dtAutoSelect, dtAVIVideo, dtSequencer, dtWaveAudio };

class TMediaPlayer {
public:
    TMediaPlayer();
    ~TMediaPlayer();
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;

    std::string FileName;
    TMPDeviceTypes DeviceType = TMPDeviceTypes::dtAutoSelect;
    TRect DisplayRect{0, 0, 640, 480};     // where a video is drawn, in form pixels

    void Open();        // closes first if open
    void Play();        // returns at once; a stopped sequencer goes on from where it stopped
    void Stop();
    void Close();       // does nothing when nothing is open
    int Error() const { return error_; }
    bool IsOpen() const;
    int Position() const;          // frames for video, milliseconds otherwise
    void SetPosition(int position);
    int Length() const;

    // Video: draws the frame at the current position into DisplayRect of the window (nothing
    // headless or when no video is open). Called from the owning form's paint.
    void PaintVideo();
    // Video: the frame at the current position as 24-bit RGB rows; false when there is none.
    bool VideoFrame(int& width, int& height, std::vector<uint8_t>& rgb);

private:
    // The frame at the current position into `rgb`; a language's film that breaks off before it
    // goes on from the game's own film at the same place.
    bool DecodeFrame(int frame, std::vector<uint8_t>& rgb);
    struct State;
    std::unique_ptr<State> state_;
    int error_ = 0;
};

// The MIDI output's volume: low 16 bits used, 0..65535 onto the music volume.
void SetMidiVolume(uint32_t volume);
uint32_t MidiVolume();

// What the media players started, headless or not (the last thousand are kept): one entry per
// Play that set a piece going, with the position it started from and the clock reading.
struct PlayedMedia {
    std::string FileName;
    TMPDeviceTypes DeviceType = TMPDeviceTypes::dtAutoSelect;
    int FromPosition = 0;
    uint64_t StartMs = 0;
};
std::vector<PlayedMedia> TakePlayedMedia();
// The sequencer's file that is sounding now (playing and not at its end); empty when none.
std::string SoundingMusic();
