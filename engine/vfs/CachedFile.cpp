/*
 * Serves a whole file from one block of memory: the caller's own, a copy of it, or the full
 * content that OpenRead loads from the virtual file system. A null data pointer means closed, and
 * Read and Seek test it first. The owned flag decides whether Close deletes the block.
 */
#include "engine/vfs/CachedFile.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/Vfs.h"

#include <cstring>

namespace Vorn {
namespace {

// One byte for an empty file too, so an open empty file is told apart from a closed one.
unsigned char* Allocate(int size) {
    return new unsigned char[size > 0 ? static_cast<std::size_t>(size) : 1];
}

} // namespace

CachedFile::CachedFile(const void* block, int blockSize, bool copy) {
    if (!block || blockSize < 0)
        return;
    if (copy) {
        unsigned char* own = Allocate(blockSize);
        std::memcpy(own, block, static_cast<std::size_t>(blockSize));
        data = own;
        owned = true;
    } else {
        // The block is borrowed, so the caller must keep it alive and unchanged while this file
        // uses it.
        data = static_cast<const unsigned char*>(block);
        owned = false;
    }
    size = blockSize;
}

CachedFile::~CachedFile() {
    Close();
}

bool CachedFile::OpenRead(const char* path) {
    // Earlier content is dropped before the new source is tried, so a failed open leaves the file
    // closed.
    Close();
    SmartPtr<File> source = OpenFile(path);
    if (!source)
        return false;
    // The size is the position after seeking to the end; -1 stands for a failed seek. The source
    // must then be rewound before reading.
    int total = source->Seek(0, kSeekEnd) ? source->Tell() : -1;
    if (total < 0 || !source->Seek(0, kSeekSet)) {
        ConsolePrint("cached file %s: cannot measure it", path);
        return false;
    }
    unsigned char* bytes = Allocate(total);
    int got = total > 0 ? source->Read(bytes, total) : 0;
    if (got != total) {
        // A short source would leave the tail of the copy undefined; refuse rather than serve garbage.
        ConsolePrint("cached file %s: read %d of %d bytes", path, got < 0 ? 0 : got, total);
        delete[] bytes;
        return false;
    }
    // Members are set only once the read is complete, so the error returns above leave nothing
    // half open.
    data = bytes;
    size = total;
    position = 0;
    owned = true;
    return true;
}

bool CachedFile::OpenWrite(const char*) {
    Close();
    return false;
}

int CachedFile::Read(void* buffer, int count) {
    if (!data || count <= 0 || position >= size)
        return 0;
    // With size 10, position 8 and count 5, n is 2 and the next read returns 0. Subtracting,
    // rather than adding count to position, can't overflow for a huge count.
    int n = count < size - position ? count : size - position;
    std::memcpy(buffer, data + position, static_cast<std::size_t>(n));
    position += n;
    return n;
}

bool CachedFile::Seek(int offset, int whence) {
    if (!data)
        return false;
    return ClampedSeek(offset, whence, position, size, position);
}

bool CachedFile::Close() {
    if (owned)
        delete[] data;
    data = nullptr;
    size = 0;
    position = 0;
    // Harmless with null data, since delete[] ignores null; closing twice therefore does nothing
    // more.
    owned = true;
    return true;
}

} // namespace Vorn
