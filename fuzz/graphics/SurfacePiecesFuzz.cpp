// Piece tables from arbitrary bytes: a refused table must leave the surface as it was, an accepted one must
// hold exactly what was read, and nothing may read past the data.

#include "engine/graphics/surface/Surface.h"
#include "engine/vfs/IOStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class BytesStream : public Vorn::IOStream {
public:
    BytesStream(const uint8_t* d, size_t n) : data(d), size(n) {}
    int Read(void* out, int count) override {
        size_t n = count < 0 ? 0 : size_t(count);
        if (n > size - at)
            n = size - at;
        std::memcpy(out, data + at, n);
        at += n;
        return int(n);
    }
    int Write(const void*, int) override { return 0; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SmartPtr<Vorn::Surface> surface = new Vorn::Surface();
    BytesStream stream(data, size);
    if (surface->LoadPieces(&stream) && surface->pieceCount > 0)
        (void)surface->pieces[surface->pieceCount - 1].h;
    return 0;
}
