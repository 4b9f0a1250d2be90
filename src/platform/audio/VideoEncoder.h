// Inside the platform layer only (and the tests that make videos): a video file being written
// with FFmpeg, its picture stream and, when one is opened, its sound stream, their frames sent in
// order. What it owns goes with it.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// One stream of the file: its encoder, the frame it is sent and the packet it gives back.
struct StreamEncoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    StreamEncoder() = default;
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;
    ~StreamEncoder();

    bool Open() const { return codec != nullptr; }
    // Every packet the encoder has ready, into `format`'s file; false when a write failed.
    bool Drain(AVFormatContext* format);
    // `frame` (its pts set) to the encoder, then what it has ready to the file.
    bool Send(AVFormatContext* format);
    // The frames the encoder held back, into the file.
    bool Flush(AVFormatContext* format);
};

// The picture's stream is the encoder itself; `audio` is opened beside it when there is sound.
struct VideoEncoder : StreamEncoder {
    AVFormatContext* format = nullptr;
    StreamEncoder audio;

    ~VideoEncoder();

    // The picture's frame (at the codec's size and pixel format) and packet, once the codec is set.
    bool AllocateFrame();
    // The sound's frame of `samples` (at its codec's format and layout) and packet.
    bool AllocateAudioFrame(int samples);
    bool Drain() { return StreamEncoder::Drain(format); }
    bool Send() { return StreamEncoder::Send(format); }
    bool SendAudio() { return audio.Send(format); }
    // The frames held back in both streams, then the file's end.
    bool Finish();
};
