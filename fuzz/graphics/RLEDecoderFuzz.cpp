// Run-length rows from arbitrary bytes: the first two bytes choose the row width, the rest is row data decoded
// until it is used up. The decoder must never read past the data nor write past the row.

#include "engine/graphics/pixeldata/RLEDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    int width = (data[0] | (data[1] << 8)) % 4097;
    std::vector<uint8_t> row(size_t(width) * 4 + 1);
    Vorn::RLEDecoder decoder(data + 2, size - 2);
    for (int rows = 0; rows < 1024 && decoder.Position() < size - 2; ++rows)
        decoder.DecodeRow(row.data(), width);
    return 0;
}
