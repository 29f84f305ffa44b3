#include "platform/headless/HeadlessSoundCapture.h"

#include "platform/RunSettings.h"
#include "platform/headless/SoundTarget.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Platform {
namespace {

struct CaptureFiles {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<SoundTarget>> open;   // given up when it cannot be written (said once)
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
    if (found == files.open.end())
        found = files.open.emplace(stream, std::make_unique<SoundTarget>(prefix + "." + stream + ".pcm")).first;
    found->second->Write(bytes, count);
}

} // namespace Platform
