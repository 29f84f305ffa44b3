/*
 * Holds the unread remainder of a file in one owned buffer, which is empty again after any failed
 * read.
 */
#include "engine/graphics/image/FileBytes.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

bool FileBytes::Read(File* file, const char* what) {
    Release();
    if (!file)
        return false;
    const int length = file->Length();
    const int at = file->Tell();
    if (length < 0 || at < 0 || at > length) {
        ConsolePrint("%s image: the file's length is unknown", what);
        return false;
    }
    const size_t count = size_t(length - at);
    // At least one byte is allocated, so an empty remainder succeeds with a non-null Data() and
    // Size() 0.
    bytes.reset(new uint8_t[count > 0 ? count : 1]); // default-initialised: no zero fill
    if (!ReadExactly(file, bytes.get(), int(count))) {
        ConsolePrint("%s image: the file could not be read", what);
        Release();
        return false;
    }
    // Set only after the full read, so Size() never covers unread bytes.
    size = count;
    return true;
}

void FileBytes::Release() {
    bytes.reset();
    size = 0;
}

} // namespace Vorn
