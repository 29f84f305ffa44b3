#pragma once
// A file in the encrypted format (see EncryptedFormat.h), held whole in memory as plain content.
//
// OpenRead reads the stored file through the virtual file system and deciphers it completely; OpenWrite starts
// an empty content that Flush, Close or the destructor enciphers and stores through the virtual file system.
// A store replaces the old file only when complete (the host file is written aside and renamed), and Flush /
// Close report whether it was. The key is always the caller's. One thread at a time.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/File.h"
#include "engine/vfs/RawCrypto.h"

#include <vector>

namespace Vorn {

class EncryptedFile : public File {
public:
    EncryptedFile();                               // start tables, no key
    explicit EncryptedFile(const NarrowString& key);
    ~EncryptedFile() override;

    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    bool IsOpen() override { return mode != Mode::Closed; }
    bool Seek(int offset, int whence) override;   // clamped to 0...length
    int Tell() override { return mode == Mode::Closed ? 0 : position; }
    int Length() override { return length; }
    bool OpenRead(const char* path) override;     // false for a missing or damaged file (damage is printed)
    bool OpenWrite(const char* path) override;    // always true; whether the file can be stored shows at Flush
    bool Flush() override;                        // while writing: enciphers and stores the whole content
    bool Close() override;                        // Flush, then closed; the flush's result

    int Capacity() const { return capacity; }     // the write buffer's size (grows in 128-byte steps)

private:
    enum class Mode { Closed, Reading, Writing };

    bool Store();

    std::vector<unsigned char> buffer;
    int length = 0;
    int position = 0;
    Mode mode = Mode::Closed;
    int capacity = 0;
    NarrowString path;
    SmartPtr<RawCrypto> cipher;
};

} // namespace Vorn
