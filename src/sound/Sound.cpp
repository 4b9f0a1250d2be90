// Sound effects and music: the wave files opened once, effects played on rotating mixer
// channels, music started by one pattern whose failures only silence the music for good, and
// the two volume sliders.
#include <exception>
#include <string>

#include "display/Unit1.h"
#include "world/GameState.h"

namespace {
// The sound files by sound number, in the order they are opened (there is no sound 19).
struct SoundFile {
    int Number;
    const char* Name;
};
constexpr SoundFile SoundFiles[] = {
    {3, "3.wav"},   {1, "1.wav"},   {2, "2.wav"},   {4, "4.Wav"},   {5, "5.wav"},
    {6, "6.wav"},   {7, "7.wav"},   {8, "8.wav"},   {9, "9.wav"},   {10, "10.wav"},
    {11, "11.wav"}, {12, "12.wav"}, {13, "13.wav"}, {14, "14.wav"}, {15, "15.Wav"},
    {16, "16.wav"}, {17, "17.wav"}, {18, "18.wav"}, {20, "20.wav"}, {21, "21.wav"},
};

constexpr const char* MenuMusic = "thanks.mid";
constexpr int SliderTop = 100;
constexpr double SliderScale = 0.2 * 3000;        // volume per pixel below the slider's top
constexpr double DeviceVolumeScale = 0.238095238; // 5/21: game volume onto the 16-bit device volume

int SliderVolume() { return RoundHalfEven((MouseY - SliderTop) * SliderScale); }
uint32_t DeviceVolume(int volume) { return uint32_t(RoundHalfEven(volume * DeviceVolumeScale)); }

// The last steps of every music start: a new file, opened and played.
void OpenAndPlay(TMediaPlayer& player, const std::string& name) {
    player.FileName = name;
    player.Open();
    player.Play();
    if (player.Error() != 0) MusicOn = false;
}
}  // namespace

void TForm1::OpenSounds() {
    if (!SoundOn) return;
    for (const SoundFile& f : SoundFiles) Waves[f.Number] = WaveMix1.OpenWave(f.Name);
}

void TForm1::FreeSounds() {
    if (!SoundOn) return;
    for (const SoundFile& f : SoundFiles) {
        WaveMix1.FreeWave(Waves[f.Number]);
        Waves[f.Number] = nullptr;
    }
}

// A sound whose file could not be opened plays nothing, but takes its turn of the channels.
void TForm1::PlayEffect(int n) {
    if (!SoundOn) return;
    WaveHandle wave = n >= 0 && n < SoundSlots ? Waves[n] : nullptr;
    if (wave) WaveMix1.Play(SoundChannel, wave, nullptr, 0, 0);
    ++SoundChannel;
    if (SoundChannel >= ChannelCount) SoundChannel = 0;
}

void TForm1::StartMusic(const std::string& Name) {
    if (!MusicOn) return;
    try {
        MediaPlayer1.Stop();
        MediaPlayer1.Close();
        OpenAndPlay(MediaPlayer1, Name);
    } catch (const std::exception&) {
        MusicOn = false;
    }
}

// The player has never been opened yet, so there is nothing to stop or close.
void TForm1::StartMenuMusic() {
    if (!MusicOn) return;
    try {
        OpenAndPlay(MediaPlayer1, MenuMusic);
    } catch (const std::exception&) {
        MusicOn = false;
    }
}

// The piece is stopped while the MIDI volume changes and then goes on from where it was.
void TForm1::SetMusicVolume() {
    if (!MusicOn) return;
    try {
        MusicVolume = SliderVolume();
        MediaPlayer1.Stop();
        SetMidiVolume(DeviceVolume(MusicVolume));
        if (MediaPlayer1.Error() != 0) {
            MusicOn = false;
            MusicVolume = 0;
        }
        MediaPlayer1.Play();
    } catch (const std::exception&) {
        MusicVolume = 0;
        MusicOn = false;
    }
    if (!MusicOn) MusicVolume = 0;
}

// The mixer takes the new volume with the next effect, whether effects are on or not.
void TForm1::ApplySoundVolume() {
    SoundVolume = SliderVolume();
    WaveMix1.SetVolume(DeviceVolume(SoundVolume));
}
