#include "engine/vfs/playbook/PlaybookFile.h"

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
    return PosixFile::OpenRead(full.c_str());
}

} // namespace Vorn
