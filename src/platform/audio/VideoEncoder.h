// Inside the platform layer only (and the tests that make videos): a video file being written
// with FFmpeg, one stream, its frames sent in order. What it owns goes with it.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct VideoEncoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    VideoEncoder() = default;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    ~VideoEncoder();

    // The frame (at the codec's size and pixel format) and the packet, once the codec is set.
    bool AllocateFrame();
    // Every packet the encoder has ready, into the file; false when a write failed.
    bool Drain();
    // `frame` (its pts set) to the encoder, then what it has ready to the file.
    bool Send();
    // The frames held back, then the file's end.
    bool Finish();
};
