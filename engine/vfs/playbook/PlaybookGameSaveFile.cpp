#include "engine/vfs/playbook/PlaybookGameSaveFile.h"

#include "platform/Folders.h"

namespace Vorn {

std::string PlaybookGameSaveFile::MapPath(const char* path) {
    std::string mapped = Platform::DataDir();
    for (const char* c = path; *c; ++c)
        mapped += (*c == '/') ? '_' : *c;
    return mapped;
}

bool PlaybookGameSaveFile::OpenRead(const char* path) {
    if (!path) {
        Close();
        return false;
    }
    return PosixFile::OpenRead(MapPath(path).c_str());
}

bool PlaybookGameSaveFile::OpenWrite(const char* path) {
    if (!path) {
        Close();
        return false;
    }
    return PosixFile::OpenWrite(MapPath(path).c_str());
}

} // namespace Vorn
