#include "engine/vfs/posix/PosixFile.h"

#include "engine/vfs/VfsAccess.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorn {
namespace {

// A name no other writer in this or another process uses at the same time.
constexpr char kTempMark[] = ".tmp.";

std::string TempNameFor(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = path;
    name += kTempMark;
    name += std::to_string(static_cast<long>(getpid()));
    name += '.';
    name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed) + attempt);
    return name;
}

std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A rename is durable only once the folder that holds the new name is on disk too.
bool SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a folder; nothing to wait for
    close(fd);
    return ok;
}

bool AllDigits(const char* begin, const char* end) {
    if (begin == end)
        return false;
    for (const char* c = begin; c != end; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

// Opens a fresh temporary file for writing and locks it; -1 when the name is taken or the folder refuses.
// A stale-file sweep that opened the name between our create and our lock may have unlinked it: then the
// name is given up (errno EEXIST, so the caller tries another).
int CreateLockedTemporary(const std::string& temp) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat info;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &info) != 0 || info.st_nlink == 0) {
        close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

} // namespace

bool PosixFile::IsTemporaryName(const std::string& name) {
    std::string::size_type mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0)
        return false;
    const char* numbers = name.c_str() + mark + std::strlen(kTempMark);
    const char* dot = std::strchr(numbers, '.');
    const char* end = name.c_str() + name.size();
    return dot && AllDigits(numbers, dot) && AllDigits(dot + 1, end);
}

int PosixFile::RemoveStaleTemporaries(const std::string& folder, const std::string& namePrefix) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, namePrefix.size(), namePrefix) != 0 || !IsTemporaryName(name))
            continue;
        std::string path = folder + name;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info;
        // A writer holds the lock until its file is renamed into place or removed: only dead writes are free.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}

PosixFile::~PosixFile() {
    Close();
}

bool PosixFile::OpenRead(const char* path) {
    Close();
    if (!path)
        return false;
    NoteVfsAccess();
    handle = std::fopen(path, "rb");
    return handle != nullptr;
}

bool PosixFile::OpenWrite(const char* path) {
    Close();
    if (!path || !*path)
        return false;
    NoteVfsAccess();
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        std::string temp = TempNameFor(path, attempt);
        int fd = CreateLockedTemporary(temp);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        handle = fdopen(fd, "wb");
        if (!handle) {
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        targetPath = path;
        tempPath = std::move(temp);
        return true;
    }
    return false;
}

int PosixFile::Read(void* buffer, int count) {
    if (!handle || count <= 0)
        return 0;
    NoteVfsAccess();
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(count), handle));
}

int PosixFile::Write(const void* data, int count) {
    if (!handle || count <= 0)
        return 0;
    NoteVfsAccess();
    return static_cast<int>(std::fwrite(data, 1, static_cast<std::size_t>(count), handle));
}

bool PosixFile::Seek(int offset, int whence) {
    if (!handle)
        return false;
    int origin;
    switch (whence) {
    case kSeekSet: origin = SEEK_SET; break;
    case kSeekCurrent: origin = SEEK_CUR; break;
    case kSeekEnd: origin = SEEK_END; break;
    default: return false;
    }
    NoteVfsAccess();
    return std::fseek(handle, offset, origin) == 0;
}

int PosixFile::Tell() {
    if (!handle)
        return 0;
    NoteVfsAccess();
    long position = std::ftell(handle);
    return position > INT_MAX ? -1 : static_cast<int>(position);
}

int PosixFile::Length() {
    if (!handle)
        return 0;
    NoteVfsAccess();
    long position = std::ftell(handle);
    if (position < 0 || std::fseek(handle, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(handle);
    std::fseek(handle, position, SEEK_SET);
    return (end < 0 || end > INT_MAX) ? -1 : static_cast<int>(end);
}

bool PosixFile::Flush() {
    if (!handle || tempPath.empty())
        return true;
    NoteVfsAccess();
    return std::fflush(handle) == 0 && !std::ferror(handle);
}

bool PosixFile::CommitWrite() {
    // Renamed or removed while still open, so the file is never unlocked under its temporary name.
    bool ok = std::fflush(handle) == 0 && !std::ferror(handle) && fsync(fileno(handle)) == 0;
    if (ok)
        ok = std::rename(tempPath.c_str(), targetPath.c_str()) == 0;
    if (!ok)
        unlink(tempPath.c_str());
    bool closed = std::fclose(handle) == 0;
    handle = nullptr;
    if (ok)
        ok = SyncFolder(FolderOf(targetPath)) && closed;
    tempPath.clear();
    targetPath.clear();
    return ok;
}

bool PosixFile::Close() {
    if (!handle)
        return true;
    NoteVfsAccess();
    if (!tempPath.empty())
        return CommitWrite();
    std::fclose(handle);
    handle = nullptr;
    return true;
}

} // namespace Vorn
