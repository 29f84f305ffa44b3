#include "engine/vfs/VfsPath.h"

#include <cstring>

namespace Vorn {

bool IsSafeVfsPath(const char* path) {
    if (!path || path[0] == '/')
        return false;
    for (const char* part = path;;) {
        const char* end = std::strchr(part, '/');
        std::size_t length = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (!end)
            return true;
        part = end + 1;
    }
}

bool StaysInsideRoot(const std::string& root, const char* relativePath) {
    if (!relativePath)
        return false;
    if (root.empty())
        return IsSafeVfsPath(relativePath);
    // The root's last part (empty when the root ends in '/') and the relative path form the parts below the root.
    std::string below = root.substr(root.rfind('/') == std::string::npos ? 0 : root.rfind('/') + 1);
    below += relativePath;
    return IsSafeVfsPath(below.c_str());
}

} // namespace Vorn
