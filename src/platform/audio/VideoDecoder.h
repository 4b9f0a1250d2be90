// Inside the platform layer only: a video file decoded frame by frame with FFmpeg, on the
// thread that asks (the media player asks from the form's paint, so it never runs ahead).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VideoDecoder {
public:
    // nullptr when the file has no video stream that FFmpeg can decode.
    static std::unique_ptr<VideoDecoder> Open(const std::string& path);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int FrameCount() const { return frameCount_; }
    double FramesPerSecond() const { return fps_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The picture shown at frame `index` (clamped to the video) as 24-bit RGB rows. Decodes
    // forward from the last frame, or from the start when `index` lies behind it.
    bool FrameAt(int index, std::vector<uint8_t>& rgb);
    // The frame the last FrameAt produced (-1 before the first).
    int DecodedIndex() const { return decodedIndex_; }
    // The stream stopped (damaged, or shorter than its header says) well before the frame a
    // FrameAt asked for.
    bool BrokeOff() const { return brokeOff_; }

private:
    VideoDecoder() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int frameCount_ = 0;
    double fps_ = 0;
    int width_ = 0;
    int height_ = 0;
    int decodedIndex_ = -1;
    bool brokeOff_ = false;
};
