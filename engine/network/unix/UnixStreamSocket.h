#pragma once
// The BSD-socket StreamSocket (TCP or UDP over IPv4). One thread at a time; see StreamSocket for the rules.
// Every wait polls an event descriptor beside the socket as well, which Interrupt signals.

#include "engine/network/StreamSocket.h"

#include <atomic>
#include <chrono>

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
    void SetDeadline(int totalMs) override;
    void Interrupt() override;

private:
    // Marks the socket failed when it was interrupted; true then.
    bool CheckInterrupted();

    int state;
    int descriptor;
    int wake = -1;   // the event descriptor Interrupt signals; -1 when none could be made
    std::atomic<bool> interrupted{false};
    int kind;
    bool blocking;
    // How long the next wait may last given its own time-out (0 = none) and the deadline: -1 for ever, 0 when
    // the deadline has passed.
    int WaitMs(int timeoutMs) const;
    bool PastDeadline() const;

    int connectTimeoutMs = 0;
    int ioTimeoutMs = 0;
    bool hasDeadline = false;
    std::chrono::steady_clock::time_point deadline;
};

} // namespace Vorn
