#pragma once
// A fixed ring of values whose length is a power of two, so advancing an index is an add and a mask.
// Not thread safe: one owner (an effect on the playback thread).

#include "engine/base/RefCounter.h"

#include <cstdint>
#include <vector>

namespace Vorn {

template <class T>
class RingBuffer : public RefCounter {
public:
    // Smallest power of two above count (2 when count is below 2).
    static std::uint32_t LengthAbove(std::uint32_t count) {
        if (count < 2)
            return 2;
        std::uint32_t length = 1;
        while (length <= count)
            length <<= 1;
        return length;
    }

    // length must be a power of two, at least 2.
    explicit RingBuffer(std::uint32_t length = 2) : storage(length, T()), mask(length - 1) {}

    void Write(const T& value) {
        storage[writeIndex] = value;
        writeIndex = (writeIndex + 1) & mask;
    }
    T Read() {
        T value = storage[readIndex];
        readIndex = (readIndex + 1) & mask;
        return value;
    }
    const T& Peek() const { return storage[readIndex]; }

    std::uint32_t GetLength() const { return mask + 1; }
    std::uint32_t GetWriteIndex() const { return writeIndex; }
    std::uint32_t GetReadIndex() const { return readIndex; }

private:
    std::vector<T> storage;
    std::uint32_t writeIndex = 0;
    std::uint32_t readIndex = 0;
    std::uint32_t mask;
};

} // namespace Vorn
