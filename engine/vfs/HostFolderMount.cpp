#include "engine/vfs/HostFolderMount.h"

#include "engine/vfs/VfsPath.h"
#include "engine/vfs/posix/PosixFile.h"

namespace Vorn {

HostFolderMount::HostFolderMount(std::string root) : VfsMount("", 0), root(std::move(root)) {}

File* HostFolderMount::OpenRead(const char* relativePath) {
    if (!StaysInsideRoot(root, relativePath))
        return nullptr;
    // Handed out with a count of 0, so it is not held in a SmartPtr here.
    PosixFile* file = new PosixFile;
    if (!file->OpenRead((root + relativePath).c_str())) {
        delete file;
        return nullptr;
    }
    return file;
}

File* HostFolderMount::OpenWrite(const char*) {
    return nullptr;
}

} // namespace Vorn
