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
};

} // namespace Vorn
