#include "engine/vfs/VirtualFile.h"

namespace Vorn {

VirtualFile::VirtualFile(PakMount* pak, const PakMount::Entry* entry) : pak(pak), entry(entry) {}

int VirtualFile::Read(void* buffer, int count) {
    if (!entry || count <= 0 || position >= entry->size)
        return 0;
    int n = count < entry->size - position ? count : entry->size - position;
    int got = pak->ReadEntry(*entry, position, buffer, n);
    if (got > 0)
        position += got;
    return got;
}

bool VirtualFile::Seek(int offset, int whence) {
    if (!entry)
        return false;
    long long base;
    switch (whence) {
    case kSeekSet: base = 0; break;
    case kSeekCurrent: base = position; break;
    case kSeekEnd: base = entry->size; break;
    default: return false;
    }
    long long target = base + offset;
    position = static_cast<int>(target < 0 ? 0 : (target > entry->size ? entry->size : target));
    return true;
}

bool VirtualFile::Close() {
    entry = nullptr;
    return true;
}

} // namespace Vorn
