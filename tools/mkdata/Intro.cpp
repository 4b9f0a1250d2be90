// "Avi1.avi": the intro film. The title falls in letter by letter, a ball bounces under it and
// a subtitle fades in; drawn with cairo, encoded as MPEG-4 video in an AVI container.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Painters.h"
#include "Video.h"

namespace mk {

namespace {

double EaseBounce(double t) {   // 0..1, lands with two small bounces
    if (t < 0.6) return (t / 0.6) * (t / 0.6);
    if (t < 0.85) { double u = (t - 0.725) / 0.125; return 1 - 0.12 * (1 - u * u); }
    double u = (t - 0.925) / 0.075;
    return 1 - 0.03 * std::max(0.0, 1 - u * u);
}

// The wall of the title card: two rows, centred under the subtitle.
struct WallBrick {
    const char* style;
    double dx, y;
};
constexpr WallBrick kTitleWall[] = {
    {"red", -68, 346}, {"orange", -34, 346}, {"yellow", 0, 346}, {"green", 34, 346}, {"cyan", 68, 346},
    {"blue", -51, 328}, {"purple", -17, 328}, {"pink", 17, 328}, {"gold", 51, 328},
};
constexpr double kSettleFrom = 6.2;   // seconds
constexpr double kSettledAt = 7.0;    // the last second of the film holds still from here

}  // namespace

void PaintIntroFrame(cairo_t* cr, int frame, const Words& words) {
    const double t = frame / double(kIntroFps);
    cairo_rectangle(cr, 0, 0, 640, 480);
    FillVGradient(cr, 0, 480, {{0, Hex(0x04061a)}, {0.6, Hex(0x14184a)}, {1, Hex(0x2a0e34)}});
    cairo_new_path(cr);
    Rng rng(5);
    for (int i = 0; i < 150; ++i) {   // stars drifting down at three speeds
        double speed = 10 + 30 * (i % 3);
        double x = rng.Range(0, 640), y = std::fmod(rng.Range(0, 480) + speed * t, 480.0);
        cairo_arc(cr, x, y, 0.5 + 0.4 * (i % 3), 0, 2 * M_PI);
        SetColor(cr, {0.8, 0.85, 1, 0.3 + 0.2 * (i % 3)});
        cairo_fill(cr);
    }
    // the title, one letter after another
    const std::string title = "BRICKFALL";
    Font f{SansFamily, 86, true};
    double total = TextWidth(cr, f, title);
    double x = 320 - total / 2;
    for (size_t i = 0; i < title.size(); ++i) {
        std::string ch(1, title[i]);
        double w = TextWidth(cr, f, ch) + 4;
        double start = 0.2 + 0.22 * i, k = std::clamp((t - start) / 0.9, 0.0, 1.0);
        if (k > 0) {
            double y = -60 + (190 + 60) * EaseBounce(k);
            OutlinedText(cr, f, ch, x + w / 2 + 4, y + 5, Hex(0x000000, 0.5), Hex(0x000000, 0.5), Hex(0, 0), 0);
            OutlinedText(cr, f, ch, x + w / 2, y, Hex(0xfff6d0), Hex(0xe06010), Hex(0x201008), 3);
        }
        x += w;
    }
    // a light sweep over the finished title
    if (t > 3.6) {
        double sx = -200 + (t - 3.6) * 420;
        cairo_save(cr);
        cairo_rectangle(cr, 0, 140, 640, 100);
        cairo_clip(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(sx - 40, 0, sx + 40, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 0.9, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    // subtitle
    double fade = std::clamp((t - 2.6) / 1.0, 0.0, 1.0);
    if (fade > 0) {
        Font sub{SansFamily, 30, false};
        OutlinedText(cr, sub, words["picture.intro.subtitle"], 320, 280, Hex(0xc0d4ff, fade), Hex(0x8098e0, fade), Hex(0x000000, fade), 1.5);
    }
    // a row of bricks, a paddle and a ball that knocks them out one by one
    const char* colours[] = {"red", "orange", "yellow", "green", "cyan", "blue", "purple", "pink"};
    for (int i = 0; i < 16; ++i) {
        double bx = 48 + i * 34;
        double gone = 1.2 + i * 0.38;
        if (t > gone) continue;
        PaintBrick(cr, colours[i % 8], bx, 340, 32, 16, 0, 1);
    }
    // Towards the end the picture settles into the title card it stops on: a small wall of
    // bricks builds up under the subtitle, the paddle glides to the middle, the ball comes to
    // rest on it.
    for (size_t i = 0; i < std::size(kTitleWall); ++i) {
        const WallBrick& b = kTitleWall[i];
        double k = std::clamp((t - kSettleFrom - 0.08 * double(i)) / 0.35, 0.0, 1.0);
        if (k <= 0) continue;
        double drop = 24 * (1 - EaseBounce(k));
        cairo_push_group(cr);
        PaintBrick(cr, b.style, 320 + b.dx - 17, b.y - drop, 34, 16, 0, 1);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::min(1.0, 2 * k));
    }
    double settle = std::clamp((t - kSettleFrom) / (kSettledAt - kSettleFrom), 0.0, 1.0);
    settle = settle * settle * (3 - 2 * settle);
    double px = 320 + 180 * std::sin(t * 1.3) * (1 - settle);
    PaintPaddle(cr, px - 40, 430, 80, 23);
    double phase = std::fmod(t * 1.6, 1.0);
    double bx = 320 + 250 * std::sin(t * 0.9), by = 425 - 300 * 4 * phase * (1 - phase) * 0.28 - 30;
    bx += (px - bx) * settle;
    by += (430 - 6 - by) * settle;
    cairo_arc(cr, bx, by, 6, 0, 2 * M_PI);
    SetColor(cr, Hex(0x0c0c14));
    cairo_fill(cr);
    Sphere(cr, bx, by, 5, Hex(0xf0f4ff), Hex(0x6070a0));
    // fade in from black; the end stays lit, it is what the player waits on
    double dark = std::clamp(1 - t / 0.6, 0.0, 1.0);
    if (dark > 0) {
        cairo_rectangle(cr, 0, 0, 640, 480);
        SetColor(cr, {0, 0, 0, dark});
        cairo_fill(cr);
    }
}

namespace {
void Check(int rc, const char* what) {
    if (rc < 0) {
        char buf[128];
        av_strerror(rc, buf, sizeof buf);
        throw std::runtime_error(std::string(what) + ": " + buf);
    }
}
}  // namespace

void WriteIntroVideo(const std::string& path, const Words& words) {
    const int w = 640, h = 480;
    AVFormatContext* fmt = nullptr;
    Check(avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()), "avi muxer");
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) throw std::runtime_error("no MPEG-4 encoder in libavcodec");
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = w;
    enc->height = h;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, kIntroFps};
    enc->framerate = AVRational{kIntroFps, 1};
    enc->gop_size = 25;
    enc->max_b_frames = 0;
    enc->thread_count = 1;   // one thread: the same bytes on every run
    enc->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    enc->global_quality = FF_QP2LAMBDA * 3;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(enc, codec, nullptr), "open encoder");
    Check(avcodec_parameters_from_context(st->codecpar, enc), "stream parameters");
    st->time_base = enc->time_base;
    Check(avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE), "open output");
    Check(avformat_write_header(fmt, nullptr), "write header");

    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    AVFrame* yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = w;
    yuv->height = h;
    Check(av_frame_get_buffer(yuv, 0), "frame buffer");
    AVPacket* pkt = av_packet_alloc();
    auto drain = [&]() {
        for (;;) {
            int rc = avcodec_receive_packet(enc, pkt);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            Check(rc, "encode");
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            Check(av_interleaved_write_frame(fmt, pkt), "write frame");
        }
    };
    Canvas canvas(w, h);
    for (int i = 0; i < kIntroFrames; ++i) {
        PaintIntroFrame(canvas.cr(), i, words);
        cairo_surface_flush(canvas.surface());
        const uint8_t* src[1] = {cairo_image_surface_get_data(canvas.surface())};
        int stride[1] = {cairo_image_surface_get_stride(canvas.surface())};
        Check(av_frame_make_writable(yuv), "frame writable");
        sws_scale(sws, src, stride, 0, h, yuv->data, yuv->linesize);
        yuv->pts = i;
        Check(avcodec_send_frame(enc, yuv), "send frame");
        drain();
    }
    Check(avcodec_send_frame(enc, nullptr), "flush");
    drain();
    Check(av_write_trailer(fmt), "trailer");
    av_packet_free(&pkt);
    av_frame_free(&yuv);
    sws_freeContext(sws);
    avcodec_free_context(&enc);
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
}

}  // namespace mk
