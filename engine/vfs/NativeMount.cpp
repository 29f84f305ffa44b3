/*
 * Turns a mount-relative path into an open disk file. Both public opens go through Open, which
 * checks the joined path, picks a file class by flag and direction, and hands the file out only if
 * it opened.
 */
#include "engine/vfs/NativeMount.h"

#include "engine/base/Console.h"
#include "engine/vfs/VfsPath.h"
#include "engine/vfs/playbook/PlaybookFile.h"
#include "engine/vfs/playbook/PlaybookGameSaveFile.h"
#include "platform/Folders.h"

namespace Vorn {

NativeMount::NativeMount(const std::string& root, const char* prefix, int flags)
    : VfsMount(prefix, flags), root(root) {}

File* NativeMount::OpenRead(const char* relativePath) {
    return Open(relativePath, false);
}

File* NativeMount::OpenWrite(const char* relativePath) {
    return Open(relativePath, true);
}

File* NativeMount::Open(const char* relativePath, bool write) {
    if (!relativePath)
        return nullptr;
    if (!StaysInsideRoot(root, relativePath)) {
        ConsolePrint("vfs: refused path outside its folder: %s%s", root.c_str(), relativePath);
        return nullptr;
    }
    std::string joined = root;
    joined += relativePath;
    // Measures root plus path only; the application folder is put in front later and is not
    // counted.
    if (joined.size() > kMaxPathLength) {
        ConsolePrint("vfs: path too long, refused: %.64s...", joined.c_str());
        return nullptr;
    }
    // Handed out with a count of 0, so it is not held in a SmartPtr here.
    bool opened;
    PosixFile* file;
    if (Flags() & kSaveFolder) {
        file = new PlaybookGameSaveFile;
        opened = write ? file->OpenWrite(joined.c_str()) : file->OpenRead(joined.c_str());
    } else if (write) {
        // The same folder reads look in (PlaybookFile's own OpenWrite takes its path as given).
        file = new PosixFile;
        opened = file->OpenWrite((Platform::AppDir() + joined).c_str());
    } else {
        // PlaybookFile puts the application folder in front itself, so joined goes in bare; adding
        // AppDir here would double it.
        file = new PlaybookFile;
        opened = file->OpenRead(joined.c_str());
    }
    // No SmartPtr ever owned the file, so a failed open has to delete it by hand or leak it.
    if (!opened) {
        delete file;
        return nullptr;
    }
    return file;
}

} // namespace Vorn
