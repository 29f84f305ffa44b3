#pragma once
// Decoding of run-length pixel rows (PF_RLE): each row is a tag 0x0A, a little-endian uint16 byte length L and
// L bytes of runs; a run is a kind (0 transparent, 1 translucent literal, 2 opaque literal, 3 translucent fill,
// 4 opaque fill), a uint16 pixel count and its payload (3-byte entries alpha5 + RGB565, or 2-byte RGB565).
// Pure functions, any thread.

#include <cstddef>
#include <cstdint>

namespace Vorn {

class RLEDecoder {
public:
    // Reads run-length data of `size` bytes one row at a time; never reads past the end.
    RLEDecoder(const uint8_t* data, size_t size) : data(data), size(size) {}

    // Decodes the next row into width pixels of 4 bytes (blue, green, red, alpha). A damaged row (bad tag,
    // length beyond the data, unknown run kind, runs that do not make exactly width pixels) is completed with
    // transparent pixels and reported by false; decoding continues at the next row's header.
    bool DecodeRow(uint8_t* out, int width);

    size_t Position() const { return position; }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

} // namespace Vorn
