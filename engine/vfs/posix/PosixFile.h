#pragma once
// A file of the host's file system, opened by its real path (stdio underneath).
//
// Writing never destroys the previous file if it fails: OpenWrite writes into a fresh temporary file beside the
// target, and Close flushes it to disk, renames it over the target and syncs the folder, so a crash, a full
// disk or a failed write leaves the old file as it was. Until Close succeeds the target is untouched.
// The temporary file is locked (flock) while it is written, so a process killed mid-write leaves an unlocked
// one behind that RemoveStaleTemporaries can tell from a write still in progress, in this process or another.
// One thread at a time.

#include "engine/vfs/File.h"

#include <cstdio>
#include <string>

namespace Vorn {

class PosixFile : public File {
public:
    PosixFile() = default;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile() override;

    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    bool IsOpen() override { return handle != nullptr; }
    bool Seek(int offset, int whence) override;
    int Tell() override;                       // -1 past 2 GiB
    int Length() override;                     // keeps the position; -1 past 2 GiB
    bool OpenWrite(const char* path) override; // creates or replaces path when Close succeeds
    bool OpenRead(const char* path) override;
    bool Flush() override;                     // false when written data did not reach the file
    bool Close() override;                     // false when the written file could not be stored

    // True for a name OpenWrite gives its temporary files ("<target>.tmp.<pid>.<n>").
    static bool IsTemporaryName(const std::string& name);
    // Removes the temporary files left in folder (ending in '/') by writes that died, of targets whose names
    // start with namePrefix; returns how many. Temporaries still being written are kept. Any thread.
    static int RemoveStaleTemporaries(const std::string& folder, const std::string& namePrefix);

protected:
    std::FILE* handle = nullptr;

private:
    bool CommitWrite();

    std::string targetPath; // while writing: where Close puts the file
    std::string tempPath;   // while writing: the file being written
};

} // namespace Vorn
