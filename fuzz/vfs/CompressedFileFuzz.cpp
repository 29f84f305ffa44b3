// Opens arbitrary bytes as a block-compressed container and reads it: sequentially, then at positions taken from
// the input itself (so backward reads, skips and block restarts are explored too).
#include "FuzzFile.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/CompressedFile.h"

#include <algorithm>
#include <vector>

namespace {
void Quiet(const char*, void*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::SetConsoleSink(Quiet, nullptr);
    Vorn::SmartPtr<Vorn::CompressedFile> file = new Vorn::CompressedFile;
    if (!file->OpenReadNative(FuzzVfs::WriteInput(data, size).c_str()))
        return 0;
    // Lengths up to 2 GiB are legal; a fuzz run reads a bounded window of them.
    int window = std::min(file->Length(), 1 << 20);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(window) + 1);
    int got = file->Read(buffer.data(), window);
    if (got < 0 || got > window)
        __builtin_trap();
    for (std::size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        int at = (data[i] | (data[i + 1] << 8)) % (window + 1);
        int count = (data[i + 2] | (data[i + 3] << 8)) % 5000;
        file->Seek(at, 0);
        got = file->Read(buffer.data(), std::min(count, static_cast<int>(buffer.size())));
        if (got < 0 || file->Tell() > file->Length())
            __builtin_trap();
    }
    return 0;
}
