#pragma once
// One link of the virtual file system's mount chain: a path prefix and a way to open files under it.
// Mounts are made and linked by the functions of engine/vfs/Vfs.h; once linked, a mount is only read, so its
// OpenRead / OpenWrite may run on several threads at once.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/File.h"

#include <string>

namespace Vorn {

class VfsMount : public RefCounter {
public:
    static constexpr int kContinueOnMiss = 1; // a miss here lets the walk ask the following mounts
    static constexpr int kSaveFolder = 2;     // directory mounts: files of the flat writable data folder

    VfsMount(const char* prefix, int flags);

    // A new file (count 0) for the path below the prefix, or null.
    virtual File* OpenRead(const char* relativePath) = 0;
    virtual File* OpenWrite(const char* relativePath) = 0;

    // True when path starts with the prefix, ignoring ASCII case; an empty prefix accepts every path.
    bool Matches(const char* path) const;

    const std::string& Prefix() const { return prefix; }
    int PrefixLength() const { return static_cast<int>(prefix.size()); }
    int Flags() const { return flags; }

private:
    friend class VfsChain;
    std::string prefix;
    int flags;
    SmartPtr<VfsMount> next;
};

} // namespace Vorn
