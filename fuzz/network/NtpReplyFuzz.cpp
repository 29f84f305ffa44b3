// Checks any bytes as a network-time answer to a request whose transmit time was the first eight input bytes.
#include "engine/network/NtpRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    std::vector<std::uint8_t> reply(data + 8, data + size);  // exact size, so a read past it is caught
    std::uint32_t seconds = 0;
    const char* why = nullptr;
    bool ok = Vorn::NtpRequest::ParseReply(reply.data(), static_cast<int>(reply.size()), data, seconds, &why);
    if (ok == (why != nullptr))
        std::abort();
    return 0;
}
