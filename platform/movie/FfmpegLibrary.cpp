#include "platform/movie/FfmpegLibrary.h"

#include "engine/base/Console.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace Platform {
namespace {

#define VORN_FFMPEG_STRING2(x) #x
#define VORN_FFMPEG_STRING(x) VORN_FFMPEG_STRING2(x)

// Each library by the name the headers were made for (the same major version, hence the same structures).
struct Library {
    const char* soname;
    void* handle;
};
Library s_avutil{"libavutil.so." VORN_FFMPEG_STRING(LIBAVUTIL_VERSION_MAJOR), nullptr};
Library s_swresample{"libswresample.so." VORN_FFMPEG_STRING(LIBSWRESAMPLE_VERSION_MAJOR), nullptr};
Library s_swscale{"libswscale.so." VORN_FFMPEG_STRING(LIBSWSCALE_VERSION_MAJOR), nullptr};
Library s_avcodec{"libavcodec.so." VORN_FFMPEG_STRING(LIBAVCODEC_VERSION_MAJOR), nullptr};
Library s_avformat{"libavformat.so." VORN_FFMPEG_STRING(LIBAVFORMAT_VERSION_MAJOR), nullptr};

FfmpegLibrary s_table;
const FfmpegLibrary* s_loaded = nullptr;
std::atomic<bool> s_isLoaded{false};
std::once_flag s_once;

bool Open(Library& library) {
    // Kept open for the rest of the process: decoders made from them may live until exit.
    library.handle = dlopen(library.soname, RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
        const char* why = dlerror();
        Vorn::ConsolePrint("movie: FFmpeg's library %s cannot be opened (%s); movies do not play", library.soname,
                           why ? why : "no reason given");
        return false;
    }
    return true;
}

template <class Pointer>
bool Take(Library& library, const char* name, Pointer& out) {
    out = reinterpret_cast<Pointer>(dlsym(library.handle, name));
    if (!out) {
        Vorn::ConsolePrint("movie: FFmpeg's library %s has no function %s; movies do not play", library.soname, name);
        return false;
    }
    return true;
}

void Load() {
    // In dependency order, so each finds the ones below it already there.
    for (Library* library : {&s_avutil, &s_swresample, &s_swscale, &s_avcodec, &s_avformat})
        if (!Open(*library))
            return;
    bool complete = true;
#define VORN_FFMPEG_TAKE(library, name) complete = Take(s_##library, #name, s_table.name) && complete;
    VORN_FFMPEG_FUNCTIONS(VORN_FFMPEG_TAKE)
#undef VORN_FFMPEG_TAKE
    if (!complete)
        return;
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
