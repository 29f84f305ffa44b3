/*
 * Loads a pak's index into memory, then serves opens by binary search and reads by seeking the
 * shared container. LoadIndex fills index and names together, and Find relies on the bounds and
 * order checked there. Files from OpenRead keep a pointer into index, so it must not be reloaded
 * or resized while they are in use. They come back through ReadEntry, which locks because they
 * share one container position.
 */
#include "engine/vfs/PakMount.h"

#include "engine/base/Console.h"
#include "engine/vfs/VirtualFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Vorn {
namespace {

// Each byte is widened before its shift: 0x80 or more shifted left by 24 would not fit a signed
// int.
std::uint32_t LoadLittle32(const unsigned char* b) {
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

// Reads count bytes into out, growing it only as the bytes arrive.
template <class Byte>
bool ReadInPieces(CompressedFile& container, long long count, std::vector<Byte>& out) {
    constexpr long long kPiece = 64 * 1024;
    out.clear();
    while (count > 0) {
        // The last piece is the remainder: 100000 bytes arrive as 65536 and then 34464.
        int want = static_cast<int>(std::min(count, kPiece));
        std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(want));
        if (container.Read(out.data() + at, want) != want)
            return false;
        count -= want;
    }
    return true;
}

unsigned char LowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

} // namespace

PakMount::PakMount(const char* prefix, int flags) : VfsMount(prefix, flags) {}

// Bytes are compared unsigned, so those above 127 sort after ASCII. The loop ends at the first
// difference or the shared NUL; "B" against "a" gives 98 - 97 = 1, so "B" comes later.
int PakMount::CompareNames(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        int d = LowerAscii(*x) - LowerAscii(*y);
        if (d != 0 || *x == 0)
            return d;
    }
}

bool PakMount::Open(const char* pakPath) {
    return container.OpenRead(pakPath) && LoadIndex(pakPath);
}

bool PakMount::OpenNative(const char* fileSystemPath) {
    return container.OpenReadNative(fileSystemPath) && LoadIndex(fileSystemPath);
}

bool PakMount::LoadIndex(const char* name) {
    index.clear();
    names.clear();
    // Every failure past this point goes through here, so a refused pak is left with an empty
    // index, in which Find returns null, and never with half of one.
    auto refuse = [&](const char* why) {
        ConsolePrint("pak %s: %s", name, why);
        index.clear();
        names.clear();
        container.Close();
        return false;
    };
    long long contentLength = container.Length();
    unsigned char word[4];
    container.Seek(0, SeekableStream::kSeekSet);
    if (container.Read(word, 4) != 4)
        return refuse("truncated index");
    int count = static_cast<int>(LoadLittle32(word));
    if (count <= 0)
        return true; // an empty archive
    // The 8 covers the two 4-byte words, count and names size; 12LL keeps a large count from
    // overflowing int. Three entries put the names at 8 + 36 = 44.
    long long namesAt = 8 + 12LL * count;
    if (namesAt > contentLength)
        return refuse("entry count larger than the archive");
    // The container's length is only what its header claims; the index is read in pieces, so a damaged count
    // costs no more memory than the blocks really yield before the read comes up short.
    std::vector<unsigned char> raw;
    if (!ReadInPieces(container, 12LL * count, raw) || container.Read(word, 4) != 4)
        return refuse("truncated index");
    int namesSize = static_cast<int>(LoadLittle32(word));
    if (namesSize <= 0 || namesAt + namesSize > contentLength)
        return refuse("names block outside the archive");
    if (!ReadInPieces(container, namesSize, names))
        return refuse("truncated names block");
    // With a NUL in the last byte, a name starting anywhere in the block ends inside it, so
    // CompareNames cannot run past the end.
    if (names.back() != '\0')
        return refuse("names block without its final NUL");
    index.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = raw.data() + 12 * i;
        Entry& entry = index[static_cast<std::size_t>(i)];
        entry.nameOffset = LoadLittle32(e);
        entry.dataOffset = LoadLittle32(e + 4);
        entry.size = static_cast<std::int32_t>(LoadLittle32(e + 8));
        // Has to come before the order check below, which reads the name through this offset.
        if (entry.nameOffset >= static_cast<std::uint32_t>(namesSize))
            return refuse("entry name outside the names block");
        if (entry.size < 0 || static_cast<long long>(entry.dataOffset) + entry.size > contentLength)
            return refuse("entry data outside the archive");
        // Equal neighbours pass; Find then returns whichever of them its search hits first.
        if (i > 0 && CompareNames(NameOf(index[static_cast<std::size_t>(i) - 1]), NameOf(entry)) > 0)
            return refuse("index not sorted by name");
    }
    return true;
}

const PakMount::Entry* PakMount::Find(const char* relativePath) const {
    if (!relativePath || index.empty())
        return nullptr;
    int lo = 0, hi = static_cast<int>(index.size()) - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        const Entry& entry = index[static_cast<std::size_t>(mid)];
        int order = CompareNames(relativePath, NameOf(entry));
        if (order == 0)
            return &entry;
        if (order < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

File* PakMount::OpenRead(const char* relativePath) {
    const Entry* entry = Find(relativePath);
    return entry ? new VirtualFile(this, entry) : nullptr;
}

int PakMount::ReadEntry(const Entry& entry, int offset, void* buffer, int count) {
    // Seek and Read must stay one step: another thread's seek in between would move the position.
    std::lock_guard<std::mutex> lock(mutex);
    container.Seek(static_cast<int>(entry.dataOffset + static_cast<std::uint32_t>(offset)), SeekableStream::kSeekSet);
    return container.Read(buffer, count);
}

} // namespace Vorn
