#include "engine/vfs/Vfs.h"

#include "engine/base/Console.h"
#include "engine/vfs/CachedFile.h"
#include "engine/vfs/EncryptedFile.h"
#include "engine/vfs/NativeMount.h"
#include "engine/vfs/PakMount.h"
#include "engine/vfs/playbook/PlaybookGameSaveFile.h"
#include "platform/Folders.h"

#include <mutex>
#include <shared_mutex>

namespace Vorn {

// The installed chain. Opens walk it under the shared lock; mounting and unmounting take it exclusively.
class VfsStaticData : public RefCounter {
public:
    SmartPtr<VfsMount> head;
};

class VfsChain {
public:
    static SmartPtr<VfsMount>& Next(VfsMount* mount) { return mount->next; }
};

namespace {

std::shared_mutex g_chainLock;
SmartPtr<VfsStaticData> g_vfs;

enum class Access { Read, Write };

File* Walk(const char* path, Access access) {
    if (!path)
        return nullptr;
    if (!IsSafeVfsPath(path)) {
        ConsolePrint("vfs: refused path outside its folder: %s", path);
        return nullptr;
    }
    std::shared_lock<std::shared_mutex> lock(g_chainLock);
    if (!g_vfs)
        return nullptr;
    for (VfsMount* mount = g_vfs->head; mount; mount = VfsChain::Next(mount)) {
        if (!mount->Matches(path))
            continue;
        const char* relative = path + mount->PrefixLength();
        // A prefix without a trailing '/' can hand a mount "../x" or "/x" out of a path that looked harmless.
        if (!IsSafeVfsPath(relative)) {
            ConsolePrint("vfs: refused path outside its folder: %s", path);
            return nullptr;
        }
        File* file = access == Access::Read ? mount->OpenRead(relative) : mount->OpenWrite(relative);
        if (file)
            return file;
        if (!(mount->Flags() & VfsMount::kContinueOnMiss))
            return nullptr;
    }
    return nullptr;
}

// Takes the first mount from the head that pick accepts out of the chain. Caller holds the lock exclusively.
template <class Pick>
SmartPtr<VfsMount> UnlinkLocked(Pick pick) {
    if (!g_vfs)
        return nullptr;
    for (SmartPtr<VfsMount>* link = &g_vfs->head; *link; link = &VfsChain::Next(*link)) {
        if (pick(link->Get())) {
            SmartPtr<VfsMount> found = *link;
            *link = VfsChain::Next(found);
            VfsChain::Next(found) = nullptr;
            return found;
        }
    }
    return nullptr;
}

// Hands a file out with its count of 0 when it opened, destroys it otherwise.
File* KeepIfOpen(File* file) {
    if (file->IsOpen())
        return file;
    delete file;
    return nullptr;
}

} // namespace

void VfsInit() {
    SmartPtr<VfsStaticData> fresh = new VfsStaticData;
    SmartPtr<VfsStaticData> old;
    {
        std::unique_lock<std::shared_mutex> lock(g_chainLock);
        old = g_vfs;
        g_vfs = fresh;
    }
    // The old chain is released outside the lock: a pak's destruction closes files.
}

void VfsShutdown() {
    SmartPtr<VfsStaticData> old;
    {
        std::unique_lock<std::shared_mutex> lock(g_chainLock);
        old = g_vfs;
        g_vfs = nullptr;
    }
}

VfsMount* Mount(VfsMount* mount) {
    SmartPtr<VfsMount> keep = mount; // a refused mount made by the caller with a count of 0 is freed here
    if (!mount)
        return nullptr;
    std::unique_lock<std::shared_mutex> lock(g_chainLock);
    if (!g_vfs) {
        ConsolePrint("vfs: mount of \"%s\" before VfsInit", mount->Prefix().c_str());
        return nullptr;
    }
    for (VfsMount* linked = g_vfs->head; linked; linked = VfsChain::Next(linked)) {
        if (linked == mount)
            return mount; // already in the chain; linking it twice would make a loop
    }
    VfsChain::Next(mount) = g_vfs->head;
    g_vfs->head = mount;
    return mount;
}

VfsMount* MountNative(const NarrowString& root, const char* prefix, int flags) {
    if (flags & VfsMount::kSaveFolder) {
        // Saves killed mid-write leave their temporary files behind; the save folder is mounted once, at
        // start-up, before anything is saved, so this is where they go.
        int removed =
            PosixFile::RemoveStaleTemporaries(Platform::DataDir(), PlaybookGameSaveFile::FlatName(root.c_str()));
        if (removed > 0)
            ConsolePrint("vfs: removed %d unfinished save file(s) of an earlier run", removed);
    }
    return Mount(new NativeMount(root, prefix, flags));
}

VfsMount* MountPak(const NarrowString& pakPath, const char* prefix, int flags) {
    SmartPtr<PakMount> pak = new PakMount(prefix, flags);
    if (!pak->Open(pakPath.c_str()))
        return nullptr;
    return Mount(pak);
}

SmartPtr<VfsMount> Unmount(VfsMount* mount) {
    std::unique_lock<std::shared_mutex> lock(g_chainLock);
    return UnlinkLocked([mount](VfsMount* candidate) { return candidate == mount; });
}

SmartPtr<VfsMount> Unmount(const char* text) {
    std::unique_lock<std::shared_mutex> lock(g_chainLock);
    return UnlinkLocked([text](VfsMount* candidate) { return candidate->Matches(text); });
}

File* OpenFile(const char* path) {
    return Walk(path, Access::Read);
}

File* OpenFileForWrite(const char* path) {
    return Walk(path, Access::Write);
}

File* OpenCachedFile(const char* path) {
    CachedFile* file = new CachedFile;
    file->OpenRead(path);
    return KeepIfOpen(file);
}

File* OpenEncryptedFile(const char* path, const NarrowString& key) {
    EncryptedFile* file = new EncryptedFile(key);
    file->OpenRead(path);
    return KeepIfOpen(file);
}

File* OpenEncryptedFileForWrite(const char* path, const NarrowString& key) {
    EncryptedFile* file = new EncryptedFile(key);
    file->OpenWrite(path);
    return KeepIfOpen(file);
}

} // namespace Vorn
