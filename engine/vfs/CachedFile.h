#pragma once
// A read-only file held whole in memory: OpenRead reads the complete file through the virtual file system in one
// go, after which reads, seeks and lengths never touch the source (the audio thread decodes from it without
// waiting on a pak or a disk). It may also wrap a caller's memory block.
// One thread at a time; open it on one thread and hand it to another.

#include "engine/vfs/File.h"

namespace Vorn {

class CachedFile : public File {
public:
    CachedFile() = default;
    // Over a memory block: with copy the file owns a copy; without, it reads the caller's block, which must
    // outlive the file, and never frees it.
    CachedFile(const void* data, int size, bool copy);
    CachedFile(const CachedFile&) = delete;
    CachedFile& operator=(const CachedFile&) = delete;
    ~CachedFile() override;

    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    bool IsOpen() override { return data != nullptr; }
    bool Seek(int offset, int whence) override;   // clamped to 0...size
    int Tell() override { return data ? position : 0; }
    int Length() override { return size; }
    bool OpenRead(const char* path) override;     // false when missing or when the source reads short
    bool OpenWrite(const char* path) override;    // closes; always false
    bool Flush() override { return true; }
    bool Close() override;

private:
    const unsigned char* data = nullptr;
    int size = 0;
    int position = 0;
    bool owned = true;
};

} // namespace Vorn
