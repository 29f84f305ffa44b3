/*
 * Reads a pak entry through PakMount::ReadEntry, keeping its own position so that files on one pak
 * do not disturb each other.
 */
#include "engine/vfs/VirtualFile.h"

namespace Vorn {

VirtualFile::VirtualFile(PakMount* pak, const PakMount::Entry* entry) : pak(pak), entry(entry) {}

int VirtualFile::Read(void* buffer, int count) {
    if (!entry || count <= 0 || position >= entry->size)
        return 0;
    // ReadEntry does not clip, so it happens here: size 100, position 90 and count 20 read 10
    // bytes.
    int n = count < entry->size - position ? count : entry->size - position;
    int got = pak->ReadEntry(*entry, position, buffer, n);
    if (got > 0)
        position += got;
    return got;
}

bool VirtualFile::Seek(int offset, int whence) {
    if (!entry)
        return false;
    return ClampedSeek(offset, whence, position, entry->size, position);
}

bool VirtualFile::Close() {
    entry = nullptr;
    return true;
}

} // namespace Vorn
