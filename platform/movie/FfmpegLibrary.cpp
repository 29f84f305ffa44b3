#include "platform/movie/FfmpegLibrary.h"

#include "platform/Log.h"
#include "platform/SharedLibrary.h"

#include <atomic>
#include <mutex>

namespace Platform {
namespace {

#define VORN_FFMPEG_STRING2(x) #x
#define VORN_FFMPEG_STRING(x) VORN_FFMPEG_STRING2(x)

// Each library by the name the headers were made for (the same major version, hence the same structures). In
// dependency order, so each finds the ones below it already there.
SharedLibrary s_avutil{"libavutil.so." VORN_FFMPEG_STRING(LIBAVUTIL_VERSION_MAJOR)};
SharedLibrary s_swresample{"libswresample.so." VORN_FFMPEG_STRING(LIBSWRESAMPLE_VERSION_MAJOR)};
SharedLibrary s_swscale{"libswscale.so." VORN_FFMPEG_STRING(LIBSWSCALE_VERSION_MAJOR)};
SharedLibrary s_avcodec{"libavcodec.so." VORN_FFMPEG_STRING(LIBAVCODEC_VERSION_MAJOR)};
SharedLibrary s_avformat{"libavformat.so." VORN_FFMPEG_STRING(LIBAVFORMAT_VERSION_MAJOR)};
SharedLibrary* const s_libraries[] = {&s_avutil, &s_swresample, &s_swscale, &s_avcodec, &s_avformat};

FfmpegLibrary s_table;
const FfmpegLibrary* s_loaded = nullptr;
std::atomic<bool> s_isLoaded{false};
std::once_flag s_once;

void Fail(const SharedLibrary& library) {
    Platform::Log("movie: FFmpeg's library %s; movies do not play", library.Failure());
}

void Load() {
    for (SharedLibrary* library : s_libraries)
        if (!library->Open())
            return Fail(*library);
    // Every function is taken before giving up; the first missing one is the one named.
    bool complete = true;
#define VORN_FFMPEG_TAKE(library, name) complete = s_##library.Take(#name, s_table.name) && complete;
    VORN_FFMPEG_FUNCTIONS(VORN_FFMPEG_TAKE)
#undef VORN_FFMPEG_TAKE
    if (!complete) {
        for (SharedLibrary* library : s_libraries)
            if (library->Failure()[0])
                return Fail(*library);
        return;
    }
    // The libraries' own messages would go to standard error; what matters reaches the console as our lines.
    s_table.av_log_set_level(AV_LOG_QUIET);
    s_loaded = &s_table;
    s_isLoaded.store(true, std::memory_order_release);
}

} // namespace

const FfmpegLibrary* FfmpegLibrary::Get() {
    std::call_once(s_once, &Load);
    return s_loaded;
}

bool FfmpegLibrary::IsLoaded() { return s_isLoaded.load(std::memory_order_acquire); }

} // namespace Platform
