/*
 * Writes a small Motion-JPEG AVI through FFmpeg in which each picture is one flat colour computed
 * from its frame number. The output context, codec and file are set up in turn, then one frame
 * buffer is refilled and sent for each picture.
 */
#include "VideoFiles.h"

#include <memory>

#include "platform/audio/VideoEncoder.h"

// Red steps by 53, odd, so it repeats only after 256 frames; frame 5 gives 9, 110, 125.
FrameColour ColourOfFrame(int index) {
    return FrameColour{uint8_t(index * 53 % 256), uint8_t(255 - index * 29 % 256), uint8_t(index * 97 % 200 + 40)};
}

namespace {
// One solid colour in full-range YUV 4:2:0.
void Fill(AVFrame* f, FrameColour c) {
    // Frame 0, colour 0, 255, 40, becomes 154, 64, 18 once rounded.
    double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    double u = 128 - 0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b;
    double v = 128 + 0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b;
    // Rows are stepped by linesize, as FFmpeg may pad them beyond the width.
    for (int row = 0; row < f->height; ++row)
        for (int x = 0; x < f->width; ++x) f->data[0][row * f->linesize[0] + x] = uint8_t(y + 0.5);
    for (int row = 0; row < f->height / 2; ++row)
        for (int x = 0; x < f->width / 2; ++x) {
            f->data[1][row * f->linesize[1] + x] = uint8_t(u + 0.5);
            f->data[2][row * f->linesize[2] + x] = uint8_t(v + 0.5);
        }
}
}  // namespace

bool WriteTestVideo(const std::string& name, int frames, int fps, int width, int height) {
    VideoEncoder e;
    if (avformat_alloc_output_context2(&e.format, nullptr, "avi", name.c_str()) < 0) return false;
    const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg) return false;
    e.stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(mjpeg);
    if (!e.stream || !e.codec) return false;
    e.codec->width = width;
    e.codec->height = height;
    // One tick lasts one frame, so the frame number serves as pts.
    e.codec->time_base = AVRational{1, fps};
    e.codec->framerate = AVRational{fps, 1};
    e.codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
    e.codec->qmin = e.codec->qmax = 2;   // near lossless, so colours come back close
    if (avcodec_open2(e.codec, mjpeg, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return false;
    e.stream->time_base = e.codec->time_base;
    if (avio_open(&e.format->pb, name.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(e.format, nullptr) < 0) return false;
    if (!e.AllocateFrame()) return false;
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold the last picture's buffer; this gives the frame its own
        // before Fill overwrites it.
        if (av_frame_make_writable(e.frame) < 0) return false;
        Fill(e.frame, ColourOfFrame(i));
        e.frame->pts = i;
        if (!e.Send()) return false;
    }
    return e.Finish();
}
