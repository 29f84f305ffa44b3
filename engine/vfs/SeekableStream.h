#pragma once
// A byte stream with a position. Positions, counts and lengths are signed 32-bit: files of 2 GiB or more are not
// supported. One thread at a time.

#include "engine/vfs/IOStream.h"

namespace Vorn {

class SeekableStream : public IOStream {
public:
    static constexpr int kSeekSet = 0;      // from the start
    static constexpr int kSeekCurrent = 1;  // from the current position
    static constexpr int kSeekEnd = 2;      // from the end

    virtual bool Seek(int offset, int whence) = 0;
    virtual int Tell() = 0;
    virtual int Length() = 0;

protected:
    // For streams over a known length: the new position, clamped into 0..length, or false for an unknown whence.
    static bool ClampedSeek(int offset, int whence, int position, int length, int& newPosition) {
        long long base;
        switch (whence) {
        case kSeekSet: base = 0; break;
        case kSeekCurrent: base = position; break;
        case kSeekEnd: base = length; break;
        default: return false;
        }
        long long target = base + offset;
        newPosition = static_cast<int>(target < 0 ? 0 : (target > length ? length : target));
        return true;
    }
};

} // namespace Vorn
