#pragma once
// A seekable stream opened by path. Files are reached through the virtual file system (engine/vfs/Vfs.h), which
// picks the class that serves a path; releasing the last reference closes the file. One thread at a time.

#include "engine/vfs/SeekableStream.h"

namespace Vorn {

class File : public SeekableStream {
public:
    virtual bool OpenWrite(const char* path) { return false; }
    virtual bool OpenRead(const char* path) { return false; }
    // Pushes written data on; false when it could not be written (or the class cannot write).
    virtual bool Flush() { return false; }
    // Ends the file; false when written data could not be stored.
    virtual bool Close() = 0;
};

} // namespace Vorn
