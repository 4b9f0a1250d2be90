// The media player: one device at a time on a file, positions kept by the platform clock.
//
// Sequencer: a MIDI file through SDL_mixer's music stream (FluidSynth with the General MIDI
// soundfont); Stop pauses, so the next Play goes on. Wave audio: a wave file on the mixer
// channel kept for the player. AVI video: FFmpeg decodes the frame at the current position
// when the form paints. Headless, files are checked and positions kept just the same, and
// every start is recorded instead of heard; while a replay's sound is mixed (OfflineMix), the
// sequencer and the wave audio play, pause and stop there as they would on the device.
#include "platform/MediaPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/OfflineMix.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/audio/VideoDecoder.h"
#include "platform/widgets/WidgetRenderer.h"

namespace {
// The multimedia control interface's error numbers.
constexpr int MciOk = 0;
constexpr int MciErrHardware = 262;              // MCIERR_HARDWARE
constexpr int MciErrFileNotFound = 275;          // MCIERR_FILE_NOT_FOUND
constexpr int MciErrExtensionNotFound = 281;     // MCIERR_EXTENSION_NOT_FOUND
constexpr int MciErrInvalidFile = 296;           // MCIERR_INVALID_FILE
constexpr int MciErrWaveOutputsUnsuitable = 326; // MCIERR_WAVE_OUTPUTSUNSUITABLE
constexpr int MciErrSequencerNoMidi = 343;       // MCIERR_SEQ_NOMIDIPRESENT

constexpr const char* NotOpenText = "No MCI device open.";

std::string MciErrorText(int code) {
    switch (code) {
    case MciErrHardware:
        return "There is a problem with your media device. Make sure it is working correctly or contact the "
               "device manufacturer.";
    case MciErrFileNotFound:
        return "Cannot find the specified file. Make sure the path and filename are correct.";
    case MciErrExtensionNotFound:
        return "Cannot determine the device type from the given filename extension.";
    case MciErrInvalidFile:
        return "The specified file cannot be played on the specified MCI device. The file may be corrupt, not "
               "in the correct format, or no file handler available for this format.";
    case MciErrWaveOutputsUnsuitable:
        return "No wave output device that can play files in the current format is installed.";
    case MciErrSequencerNoMidi:
        return "No MIDI hardware available or no drivers installed.";
    default:
        return "Unknown MCI error.";
    }
}

TMPDeviceTypes DeviceTypeFromExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return TMPDeviceTypes::dtAutoSelect;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "mid" || ext == "midi" || ext == "rmi") return TMPDeviceTypes::dtSequencer;
    if (ext == "wav") return TMPDeviceTypes::dtWaveAudio;
    if (ext == "avi") return TMPDeviceTypes::dtAVIVideo;
    return TMPDeviceTypes::dtAutoSelect;
}

constexpr size_t PlayedMediaKept = 1000;
std::deque<PlayedMedia> playedMedia;
uint32_t midiVolume = 0xFFFF;     // the system's volume until the game sets one

// Everything a player holds between its commands.
struct PlayerState {
    bool open = false;
    TMPDeviceTypes type = TMPDeviceTypes::dtAutoSelect;
    std::string fileName;
    std::string path;
    bool onDevice = false;

    // Position in milliseconds of the medium: `baseMs` while stopped, counted on from
    // `playStartMs` by the clock while playing, never past `lengthMs`.
    bool playing = false;
    double baseMs = 0;
    uint64_t playStartMs = 0;
    double lengthMs = 0;

    bool started = false;           // the device has begun this piece (so it can be resumed)
    Mix_Music* music = nullptr;
    Mix_Chunk* chunk = nullptr;
    bool holdsAudio = false;

    std::unique_ptr<VideoDecoder> video;
    SDL_Texture* texture = nullptr;
    int textureFrame = -1;
    std::vector<uint8_t> rgb;

    double MediaMs() const { return MediaMsAt(TickCountMs()); }
    double MediaMsAt(uint64_t now) const {
        double ms = playing ? baseMs + double(now - playStartMs) : baseMs;
        return std::min(ms, lengthMs);
    }
    bool AtEnd() const { return MediaMs() >= lengthMs; }

    // The device may finish before our reckoning of the length; what it says holds.
    void NoticeDeviceEnd() {
        if (!onDevice || !playing || !started) return;
        bool finished = (type == TMPDeviceTypes::dtSequencer && music && !Mix_PlayingMusic()) ||
                        (type == TMPDeviceTypes::dtWaveAudio && chunk && !Mix_Playing(WavePlayerChannel));
        if (!finished) return;
        lengthMs = MediaMs();
        baseMs = lengthMs;
        playing = false;
    }

    int FramesAt(double ms) const {
        if (!video) return 0;
        int frames = int(std::floor(ms * video->FramesPerSecond() / 1000.0 + 1e-6));
        return std::min(frames, video->FrameCount());
    }
};

PlayerState* musicOwner = nullptr;   // the sequencer that holds SDL_mixer's music stream

void Record(const PlayerState& s, int fromPosition) {
    playedMedia.push_back(PlayedMedia{s.fileName, s.type, fromPosition, TickCountMs()});
    if (playedMedia.size() > PlayedMediaKept) playedMedia.pop_front();
}

// A language's film that cannot be opened, or whose first frame cannot be decoded, leaves the
// game's own film in its place.
bool PlayableFilm(const std::string& path, std::string& why) {
    std::unique_ptr<VideoDecoder> video = VideoDecoder::Open(path);
    std::vector<uint8_t> rgb;
    if (video && video->FrameAt(0, rgb)) return true;
    why = video ? "its first frame cannot be decoded" : "no video the game can decode";
    return false;
}

[[maybe_unused]] const bool filmCheckInstalled = (SetLanguageFileCheck(".avi", PlayableFilm), true);
}  // namespace

struct TMediaPlayer::State : PlayerState {};

TMediaPlayer::TMediaPlayer() : state_(std::make_unique<State>()) {}

TMediaPlayer::~TMediaPlayer() { Close(); }

bool TMediaPlayer::IsOpen() const { return state_->open; }

void TMediaPlayer::Open() {
    Close();
    State& s = *state_;
    auto fail = [this](int code) {
        error_ = code;
        throw EMCIDeviceError(MciErrorText(code), FileName);
    };
    TMPDeviceTypes type = DeviceType == TMPDeviceTypes::dtAutoSelect ? DeviceTypeFromExtension(FileName) : DeviceType;
    if (type == TMPDeviceTypes::dtAutoSelect) fail(MciErrExtensionNotFound);
    if (FileName.empty() || !FileExists(FileName)) fail(MciErrFileNotFound);
    // A language's file passed over leaves the game's own, which may be missing.
    std::string path = ResolveDataFileName(FileName);
    if (struct stat st{}; stat(path.c_str(), &st) != 0) fail(MciErrFileNotFound);
    bool onDevice = AudioToDevice();
    double lengthMs = 0;
    uint32_t ms = 0;
    switch (type) {
    case TMPDeviceTypes::dtSequencer:
        if (!MidiFileValid(path, &ms)) fail(MciErrInvalidFile);
        lengthMs = ms;
        if (onDevice) {
            if (!AcquireAudioOutput()) fail(MciErrHardware);
            if (!SoundFontFound()) {
                // No synthesiser to play it: the game goes on without music.
                ReleaseAudioOutput();
                fail(MciErrHardware);
            }
            s.holdsAudio = true;
            s.music = Mix_LoadMUS(path.c_str());
            if (!s.music) {
                ReleaseAudioOutput();
                s.holdsAudio = false;
                fail(MciErrInvalidFile);
            }
        }
        break;
    case TMPDeviceTypes::dtWaveAudio:
        if (!WaveHeaderValid(path, &ms)) fail(MciErrInvalidFile);
        lengthMs = ms;
        break;
    case TMPDeviceTypes::dtAVIVideo:
        s.video = VideoDecoder::Open(path);
        if (!s.video) fail(MciErrInvalidFile);
        lengthMs = s.video->FrameCount() * 1000.0 / s.video->FramesPerSecond();
        break;
    case TMPDeviceTypes::dtAutoSelect:
        break;
    }
    s.open = true;
    s.type = type;
    s.fileName = FileName;
    s.path = path;
    s.onDevice = onDevice;
    s.lengthMs = lengthMs;
    s.baseMs = 0;
    s.playing = false;
    s.started = false;
    error_ = MciOk;
}

// Wave audio needs the output and a decodable file only when it is asked to play.
namespace {
int StartWaveOnDevice(PlayerState& s) {
    if (!s.holdsAudio) {
        if (!AcquireAudioOutput()) return MciErrWaveOutputsUnsuitable;
        s.holdsAudio = true;
    }
    if (!s.chunk) s.chunk = Mix_LoadWAV(s.path.c_str());
    if (!s.chunk) return MciErrWaveOutputsUnsuitable;
    if (s.started && Mix_Paused(WavePlayerChannel)) {
        Mix_Resume(WavePlayerChannel);
        return MciOk;
    }
    Mix_Volume(WavePlayerChannel, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(WavePlayerChannel, s.chunk, 0) < 0) return MciErrWaveOutputsUnsuitable;
    return MciOk;
}

// The replay's mix takes what the device would have been told.
void StartSequencerOffline(const PlayerState& s) {
    OfflineMusicVolume(midiVolume);
    if (s.started && musicOwner == &s)
        OfflinePauseMusic(false);
    else
        OfflinePlayMusic(s.path, s.baseMs);
}

void StartWaveOffline(const PlayerState& s) {
    if (s.started) {
        OfflinePauseChannel(WavePlayerChannel, false);
        return;
    }
    OfflineHaltChannel(WavePlayerChannel);
    OfflineQueueWave(WavePlayerChannel, &s, s.path, 0xFFFF, 0);
}

int StartSequencerOnDevice(PlayerState& s) {
    Mix_VolumeMusic(MixVolumeFromLow16(midiVolume));
    if (s.started && musicOwner == &s && Mix_PausedMusic()) {
        Mix_ResumeMusic();
        return MciOk;
    }
    if (Mix_PlayMusic(s.music, 0) != 0) return MciErrSequencerNoMidi;
    if (s.baseMs > 0) Mix_SetMusicPosition(s.baseMs / 1000.0);
    return MciOk;
}
}  // namespace

void TMediaPlayer::Play() {
    State& s = *state_;
    if (!s.open) throw EMCIDeviceError(NotOpenText);
    s.NoticeDeviceEnd();
    error_ = MciOk;
    if (s.playing || s.AtEnd()) return;   // playing already, or nothing left to play
    int result = MciOk;
    switch (s.type) {
    case TMPDeviceTypes::dtSequencer:
        if (s.onDevice)
            result = StartSequencerOnDevice(s);
        else
            StartSequencerOffline(s);
        if (result == MciOk) {
            if (musicOwner && musicOwner != &s) {
                musicOwner->baseMs = musicOwner->MediaMs();
                musicOwner->playing = false;
                musicOwner->started = false;
            }
            musicOwner = &s;
        }
        break;
    case TMPDeviceTypes::dtWaveAudio:
        if (s.onDevice)
            result = StartWaveOnDevice(s);
        else if (!DecodeWaveFile(s.path, nullptr))
            result = MciErrWaveOutputsUnsuitable;
        else
            StartWaveOffline(s);
        break;
    default:
        break;
    }
    if (result != MciOk) {
        error_ = result;
        return;
    }
    Record(s, Position());
    s.started = true;
    s.playing = true;
    s.playStartMs = TickCountMs();
}

void TMediaPlayer::Stop() {
    State& s = *state_;
    if (!s.open) throw EMCIDeviceError(NotOpenText);
    s.NoticeDeviceEnd();
    error_ = MciOk;
    if (!s.playing) return;
    s.baseMs = s.MediaMs();
    s.playing = false;
    if (!s.started) return;
    const bool ownsMusic = s.type == TMPDeviceTypes::dtSequencer && musicOwner == &s;
    const bool wave = s.type == TMPDeviceTypes::dtWaveAudio;
    if (!s.onDevice) {
        if (ownsMusic) OfflinePauseMusic(true);
        if (wave) OfflinePauseChannel(WavePlayerChannel, true);
        return;
    }
    if (ownsMusic) Mix_PauseMusic();
    if (wave) Mix_Pause(WavePlayerChannel);
}

void TMediaPlayer::Close() {
    State& s = *state_;
    error_ = MciOk;
    if (!s.open && !s.holdsAudio) return;
    if (musicOwner == &s) {
        if (s.onDevice)
            Mix_HaltMusic();
        else
            OfflineHaltMusic();
        musicOwner = nullptr;
    }
    if (s.type == TMPDeviceTypes::dtWaveAudio && !s.onDevice) OfflineHaltChannel(WavePlayerChannel);
    if (s.music) Mix_FreeMusic(s.music);
    if (s.chunk) {
        Mix_HaltChannel(WavePlayerChannel);
        Mix_FreeChunk(s.chunk);
    }
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.holdsAudio) ReleaseAudioOutput();
    static_cast<PlayerState&>(s) = PlayerState{};
}

int TMediaPlayer::Position() const {
    State& s = *state_;
    if (!s.open) return 0;
    s.NoticeDeviceEnd();
    double ms = s.MediaMs();
    return s.type == TMPDeviceTypes::dtAVIVideo ? s.FramesAt(ms) : int(ms);
}

// Seeking stops the medium at the new position, as the device's seek command does.
void TMediaPlayer::SetPosition(int position) {
    State& s = *state_;
    if (!s.open) throw EMCIDeviceError(NotOpenText);
    error_ = MciOk;
    double ms = s.type == TMPDeviceTypes::dtAVIVideo ? position * 1000.0 / s.video->FramesPerSecond() : position;
    s.baseMs = std::clamp(ms, 0.0, s.lengthMs);
    s.playing = false;
    if (!s.started) return;
    const bool ownsMusic = s.type == TMPDeviceTypes::dtSequencer && musicOwner == &s;
    const bool wave = s.type == TMPDeviceTypes::dtWaveAudio;
    if (ownsMusic && s.onDevice) Mix_HaltMusic();
    if (ownsMusic && !s.onDevice) OfflineHaltMusic();
    if (wave && s.onDevice) Mix_HaltChannel(WavePlayerChannel);
    if (wave && !s.onDevice) OfflineHaltChannel(WavePlayerChannel);
    s.started = false;
}

int TMediaPlayer::Length() const {
    const State& s = *state_;
    if (!s.open) return 0;
    return s.type == TMPDeviceTypes::dtAVIVideo ? s.video->FrameCount() : int(s.lengthMs);
}

bool TMediaPlayer::DecodeFrame(int frame, std::vector<uint8_t>& rgb) {
    State& s = *state_;
    const bool got = s.video->FrameAt(frame, rgb);
    if (!s.video->BrokeOff() || !IsLanguageFile(s.path)) return got;
    RefuseLanguageFile(s.path, "it breaks off after frame " + std::to_string(s.video->DecodedIndex()));
    const int position = Position();
    const bool playing = s.playing;
    try {
        Open();
    } catch (const Exception&) {
        return false;   // the game's own film cannot be opened either: the player stays closed
    }
    SetPosition(position);
    if (playing) Play();
    return state_->video->FrameAt(frame, rgb);
}

bool TMediaPlayer::VideoFrame(int& width, int& height, std::vector<uint8_t>& rgb) {
    State& s = *state_;
    if (!s.open || !s.video) return false;
    if (!DecodeFrame(Position(), rgb) || !s.video) return false;
    width = s.video->Width();
    height = s.video->Height();
    return true;
}

void TMediaPlayer::PaintVideo() {
    State& s = *state_;
    SDL_Renderer* renderer = WindowRenderer();
    if (!renderer || !s.open || !s.video) return;
    // Only the window paints: its frame takes no reading of the game's clock, so a session
    // recorded in the window replays headless with the same readings.
    int frame = std::min(s.FramesAt(s.MediaMsAt(PeekTickCountMs())), s.video->FrameCount() - 1);
    if (!s.texture)
        s.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, s.video->Width(),
                                      s.video->Height());
    if (!s.texture) return;
    if (frame != s.textureFrame) {
        if (!DecodeFrame(frame, s.rgb) || !s.texture) return;
        SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), s.video->Width() * 3);
        s.textureFrame = frame;
    }
    SDL_Rect target{DisplayRect.Left, DisplayRect.Top, DisplayRect.Width(), DisplayRect.Height()};
    SDL_RenderCopy(renderer, s.texture, nullptr, &target);
}

void SetMidiVolume(uint32_t volume) {
    midiVolume = volume;
    if (AudioToDevice())
        Mix_VolumeMusic(MixVolumeFromLow16(volume));
    else
        OfflineMusicVolume(volume);
}

uint32_t MidiVolume() { return midiVolume; }

std::vector<PlayedMedia> TakePlayedMedia() {
    std::vector<PlayedMedia> taken(playedMedia.begin(), playedMedia.end());
    playedMedia.clear();
    return taken;
}

std::string SoundingMusic() {
    PlayerState* s = musicOwner;
    if (!s) return "";
    s->NoticeDeviceEnd();
    return s->playing && !s->AtEnd() ? s->fileName : "";
}
