/*
 * Passes picture and sound frames through their encoders and interleaves the resulting packets in
 * one file. Codecs must be set before their frames are allocated, and Finish comes after the last
 * Send, because a flushed encoder takes no more frames.
 */
#include "platform/audio/VideoEncoder.h"

StreamEncoder::~StreamEncoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
}

bool StreamEncoder::Drain(AVFormatContext* format) {
    int got;
    while ((got = avcodec_receive_packet(codec, packet)) == 0) {
        // Encoder and file may count time differently: at 1/60 against 1/15360, pts 2 becomes 512.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    // EAGAIN means the encoder wants another frame, EOF that a flush is complete; other codes are
    // failures.
    return got == AVERROR(EAGAIN) || got == AVERROR_EOF;
}

bool StreamEncoder::Send(AVFormatContext* format) { return avcodec_send_frame(codec, frame) >= 0 && Drain(format); }

bool StreamEncoder::Flush(AVFormatContext* format) { return avcodec_send_frame(codec, nullptr) >= 0 && Drain(format); }

VideoEncoder::~VideoEncoder() {
    // Freeing the context does not close its file, so that goes first.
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

bool VideoEncoder::AllocateAudioFrame(int samples) {
    audio.frame = av_frame_alloc();
    audio.packet = av_packet_alloc();
    if (!audio.frame || !audio.packet) return false;
    audio.frame->format = audio.codec->sample_fmt;
    audio.frame->sample_rate = audio.codec->sample_rate;
    audio.frame->nb_samples = samples;
    if (av_channel_layout_copy(&audio.frame->ch_layout, &audio.codec->ch_layout) < 0) return false;
    return av_frame_get_buffer(audio.frame, 0) >= 0;
}

bool VideoEncoder::Finish() {
    bool drained = Flush(format);
    // Flush stands first so the sound is drained even when the picture failed.
    if (audio.Open()) drained = audio.Flush(format) && drained;
    return av_write_trailer(format) == 0 && drained;
}
