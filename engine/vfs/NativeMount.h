#pragma once
// A directory mount. Without the save-folder flag its folder is root inside the application folder
// (Platform::AppDir()): reads and writes alike open AppDir + root + path, so a file written through the mount
// reads back through it. With the flag it reads and writes the flat data folder (see PlaybookGameSaveFile).
// A path that would leave the mount's root (absolute, or a ".." part) is refused.
// Thread-safe once mounted: every open builds its own path.

#include "engine/vfs/VfsMount.h"

#include <string>

namespace Vorn {

class NativeMount : public VfsMount {
public:
    // Longest joined path accepted; a longer one is refused, never cut to another name.
    static constexpr std::size_t kMaxPathLength = 4095;

    NativeMount(const std::string& root, const char* prefix, int flags);

    File* OpenRead(const char* relativePath) override;
    File* OpenWrite(const char* relativePath) override;

    const std::string& Root() const { return root; }

private:
    File* Open(const char* relativePath, bool write);

    std::string root;
};

} // namespace Vorn
