/*
 * Keeps plain content in memory and converts it only when loading or storing. Reading deciphers
 * everything during OpenRead, while writing collects bytes until Flush has Store encipher and
 * write the whole content. The mode decides which calls have an effect, and length, not capacity,
 * marks where the content ends. Both open calls close first, so reopening an object stores what
 * earlier writing left in it.
 */
#include "engine/vfs/EncryptedFile.h"

#include "engine/base/Console.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/Vfs.h"

#include <climits>
#include <cstring>

namespace Vorn {
namespace {

constexpr int kGrowStep = 128;

} // namespace

EncryptedFile::EncryptedFile() : cipher(new RawCrypto) {}

EncryptedFile::EncryptedFile(const NarrowString& key) : cipher(new RawCrypto) {
    cipher->SetKey(key);
}

EncryptedFile::~EncryptedFile() {
    Flush();
}

bool EncryptedFile::OpenRead(const char* filePath) {
    Close();
    SmartPtr<File> source = OpenFile(filePath);
    if (!source)
        return false;
    int fileLength = source->Length();
    if (fileLength < 0) {
        ConsolePrint("encrypted file %s: cannot measure it", filePath);
        return false;
    }
    std::vector<unsigned char> stored(static_cast<std::size_t>(fileLength));
    if (source->Seek(0, kSeekSet) == false || source->Read(stored.data(), fileLength) != fileLength) {
        ConsolePrint("encrypted file %s: short read", filePath);
        return false;
    }
    source = nullptr;
    std::vector<unsigned char> plain;
    EncryptedFormat::Result result = EncryptedFormat::Decode(*cipher, stored.data(), fileLength, plain);
    if (result != EncryptedFormat::Result::Ok) {
        ConsolePrint("encrypted file %s: %s", filePath, EncryptedFormat::Describe(result));
        return false;
    }
    buffer = std::move(plain);
    length = static_cast<int>(buffer.size());
    capacity = length;
    position = 0;
    mode = Mode::Reading;
    path.clear();
    return true;
}

// The mode is Writing at once, so closing without a single Write still stores a file: 9 bytes, the
// version and one block of padding.
bool EncryptedFile::OpenWrite(const char* filePath) {
    Close();
    path = filePath ? filePath : "";
    buffer.assign(kGrowStep, 0);
    capacity = kGrowStep;
    length = 0;
    position = 0;
    mode = Mode::Writing;
    return true;
}

int EncryptedFile::Read(void* out, int count) {
    if (mode == Mode::Closed || count <= 0 || position >= length)
        return 0;
    int n = count < length - position ? count : length - position;
    std::memcpy(out, buffer.data() + position, static_cast<std::size_t>(n));
    position += n;
    return n;
}

int EncryptedFile::Write(const void* data, int count) {
    if (mode != Mode::Writing || count <= 0)
        return 0;
    // Phrased as a subtraction because position + count could itself overflow.
    if (count > INT_MAX - position)
        return 0;
    int end = position + count;
    if (end > capacity) {
        int missing = end - capacity;
        // Rounds the shortfall up to whole steps: going from capacity 128 to an end of 300, 172
        // bytes are missing, which becomes 256 and a capacity of 384.
        long long grown = static_cast<long long>(capacity) + (missing + kGrowStep - 1) / kGrowStep * kGrowStep;
        if (grown > INT_MAX)
            return 0;
        capacity = static_cast<int>(grown);
        buffer.resize(static_cast<std::size_t>(capacity));
    }
    std::memcpy(buffer.data() + position, data, static_cast<std::size_t>(count));
    position = end;
    // Overwriting earlier bytes leaves the length alone.
    if (end > length)
        length = end;
    return count;
}

bool EncryptedFile::Seek(int offset, int whence) {
    if (mode == Mode::Closed)
        return false;
    return ClampedSeek(offset, whence, position, length, position);
}

bool EncryptedFile::Store() {
    std::vector<unsigned char> stored = EncryptedFormat::Encode(*cipher, buffer.data(), length);
    SmartPtr<File> out = OpenFileForWrite(path.c_str());
    if (!out) {
        ConsolePrint("encrypted file %s: no mount can write it", path.c_str());
        return false;
    }
    int size = static_cast<int>(stored.size());
    bool ok = out->Write(stored.data(), size) == size;
    // Close stands first so that it runs even after a short write.
    ok = out->Close() && ok;
    if (!ok)
        ConsolePrint("encrypted file %s: write failed; the previous file is kept", path.c_str());
    return ok;
}

bool EncryptedFile::Flush() {
    return mode == Mode::Writing ? Store() : true;
}

// The content is dropped even when the flush fails, so a caller who wants to retry must call Flush
// and check it before closing.
bool EncryptedFile::Close() {
    bool ok = Flush();
    buffer.clear();
    buffer.shrink_to_fit();
    length = 0;
    capacity = 0;
    position = 0;
    mode = Mode::Closed;
    return ok;
}

} // namespace Vorn
