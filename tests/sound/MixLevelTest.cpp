// The mix at the game's start volumes, recorded by SDL's disk audio driver: the game plays every
// effect over every piece of its music, through the real mixer and synthesizer on the generated
// data. Each effect's first 50 ms must stand at least 6 dB over the median level of the 500 ms
// before it, no sample may come within 1 dB of full scale, and hardly any may reach it.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/MediaPlayer.h"
#include "support/GameFixture.h"

namespace {
constexpr int OutputRate = 22050;
constexpr int OutputChannels = 2;
constexpr int OutputChunkFrames = 1024;   // the driver writes whole chunks of this many frames
constexpr int OnsetMs = 50;               // the part of an effect that must stand out
constexpr int BeforeMs = 500;             // the music it must stand out from ...
constexpr int LevelWindowMs = 50;         // ... whose level is the median of 50 ms windows
constexpr int LevelHopMs = 10;            //     taken every 10 ms
constexpr double RequiredRiseDb = 6;
constexpr double PeakCeilingDb = -1;
constexpr double FullScaleRatioCeiling = 1e-5;
constexpr double SilentMusicDb = -50;     // music this quiet is not playing, and proves nothing
constexpr int MusicLeadInMs = 3000;       // the music plays this long before the first effect
constexpr int EffectGapMs = 700;          // from one effect's end to the next one's start
// Each chunk takes the driver this long instead of its 46 ms of sound, so the run goes faster than
// real time; the game's calls land between chunks as they would.
constexpr const char* DiskChunkDelayMs = "1";
constexpr auto RunDeadline = std::chrono::seconds(240);

const int EffectNumbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};

std::vector<std::string> EveryPiece() {
    std::vector<std::string> names = {"thanks.mid"};
    for (int n = 1; n <= 22; ++n) names.push_back("mid" + std::to_string(n) + ".mid");
    return names;
}

int FramesIn(int ms) { return OutputRate * ms / 1000; }
double Dbfs(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9) / 32768.0); }

// A kit channel's wave as the mixer started it: the frame it starts at (a started channel sounds
// from the start of the next chunk the mixer writes), its length, and that chunk, by which the
// start is found in the recording.
struct EffectStart {
    uint64_t Frame = 0;
    uint64_t LengthFrames = 0;
    std::vector<int16_t> Chunk;
};

// Sees every chunk the mixer writes, on the audio thread.
struct MixWatch {
    std::atomic<uint64_t> mixedFrames{0};
    std::mutex lock;
    std::vector<EffectStart> starts;
    bool playing[MixerChannelCount] = {};
};
MixWatch* watch = nullptr;

void SDLCALL WatchMix(void* /*unused*/, Uint8* stream, int bytes) {
    if (!watch) return;
    const uint64_t at = watch->mixedFrames.load();
    const int16_t* samples = reinterpret_cast<const int16_t*>(stream);
    const size_t count = size_t(bytes) / sizeof(int16_t);
    for (int ch = 0; ch < MixerChannelCount; ++ch) {
        const bool now = Mix_Playing(ch) != 0;
        if (now && !watch->playing[ch]) {
            const Mix_Chunk* chunk = Mix_GetChunk(ch);
            EffectStart start{at, chunk ? chunk->alen / (OutputChannels * sizeof(int16_t)) : 0, {samples, samples + count}};
            std::lock_guard<std::mutex> hold(watch->lock);
            watch->starts.push_back(std::move(start));
        }
        watch->playing[ch] = now;
    }
    watch->mixedFrames += count / OutputChannels;
}

// Stretches of the recording, in frames: level, peak, full-scale samples.
struct Recording {
    std::vector<int16_t> samples;   // interleaved stereo

    const int16_t* At(uint64_t frame) const { return samples.data() + frame * OutputChannels; }

    double LevelDb(uint64_t from, uint64_t frames) const {
        double sum = 0;
        for (const int16_t* s = At(from); s < At(from + frames); ++s) sum += double(*s) * *s;
        return Dbfs(std::sqrt(sum / double(frames * OutputChannels)));
    }

    // The median of the short-term levels: what the music sounds like, not its loudest beat.
    double MedianLevelDb(uint64_t from, uint64_t frames) const {
        std::vector<double> levels;
        for (uint64_t at = from; at + FramesIn(LevelWindowMs) <= from + frames; at += FramesIn(LevelHopMs))
            levels.push_back(LevelDb(at, FramesIn(LevelWindowMs)));
        std::sort(levels.begin(), levels.end());
        const size_t n = levels.size();
        return n % 2 ? levels[n / 2] : (levels[n / 2 - 1] + levels[n / 2]) / 2;
    }

    int Peak(uint64_t from, uint64_t frames) const {
        int peak = 0;
        for (const int16_t* s = At(from); s < At(from + frames); ++s) peak = std::max(peak, std::abs(int(*s)));
        return peak;
    }

    size_t FullScale(uint64_t from, uint64_t frames) const {
        return size_t(std::count_if(At(from), At(from + frames), [](int16_t s) { return s >= 32767 || s <= -32767; }));
    }

    bool Holds(uint64_t frame, const std::vector<int16_t>& chunk) const {
        return (frame + OutputChunkFrames) * OutputChannels <= samples.size() &&
               std::memcmp(At(frame), chunk.data(), chunk.size() * sizeof(int16_t)) == 0;
    }

    // The frame where a chunk the mixer wrote lies, or -1.
    long Find(const std::vector<int16_t>& chunk) const {
        for (uint64_t frame = 0; (frame + OutputChunkFrames) * OutputChannels <= samples.size(); frame += OutputChunkFrames)
            if (Holds(frame, chunk)) return long(frame);
        return -1;
    }
};

// One effect as heard over one piece.
struct Heard {
    int Effect = 0;
    std::string Music;
    double OnsetDb = 0;    // the first 50 ms of the effect, music and all
    double BeforeDb = 0;   // the median level of the 500 ms before
    double PeakDb = 0;     // over the 500 ms before and the whole effect ...
    size_t FullScale = 0, Samples = 0;   // ... and its full-scale samples, of so many
    double Rise() const { return OnsetDb - BeforeDb; }
};

class MixLevelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        recordingPath = folder + "/mix.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recordingPath.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", DiskChunkDelayMs, 1);
        UseDeviceAudio(true);
        SetMidiVolume(0xFFFF);   // the system's own MIDI volume, which the game leaves as it is at start
        deadline = std::chrono::steady_clock::now() + RunDeadline;
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        watch = nullptr;
        UseDeviceAudio(false);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        GameFixture::TearDown();
    }

    bool InTime() const { return std::chrono::steady_clock::now() < deadline; }

    void AwaitMixed(uint64_t frame) {
        while (mixWatch.mixedFrames.load() < frame && InTime()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The game plays one effect; the start the mixer gave it.
    EffectStart PlayEffect(int effect) {
        auto seen = [this] {
            std::lock_guard<std::mutex> hold(mixWatch.lock);
            return mixWatch.starts.size();
        };
        const size_t before = seen();
        Form1->PlayEffect(effect);
        while (seen() == before && InTime()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> hold(mixWatch.lock);
        return mixWatch.starts.size() > before ? mixWatch.starts.back() : EffectStart{};
    }

    // The game starts a piece as it does (the menu's first start while the player was never
    // opened), then plays every effect over it, one after another.
    void EveryEffectOver(const std::string& music) {
        if (Form1->MediaPlayer1.IsOpen())
            Form1->StartMusic(music);
        else
            Form1->StartMenuMusic();
        ASSERT_TRUE(MusicOn) << music << " did not start";
        AwaitMixed(mixWatch.mixedFrames.load() + FramesIn(MusicLeadInMs));
        for (int effect : EffectNumbers) {
            EffectStart start = PlayEffect(effect);
            ASSERT_FALSE(start.Chunk.empty()) << "effect " << effect << " did not start over " << music;
            starts.push_back(start);
            heard.push_back({effect, music});
            AwaitMixed(start.Frame + start.LengthFrames + FramesIn(EffectGapMs));
        }
    }

    // Stops the music and the mixer, so the driver closes the recording, and reads it.
    Recording CloseAndRead() {
        Mix_SetPostMix(nullptr, nullptr);
        watch = nullptr;
        Form1->MediaPlayer1.Close();
        Form1->WaveMix1.SetActivated(false);
        std::ifstream in(recordingPath, std::ios::binary | std::ios::ate);
        Recording r;
        if (!in) return r;
        r.samples.resize(size_t(in.tellg()) / sizeof(int16_t));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(r.samples.data()), std::streamsize(r.samples.size() * sizeof(int16_t)));
        return r;
    }

    std::string recordingPath;
    std::chrono::steady_clock::time_point deadline;
    MixWatch mixWatch;
    std::vector<EffectStart> starts;
    std::vector<Heard> heard;
};

TEST_F(MixLevelTest, EveryEffectStandsClearOfEveryPieceAndNothingClips) {
    UseGeneratedData();
    TForm1* game = ShowGame(8, true);
    ASSERT_TRUE(game->WaveMix1.Activated());
    watch = &mixWatch;
    Mix_SetPostMix(WatchMix, nullptr);
    const uint64_t watchedFrom = mixWatch.mixedFrames.load();
    for (const std::string& music : EveryPiece()) {
        EveryEffectOver(music);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(InTime()) << "the run did not finish in time";
    const uint64_t watchedTo = mixWatch.mixedFrames.load();
    const Recording rec = CloseAndRead();

    // The recording is what the mixer wrote, after what the driver wrote before it was watched.
    const long first = rec.Find(starts.front().Chunk);
    ASSERT_GE(first, long(starts.front().Frame)) << "the mixer's output is not in the recording";
    const uint64_t offset = uint64_t(first) - starts.front().Frame;
    ASSERT_GE(rec.samples.size(), (watchedTo + offset) * OutputChannels);
    for (size_t i = 0; i < starts.size(); ++i) {
        const uint64_t at = starts[i].Frame + offset;
        ASSERT_TRUE(rec.Holds(at, starts[i].Chunk)) << "effect " << heard[i].Effect << " is not where the mixer started it";
        Heard& h = heard[i];
        h.OnsetDb = rec.LevelDb(at, FramesIn(OnsetMs));
        h.BeforeDb = rec.MedianLevelDb(at - FramesIn(BeforeMs), FramesIn(BeforeMs));
        const uint64_t from = at - FramesIn(BeforeMs), span = FramesIn(BeforeMs) + starts[i].LengthFrames;
        h.PeakDb = Dbfs(rec.Peak(from, span));
        h.FullScale = rec.FullScale(from, span);
        h.Samples = span * OutputChannels;
        ASSERT_GT(h.BeforeDb, SilentMusicDb) << h.Music << " was not playing before effect " << h.Effect;
    }

    // Each effect at its worst: the piece it stood out of least, its highest peak, its full-scale
    // samples over all pieces.
    std::map<int, Heard> worst;
    for (const Heard& h : heard) {
        auto [it, fresh] = worst.try_emplace(h.Effect, h);
        if (fresh) continue;
        Heard& w = it->second;
        const double peak = std::max(w.PeakDb, h.PeakDb);
        const size_t fullScale = w.FullScale + h.FullScale, samples = w.Samples + h.Samples;
        if (h.Rise() < w.Rise()) w = h;
        w.PeakDb = peak;
        w.FullScale = fullScale;
        w.Samples = samples;
    }
    std::printf("effect  rise dB  (first 50 ms / music before)  over        peak dBFS  full scale\n");
    for (const auto& [n, w] : worst)
        std::printf("%6d  %+7.1f  (%6.1f / %6.1f)                %-11s %6.1f     %.1e\n", n, w.Rise(), w.OnsetDb,
                    w.BeforeDb, w.Music.c_str(), w.PeakDb, double(w.FullScale) / double(w.Samples));
    const uint64_t frames = watchedTo - watchedFrom;
    const double fullScaleRatio = double(rec.FullScale(watchedFrom + offset, frames)) / double(frames * OutputChannels);
    const double peakDb = Dbfs(rec.Peak(watchedFrom + offset, frames));
    std::printf("whole recording: %.1f s, peak %.1f dBFS, full-scale samples %.2e\n", double(frames) / OutputRate,
                peakDb, fullScaleRatio);

    for (const auto& [n, w] : worst) {
        EXPECT_GE(w.Rise(), RequiredRiseDb) << "effect " << n << " over " << w.Music;
        EXPECT_LT(w.PeakDb, PeakCeilingDb) << "effect " << n;
    }
    EXPECT_LT(peakDb, PeakCeilingDb);
    EXPECT_LT(fullScaleRatio, FullScaleRatioCeiling);
}
}  // namespace
