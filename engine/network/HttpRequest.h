#pragma once
// One blocking HTTP/1.1 GET over plain TCP that delivers a body of known length with a progress percentage.
// A request belongs to the thread that runs it (a worker thread: every call blocks); it is used once. Cancel alone
// may come from another thread: the owner of the worker stops the transfer with it (at once, whatever it waits for).
//
// Use: construct from a parsed Uri, Connect, and when that succeeded either ReadAll and take GetData with
// GetContentLength bytes, or Read repeatedly until it returns less than asked. Only http URIs are fetched (any
// other scheme fails before a connection is made); the port is the URI's, 80 when it has none. Only a 2xx
// response with a Content-Length is a body; anything else fails. Connecting and every wait for data have
// time-outs and the whole request an overall deadline, so neither a silent nor a trickling server can hold the
// thread for long; the announced length is capped and the body buffer grows only as bytes arrive, so a server
// cannot make us allocate what it never sends. Failures print one line to the console.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/network/StreamSocket.h"
#include "engine/network/Uri.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Vorn {

class Network;

class HttpRequest : public RefCounter {
public:
    // The step a request reached; with IsFailed it tells where it stopped.
    enum State { kNew = 0, kResolving = 1, kConnecting = 2, kSending = 3, kReading = 4, kDone = 5 };

    static constexpr std::uint16_t kDefaultPort = 80;
    static constexpr int kDefaultConnectTimeoutMs = 15000;
    static constexpr int kDefaultIoTimeoutMs = 30000;
    static constexpr int kDefaultMaxContentLength = 64 * 1024 * 1024;
    // Long enough for the largest body over a slow line, short enough that a stuck download ends.
    static constexpr int kDefaultDeadlineMs = 10 * 60 * 1000;

    explicit HttpRequest(const Uri& uri);
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Before Connect: how long to wait for the connection and for each piece of data or room to send
    // (milliseconds, 0 = for ever), and the largest body accepted.
    void SetTimeouts(int connectMs, int ioMs);
    void SetMaxContentLength(int bytes);
    // Before Connect: the longest the whole request may take from Connect to the body's last byte
    // (milliseconds, 0 = no overall limit).
    void SetDeadline(int totalMs);
    // Any thread: the request fails at once wherever it is (looking up, connecting, reading) and every later call
    // fails. The caller holds its own reference to the request meanwhile.
    void Cancel();
    bool IsCancelled() const { return cancelled.load(std::memory_order_acquire); }

    // Resolves, connects, sends the request and reads the response header. True when the body can be read.
    bool Connect();
    // Reads the whole body into GetData. True when all of it arrived.
    bool ReadAll();
    // Reads up to n body bytes into buffer; less than n once the body is complete or broken (then see IsFailed).
    int Read(void* buffer, int n);

    int GetState() const { return state; }
    bool IsFailed() const { return failed; }
    const std::uint8_t* GetData() const { return data.get(); }  // null until ReadAll
    int GetDataCapacity() const { return dataCapacity; }        // bytes held for the body so far
    int GetContentLength() const { return contentLength; }      // -1 until the header gave it
    int GetProgress() const { return percent; }                 // 0-100; -1 until body bytes arrive
    int GetStatusCode() const { return statusCode; }            // 0 until a status line was read

    // The request text sent for uri to port (the request line, Host, Cache-Control, Connection, empty line).
    static NarrowString BuildRequest(const Uri& uri, std::uint16_t port);

private:
    bool Fail(const char* why);
    // The host's address, looked up on the network's look-up thread while the deadline and Cancel are watched; 0
    // when it failed, ran out of time or was cancelled (why tells which).
    std::uint32_t Resolve(Network& network, const char*& why);
    // The worker's socket, set and dropped under socketMutex so that Cancel can reach it.
    void HoldSocket(StreamSocket* made);
    // Why the body stopped short: cancelled, the socket failed (time-out or error) or the peer closed.
    const char* BodyFailure();
    void CountBodyBytes(int bytes);
    // Makes room for at least needed body bytes, growing geometrically up to the content length.
    bool ReserveBody(int needed);

    Uri uri;
    int state = kNew;
    bool failed = false;
    std::unique_ptr<std::uint8_t[]> data;
    int dataCapacity = 0;
    int contentLength = -1;
    int bytesRead = 0;
    int percent = -1;
    int statusCode = 0;
    int connectTimeoutMs = kDefaultConnectTimeoutMs;
    int ioTimeoutMs = kDefaultIoTimeoutMs;
    int maxContentLength = kDefaultMaxContentLength;
    int deadlineMs = kDefaultDeadlineMs;
    std::chrono::steady_clock::time_point started;
    SmartPtr<StreamSocket> socket;
    std::mutex socketMutex;
    std::atomic<bool> cancelled{false};
};

} // namespace Vorn
