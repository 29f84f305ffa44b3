#pragma once
// A mount over one pak archive: a block-compressed container (CompressedFile) whose content starts with an index
// of named entries, sorted by name ignoring ASCII case, so a lookup is a binary search.
//
// Pak content (little-endian): count (4, signed; 0 or less: empty), count index entries of 12 bytes (name offset
// in the names block, data offset in the content, size), names size (4), the names block (NUL-terminated
// names), then the entry data wherever the index points.
//
// The index is read and checked once, at Open; a damaged one (names or data outside their blocks, a names block
// without its final NUL, an unsorted index, a count that does not fit) is refused. After Open the mount may be
// used from any thread: every read of an entry positions and reads the shared container under the pak's mutex.

#include "engine/vfs/CompressedFile.h"
#include "engine/vfs/VfsMount.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Vorn {

class PakMount : public VfsMount {
public:
    struct Entry {
        std::uint32_t nameOffset;
        std::uint32_t dataOffset;
        std::int32_t size;
    };

    PakMount(const char* prefix, int flags);

    bool Open(const char* pakPath);                 // a pak in the application folder; false when missing or damaged
    bool OpenNative(const char* fileSystemPath);    // a pak at a host path (tools)

    File* OpenRead(const char* relativePath) override; // a VirtualFile on the entry, or null
    File* OpenWrite(const char*) override { return nullptr; }

    // True for a pak opened in the application folder (Open), not at a host path: its entries are the
    // application's own.
    bool InApplicationFolder() const { return container.InApplicationFolder(); }

    int Count() const { return static_cast<int>(index.size()); }
    const Entry& EntryAt(int i) const { return index[static_cast<std::size_t>(i)]; }
    const char* NameOf(const Entry& entry) const { return names.data() + entry.nameOffset; }
    const Entry* Find(const char* relativePath) const;

    // Reads up to count bytes of entry at offset (already clipped by the caller) under the pak's mutex.
    int ReadEntry(const Entry& entry, int offset, void* buffer, int count);

    // The index order: byte-wise after ASCII lower-casing (strcasecmp in the C locale).
    static int CompareNames(const char* a, const char* b);

private:
    bool LoadIndex(const char* name);

    CompressedFile container;
    std::vector<Entry> index;
    std::vector<char> names;
    std::mutex mutex;
};

} // namespace Vorn
