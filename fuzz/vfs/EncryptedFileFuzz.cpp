// Opens arbitrary bytes as an encrypted file through the file system (a mount serving the input from memory),
// reads the plain content, and checks the format functions agree with the file class.
#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/CachedFile.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/Vfs.h"

#include <cstdint>
#include <vector>

namespace {

void Quiet(const char*, void*) {}

const std::uint8_t* g_data;
std::size_t g_size;

class InputMount : public Vorn::VfsMount {
public:
    InputMount() : VfsMount("", 0) {}
    Vorn::File* OpenRead(const char*) override {
        return new Vorn::CachedFile(g_data, static_cast<int>(g_size), false);
    }
    Vorn::File* OpenWrite(const char*) override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        Vorn::SetConsoleSink(Quiet, nullptr);
        Vorn::VfsInit();
        Vorn::Mount(new InputMount);
        return true;
    }();
    (void)ready;
    g_data = data;
    g_size = size;
    const Vorn::NarrowString key = "fuzzing key";
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenEncryptedFile("input", key);
    Vorn::RawCrypto crypto(key.c_str());
    std::vector<unsigned char> plain;
    Vorn::EncryptedFormat::Result result = Vorn::EncryptedFormat::Decode(crypto, data, static_cast<int>(size), plain);
    if ((result == Vorn::EncryptedFormat::Result::Ok) != (file != nullptr))
        __builtin_trap();
    if (!file)
        return 0;
    std::vector<unsigned char> read(plain.size() + 1);
    if (file->Read(read.data(), static_cast<int>(read.size())) != static_cast<int>(plain.size()))
        __builtin_trap();
    read.resize(plain.size());
    if (read != plain)
        __builtin_trap();
    return 0;
}
