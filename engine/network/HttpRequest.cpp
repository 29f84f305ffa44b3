#include "engine/network/HttpRequest.h"

#include "engine/base/Console.h"
#include "engine/network/HttpResponseHeader.h"
#include "engine/network/Network.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace Vorn {
namespace {

constexpr int kReadAllChunk = 1024;
// The body buffer's first size; it doubles from there as bytes arrive.
constexpr int kFirstBodyCapacity = 64 * 1024;

// Only plain http is spoken here; the scheme is compared without case as URI schemes are.
bool IsHttpScheme(const NarrowString& scheme) {
    static const char kHttp[] = "http";
    if (scheme.size() != sizeof kHttp - 1)
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = scheme[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kHttp[i])
            return false;
    }
    return true;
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

} // namespace

HttpRequest::HttpRequest(const Uri& uri_) : uri(uri_) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::SetTimeouts(int connectMs, int ioMs) {
    connectTimeoutMs = std::max(connectMs, 0);
    ioTimeoutMs = std::max(ioMs, 0);
}

void HttpRequest::SetMaxContentLength(int bytes) { maxContentLength = std::max(bytes, 0); }

void HttpRequest::SetDeadline(int totalMs) { deadlineMs = std::max(totalMs, 0); }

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
    auto started = std::chrono::steady_clock::now();
    std::uint32_t address = network->Resolve(uri.host);
    if (address == 0)
        return Fail("host name not resolved");

    state = kConnecting;
    socket = network->CreateStreamSocket(true);
    if (!socket)
        return Fail("no socket");
    socket->SetTimeouts(connectTimeoutMs, ioTimeoutMs);
    if (deadlineMs > 0) {
        // The look-up's time counts against the deadline; at least a moment is left for the connection.
        long long spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        socket->SetDeadline(static_cast<int>(std::max<long long>(1, deadlineMs - spent)));
    }
    if (socket->Connect(address, port) == StreamSocket::kFailed)
        return Fail("cannot connect");

    state = kSending;
    NarrowString request = BuildRequest(uri, port);
    if (!socket->WriteString(request) || socket->GetState() == StreamSocket::kFailed)
        return Fail("cannot send the request");

    state = kReading;
    HttpResponseHeader header;
    bool headerOk = header.Read(*socket, maxContentLength);
    statusCode = header.GetStatusCode();
    if (socket->GetState() == StreamSocket::kFailed)
        return Fail("connection broken or timed out before the response header ended");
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
            return Fail(socket->GetState() == StreamSocket::kFailed ? "body not received in time or broken"
                                                                     : "connection closed before the body's end");
    }
    state = kDone;
    percent = 100;
    socket.Reset();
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
        socket.Reset();
        return got;
    }
    if (got < ask) {
        Fail(socket->GetState() == StreamSocket::kFailed ? "body not received in time or broken"
                                                         : "connection closed before the body's end");
        socket.Reset();
    }
    return got;
}

} // namespace Vorn
