/*
 * Opens files below the application folder and remembers whether the path given was a safe one.
 */
#include "engine/vfs/playbook/PlaybookFile.h"

#include "engine/vfs/VfsPath.h"
#include "platform/Folders.h"

#include <string>

namespace Vorn {

bool PlaybookFile::OpenRead(const char* path) {
    if (!path) {
        Close();
        return false;
    }
    std::string full = Platform::AppDir();
    full += path;
    bool opened = PosixFile::OpenRead(full.c_str());
    // Both conditions must hold, so a failed open also clears a flag left by an earlier file.
    inApplicationFolder = opened && IsSafeVfsPath(path);
    return opened;
}

bool PlaybookFile::Close() {
    inApplicationFolder = false;
    return PosixFile::Close();
}

} // namespace Vorn
