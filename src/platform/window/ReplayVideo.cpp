// The replay's video: each flip's front buffer through its palette into 0x00RRGGBB pixels, then
// libswscale to the encoder's YUV at the chosen size (whole pixels: point scaling), libavcodec,
// and libavformat's muxer for the file's name. Each flip also takes a frame's worth of the
// offline mix, before the first turn shown as well (so the music is where the game had it), and
// from then on the sound encoder gets it in frames of its own size.
#include "platform/window/ReplayVideo.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <vector>

#include "platform/Display.h"
#include "platform/Journal.h"
#include "platform/Presentation.h"
#include "platform/audio/VideoEncoder.h"
#include "platform/drawing/ScreenBackEnd.h"

namespace {
// Swaps the present hook of the installed screen back end for one that encodes each flip, and
// keeps the earlier back end to put back at the close. Opening builds the muxer, the encoders and
// the scaler, then starts the mix and installs the hook last, so no flip arrives before the file
// is ready. All state hangs on one object behind a file-wide pointer. The first failed step sets
// its failed flag: later flips are ignored and the close reports it. Closing restores the back
// end, sends the remaining sound and finishes the file.
constexpr int kProgressEvery = kVideoFramesPerSecond;   // a line a second of video
constexpr const char* kQuality = "18";                  // constant quality: near what the game shows
constexpr const char* kVp9Speed = "8";                  // libvpx's fastest
constexpr const char* kX264Preset = "veryfast";
constexpr int64_t kSoundBitRate = 128000;
// The sound codecs tried, in order, for the container: AAC in MP4, Vorbis in WebM (Opus wants
// 48 kHz, so it comes last and only for a container that takes nothing else).
constexpr AVCodecID kSoundCodecs[] = {AV_CODEC_ID_AAC, AV_CODEC_ID_VORBIS, AV_CODEC_ID_OPUS};
constexpr const char* kWithoutMusic = "the video has no music";

struct Recorder {
    VideoEncoder video;
    SwsContext* scaler = nullptr;
    // Sized once and reused by every flip; rows lie kLogicalWidth pixels apart without padding,
    // the pitch Encode gives the scaler.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kLogicalWidth) * kLogicalHeight);
    ReplayVideoOptions options;
    // Doubles as the timestamp of the next picture.
    int frames = 0;
    bool sound = false;
    std::vector<float> mixed;     // this flip's share of the mix
    // After a flip without failure this holds less than one encoder frame, which is why the close
    // can send the rest in one go.
    std::vector<float> pending;   // mixed and not yet encoded, interleaved
    // Stays at one flip's 735 unless the encoder insists on a frame size of its own.
    int soundFrameSamples = kOfflineSamplesPerFrame;
    // Counted in sample frames (left and right together), so it serves as the next sound timestamp
    // in the codec's time base of one over the rate.
    int64_t samples = 0;          // sent to the sound encoder
    bool failed = false;
    bool headerWritten = false;
    ScreenBackEnd before;
    bool installed = false;

    // sws_freeContext accepts null, so a recorder whose opening failed before the scaler was made
    // can be deleted too.
    ~Recorder() { sws_freeContext(scaler); }
};
Recorder* recorder = nullptr;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void ShowProgress(bool last) {
    const ReplayVideoOptions& o = recorder->options;
    // The turns are unsigned: a last turn at or before the first gives 0, not a wrapped
    // difference. Turns 600 to 4200 make 3600 / 60 = 60 s.
    const double total = double(o.lastTurn > o.fromTurn ? o.lastTurn - o.fromTurn : 0) / kVideoFramesPerSecond;
    // The carriage return rewrites the same terminal line; only the last call ends it with a
    // newline.
    std::fprintf(stderr, "\rvideo: %.0f s of %.0f s written to %s%s", double(recorder->frames) / kVideoFramesPerSecond,
                 total, o.path.c_str(), last ? "\n" : "");
    std::fflush(stderr);
}

void Encode(const uint32_t* pixels) {
    Recorder& r = *recorder;
    AVFrame* frame = r.video.frame;
    const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int sourcePitch[] = {kLogicalWidth * int(sizeof(uint32_t))};
    // The encoder may still hold a reference to the picture sent before; a shared buffer is
    // replaced by a copy here, so that overwriting it cannot change that picture.
    if (av_frame_make_writable(frame) < 0) {
        r.failed = true;
        return;
    }
    sws_scale(r.scaler, source, sourcePitch, 0, kLogicalHeight, frame->data, frame->linesize);
    // Timestamps start at 0 with the first flip shown, not with the replay, and have no gaps: the
    // 61st picture has 60, which is one second.
    frame->pts = r.frames++;
    if (!r.video.Send()) r.failed = true;
    if (r.frames % kProgressEvery == 0) ShowProgress(false);
}

// The first `count` pending samples, left and right apart as the sound encoder takes them.
bool SendSound(Recorder& r, int count) {
    AVFrame* frame = r.video.audio.frame;
    if (av_frame_make_writable(frame) < 0) return false;
    // Must not exceed the samples the frame was allocated for. EncodeSound passes exactly that
    // number, and the close passes a smaller rest.
    frame->nb_samples = count;
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < kOfflineChannels; ++c) {
            // Sample i of channel c lies at i * channels + c: in stereo, the right side of sample
            // 3 is float 7.
            const float v = r.pending[size_t(i) * kOfflineChannels + size_t(c)];
            if (planar)
                reinterpret_cast<float*>(frame->data[c])[i] = v;
            else
                reinterpret_cast<float*>(frame->data[0])[i * kOfflineChannels + c] = v;
        }
    r.pending.erase(r.pending.begin(), r.pending.begin() + ptrdiff_t(count) * kOfflineChannels);
    frame->pts = r.samples;
    r.samples += count;
    return r.video.SendAudio();
}

void EncodeSound(Recorder& r) {
    r.pending.insert(r.pending.end(), r.mixed.begin(), r.mixed.end());
    // The queue is measured in floats, hence the factor for the channels. With an encoder frame of
    // 1024, the first flip's 735 wait, the second makes 1470, one frame goes out and 446 stay.
    while (!r.failed && r.pending.size() >= size_t(r.soundFrameSamples) * kOfflineChannels)
        if (!SendSound(r, r.soundFrameSamples)) r.failed = true;
}

void Present(IDirectDraw& dd) {
    if (!recorder || recorder->failed) return;
    Recorder& r = *recorder;
    // Picture and sound share this test, so both tracks grow together: a flip without a primary
    // surface adds to neither, though the mix still moves on.
    const bool shown = JournalTurn() >= r.options.fromTurn && dd.Primary();
    if (r.sound) {
        MixOffline(kOfflineSamplesPerFrame, r.mixed);
        if (shown) EncodeSound(r);
    }
    if (!shown) return;
    ConvertToXrgb(*dd.Primary(), dd.PrimaryPalette(), r.pixels.data(), kLogicalWidth);
    Encode(r.pixels.data());
}

bool TakesRate(const AVCodec* encoder, int rate) {
    // No list means the encoder states no limits; a list ends with 0.
    if (!encoder->supported_samplerates) return true;
    for (const int* r = encoder->supported_samplerates; *r; ++r)
        if (*r == rate) return true;
    return false;
}

// Float samples, planar when the encoder has them so.
AVSampleFormat FloatFormatOf(const AVCodec* encoder) {
    // The encoder's own order decides between planar and interleaved. One that lists no formats
    // counts as having no float format and is passed over.
    for (const AVSampleFormat* f = encoder->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) return *f;
    return AV_SAMPLE_FMT_NONE;
}

// Nothing here resamples or converts the mix, so an encoder must take its rate and float samples
// as they are.
const AVCodec* SoundEncoderFor(const AVOutputFormat* container) {
    for (AVCodecID id : kSoundCodecs) {
        // Only 1 means the container can hold the codec; 0 and the negative answer for "not known"
        // both move on to the next one.
        if (avformat_query_codec(container, id, FF_COMPLIANCE_NORMAL) != 1) continue;
        const AVCodec* encoder = avcodec_find_encoder(id);
        if (encoder && TakesRate(encoder, kOfflineRate) && FloatFormatOf(encoder) != AV_SAMPLE_FMT_NONE) return encoder;
    }
    return nullptr;
}

// The sound stream beside the picture: the mix's rate and layout, frames of the encoder's size.
bool OpenSoundEncoder(Recorder& r, std::string* failure) {
    const AVCodec* encoder = SoundEncoderFor(r.video.format->oformat);
    if (!encoder) {
        *failure = "no sound encoder for " + r.options.path;
        return false;
    }
    StreamEncoder& sound = r.video.audio;
    sound.codec = avcodec_alloc_context3(encoder);
    sound.stream = avformat_new_stream(r.video.format, nullptr);
    // Failures that leave the text empty are reported by OpenReplayVideo as out of memory.
    if (!sound.codec || !sound.stream) return false;
    sound.codec->sample_rate = kOfflineRate;
    sound.codec->sample_fmt = FloatFormatOf(encoder);
    sound.codec->bit_rate = kSoundBitRate;
    sound.codec->time_base = AVRational{1, kOfflineRate};
    av_channel_layout_default(&sound.codec->ch_layout, kOfflineChannels);
    // Such containers keep the codec's setup data in their header, so the encoder has to know
    // before it is opened.
    if (r.video.format->oformat->flags & AVFMT_GLOBALHEADER) sound.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(sound.codec, encoder, nullptr);
    if (opened < 0) {
        *failure = std::string("cannot open the encoder ") + encoder->name + ": " + AvError(opened);
        return false;
    }
    sound.stream->time_base = sound.codec->time_base;
    // Asked after opening, because the encoder fills in frame_size then.
    const bool anySize = encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    if (!anySize && sound.codec->frame_size > 0) r.soundFrameSamples = sound.codec->frame_size;
    return avcodec_parameters_from_context(sound.stream->codecpar, sound.codec) >= 0 &&
           r.video.AllocateAudioFrame(r.soundFrameSamples);
}

// The encoder the file's name asks for, set for speed at a quality close to the game's picture.
bool OpenEncoder(Recorder& r, std::string* failure) {
    const AVCodec* encoder = avcodec_find_encoder(r.video.format->oformat->video_codec);
    if (!encoder) {
        *failure = "no video encoder for " + r.options.path + " (the name should end in .webm or .mp4)";
        return false;
    }
    r.video.codec = avcodec_alloc_context3(encoder);
    r.video.stream = avformat_new_stream(r.video.format, nullptr);
    if (!r.video.codec || !r.video.stream) return false;
    r.video.codec->width = kLogicalWidth * r.options.scale;
    r.video.codec->height = kLogicalHeight * r.options.scale;
    r.video.codec->time_base = AVRational{1, kVideoFramesPerSecond};
    r.video.codec->framerate = AVRational{kVideoFramesPerSecond, 1};
    // Chroma is stored at half size both ways; 640 and 480 are even, so every whole multiple fits.
    r.video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame at least every two seconds, so a player that seeks has little to decode.
    r.video.codec->gop_size = kVideoFramesPerSecond * 2;
    if (r.video.format->oformat->flags & AVFMT_GLOBALHEADER) r.video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "crf", kQuality, 0);
    // libvpx treats crf as constant quality only when the bit rate is 0.
    av_dict_set(&settings, "b", "0", 0);
    // These three are libvpx's options and the preset below is x264's; one dictionary serves both.
    av_dict_set(&settings, "deadline", "realtime", 0);
    av_dict_set(&settings, "cpu-used", kVp9Speed, 0);
    av_dict_set(&settings, "row-mt", "1", 0);
    av_dict_set(&settings, "preset", kX264Preset, 0);
    const int opened = avcodec_open2(r.video.codec, encoder, &settings);   // what an encoder lacks is left
    av_dict_free(&settings);
    if (opened < 0) {
        *failure = std::string("cannot open the encoder ") + encoder->name + ": " + AvError(opened);
        return false;
    }
    r.video.stream->time_base = r.video.codec->time_base;
    return avcodec_parameters_from_context(r.video.stream->codecpar, r.video.codec) >= 0;
}

// The order is fixed by need: the container names the codecs, the scaler takes the opened codec's
// size, and the header describes every stream, so it comes last.
bool OpenFile(Recorder& r, std::string* failure) {
    const char* path = r.options.path.c_str();
    int code = avformat_alloc_output_context2(&r.video.format, nullptr, nullptr, path);
    if (code < 0 || !r.video.format) {
        *failure = "no video format for " + r.options.path + " (the name should end in .webm or .mp4)";
        return false;
    }
    if (!OpenEncoder(r, failure)) return false;
    if (!r.video.AllocateFrame()) return false;
    if (r.sound && !OpenSoundEncoder(r, failure)) return false;
    // 0RGB32 is defined in the machine's byte order, so it matches 0x00RRGGBB held in a uint32_t.
    r.scaler = sws_getContext(kLogicalWidth, kLogicalHeight, AV_PIX_FMT_0RGB32, r.video.codec->width, r.video.codec->height,
                              r.video.codec->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    if (!r.scaler) return false;
    // Opening for writing empties an existing file, so it waits until the encoders are known to
    // work.
    if ((code = avio_open(&r.video.format->pb, path, AVIO_FLAG_WRITE)) < 0 ||
        (code = avformat_write_header(r.video.format, nullptr)) < 0) {
        *failure = "cannot write " + r.options.path + ": " + AvError(code);
        return false;
    }
    r.headerWritten = true;
    return true;
}
}  // namespace

bool OpenReplayVideo(const ReplayVideoOptions& options, std::string* failure) {
    std::string ignored;
    CloseReplayVideo(&ignored);
    auto r = new Recorder();
    r->options = options;
    r->sound = options.sound.effects || options.sound.music;
    recorder = r;
    if (!OpenFile(*r, failure)) {
        // Text already in the string would stand in place of this, so it has to come in empty.
        if (failure->empty()) *failure = "out of memory";
        // Neither the hook nor the mix has started yet, so deleting is enough.
        delete r;
        recorder = nullptr;
        return false;
    }
    if (r->sound) StartOfflineMix(options.sound, kWithoutMusic);
    r->before = CurrentScreenBackEnd();
    // A copy with one hook replaced: the others stay those of the earlier back end.
    ScreenBackEnd screen = r->before;
    screen.present = Present;
    InstallScreenBackEnd(screen);
    r->installed = true;
    return true;
}

bool CloseReplayVideo(std::string* failure) {
    if (!recorder) return true;
    Recorder& r = *recorder;
    // Put back first, so that no flip reaches a recorder being taken down.
    if (r.installed) InstallScreenBackEnd(r.before);
    if (r.sound) StopOfflineMix();
    bool ok = !r.failed && r.headerWritten;
    if (ok && !r.pending.empty()) ok = SendSound(r, int(r.pending.size() / kOfflineChannels));
    if (r.headerWritten) {
        // Finish stands first so that it runs even after an earlier failure; the other way round,
        // && would skip it.
        ok = r.video.Finish() && ok;
        ShowProgress(true);
    }
    if (!ok) *failure = "writing " + r.options.path + " failed";
    delete recorder;
    recorder = nullptr;
    return ok;
}

int ReplayVideoFrames() { return recorder ? recorder->frames : 0; }

// Adds what still waits for a full encoder frame, so the count is 735 a picture at any moment:
// after two flips with frames of 1024, 1024 + 446 = 1470.
int64_t ReplayVideoSamples() { return recorder ? recorder->samples + int64_t(recorder->pending.size() / kOfflineChannels) : 0; }
