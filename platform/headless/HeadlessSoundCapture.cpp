#include "platform/headless/HeadlessSoundCapture.h"

#include "platform/Log.h"
#include "platform/RunSettings.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace Platform {
namespace {

struct CaptureFiles {
    std::mutex lock;
    std::map<std::string, std::FILE*> open;   // null for a file that could not be made (said once)
};

// Never destroyed: an audio thread may still write while static destructors run at exit.
CaptureFiles& Files() {
    static CaptureFiles* files = new CaptureFiles;
    return *files;
}

} // namespace

void HeadlessSoundCapture::Write(const char* stream, const std::uint8_t* bytes, std::size_t count) {
    const std::string& prefix = GetRunSettings().soundPath;
    if (prefix.empty() || !stream || count == 0)
        return;
    CaptureFiles& files = Files();
    std::lock_guard<std::mutex> guard(files.lock);
    auto found = files.open.find(stream);
    if (found == files.open.end()) {
        const std::string path = prefix + "." + stream + ".pcm";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            Platform::Log("platform: cannot write the sound to \"%s\"", path.c_str());
        found = files.open.emplace(stream, file).first;
    }
    if (std::FILE* file = found->second) {
        std::fwrite(bytes, 1, count, file);
        std::fflush(file);
    }
}

} // namespace Platform
