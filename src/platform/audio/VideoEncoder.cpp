#include "platform/audio/VideoEncoder.h"

VideoEncoder::~VideoEncoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
}

bool VideoEncoder::AllocateFrame() {
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!frame || !packet) return false;
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    return av_frame_get_buffer(frame, 0) >= 0;
}

bool VideoEncoder::Drain() {
    int got;
    while ((got = avcodec_receive_packet(codec, packet)) == 0) {
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    return got == AVERROR(EAGAIN) || got == AVERROR_EOF;
}

bool VideoEncoder::Send() { return avcodec_send_frame(codec, frame) >= 0 && Drain(); }

bool VideoEncoder::Finish() {
    const bool drained = avcodec_send_frame(codec, nullptr) >= 0 && Drain();
    return av_write_trailer(format) == 0 && drained;
}
