#include "engine/network/HttpRequest.h"

#include "engine/base/Console.h"
#include "engine/network/HttpResponseHeader.h"
#include "engine/network/Network.h"

#include <algorithm>
#include <new>

namespace Vorn {
namespace {

constexpr int kReadAllChunk = 1024;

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
    if (!IsHostUsable(uri.host))
        return Fail("invalid host name");
    std::uint16_t port = kDefaultPort;
    if (!ParsePort(uri.port, port))
        return Fail("invalid port");
    std::uint32_t address = network->Resolve(uri.host);
    if (address == 0)
        return Fail("host name not resolved");

    state = kConnecting;
    socket = network->CreateStreamSocket(true);
    if (!socket)
        return Fail("no socket");
    socket->SetTimeouts(connectTimeoutMs, ioTimeoutMs);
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
    data.reset(new (std::nothrow) std::uint8_t[contentLength > 0 ? contentLength : 1]);
    if (!data)
        return Fail("no memory for the body");
    int offset = 0;
    while (offset < contentLength) {
        int chunk = std::min(contentLength - offset, kReadAllChunk);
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
