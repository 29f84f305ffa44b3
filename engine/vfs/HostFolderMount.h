#pragma once
// A read-only mount of one host folder: OpenRead opens root + path as a plain host file (unlike NativeMount,
// which reads below the application folder); OpenWrite always refuses. For tools and tests that look at files
// where they lie. Thread-safe once mounted: every open builds its own path.

#include "engine/vfs/VfsMount.h"

#include <string>

namespace Vorn {

class HostFolderMount : public VfsMount {
public:
    // root is joined to each path as given, so it normally ends in '/'.
    explicit HostFolderMount(std::string root);

    File* OpenRead(const char* relativePath) override;
    File* OpenWrite(const char* relativePath) override;

private:
    std::string root;
};

} // namespace Vorn
