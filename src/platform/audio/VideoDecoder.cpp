// The intro's film: an AVI decoded by FFmpeg into RGB frames, looked up by frame number.
#include "platform/audio/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

namespace {
constexpr double FallbackFramesPerSecond = 15.0;
}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* ahead = nullptr;       // received, not yet due
    int aheadIndex = 0;
    AVFrame* shown = nullptr;       // the last frame at or before the wanted index
    AVFrame* rgbFrame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational timeBase{0, 1};
    int64_t startPts = 0;
    bool demuxEnded = false;
    bool drained = false;
    int framesReceived = 0;

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&rgbFrame);
        av_frame_free(&shown);
        av_frame_free(&ahead);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // The frame number a decoded frame stands for: from its time stamp when it has one.
    int IndexOf(const AVFrame* f, double fps) const {
        int64_t ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return framesReceived;
        double seconds = double(ts - startPts) * av_q2d(timeBase);
        return int(std::llround(seconds * fps));
    }

    void Rewind() {
        av_seek_frame(format, stream, startPts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        av_frame_unref(shown);
        av_frame_unref(ahead);
        demuxEnded = false;
        drained = false;
        framesReceived = 0;
    }

    // Receives the next decoded frame into `ahead`; false when the stream has no more.
    bool ReceiveAhead(double fps) {
        while (!drained) {
            int got = avcodec_receive_frame(codec, ahead);
            if (got == AVERROR(EAGAIN)) {
                if (!FeedOne()) drained = true;
                continue;
            }
            if (got < 0) {
                drained = true;
                break;
            }
            aheadIndex = IndexOf(ahead, fps);
            ++framesReceived;
            return true;
        }
        return false;
    }

    // Feeds the decoder one packet of the video stream (or the end); false when nothing is left.
    bool FeedOne() {
        if (demuxEnded) return false;
        while (true) {
            if (av_read_frame(format, packet) < 0) {
                demuxEnded = true;
                avcodec_send_packet(codec, nullptr);
                return true;
            }
            bool ours = packet->stream_index == stream;
            if (ours) avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (ours) return true;
        }
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path) {
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<VideoDecoder> v(new VideoDecoder());
    v->impl_ = std::make_unique<Impl>();
    Impl& d = *v->impl_;
    if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    if (avformat_find_stream_info(d.format, nullptr) < 0) return nullptr;
    const AVCodec* decoder = nullptr;
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d.stream < 0 || !decoder) return nullptr;
    AVStream* st = d.format->streams[d.stream];
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec || avcodec_parameters_to_context(d.codec, st->codecpar) < 0) return nullptr;
    if (avcodec_open2(d.codec, decoder, nullptr) < 0) return nullptr;
    if (d.codec->width <= 0 || d.codec->height <= 0) return nullptr;
    d.packet = av_packet_alloc();
    d.ahead = av_frame_alloc();
    d.shown = av_frame_alloc();
    d.rgbFrame = av_frame_alloc();
    if (!d.packet || !d.ahead || !d.shown || !d.rgbFrame) return nullptr;
    d.timeBase = st->time_base;
    d.startPts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;

    AVRational rate = av_guess_frame_rate(d.format, st, nullptr);
    v->fps_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : FallbackFramesPerSecond;
    v->width_ = d.codec->width;
    v->height_ = d.codec->height;
    if (st->nb_frames > 0) {
        v->frameCount_ = int(st->nb_frames);
    } else {
        // No frame count in the header: count the stream's packets, then go back to the start.
        int count = 0;
        while (av_read_frame(d.format, d.packet) >= 0) {
            if (d.packet->stream_index == d.stream) ++count;
            av_packet_unref(d.packet);
        }
        v->frameCount_ = count;
        d.Rewind();
    }
    if (v->frameCount_ <= 0) return nullptr;
    return v;
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::FrameAt(int index, std::vector<uint8_t>& rgb) {
    Impl& d = *impl_;
    if (index >= frameCount_) index = frameCount_ - 1;
    if (index < 0) index = 0;
    if (index < decodedIndex_) {
        d.Rewind();
        decodedIndex_ = -1;
    }
    // Frames are taken until the next one stands for a frame past `index`; that one waits.
    while (decodedIndex_ < index) {
        if (!d.ahead->data[0] && !d.ReceiveAhead(fps_)) {
            // A header may count a frame more than the stream holds; more than that is damage.
            brokeOff_ = decodedIndex_ < index - 1;
            break;
        }
        if (d.aheadIndex > index && d.shown->data[0]) {
            decodedIndex_ = index;
            break;
        }
        av_frame_unref(d.shown);
        av_frame_move_ref(d.shown, d.ahead);
        decodedIndex_ = d.aheadIndex;
    }
    if (!d.shown->data[0]) return false;

    d.scaler = sws_getCachedContext(d.scaler, d.shown->width, d.shown->height, AVPixelFormat(d.shown->format),
                                    width_, height_, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) return false;
    if (d.rgbFrame->width != width_ || d.rgbFrame->height != height_ || !d.rgbFrame->data[0]) {
        av_frame_unref(d.rgbFrame);
        d.rgbFrame->format = AV_PIX_FMT_RGB24;
        d.rgbFrame->width = width_;
        d.rgbFrame->height = height_;
        if (av_frame_get_buffer(d.rgbFrame, 0) < 0) return false;
    }
    sws_scale(d.scaler, d.shown->data, d.shown->linesize, 0, d.shown->height, d.rgbFrame->data,
              d.rgbFrame->linesize);
    size_t row = size_t(width_) * 3;
    rgb.resize(row * size_t(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgb.data() + row * size_t(y), d.rgbFrame->data[0] + size_t(y) * size_t(d.rgbFrame->linesize[0]),
                    row);
    return true;
}
