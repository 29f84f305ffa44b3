#pragma once
// Vorn::FileBytes: the rest of a file read into memory in one go, for decoders that want the whole compressed
// image (JPEG, JPGA). The buffer is not zero-filled first: the read overwrites every byte. One thread.

#include "engine/vfs/File.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vorn {

class FileBytes {
public:
    // The file from its current position to its end; false (with a console line naming `what`) when it cannot
    // be read. Replaces what was held before.
    bool Read(File* file, const char* what);
    // Frees the bytes.
    void Release();

    const uint8_t* Data() const { return bytes.get(); }
    size_t Size() const { return size; }

private:
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

} // namespace Vorn
