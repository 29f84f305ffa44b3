#include "platform/Folders.h"

#include <cstdlib>

namespace Platform {
namespace {

std::string FolderFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string folder = (value && *value) ? value : fallback;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

const std::string& AppDir() {
    static const std::string folder = FolderFromEnvironment("VORN_APP_DIR", "./app/native/");
    return folder;
}

const std::string& DataDir() {
    static const std::string folder = FolderFromEnvironment("VORN_DATA_DIR", "./data/");
    return folder;
}

} // namespace Platform
