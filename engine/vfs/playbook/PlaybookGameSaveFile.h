#pragma once
// A file of the flat writable data folder (Platform::DataDir(), "./data/" by default). The folder has no
// subfolders: every '/' of a path becomes '_', so save/config_0.xml is stored as save_config_0.xml, and no
// path can reach outside the folder. Writes replace the old file only once complete (see PosixFile).
// One thread at a time.

#include "engine/vfs/posix/PosixFile.h"

#include <string>

namespace Vorn {

class PlaybookGameSaveFile : public PosixFile {
public:
    bool OpenRead(const char* path) override;
    bool OpenWrite(const char* path) override;

    // The host path that path is stored at.
    static std::string MapPath(const char* path);
    // Its name inside the data folder (every '/' turned into '_').
    static std::string FlatName(const char* path);
};

} // namespace Vorn
