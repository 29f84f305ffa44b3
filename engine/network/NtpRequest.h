#pragma once
// One SNTP exchange (client mode, over UDP) that yields a time server's clock in seconds since 1970-01-01 UTC.
//
// Run blocks its thread (a worker thread) until an answer arrives or another thread calls Cancel, which is seen
// within about 0.1 s; there is no time-out of its own. The owner reads IsFailed and GetSeconds only after Run
// returned (after joining the thread or seeing its done flag). A request is run once.
//
// The answer is accepted only as a client must: it comes from the server asked (the socket is connected, so the
// system drops datagrams from anywhere else), is in server mode, synchronised, not a kiss-o'-death, has a
// non-zero transmit time and echoes our own transmit time (a random value) as its originate time.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/network/StreamSocket.h"

#include <atomic>
#include <cstdint>

namespace Vorn {

class NtpRequest : public RefCounter {
public:
    enum State { kNew = 0, kResolving = 1, kConnecting = 2, kSending = 3, kReceiving = 4 };

    static constexpr std::uint16_t kDefaultPort = 123;
    static constexpr int kPacketBytes = 48;
    // Seconds from 1900-01-01 (the protocol's epoch) to 1970-01-01.
    static constexpr std::uint32_t kEpochOffset = 2208988800u;

    // A public pool server chosen at random.
    NtpRequest();
    // The given server (host name or dotted address) and port.
    explicit NtpRequest(const char* server, std::uint16_t port = kDefaultPort);
    ~NtpRequest() override;
    NtpRequest(const NtpRequest&) = delete;
    NtpRequest& operator=(const NtpRequest&) = delete;

    // Performs the exchange; true on success. Blocks.
    bool Run();
    // Asks a running (or not yet started) Run to stop; any thread.
    void Cancel() { cancel.store(true, std::memory_order_relaxed); }

    bool IsFailed() const { return failed; }
    // Unix time of the answer; unsigned 32 bits, so it runs until 2106 and past the protocol's 2036 wrap.
    std::uint32_t GetSeconds() const { return seconds; }
    int GetState() const { return state; }
    const NarrowString& GetServer() const { return server; }

    // The pool server for a random value (its two lowest bits choose).
    static const char* PoolServer(std::uint32_t value);
    // Checks an answer against the transmit time we sent (8 bytes, as sent); on success gives the Unix seconds
    // of its transmit time. why, when not null, receives the reason for a refusal.
    static bool ParseReply(const std::uint8_t* reply, int length, const std::uint8_t* sentTransmitTime,
                           std::uint32_t& unixSeconds, const char** why);

private:
    bool Fail(const char* why);

    NarrowString server;
    std::uint16_t port;
    SmartPtr<StreamSocket> socket;
    int state = kNew;
    bool failed = false;
    std::atomic<bool> cancel{false};
    std::uint32_t seconds = 0;
};

} // namespace Vorn
