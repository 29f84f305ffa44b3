#pragma once
// A listening TCP socket that hands out connected StreamSockets without ever blocking: Accept answers null when
// no client is waiting. One thread at a time.

#include "engine/base/RefCounter.h"
#include "engine/network/StreamSocket.h"

#include <cstdint>

namespace Vorn {

class ListenSocket : public RefCounter {
public:
    static constexpr int kNew = 0;
    static constexpr int kListening = 1;
    static constexpr int kFailed = 2;

    // Binds to address:port (host byte order; address 0 = every local address) and listens. 0 on success, -1
    // when the address cannot be bound or listened on (state failed).
    virtual int Listen(std::uint32_t address, std::uint16_t port) = 0;
    // A new connected socket (count 0), or null when no client is waiting or the listener failed.
    virtual StreamSocket* Accept() = 0;
    virtual int GetState() = 0;
    bool IsListening() { return GetState() == kListening; }
};

} // namespace Vorn
