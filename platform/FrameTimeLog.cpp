#include "platform/FrameTimeLog.h"

#include "platform/Log.h"

#include <chrono>

namespace Platform {

bool FrameTimeLog::Open(const std::string& path) {
    Close();
    if (path.empty())
        return true;
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        Platform::Log("platform: cannot write the frame times to \"%s\"", path.c_str());
        return false;
    }
    return true;
}

void FrameTimeLog::Close() {
    if (file)
        std::fclose(file);
    file = nullptr;
}

void FrameTimeLog::Record() {
    if (!file)
        return;
    auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(file, "%lld\n", static_cast<long long>(now.count()));
    // Each line out at once: a run may end without the stream's own flush (a crash, an abort under a sanitizer).
    std::fflush(file);
}

} // namespace Platform
