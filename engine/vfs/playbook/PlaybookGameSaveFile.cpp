/*
 * Opens game saves by turning each path into one flat name and leaving the file work to PosixFile.
 */
#include "engine/vfs/playbook/PlaybookGameSaveFile.h"

#include "platform/Folders.h"

namespace Vorn {

// Not reversible: "a/b" and "a_b" both give "a_b", one file.
std::string PlaybookGameSaveFile::FlatName(const char* path) {
    std::string flat;
    for (const char* c = path; *c; ++c)
        flat += (*c == '/') ? '_' : *c;
    return flat;
}

std::string PlaybookGameSaveFile::MapPath(const char* path) {
    return Platform::DataDir() + FlatName(path);
}

bool PlaybookGameSaveFile::OpenRead(const char* path) {
    // Checked before MapPath, which reads through the pointer; Close still ends any earlier file,
    // as the base does.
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
