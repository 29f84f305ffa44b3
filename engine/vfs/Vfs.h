#pragma once
// The virtual file system: one process-wide chain of mounts that resolves every asset, script, save and download
// path. New mounts go to the head of the chain; an open asks, from the head, the first mount whose prefix
// matches the path (ignoring case) with the path after the prefix, and goes on to later matching mounts only
// while the mount that missed has the continue-on-miss flag.
//
// Paths that would leave their folder (absolute paths, ".." parts) are refused, whoever supplies them: the whole
// path, the part each mount receives, and what a directory mount joins to its root (engine/vfs/VfsPath.h).
// Threads: mounting happens at start-up and shutdown; opens may run on any thread at any time (the chain is
// guarded by a readers-writer lock, so a mount during opens is safe too).

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/File.h"
#include "engine/vfs/VfsMount.h"
#include "engine/vfs/VfsPath.h"

namespace Vorn {

void VfsInit();      // installs a fresh, empty chain (dropping any previous one)
void VfsShutdown();  // drops the chain; files already open keep what they need

// Puts a directory mount at the head of the chain and returns it (the chain holds it). Mounting a save folder
// (flag kSaveFolder) first removes the temporary files that saves killed mid-write left in it.
VfsMount* MountNative(const NarrowString& root, const char* prefix, int flags);
// Puts a pak mount over pakPath (in the application folder) at the head; null, and nothing mounted, when the
// pak is missing or damaged.
VfsMount* MountPak(const NarrowString& pakPath, const char* prefix, int flags);
// Adds a mount the caller made (any VfsMount kind) at the head; returns it.
VfsMount* Mount(VfsMount* mount);
// Unlinks the mount (or the first from the head whose prefix matches text); empty when none.
SmartPtr<VfsMount> Unmount(VfsMount* mount);
SmartPtr<VfsMount> Unmount(const char* text);

// New files with a count of 0, or null. Take them into a SmartPtr<File>.
File* OpenFile(const char* path);
File* OpenFileForWrite(const char* path);
File* OpenCachedFile(const char* path);                                   // whole file in memory
File* OpenEncryptedFile(const char* path, const NarrowString& key);        // deciphered on open
File* OpenEncryptedFileForWrite(const char* path, const NarrowString& key); // enciphered and stored on flush/close

} // namespace Vorn
