// The one SDL_mixer output the mixer kit and the media players share, and the checks of wave and
// MIDI files made before either opens one.
#include "platform/audio/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>


namespace {
constexpr int OutputRate = 22050;   // the effects are 22050 Hz; the synthesiser costs half at this rate
constexpr int OutputChannels = 2;
// At 22050 Hz, 1024 sample frames last about 46 ms. The post-mix callback works on a chunk at a
// time, so muting takes hold at a chunk boundary.
constexpr int OutputChunkSamples = 1024;
// The General MIDI soundfonts of the usual distributions, in the order they are tried: Debian's
// alternative (the one the system chose) and its packages' files, then the soundfonts folder of
// Fedora and Arch, then Debian's compressed alternative.
const std::vector<std::string> StandardSoundFontPaths = {
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",   "/usr/share/soundfonts/default.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
};
// SDL_mixer splits SDL_SOUNDFONTS at either.
constexpr const char* SoundFontSeparators = ":;";
// Rewritten at each real opening of the output; empty means that no soundfont was found then, or
// that nothing has been opened yet.
std::string chosenSoundFonts;
bool noSoundFontTold = false;

// Kept apart from the back end's own choice, so a later ChooseDeviceAudio(false) does not undo a
// test's request for the device.
bool deviceForced = false;
bool deviceChosen = false;   // the back end plays on the device
// Successful acquires not yet released. The device is opened going from 0 to 1 and closed going
// from 1 to 0. A plain int, so acquires and releases must not run on two threads at once.
int outputUsers = 0;
// Atomic because SDL_mixer can read it from the audio thread while another thread sets it.
std::atomic<ChannelFinishedHandler> finishedHandler{nullptr};

// The handler is loaded once into a local, so the null test and the call see the same pointer even
// if it is replaced in between. The range check keeps the wave player's channel 8 from reaching
// the mixer kit.
void SDLCALL ChannelFinished(int channel) {
    ChannelFinishedHandler handler = finishedHandler.load();
    if (handler && channel >= 0 && channel < MixerChannelCount) handler(channel);
}

// Each byte is widened before its shift; as a promoted int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLe16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint32_t DefaultMicrosecondsPerQuarter = 500000;   // 120 beats a minute

// A cursor over one MIDI track; every read says whether the bytes were there.
struct TrackReader {
    // `p` never passes `end`: each read checks what is left before it moves.
    const unsigned char* p;
    const unsigned char* end;
    bool Byte(uint8_t& b) {
        if (p >= end) return false;
        b = *p++;
        return true;
    }
    // Seven bits a byte, high group first, with the top bit set on all but the last: 0x81 0x48
    // gives 1 << 7 | 0x48 = 200. A fourth byte that still has its top bit set fails the read, so a
    // value fits in 28 bits.
    bool VarLen(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Skip(uint32_t n) {
        // Compares the count with the bytes left instead of forming p + n, which could point
        // beyond the buffer.
        if (uint64_t(end - p) < n) return false;
        p += n;
        return true;
    }
};

// Walks one track: its last tick goes to `endTick`, its tempo changes into `tempos`.
bool ReadTrack(TrackReader r, uint64_t& endTick, std::map<uint64_t, uint32_t>& tempos) {
    // Event times are stored as distances from the event before, so `tick` adds them up; 64 bits
    // keep long sums from wrapping.
    uint64_t tick = 0;
    uint8_t status = 0;
    while (true) {
        uint32_t delta;
        uint8_t b;
        if (!r.VarLen(delta) || !r.Byte(b)) return false;
        tick += delta;
        if (b == 0xFF) {
            uint8_t type;
            uint32_t length;
            if (!r.Byte(type) || !r.VarLen(length) || uint64_t(r.end - r.p) < length) return false;
            // The length was checked against the track just above, so the three bytes are there.
            // The map is shared by all tracks of the file, and of two changes on the same tick the
            // one read last stays.
            if (type == 0x51 && length == 3) tempos[tick] = uint32_t(r.p[0]) << 16 | uint32_t(r.p[1]) << 8 | r.p[2];
            r.p += length;
            // This is the one successful way out of the loop: a track that runs out of bytes
            // without this event is refused, and bytes after it are ignored.
            if (type == 0x2F) break;   // end of track
            continue;
        }
        if (b == 0xF0 || b == 0xF7) {
            uint32_t length;
            if (!r.VarLen(length) || !r.Skip(length)) return false;
            continue;
        }
        // A byte with its top bit set is a new status, and its first data byte is skipped here.
        // Otherwise the last status still holds and `b` is itself the first data byte, so nothing
        // more is skipped.
        if (b & 0x80) {
            status = b;
            if (!r.Skip(1)) return false;   // the first data byte
        } else if (!status) {
            return false;   // running status with nothing to run on
        }
        uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two. Note-on 0x90 60 100 skips 60 above and 100 here; skipping wrongly would
        // put every later delta out of step.
        if (kind != 0xC0 && kind != 0xD0 && !r.Skip(1)) return false;
    }
    // Tracks sound together, so the piece lasts as long as its longest track.
    endTick = std::max(endTick, tick);
    return true;
}
}  // namespace

void UseDeviceAudio(bool on) { deviceForced = on; }

void ChooseDeviceAudio(bool onDevice) { deviceChosen = onDevice; }

bool AudioToDevice() { return deviceForced || deviceChosen; }

namespace {

// Written by the caller of MuteAudioOutput and read in the mixer's callback. Relaxed order is
// enough, as no other data is handed over with the flag.
std::atomic<bool> outputMuted{false};

// After the mixer has mixed a chunk: silence in its place while the output is muted.
void SDLCALL SilenceWhenMuted(void*, Uint8* stream, int bytes) {
    // Zero is silence for the signed 16-bit samples the output is opened with.
    if (outputMuted.load(std::memory_order_relaxed)) std::memset(stream, 0, size_t(bytes));
}

}  // namespace

void MuteAudioOutput(bool muted) { outputMuted.store(muted, std::memory_order_relaxed); }

// The first user opens everything and later ones are just counted. Each failure undoes the steps
// before it and leaves the count at 0, so a later call tries again from the start.
bool AcquireAudioOutput() {
    if (outputUsers > 0) {
        ++outputUsers;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Done before the count goes up, so a caller that has just acquired the output can ask
    // SoundFontFound() about it.
    ConfigureSoundFont();
    // The result is not checked: without MIDI support the output still opens for wave audio, and
    // loading music fails later instead.
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(OutputRate, AUDIO_S16SYS, OutputChannels, OutputChunkSamples) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Channels 0..7 for the mixer kit and channel 8 for the wave player, hence one more than
    // MixerChannelCount.
    Mix_AllocateChannels(MixerChannelCount + 1);
    Mix_ChannelFinished(ChannelFinished);
    Mix_SetPostMix(SilenceWhenMuted, nullptr);
    outputUsers = 1;
    return true;
}

void ReleaseAudioOutput() {
    // A release without a matching acquire does nothing, so the count never goes below zero.
    if (outputUsers <= 0) return;
    if (--outputUsers > 0) return;
    // The callbacks go first, so the halts below do not report channels as finished while the
    // output is being taken down.
    Mix_ChannelFinished(nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SetChannelFinishedHandler(ChannelFinishedHandler handler) { finishedHandler.store(handler); }

int MixVolumeFromLow16(uint32_t volume) {
    uint32_t low = volume & 0xFFFFu;
    // Adding half the divisor rounds to the nearest step: 0x8000 gives 64 and 0xFFFF gives 128,
    // while 255 gives 0 and 256 is the least that gives 1. The largest sum, 65535 * 128 + 32767,
    // fits in 32 bits.
    return int((low * MIX_MAX_VOLUME + 0xFFFFu / 2) / 0xFFFFu);
}

namespace {

// Plain PCM or float samples in chunks that all lie within the file. SDL's loader trusts the
// sizes of compressed formats and can ask for gigabytes on a damaged file, so it only ever sees
// files that pass this.
bool PlainWaveWithinItsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Opened at its end, so the first position read is the file's size.
    const uint64_t fileSize = uint64_t(in.tellg());
    in.seekg(0);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) return false;
    if (SDL_memcmp(riff, "RIFF", 4) != 0 || SDL_memcmp(riff + 8, "WAVE", 4) != 0) return false;
    uint64_t at = sizeof riff;
    bool plainFormat = false;
    unsigned char header[8];
    while (in.read(reinterpret_cast<char*>(header), sizeof header)) {
        at += sizeof header;
        const uint64_t size = ReadLe32(header + 4);
        // `at` is the start of the chunk's body and cannot be beyond the file once its header was
        // read, so the subtraction does not wrap.
        if (size > fileSize - at) return false;
        if (SDL_memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return false;
            const uint16_t tag = ReadLe16(fmt), channels = ReadLe16(fmt + 2), bits = ReadLe16(fmt + 14);
            plainFormat = (tag == 1 || tag == 3 || tag == 0xFFFE) && channels >= 1 && channels <= 8 &&
                          (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            // Sixteen bytes of this chunk are already read, so the jump is counted from the body's
            // start in `at`, not from the current position.
            in.seekg(std::streamoff(at + size + (size & 1)));
        } else if (SDL_memcmp(header, "data", 4) == 0) {
            // The walk ends at the first data chunk, whose size has passed the check above. A data
            // chunk ahead of any format chunk is refused, since `plainFormat` is still false.
            return plainFormat;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);   // chunks are word-aligned
        }
        at += size + (size & 1);
    }
    return false;
}

}  // namespace

bool DecodeWaveFile(const std::string& path, uint32_t* durationMs) {
    if (!PlainWaveWithinItsFile(path)) return false;
    SDL_AudioSpec audio{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &audio, &buffer, &length)) return false;
    // Only the decoded length matters here, so the samples go at once.
    SDL_FreeWAV(buffer);
    uint64_t bytesPerSecond = uint64_t(audio.freq) * audio.channels * (SDL_AUDIO_BITSIZE(audio.format) / 8);
    if (bytesPerSecond == 0) return false;
    // For 16-bit mono at 22050 Hz, 44100 bytes a second, 22050 decoded bytes give 500 ms. On
    // failure the caller's value is left as it was.
    if (durationMs) *durationMs = uint32_t(uint64_t(length) * 1000 / bytesPerSecond);
    return true;
}

bool LoadWaveSamples(const std::string& path, int rate, std::vector<float>& stereo) {
    stereo.clear();
    if (!PlainWaveWithinItsFile(path)) return false;
    SDL_AudioSpec audio{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &audio, &buffer, &length)) return false;
    SDL_AudioStream* stream = SDL_NewAudioStream(audio.format, audio.channels, audio.freq, AUDIO_F32SYS, OutputChannels, rate);
    // The flush pushes out what the converter still holds back for resampling; without it the end
    // of the sound would be missing from what is available below.
    bool converted = stream && SDL_AudioStreamPut(stream, buffer, int(length)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(buffer);
    if (converted) {
        stereo.resize(size_t(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, stereo.data(), int(stereo.size() * sizeof(float)));
        converted = got >= 0;
        // Cut down to whole stereo pairs, so 7 floats would become 6; a failed read leaves the
        // vector empty.
        stereo.resize(converted ? size_t(got) / sizeof(float) / OutputChannels * OutputChannels : 0);
    }
    if (stream) SDL_FreeAudioStream(stream);
    return converted;
}

bool WaveHeaderValid(const std::string& path, uint32_t* durationMs) {
    std::ifstream in(path, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) return false;
    if (SDL_memcmp(riff, "RIFF", 4) != 0 || SDL_memcmp(riff + 8, "WAVE", 4) != 0) return false;
    uint32_t bytesPerSecond = 0;
    bool haveFormat = false;
    unsigned char header[8];
    while (in.read(reinterpret_cast<char*>(header), sizeof header)) {
        uint32_t size = ReadLe32(header + 4);
        if (SDL_memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return false;
            if (ReadLe16(fmt + 2) == 0) return false;   // no channels
            bytesPerSecond = ReadLe32(fmt + 8);
            haveFormat = bytesPerSecond > 0;
            // The 16 bytes read are taken off, so the skip below covers just the rest: a format
            // chunk of 18 bytes leaves 2. Taking off an even number keeps the padding test right.
            size -= sizeof fmt;
        } else if (SDL_memcmp(header, "data", 4) == 0) {
            if (!haveFormat) return false;
            // The playing time comes from the declared sizes alone: 44100 bytes at 22050 a second
            // give 2000 ms. `bytesPerSecond` is not zero here, because `haveFormat` demands it.
            if (durationMs) *durationMs = uint32_t(uint64_t(size) * 1000 / bytesPerSecond);
            return true;
        }
        in.seekg(std::streamoff(size) + (size & 1), std::ios::cur);   // chunks are word-aligned
    }
    return false;
}

constexpr uintmax_t kMaxMidiBytes = 16u << 20;

bool MidiFileValid(const std::string& path, uint32_t* durationMs) {
    // The game's music files are a few kilobytes; one far larger is refused before it is read.
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(path, error);
    if (error || fileSize > kMaxMidiBytes) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fourteen bytes are the chunk's 8-byte head and the 6 bytes of fields, so the fixed offsets
    // up to 13 read below are within the buffer.
    if (bytes.size() < 14 || SDL_memcmp(bytes.data(), "MThd", 4) != 0) return false;
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    auto be16 = [&](size_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); };
    uint32_t headerLength = be32(4);
    if (headerLength < 6 || headerLength > bytes.size() - 8) return false;
    int trackCount = be16(10);
    uint16_t division = be16(12);
    if (trackCount == 0 || division == 0) return false;

    uint64_t endTick = 0;
    std::map<uint64_t, uint32_t> tempos;
    // The declared header length is followed, so a header longer than 6 bytes is stepped over
    // whole.
    size_t at = 8 + headerLength;
    int tracksRead = 0;
    // Only MTrk chunks count towards the header's number; others are stepped over. The file must
    // hold as many tracks as it declares, and whatever follows the last is not looked at.
    while (tracksRead < trackCount) {
        // `at` never passes the end of the buffer, because each chunk's length is checked before
        // the step, so this subtraction cannot wrap.
        if (bytes.size() - at < 8) return false;
        uint32_t length = be32(at + 4);
        if (length > bytes.size() - at - 8) return false;
        const unsigned char* body = bytes.data() + at + 8;
        if (SDL_memcmp(bytes.data() + at, "MTrk", 4) == 0) {
            if (!ReadTrack(TrackReader{body, body + length}, endTick, tempos)) return false;
            ++tracksRead;
        }
        at += 8 + size_t(length);
    }

    double seconds = 0;
    if (division & 0x8000) {
        // Time code: frames a second times ticks a frame.
        int framesPerSecond = -int8_t(division >> 8);
        // For a division of 0xE728 the high byte is -25, so 25 frames of 40 ticks make 1000 ticks
        // a second, and 5000 ticks last 5 seconds. Tempo changes play no part in this form.
        int ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) return false;
        seconds = double(endTick) / (framesPerSecond * ticksPerFrame);
    } else {
        // Each stretch between changes is timed at the tempo in force before the change. With 480
        // ticks a quarter, an end at 1920 and a change to 1000000 at 960, that is 1 second and
        // then 2, so 3 in all.
        uint64_t tick = 0;
        uint32_t tempo = DefaultMicrosecondsPerQuarter;
        for (auto [changeAt, newTempo] : tempos) {
            // The map runs in tick order, so once a change lies at or after the end, none of the
            // rest matters.
            if (changeAt >= endTick) break;
            seconds += double(changeAt - tick) * tempo / 1e6 / division;
            tick = changeAt;
            tempo = newTempo;
        }
        seconds += double(endTick - tick) * tempo / 1e6 / division;
    }
    if (durationMs) *durationMs = uint32_t(seconds * 1000);
    return true;
}

const std::vector<std::string>& StandardSoundFonts() { return StandardSoundFontPaths; }

// One file that exists is enough for the whole environment list to be returned, missing entries
// included; a standard path is returned alone.
std::string ChooseSoundFonts(const char* fromEnvironment, const std::vector<std::string>& standard,
                             const std::function<bool(const std::string&)>& exists) {
    if (fromEnvironment != nullptr)
        for (const std::string& file : SoundFontFiles(fromEnvironment))
            if (exists(file)) return fromEnvironment;
    for (const std::string& path : standard)
        if (exists(path)) return path;
    return {};
}

std::vector<std::string> SoundFontFiles(const std::string& chosen) {
    std::vector<std::string> files;
    for (size_t start = 0; start < chosen.size();) {
        // With no separator left, the search gives npos, which the minimum turns into the end of
        // the string; `start` then passes the size and ends the loop.
        const size_t end = std::min(chosen.find_first_of(SoundFontSeparators, start), chosen.size());
        // Empty entries are dropped: "a.sf2::b.sf2;" gives two files.
        if (end > start) files.push_back(chosen.substr(start, end - start));
        start = end + 1;
    }
    return files;
}

// The search is made anew at each call, but the message flag is shared by all callers, so the line
// printed ends with the `without` of the first call that found nothing.
std::string SoundFontsForThisRun(const char* without) {
    std::string chosen = ChooseSoundFonts(std::getenv("SDL_SOUNDFONTS"), StandardSoundFonts(),
                                          [](const std::string& path) { return std::ifstream(path).good(); });
    if (chosen.empty() && !noSoundFontTold) {
        noSoundFontTold = true;
        std::fprintf(stderr, "brickfall: no General MIDI soundfont in SDL_SOUNDFONTS or %s and the other usual "
                             "places (timgm6mb-soundfont has one); %s\n",
                     StandardSoundFontPaths.front().c_str(), without);
    }
    return chosen;
}

void ConfigureSoundFont() {
    chosenSoundFonts = SoundFontsForThisRun(PlayingWithoutMusic);
    if (!chosenSoundFonts.empty()) Mix_SetSoundFonts(chosenSoundFonts.c_str());
}

bool SoundFontFound() { return !chosenSoundFonts.empty(); }
