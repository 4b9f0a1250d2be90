// The replay's mix: wave channels that play decoded samples with their queues, and one FluidSynth
// synthesiser with a MIDI player whose time is the samples it renders (its sample timer), so the
// music keeps in step with the mix whatever the machine's speed.
#include "platform/audio/OfflineMix.h"

#include <fluidsynth.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace {
constexpr int kChannelCount = MixerChannelCount + 1;   // the kit's and the wave player's
constexpr float kFullVolume = 128;                     // SDL_mixer's MIX_MAX_VOLUME
constexpr int kSeekChunk = 4096;                       // samples rendered at a time to seek
// SDL_mixer's gain for FluidSynth at full music volume (FluidSynth's own default is 0.2).
constexpr float kFullMusicGain = 1.2f;

struct Sound {
    const void* owner = nullptr;
    std::shared_ptr<const std::vector<float>> samples;
    float gain = 1;
    int loopsLeft = 0;
    size_t at = 0;   // in floats
};

struct Channel {
    std::deque<Sound> sounds;   // the front one sounds, the rest wait their turn
    bool paused = false;
};

struct Music {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    bool tried = false;       // the synthesiser was made, or found impossible
    bool paused = false;
    float gain = kFullMusicGain;
    std::vector<float> left, right;

    ~Music() {
        if (player) delete_fluid_player(player);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

struct Mix {
    OfflineMixParts parts;
    const char* without = "";
    Channel channels[kChannelCount];
    std::map<std::string, std::shared_ptr<const std::vector<float>>> decoded;
    Music music;
};
std::unique_ptr<Mix> mix;

float GainOf(uint32_t volume) { return float(MixVolumeFromLow16(volume)) / kFullVolume; }

bool ChannelOk(int channel) { return mix && channel >= 0 && channel < kChannelCount; }

std::shared_ptr<const std::vector<float>> Decoded(const std::string& path) {
    auto found = mix->decoded.find(path);
    if (found != mix->decoded.end()) return found->second;
    auto samples = std::make_shared<std::vector<float>>();
    if (!LoadWaveSamples(path, kOfflineRate, *samples)) samples->clear();
    mix->decoded[path] = samples;
    return samples;
}

// Adds what the channel plays to `out`; a wave at its end loops or gives way to the next.
void MixChannel(Channel& c, float* out, int samples) {
    size_t wanted = size_t(samples) * kOfflineChannels;
    size_t done = 0;
    while (!c.paused && done < wanted && !c.sounds.empty()) {
        Sound& s = c.sounds.front();
        const std::vector<float>& data = *s.samples;
        const size_t n = std::min(wanted - done, data.size() - s.at);
        for (size_t i = 0; i < n; ++i) out[done + i] += data[s.at + i] * s.gain;
        done += n;
        s.at += n;
        if (s.at < data.size()) continue;
        if (s.loopsLeft-- > 0) {
            s.at = 0;
        } else {
            c.sounds.pop_front();
        }
    }
}

// The synthesiser, made on the first piece played: the soundfonts the live game would choose.
bool MakeSynthesiser(Music& m) {
    if (m.tried) return m.synth != nullptr;
    m.tried = true;
    const std::string chosen = SoundFontsForThisRun(mix->without);
    if (chosen.empty()) return false;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    m.settings = new_fluid_settings();
    if (!m.settings) return false;
    fluid_settings_setnum(m.settings, "synth.sample-rate", kOfflineRate);
    m.synth = new_fluid_synth(m.settings);
    if (!m.synth) return false;
    fluid_synth_set_gain(m.synth, m.gain);
    int loaded = 0;
    for (const std::string& file : SoundFontFiles(chosen))
        if (fluid_synth_sfload(m.synth, file.c_str(), 1) != FLUID_FAILED) ++loaded;
    if (loaded > 0) return true;
    delete_fluid_synth(m.synth);
    m.synth = nullptr;
    return false;
}

// As SDL_mixer's music, a piece falls silent when its player is done.
bool MusicSounds(const Music& m) {
    return m.player && !m.paused && fluid_player_get_status(m.player) == FLUID_PLAYER_PLAYING;
}

// Renders `samples` of the synthesiser, added to `out` unless it is null.
void RenderMusic(Music& m, float* out, int samples) {
    m.left.assign(size_t(samples), 0.0f);
    m.right.assign(size_t(samples), 0.0f);
    fluid_synth_write_float(m.synth, samples, m.left.data(), 0, 1, m.right.data(), 0, 1);
    if (!out) return;
    for (int i = 0; i < samples; ++i) {
        out[2 * i] += m.left[size_t(i)];
        out[2 * i + 1] += m.right[size_t(i)];
    }
}

void EndPiece(Music& m) {
    if (!m.player) return;
    fluid_player_stop(m.player);
    delete_fluid_player(m.player);
    m.player = nullptr;
    fluid_synth_system_reset(m.synth);
}
}  // namespace

void StartOfflineMix(const OfflineMixParts& parts, const char* without) {
    mix = std::make_unique<Mix>();
    mix->parts = parts;
    mix->without = without;
}

void StopOfflineMix() { mix.reset(); }

bool OfflineMixOn() { return mix != nullptr; }

void MixOffline(int samples, std::vector<float>& out) {
    out.assign(size_t(samples) * kOfflineChannels, 0.0f);
    if (!mix) return;
    for (Channel& c : mix->channels) MixChannel(c, out.data(), samples);
    Music& m = mix->music;
    if (MusicSounds(m)) RenderMusic(m, out.data(), samples);
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
}

void OfflineQueueWave(int channel, const void* owner, const std::string& path, uint32_t volume, int loops) {
    if (!ChannelOk(channel) || !mix->parts.effects) return;
    Sound s{owner, Decoded(path), GainOf(volume), std::max(loops, 0), 0};
    if (!s.samples->empty()) mix->channels[channel].sounds.push_back(std::move(s));
}

void OfflineHaltChannel(int channel) {
    if (!ChannelOk(channel)) return;
    mix->channels[channel] = Channel{};
}

void OfflinePauseChannel(int channel, bool paused) {
    if (ChannelOk(channel)) mix->channels[channel].paused = paused;
}

// A freed wave stops where it sounds, and what waited behind it moves up.
void OfflineForgetWave(const void* owner) {
    if (!mix) return;
    for (Channel& c : mix->channels) std::erase_if(c.sounds, [owner](const Sound& s) { return s.owner == owner; });
}

void OfflinePlayMusic(const std::string& path, double fromMs) {
    if (!mix || !mix->parts.music) return;
    Music& m = mix->music;
    EndPiece(m);
    m.paused = false;
    if (!MakeSynthesiser(m)) return;
    m.player = new_fluid_player(m.synth);
    if (!m.player || fluid_player_add(m.player, path.c_str()) != FLUID_OK || fluid_player_play(m.player) != FLUID_OK) {
        EndPiece(m);
        return;
    }
    // Into the piece by playing it unheard up to there.
    for (double left = fromMs * kOfflineRate / 1000.0; left >= 1 && MusicSounds(m); left -= kSeekChunk)
        RenderMusic(m, nullptr, int(std::min<double>(left, kSeekChunk)));
}

void OfflinePauseMusic(bool paused) {
    if (mix) mix->music.paused = paused;
}

void OfflineHaltMusic() {
    if (mix) EndPiece(mix->music);
}

void OfflineMusicVolume(uint32_t volume) {
    if (!mix) return;
    Music& m = mix->music;
    m.gain = GainOf(volume) * kFullMusicGain;
    if (m.synth) fluid_synth_set_gain(m.synth, m.gain);
}
