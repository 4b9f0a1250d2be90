extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "FilmFrames.h"

#include <cstring>

// Decodes a film's best video stream into tightly packed luma planes, in the order the decoder
// hands the frames out. Packets of other streams are dropped; a video packet is sent and its
// frames collected by one lambda, which the final flush uses again. A file that cannot be opened,
// or holds no video stream, gives a film without planes.
DecodedFilm DecodeFilmLuma(const std::filesystem::path& path) {
    DecodedFilm film;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.string().c_str(), nullptr, nullptr) != 0) return film;
    avformat_find_stream_info(fmt, nullptr);
    int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream >= 0) {
        film.fps = av_q2d(fmt->streams[stream]->avg_frame_rate);
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar);
        if (codec && avcodec_open2(dec, codec, nullptr) == 0) {
            AVPacket* pkt = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            auto receive = [&] {
                while (avcodec_receive_frame(dec, frame) == 0) {
                    film.width = frame->width;
                    std::vector<uint8_t> y(size_t(frame->width) * frame->height);
                    // FFmpeg may pad its rows, so linesize can exceed the width; copying row by
                    // row puts pixel (x, y) at y * width + x.
                    for (int row = 0; row < frame->height; ++row)
                        std::memcpy(&y[size_t(row) * frame->width], frame->data[0] + row * frame->linesize[0], size_t(frame->width));
                    film.luma.push_back(std::move(y));
                }
            };
            while (av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == stream) {
                    avcodec_send_packet(dec, pkt);
                    receive();
                }
                av_packet_unref(pkt);
            }
            // A null packet starts draining; without it the frames the decoder still holds back
            // would be missing from the end.
            avcodec_send_packet(dec, nullptr);
            receive();
            av_frame_free(&frame);
            av_packet_free(&pkt);
        }
        avcodec_free_context(&dec);
    }
    avformat_close_input(&fmt);
    return film;
}
