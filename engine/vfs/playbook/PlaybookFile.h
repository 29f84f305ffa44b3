#pragma once
// A file of the read-only application folder (Platform::AppDir(), "./app/native/" by default): OpenRead takes a
// path inside that folder. OpenWrite is the plain host-file one (the path as given). One thread at a time.

#include "engine/vfs/posix/PosixFile.h"

namespace Vorn {

class PlaybookFile : public PosixFile {
public:
    bool OpenRead(const char* path) override;
    bool Close() override;

    // True while the file is open for reading at a path that stays inside the application folder (no ".."
    // part): what may be trusted as the application's own (precompiled scripts). A path such as
    // "../movie/x" opens, but outside the folder.
    bool InApplicationFolder() const { return inApplicationFolder; }

private:
    bool inApplicationFolder = false;
};

} // namespace Vorn
