// Treats arbitrary bytes as the uncompressed content of a pak (index, names, data), wraps them in a container
// of one stored block, mounts it and reads every entry the index admits.
#include "FuzzFile.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/PakMount.h"

#include <vector>

namespace {

void Quiet(const char*, void*) {}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::SetConsoleSink(Quiet, nullptr);
    std::uint32_t blockSize = size ? static_cast<std::uint32_t>(size) : 1;
    std::vector<std::uint8_t> container;
    Put32(container, 21);                              // data start
    Put32(container, blockSize);                       // one block holds everything
    Put32(container, static_cast<std::uint32_t>(-4));  // a raw table of one entry
    container.push_back(93);                           // lc 3, lp 0, pb 2
    Put32(container, 65536);
    Put32(container, blockSize);                       // the block ends here, stored
    container.insert(container.end(), data, data + size);
    if (!size)
        container.push_back(0);
    Vorn::SmartPtr<Vorn::PakMount> pak = new Vorn::PakMount("", 0);
    if (!pak->OpenNative(FuzzVfs::WriteInput(container.data(), container.size()).c_str()))
        return 0;
    std::vector<unsigned char> buffer(4096);
    for (int i = 0; i < pak->Count(); ++i) {
        const char* name = pak->NameOf(pak->EntryAt(i));
        Vorn::SmartPtr<Vorn::File> file = pak->OpenRead(name);
        if (!file)
            continue; // a name equal to an earlier one but for case finds that one, or none when unsorted
        int total = 0, got;
        while ((got = file->Read(buffer.data(), static_cast<int>(buffer.size()))) > 0)
            total += got;
        if (total != file->Length())
            __builtin_trap(); // stored data inside the container always reads whole
    }
    return 0;
}
