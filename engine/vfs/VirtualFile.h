#pragma once
// A read-only window onto one entry of a pak. It holds its pak, so it stays readable after the pak is unmounted.
// One thread at a time per file; files of one pak may be read on different threads at once.

#include "engine/base/SmartPtr.h"
#include "engine/vfs/File.h"
#include "engine/vfs/PakMount.h"

namespace Vorn {

class VirtualFile : public File {
public:
    VirtualFile(PakMount* pak, const PakMount::Entry* entry);

    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    bool Seek(int offset, int whence) override;   // clamped to 0...size
    int Tell() override { return position; }
    int Length() override { return entry ? entry->size : -1; }
    bool Close() override;                        // forgets the entry; the pak is held until destruction

    // True for an entry of a pak in the application folder (one of the application's own packages).
    bool FromApplicationPackage() const { return pak->InApplicationFolder(); }

private:
    SmartPtr<PakMount> pak;
    const PakMount::Entry* entry;
    int position = 0;
};

} // namespace Vorn
