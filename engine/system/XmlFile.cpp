// Documents read from streams and from files of the virtual file system.
#include "engine/system/Xml.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/Vfs.h"

namespace Vorn {

Xml* Xml::CreateFromStream(SeekableStream* stream) {
    if (!stream)
        return nullptr;
    // Zero and negative lengths are both refused below, so the casts to unsigned further down
    // can't wrap.
    int length = stream->Length();
    if (length <= 0) {
        ConsolePrint("XML error: empty or unreadable stream");
        return nullptr;
    }
    char* buffer = new char[static_cast<unsigned>(length)];
    int got = stream->Read(buffer, length);
    // With a length of 100 and 60 bytes read, the last 40 bytes of the buffer would be
    // uninitialized, so a partial document is never parsed.
    if (got != length) {
        ConsolePrint("XML error: read %d of %d bytes", got, length);
        delete[] buffer;
        return nullptr;
    }
    // From here on this function neither touches nor frees the buffer.
    return CreateFromBuffer(buffer, static_cast<unsigned>(length));
}

Xml* Xml::CreateFromFile(const char* path) {
    if (!path)
        return nullptr;
    SmartPtr<File> file = OpenFile(path);
    if (!file) {
        ConsolePrint("XML error: cannot open %s", path);
        return nullptr;
    }
    Xml* xml = CreateFromStream(file);
    // CreateFromStream knows no file name, so this second message adds the path to whatever was
    // logged before it.
    if (!xml)
        ConsolePrint("XML error in file %s", path);
    return xml;
}

} // namespace Vorn
