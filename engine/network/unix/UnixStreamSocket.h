#pragma once
// The BSD-socket StreamSocket (TCP or UDP over IPv4). One thread at a time; see StreamSocket for the rules.

#include "engine/network/StreamSocket.h"

namespace Vorn {

class UnixStreamSocket : public StreamSocket {
public:
    static constexpr int kKindDatagram = 0;
    static constexpr int kKindStream = 1;

    // Takes over descriptor (closed on destruction); a negative descriptor makes a failed socket.
    UnixStreamSocket(int descriptor, int kind, bool blocking, int state);
    ~UnixStreamSocket() override;
    UnixStreamSocket(const UnixStreamSocket&) = delete;
    UnixStreamSocket& operator=(const UnixStreamSocket&) = delete;

    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    int Connect(std::uint32_t address, std::uint16_t port) override;
    int GetState() override { return state; }
    void SetTimeouts(int connectMs, int ioMs) override;

private:
    int state;
    int descriptor;
    int kind;
    bool blocking;
    int connectTimeoutMs = 0;
    int ioTimeoutMs = 0;
};

} // namespace Vorn
