#pragma once
// A TCP or UDP socket as a byte stream. Made by Network; used by one thread at a time, and every call may block
// that thread, so sockets live on worker threads. Interrupt alone may come from any other thread, so that the
// owner of a worker (leaving the game) need not wait for the network.
//
// Read discipline: a blocking socket's Read returns when all bytes arrived, the peer closed (state 0) or an error
// occurred (state 2); a non-blocking one gives up after each 0.1 s without data and returns -2 when nothing came.
// A time-out (SetTimeouts) bounds how long a blocking socket waits for a connection, for data or for room to send;
// running out of time is an error (state 2). Writes send every byte or fail. No call raises SIGPIPE.

#include "engine/vfs/IOStream.h"

#include <cstdint>

namespace Vorn {

class StreamSocket : public IOStream {
public:
    static constexpr int kNotConnected = 0;
    static constexpr int kConnected = 1;
    static constexpr int kFailed = 2;
    // What Read answers when a non-blocking socket had no data within its 0.1 s wait.
    static constexpr int kNoData = -2;

    // address and port in host byte order. On a datagram socket this fixes the peer: datagrams from anywhere
    // else are never read. Returns the new state.
    virtual int Connect(std::uint32_t address, std::uint16_t port) = 0;
    virtual int GetState() = 0;
    // Milliseconds a blocking socket waits to connect and for each read or send; 0 waits for ever (the default).
    virtual void SetTimeouts(int connectMs, int ioMs) = 0;
    // An overall limit, totalMs from now, on every later wait of this socket: a peer that sends a byte just
    // inside each time-out cannot hold the caller longer. Running out is an error (state 2); 0 removes it.
    virtual void SetDeadline(int totalMs) = 0;
    // Any thread: the wait under way ends at once and every later call fails (state 2). For the thread that owns a
    // worker, which holds its own reference to the socket while it calls this.
    virtual void Interrupt() = 0;

    bool IsOpen() override { return GetState() == kConnected; }
    int GetStatus() override { return GetState() == kFailed ? kStatusFailed : kStatusOk; }
};

} // namespace Vorn
