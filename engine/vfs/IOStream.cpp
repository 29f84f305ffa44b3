/*
 * Default text helpers built on a stream's own Read and Write: one Write for a whole text, one
 * Read per byte of a line.
 */
#include "engine/vfs/IOStream.h"

namespace Vorn {

bool IOStream::WriteString(const NarrowString& text) {
    return Write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
}

bool IOStream::ReadLine(NarrowString& line, int maxLength) {
    for (;;) {
        // Tested before the read, so at the limit the next byte stays unread, even a '\n': a line
        // of exactly maxLength bytes returns false.
        if (static_cast<long long>(line.size()) >= maxLength)
            return false;
        char c;
        if (Read(&c, 1) <= 0)
            return false;
        if (c == '\n')
            return true;
        if (c != '\r')
            line.push_back(c);
    }
}

} // namespace Vorn
