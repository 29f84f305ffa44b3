#include "engine/network/HttpRequest.h"

#include "engine/base/Console.h"
#include "engine/network/HttpResponseHeader.h"
#include "engine/network/Network.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace Vorn {
namespace {

constexpr int kReadAllChunk = 1024;
// How often a name look-up in progress is looked at (for its end, the deadline and Cancel).
constexpr int kLookupPollMs = 10;
// The body buffer's first size; it doubles from there as bytes arrive.
constexpr int kFirstBodyCapacity = 64 * 1024;

// Only plain http is spoken here; the scheme is compared without case as URI schemes are.
bool IsHttpScheme(const NarrowString& scheme) {
    return scheme.size() == 4 && Platform::StartsWithNoCase(scheme, "http");
}

// A host goes into the Host header as it is: control bytes, blanks and zero bytes would break or cut the header.
bool IsHostUsable(const NarrowString& host) {
    if (host.empty())
        return false;
    for (char c : host) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// The URI's port: empty means the default; otherwise 1-65535 in decimal digits.
bool ParsePort(const NarrowString& text, std::uint16_t& port) {
    if (text.empty()) {
        port = HttpRequest::kDefaultPort;
        return true;
    }
    if (text.size() > 5)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// A dotted IPv4 address needs no look-up thread; 0 for anything else.
std::uint32_t LiteralAddress(const NarrowString& host) {
    in_addr parsed{};
    return inet_pton(AF_INET, host.c_str(), &parsed) == 1 ? ntohl(parsed.s_addr) : 0;
}

} // namespace

HttpRequest::HttpRequest(const Uri& uri_) : uri(uri_) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::SetTimeouts(int connectMs, int ioMs) {
    connectTimeoutMs = std::max(connectMs, 0);
    ioTimeoutMs = std::max(ioMs, 0);
}

void HttpRequest::SetMaxContentLength(int bytes) { maxContentLength = std::max(bytes, 0); }

void HttpRequest::SetDeadline(int totalMs) { deadlineMs = std::max(totalMs, 0); }

void HttpRequest::Cancel() {
    cancelled.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(socketMutex);
    if (socket)
        socket->Interrupt();
}

void HttpRequest::HoldSocket(StreamSocket* made) {
    std::lock_guard<std::mutex> lock(socketMutex);
    socket = made;
}

std::uint32_t HttpRequest::Resolve(Network& network, const char*& why) {
    if (std::uint32_t literal = LiteralAddress(uri.host))
        return literal;
    // The look-up counts against the deadline and the connection's time-out, whichever ends first.
    long long limitMs = deadlineMs;
    if (connectTimeoutMs > 0 && (limitMs == 0 || connectTimeoutMs < limitMs))
        limitMs = connectTimeoutMs;
    network.ResolveAsync(uri.host);
    std::uint32_t address = 0;
    while (!network.PollResolve(uri.host, address)) {
        long long spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                started).count();
        if (IsCancelled() || (limitMs > 0 && spent >= limitMs)) {
            network.CancelResolve(uri.host);
            why = IsCancelled() ? "cancelled" : "host name not resolved in time";
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookupPollMs));
    }
    why = "host name not resolved";
    return address;
}

bool HttpRequest::Fail(const char* why) {
    failed = true;
    // The host is shown escaped: it comes from outside and may hold line breaks.
    ConsolePrint("HTTP GET %s%s failed: %s", Uri::Escape(uri.host, ".:").c_str(), uri.GetRequestTarget().c_str(),
                 why);
    return false;
}

NarrowString HttpRequest::BuildRequest(const Uri& uri, std::uint16_t port) {
    NarrowString text("GET ");
    if (uri.path.empty())
        text += "/";
    text += uri.GetRequestTarget();
    text += " HTTP/1.1\r\nHost: ";
    text += uri.host;
    text.AppendChar(':').AppendUInt(port);
    text += "\r\nCache-Control: no-transform\r\nConnection: close\r\n\r\n";
    return text;
}

bool HttpRequest::Connect() {
    if (state != kNew)
        return false;  // a request is used once
    SmartPtr<Network> network = Network::GetInstance();
    state = kResolving;
    if (!network)
        return Fail("the network is not initialised");
    if (!IsHttpScheme(uri.scheme))
        return Fail("not an http URI");
    if (!IsHostUsable(uri.host))
        return Fail("invalid host name");
    std::uint16_t port = kDefaultPort;
    if (!ParsePort(uri.port, port))
        return Fail("invalid port");
    started = std::chrono::steady_clock::now();
    const char* why = nullptr;
    std::uint32_t address = Resolve(*network, why);
    if (address == 0)
        return Fail(why);

    state = kConnecting;
    HoldSocket(network->CreateStreamSocket(true));
    if (!socket)
        return Fail("no socket");
    // A Cancel before the socket was held found nothing to interrupt.
    if (IsCancelled())
        socket->Interrupt();
    socket->SetTimeouts(connectTimeoutMs, ioTimeoutMs);
    if (deadlineMs > 0) {
        // The look-up's time counts against the deadline; at least a moment is left for the connection.
        long long spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        socket->SetDeadline(static_cast<int>(std::max<long long>(1, deadlineMs - spent)));
    }
    if (socket->Connect(address, port) == StreamSocket::kFailed)
        return Fail(IsCancelled() ? "cancelled" : "cannot connect");

    state = kSending;
    NarrowString request = BuildRequest(uri, port);
    if (!socket->WriteString(request) || socket->GetState() == StreamSocket::kFailed)
        return Fail(IsCancelled() ? "cancelled" : "cannot send the request");

    state = kReading;
    HttpResponseHeader header;
    bool headerOk = header.Read(*socket, maxContentLength);
    statusCode = header.GetStatusCode();
    if (socket->GetState() == StreamSocket::kFailed)
        return Fail(IsCancelled() ? "cancelled" : "connection broken or timed out before the response header ended");
    if (!headerOk)
        return Fail(header.GetError().c_str());
    if (!header.IsSuccess()) {
        NarrowString why("status ");
        why.AppendInt(statusCode);
        return Fail(why.c_str());
    }
    if (header.GetContentLength() < 0)
        return Fail("no Content-Length");
    contentLength = header.GetContentLength();
    return true;
}

const char* HttpRequest::BodyFailure() {
    if (IsCancelled())
        return "cancelled";
    return socket->GetState() == StreamSocket::kFailed ? "body not received in time or broken"
                                                       : "connection closed before the body's end";
}

void HttpRequest::CountBodyBytes(int bytes) {
    if (bytes <= 0)
        return;
    bytesRead += bytes;
    percent = contentLength > 0 ? static_cast<int>(static_cast<long long>(bytesRead) * 100 / contentLength) : 100;
}

bool HttpRequest::ReadAll() {
    if (state == kDone && !failed)
        return true;
    if (failed || state != kReading || !socket || bytesRead != 0)
        return failed ? false : Fail("no response to read");
    if (!ReserveBody(1))
        return Fail("no memory for the body");
    int offset = 0;
    while (offset < contentLength) {
        int chunk = std::min(contentLength - offset, kReadAllChunk);
        if (!ReserveBody(offset + chunk))
            return Fail("no memory for the body");
        int got = socket->Read(data.get() + offset, chunk);
        if (got > 0) {
            offset += got;
            CountBodyBytes(got);
        }
        if (got < chunk || socket->GetState() == StreamSocket::kFailed)
            return Fail(BodyFailure());
    }
    state = kDone;
    percent = 100;
    HoldSocket(nullptr);
    return true;
}

bool HttpRequest::ReserveBody(int needed) {
    if (needed <= dataCapacity)
        return true;
    // The announced length is the server's word only: memory is taken as the body really arrives.
    long long grown = std::max<long long>(static_cast<long long>(dataCapacity) * 2, kFirstBodyCapacity);
    int capacity = static_cast<int>(std::max<long long>(needed, std::min<long long>(grown, contentLength)));
    std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[capacity]);
    if (!bigger)
        return false;
    if (bytesRead > 0)
        std::memcpy(bigger.get(), data.get(), static_cast<std::size_t>(bytesRead));
    data = std::move(bigger);
    dataCapacity = capacity;
    return true;
}

int HttpRequest::Read(void* buffer, int n) {
    if (!socket || n <= 0 || failed || state != kReading)
        return 0;
    // Never read past the announced body: what follows it is not body.
    int ask = std::min(n, contentLength - bytesRead);
    int got = ask > 0 ? socket->Read(buffer, ask) : 0;
    if (got < 0)
        got = 0;
    CountBodyBytes(got);
    if (bytesRead == contentLength) {
        state = kDone;
        percent = 100;
        HoldSocket(nullptr);
        return got;
    }
    if (got < ask) {
        Fail(BodyFailure());
        HoldSocket(nullptr);
    }
    return got;
}

} // namespace Vorn
