#pragma once
// The BSD-socket ListenSocket: a non-blocking listener over IPv4. One thread at a time.

#include "engine/network/ListenSocket.h"

namespace Vorn {

class UnixListenSocket : public ListenSocket {
public:
    // Takes over descriptor (already non-blocking, address reuse on); closed on destruction.
    explicit UnixListenSocket(int descriptor);
    ~UnixListenSocket() override;
    UnixListenSocket(const UnixListenSocket&) = delete;
    UnixListenSocket& operator=(const UnixListenSocket&) = delete;

    int Listen(std::uint32_t address, std::uint16_t port) override;
    StreamSocket* Accept() override;
    int GetState() override { return state; }

private:
    int descriptor;
    int state = kNew;
};

} // namespace Vorn
