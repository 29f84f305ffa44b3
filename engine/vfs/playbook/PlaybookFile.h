#pragma once
// A file of the read-only application folder (Platform::AppDir(), "./app/native/" by default): OpenRead takes a
// path inside that folder. OpenWrite is the plain host-file one (the path as given). One thread at a time.

#include "engine/vfs/posix/PosixFile.h"

namespace Vorn {

class PlaybookFile : public PosixFile {
public:
    bool OpenRead(const char* path) override;
};

} // namespace Vorn
