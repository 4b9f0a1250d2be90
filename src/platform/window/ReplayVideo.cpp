// The replay's video: each flip's front buffer through its palette into 0x00RRGGBB pixels, then
// libswscale to the encoder's YUV at the chosen size (whole pixels: point scaling), libavcodec,
// and libavformat's muxer for the file's name.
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
constexpr int kProgressEvery = kVideoFramesPerSecond;   // a line a second of video
constexpr const char* kQuality = "18";                  // constant quality: near what the game shows
constexpr const char* kVp9Speed = "8";                  // libvpx's fastest
constexpr const char* kX264Preset = "veryfast";

struct Recorder {
    VideoEncoder video;
    SwsContext* scaler = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kLogicalWidth) * kLogicalHeight);
    ReplayVideoOptions options;
    int frames = 0;
    bool failed = false;
    bool headerWritten = false;
    ScreenBackEnd before;
    bool installed = false;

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
    const double total = double(o.lastTurn > o.fromTurn ? o.lastTurn - o.fromTurn : 0) / kVideoFramesPerSecond;
    std::fprintf(stderr, "\rvideo: %.0f s of %.0f s written to %s%s", double(recorder->frames) / kVideoFramesPerSecond,
                 total, o.path.c_str(), last ? "\n" : "");
    std::fflush(stderr);
}

void Encode(const uint32_t* pixels) {
    Recorder& r = *recorder;
    AVFrame* frame = r.video.frame;
    const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int sourcePitch[] = {kLogicalWidth * int(sizeof(uint32_t))};
    if (av_frame_make_writable(frame) < 0) {
        r.failed = true;
        return;
    }
    sws_scale(r.scaler, source, sourcePitch, 0, kLogicalHeight, frame->data, frame->linesize);
    frame->pts = r.frames++;
    if (!r.video.Send()) r.failed = true;
    if (r.frames % kProgressEvery == 0) ShowProgress(false);
}

void Present(IDirectDraw& dd) {
    if (!recorder || recorder->failed || JournalTurn() < recorder->options.fromTurn || !dd.Primary()) return;
    ConvertToXrgb(*dd.Primary(), dd.PrimaryPalette(), recorder->pixels.data(), kLogicalWidth);
    Encode(recorder->pixels.data());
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
    r.video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    r.video.codec->gop_size = kVideoFramesPerSecond * 2;
    if (r.video.format->oformat->flags & AVFMT_GLOBALHEADER) r.video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "crf", kQuality, 0);
    av_dict_set(&settings, "b", "0", 0);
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

bool OpenFile(Recorder& r, std::string* failure) {
    const char* path = r.options.path.c_str();
    int code = avformat_alloc_output_context2(&r.video.format, nullptr, nullptr, path);
    if (code < 0 || !r.video.format) {
        *failure = "no video format for " + r.options.path + " (the name should end in .webm or .mp4)";
        return false;
    }
    if (!OpenEncoder(r, failure)) return false;
    if (!r.video.AllocateFrame()) return false;
    r.scaler = sws_getContext(kLogicalWidth, kLogicalHeight, AV_PIX_FMT_0RGB32, r.video.codec->width, r.video.codec->height,
                              r.video.codec->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    if (!r.scaler) return false;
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
    recorder = r;
    if (!OpenFile(*r, failure)) {
        if (failure->empty()) *failure = "out of memory";
        delete r;
        recorder = nullptr;
        return false;
    }
    r->before = CurrentScreenBackEnd();
    ScreenBackEnd screen = r->before;
    screen.present = Present;
    InstallScreenBackEnd(screen);
    r->installed = true;
    return true;
}

bool CloseReplayVideo(std::string* failure) {
    if (!recorder) return true;
    Recorder& r = *recorder;
    if (r.installed) InstallScreenBackEnd(r.before);
    bool ok = !r.failed && r.headerWritten;
    if (r.headerWritten) {
        ok = r.video.Finish() && ok;
        ShowProgress(true);
    }
    if (!ok) *failure = "writing " + r.options.path + " failed";
    delete recorder;
    recorder = nullptr;
    return ok;
}

int ReplayVideoFrames() { return recorder ? recorder->frames : 0; }
