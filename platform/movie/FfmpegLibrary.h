#pragma once
// FFmpeg's libraries opened on first use. Only movies need them, and linking them into the program would make
// every start load some hundred more shared libraries; so the program does not link them, and the first movie
// opens them (dlopen) and takes the functions the movie decoder calls from them (dlsym). When a library or a
// function is missing, one console line says so and Get answers null ever after: movies then do not play.
//
// Threads: any; the first Get loads under a once-flag, later ones only read the finished table.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Platform {

// The functions of FFmpeg the movie code calls, one pointer each, named as in FFmpeg.
#define VORN_FFMPEG_FUNCTIONS(X)                                                                              \
    X(avutil, av_strerror)                                                                                    \
    X(avutil, av_log_set_level)                                                                               \
    X(avutil, av_frame_alloc)                                                                                 \
    X(avutil, av_frame_free)                                                                                  \
    X(avutil, av_frame_unref)                                                                                 \
    X(avutil, av_channel_layout_uninit)                                                                       \
    X(avutil, av_channel_layout_compare)                                                                      \
    X(avutil, av_channel_layout_copy)                                                                         \
    X(swresample, swr_alloc_set_opts2)                                                                        \
    X(swresample, swr_init)                                                                                   \
    X(swresample, swr_free)                                                                                   \
    X(swresample, swr_get_out_samples)                                                                        \
    X(swresample, swr_convert)                                                                                \
    X(swscale, sws_getCachedContext)                                                                          \
    X(swscale, sws_scale)                                                                                     \
    X(swscale, sws_freeContext)                                                                               \
    X(avcodec, av_packet_alloc)                                                                               \
    X(avcodec, av_packet_free)                                                                                \
    X(avcodec, av_packet_unref)                                                                               \
    X(avcodec, avcodec_alloc_context3)                                                                        \
    X(avcodec, avcodec_free_context)                                                                          \
    X(avcodec, avcodec_parameters_to_context)                                                                 \
    X(avcodec, avcodec_open2)                                                                                 \
    X(avcodec, avcodec_send_packet)                                                                           \
    X(avcodec, avcodec_receive_frame)                                                                         \
    X(avformat, avformat_alloc_context)                                                                       \
    X(avformat, avformat_open_input)                                                                          \
    X(avformat, avformat_find_stream_info)                                                                    \
    X(avformat, avformat_close_input)                                                                         \
    X(avformat, av_find_best_stream)                                                                          \
    X(avformat, av_read_frame)                                                                                \
    X(avformat, avio_feof)

struct FfmpegLibrary {
#define VORN_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    VORN_FFMPEG_FUNCTIONS(VORN_FFMPEG_POINTER)
#undef VORN_FFMPEG_POINTER

    // The loaded table, or null when the libraries or one of the functions are missing (said once on the console).
    static const FfmpegLibrary* Get();
    // Whether Get has loaded the libraries in this process (without loading them).
    static bool IsLoaded();
};

} // namespace Platform
