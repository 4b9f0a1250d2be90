// The mixer kit on SDL_mixer. Each kit channel keeps a queue: a wave sent to a busy channel waits
// and starts when the one before it ends. On the device, SDL_mixer's channel-finished callback
// (audio thread) starts the next wave at once, so queued effects follow without a gap; the
// recording back end follows the platform clock instead, and while a replay's sound is mixed
// (OfflineMix) sends what it plays there too.
//
// Locking: the audio thread holds SDL's audio lock when it reaches our callback and then takes
// mixLock; so the GUI thread never calls into SDL_mixer while it holds mixLock, and starts a
// wave only on a silent channel, where no callback can run at the same time.
#include "platform/WaveMix.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/OfflineMix.h"
#include "platform/Clock.h"
#include "platform/Files.h"

struct Wave {
    std::string FileName;     // as the game named it
    std::string Path;         // the file found for it
    uint32_t DurationMs = 0;
    Mix_Chunk* Chunk = nullptr;   // loaded on the device when first played
};

namespace {
// The multimedia system's error numbers that Play answers with.
constexpr int PlayOk = 0;
constexpr int ErrGeneral = 1;       // MMSYSERR_ERROR
constexpr int ErrNotEnabled = 3;    // MMSYSERR_NOTENABLED
constexpr int ErrBadHandle = 5;     // MMSYSERR_INVALHANDLE
constexpr int ErrBadParam = 11;     // MMSYSERR_INVALPARAM

struct PendingWave {
    Wave* wave = nullptr;
    uint32_t volume = 0;
    int loops = 0;
};

struct KitChannel {
    std::deque<PendingWave> waiting;
    Wave* current = nullptr;
    bool sounding = false;     // device: SDL_mixer still plays `current`
    uint64_t endsAt = 0;       // recording: when `current` falls silent
};

struct MixerCore {
    std::set<Wave*> waves;                   // every wave this mixer opened and has not freed
    KitChannel channels[MixerChannelCount];
    bool onDevice = false;                   // activated with the real output
};

std::mutex mixLock;
MixerCore* deviceMixer = nullptr;            // the one mixer that owns the output's kit channels
std::vector<MixerCore*> recorders;           // every mixer, for TakePlayedWaves
std::vector<PlayedWave> playedLog;

uint32_t PlayingTime(const PendingWave& p) { return p.wave->DurationMs * uint32_t(p.loops + 1); }

// Recording back end: a wave starts sounding at `at`.
void StartRecorded(KitChannel& c, int channel, const PendingWave& p, uint64_t at) {
    c.current = p.wave;
    c.endsAt = at + PlayingTime(p);
    playedLog.push_back(PlayedWave{channel, p.wave->FileName, at, p.volume});
}

// Recording back end: every wave whose turn has come by `now` starts when the one before ended.
void PumpRecorded(MixerCore& m, uint64_t now) {
    for (int ch = 0; ch < MixerChannelCount; ++ch) {
        KitChannel& c = m.channels[ch];
        while (!c.waiting.empty() && c.endsAt <= now) {
            PendingWave next = c.waiting.front();
            c.waiting.pop_front();
            StartRecorded(c, ch, next, c.endsAt);
        }
    }
}

bool StartOnDevice(int channel, const PendingWave& p) {
    Mix_Volume(channel, MixVolumeFromLow16(p.volume));
    return Mix_PlayChannel(channel, p.wave->Chunk, p.loops) >= 0;
}

// Audio thread: the channel fell silent at the end of its wave, and the next one follows at once.
// A halt (GUI thread) arrives here while SDL_mixer still counts the channel as playing and
// silences it after we return, so then the GUI thread starts the next wave itself (KickChannel).
void OnKitChannelFinished(int channel) {
    bool halted = Mix_Playing(channel) != 0;
    std::lock_guard<std::mutex> hold(mixLock);
    if (!deviceMixer) return;
    KitChannel& c = deviceMixer->channels[channel];
    while (!halted && !c.waiting.empty()) {
        PendingWave next = c.waiting.front();
        c.waiting.pop_front();
        if (StartOnDevice(channel, next)) {
            c.current = next.wave;
            return;
        }
    }
    c.sounding = false;
    c.current = nullptr;
}

// GUI thread: a silent channel starts the first wave waiting for it. SDL_mixer is called
// outside mixLock; a silent channel has no callback to race with.
void KickChannel(MixerCore& m, int channel) {
    while (true) {
        PendingWave next;
        {
            std::lock_guard<std::mutex> hold(mixLock);
            KitChannel& c = m.channels[channel];
            if (c.sounding || c.waiting.empty()) return;
            next = c.waiting.front();
            c.waiting.pop_front();
            c.sounding = true;
            c.current = next.wave;
        }
        if (StartOnDevice(channel, next)) return;
        std::lock_guard<std::mutex> hold(mixLock);
        m.channels[channel].sounding = false;
        m.channels[channel].current = nullptr;
    }
}

void HaltKitChannels() {
    for (int ch = 0; ch < MixerChannelCount; ++ch) Mix_HaltChannel(ch);
}
}  // namespace

struct TWaveMix::State : MixerCore {};

TWaveMix::TWaveMix() : state_(std::make_unique<State>()) {
    std::lock_guard<std::mutex> hold(mixLock);
    recorders.push_back(state_.get());
}

TWaveMix::~TWaveMix() {
    SetActivated(false);
    while (!state_->waves.empty()) FreeWave(*state_->waves.begin());
    std::lock_guard<std::mutex> hold(mixLock);
    std::erase(recorders, static_cast<MixerCore*>(state_.get()));
}

void TWaveMix::SetActivated(bool on) {
    if (on == activated_) return;
    if (on) {
        if (AudioToDevice()) {
            {
                std::lock_guard<std::mutex> hold(mixLock);
                if (deviceMixer) return;   // one mixer at a time owns the output
            }
            if (!AcquireAudioOutput()) return;
            std::lock_guard<std::mutex> hold(mixLock);
            deviceMixer = state_.get();
            state_->onDevice = true;
            SetChannelFinishedHandler(OnKitChannelFinished);
        }
        activated_ = true;
        return;
    }
    bool wasOnDevice = state_->onDevice;
    {
        std::lock_guard<std::mutex> hold(mixLock);
        for (KitChannel& c : state_->channels) c = KitChannel{};
        if (wasOnDevice) deviceMixer = nullptr;
        state_->onDevice = false;
    }
    if (wasOnDevice) {
        HaltKitChannels();
        ReleaseAudioOutput();
    }
    for (int ch = 0; !wasOnDevice && ch < MixerChannelCount; ++ch) OfflineHaltChannel(ch);
    activated_ = false;
}

void TWaveMix::SetVolume(uint32_t volume) { volume_ = volume; }

// A channel whose bit goes off is closed: what it plays stops and its queue is dropped.
void TWaveMix::SetChannels(uint32_t mask) {
    std::vector<int> closed;
    {
        std::lock_guard<std::mutex> hold(mixLock);
        for (int ch = 0; ch < MixerChannelCount; ++ch) {
            bool wasOpen = channels_ & (1u << ch);
            bool staysOpen = mask & (1u << ch);
            if (!wasOpen || staysOpen) continue;
            state_->channels[ch].waiting.clear();
            state_->channels[ch].endsAt = 0;
            closed.push_back(ch);
        }
        channels_ = mask;
    }
    for (int ch : closed) {
        if (state_->onDevice)
            Mix_HaltChannel(ch);
        else
            OfflineHaltChannel(ch);
    }
}

WaveHandle TWaveMix::OpenWave(const std::string& fileName) {
    std::string path = ResolveFileName(fileName);
    uint32_t duration = 0;
    if (!DecodeWaveFile(path, &duration)) return nullptr;
    auto* wave = new Wave{fileName, path, duration, nullptr};
    std::lock_guard<std::mutex> hold(mixLock);
    state_->waves.insert(wave);
    return wave;
}

void TWaveMix::FreeWave(WaveHandle wave) {
    bool onDevice = state_->onDevice;
    {
        std::lock_guard<std::mutex> hold(mixLock);
        if (!state_->waves.erase(wave)) return;   // not ours, or freed already
        uint64_t now = PeekTickCountMs();
        for (KitChannel& c : state_->channels) {
            std::erase_if(c.waiting, [wave](const PendingWave& p) { return p.wave == wave; });
            if (c.current == wave && !state_->onDevice) {
                c.current = nullptr;
                c.endsAt = std::min(c.endsAt, now);
            }
        }
    }
    if (!onDevice) OfflineForgetWave(wave);
    if (wave->Chunk) {
        // SDL_mixer silences a freed chunk without telling the channel-finished callback, so
        // the channels still playing it are halted first; their queues move on.
        for (int ch = 0; onDevice && ch < MixerChannelCount; ++ch) {
            if (!Mix_Playing(ch) || Mix_GetChunk(ch) != wave->Chunk) continue;
            Mix_HaltChannel(ch);
            KickChannel(*state_, ch);
        }
        Mix_FreeChunk(wave->Chunk);
    }
    delete wave;
}

int TWaveMix::Play(int channel, WaveHandle wave, void* /*notifyWindow*/, uint32_t /*flags*/, int loops) {
    if (channel < 0 || channel >= MixerChannelCount || !(channels_ & (1u << channel))) return ErrBadParam;
    if (!activated_) return ErrNotEnabled;
    PendingWave p{wave, volume_, std::max(loops, 0)};
    {
        std::lock_guard<std::mutex> hold(mixLock);
        if (!wave || !state_->waves.count(wave)) return ErrBadHandle;
        if (!state_->onDevice) {
            uint64_t now = PeekTickCountMs();
            PumpRecorded(*state_, now);
            KitChannel& c = state_->channels[channel];
            if (c.waiting.empty() && c.endsAt <= now)
                StartRecorded(c, channel, p, now);
            else
                c.waiting.push_back(p);
            OfflineQueueWave(channel, wave, wave->Path, p.volume, p.loops);
            return PlayOk;
        }
    }
    if (!wave->Chunk) wave->Chunk = Mix_LoadWAV(wave->Path.c_str());
    if (!wave->Chunk) return ErrGeneral;
    {
        std::lock_guard<std::mutex> hold(mixLock);
        state_->channels[channel].waiting.push_back(p);
    }
    KickChannel(*state_, channel);
    return PlayOk;
}

std::vector<PlayedWave> TakePlayedWaves() {
    std::lock_guard<std::mutex> hold(mixLock);
    uint64_t now = PeekTickCountMs();
    for (MixerCore* m : recorders)
        if (!m->onDevice) PumpRecorded(*m, now);
    std::vector<PlayedWave> taken;
    taken.swap(playedLog);
    std::stable_sort(taken.begin(), taken.end(),
                     [](const PlayedWave& a, const PlayedWave& b) { return a.StartMs < b.StartMs; });
    return taken;
}
