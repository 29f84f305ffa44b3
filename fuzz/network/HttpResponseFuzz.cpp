// Feeds any bytes as an HTTP response header: the reader must stay within its limits and report either a
// checked result (a status, a Content-Length within the cap) or an error.
#include "engine/network/HttpResponseHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The response as a stream in memory, read through the same calls as a socket.
class MemoryStream : public Vorn::IOStream {
public:
    MemoryStream(const std::uint8_t* data_, std::size_t size_) : data(data_), size(size_) {}
    int Read(void* buffer, int count) override {
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count < 0 ? 0 : count), size - offset);
        std::memcpy(buffer, data + offset, n);
        offset += n;
        return static_cast<int>(n);
    }
    int Write(const void*, int) override { return 0; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
};

constexpr int kCap = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStream stream(data, size);
    Vorn::HttpResponseHeader header;
    bool ok = header.Read(stream, kCap);
    if (ok) {
        if (header.GetStatusCode() < 100 || header.GetStatusCode() > 999)
            std::abort();
        if (header.GetContentLength() < -1 || header.GetContentLength() > kCap)
            std::abort();
    } else if (header.GetError().empty()) {
        std::abort();
    }
    return 0;
}
