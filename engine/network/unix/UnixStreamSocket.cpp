#include "engine/network/unix/UnixStreamSocket.h"

#include "engine/network/NetAccess.h"
#include "engine/network/unix/SocketWait.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vorn {
namespace {

// How long a non-blocking socket waits for data in one Read.
constexpr int kNonBlockingWaitMs = 100;

} // namespace

UnixStreamSocket::UnixStreamSocket(int descriptor_, int kind_, bool blocking_, int state_)
    : state(descriptor_ < 0 ? kFailed : state_), descriptor(descriptor_), kind(kind_), blocking(blocking_) {
    if (descriptor >= 0)
        wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

UnixStreamSocket::~UnixStreamSocket() {
    if (descriptor >= 0)
        close(descriptor);
    if (wake >= 0)
        close(wake);
}

void UnixStreamSocket::Interrupt() {
    interrupted.store(true, std::memory_order_release);
    if (wake >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
    }
    // A plain blocking receive or send polls nothing; shutting the connection down ends it as well. The descriptor
    // stays open (only its owner closes it), so this is safe beside the owner's calls.
    if (descriptor >= 0)
        shutdown(descriptor, SHUT_RDWR);
}

bool UnixStreamSocket::CheckInterrupted() {
    if (!interrupted.load(std::memory_order_acquire))
        return false;
    state = kFailed;
    return true;
}

void UnixStreamSocket::SetTimeouts(int connectMs, int ioMs) {
    connectTimeoutMs = connectMs > 0 ? connectMs : 0;
    ioTimeoutMs = ioMs > 0 ? ioMs : 0;
}

void UnixStreamSocket::SetDeadline(int totalMs) {
    hasDeadline = totalMs > 0;
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hasDeadline ? totalMs : 0);
}

bool UnixStreamSocket::PastDeadline() const { return hasDeadline && std::chrono::steady_clock::now() >= deadline; }

int UnixStreamSocket::WaitMs(int timeoutMs) const {
    int wait = timeoutMs > 0 ? timeoutMs : -1;
    if (!hasDeadline)
        return wait;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0)
        return 0;
    return wait < 0 || left < wait ? static_cast<int>(left) : wait;
}

int UnixStreamSocket::Connect(std::uint32_t address, std::uint16_t port) {
    NoteNetAccess();
    if (descriptor < 0 || CheckInterrupted())
        return state = kFailed;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(address);
    peer.sin_port = htons(port);

    // The connection is started without blocking so that it can be waited for with a time-out and so that a
    // signal cannot leave it half made; the descriptor's own mode is restored afterwards.
    int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0)
        return state = kFailed;
    bool ok = connect(descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    if (!ok && (errno == EINPROGRESS || errno == EINTR)) {
        if (!PastDeadline() &&
            WaitForSocket(descriptor, POLLOUT, WaitMs(connectTimeoutMs), wake) == WaitResult::Ready) {
            int error = 0;
            socklen_t length = sizeof error;
            ok = getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    if (fcntl(descriptor, F_SETFL, flags) < 0 || interrupted.load(std::memory_order_acquire))
        ok = false;
    return state = ok ? kConnected : kFailed;
}

int UnixStreamSocket::Read(void* buffer, int count) {
    if (count <= 0)
        return 0;
    if (descriptor < 0) {
        state = kFailed;
        return 0;
    }
    char* out = static_cast<char*>(buffer);
    int got = 0;
    while (got < count) {
        NoteNetAccess();
        if (CheckInterrupted())
            return got;
        bool waited = false;
        if (!blocking || ioTimeoutMs > 0 || hasDeadline || wake >= 0) {
            if (PastDeadline()) {
                state = kFailed;
                return got;
            }
            WaitResult wait =
                WaitForSocket(descriptor, POLLIN, WaitMs(blocking ? ioTimeoutMs : kNonBlockingWaitMs), wake);
            if (wait == WaitResult::Error || wait == WaitResult::Interrupted) {
                state = kFailed;
                return got;
            }
            if (wait == WaitResult::TimedOut) {
                if (blocking || PastDeadline()) {
                    state = kFailed;  // a silent or dripping peer must not hold the caller for ever
                    return got;
                }
                return got == 0 ? kNoData : got;
            }
            waited = true;
        }
        // After a wait the receive must not block: poll can report a datagram that is then dropped (bad checksum).
        ssize_t r = recv(descriptor, out + got, static_cast<std::size_t>(count - got), waited ? MSG_DONTWAIT : 0);
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            state = kFailed;
            return got;
        }
        if (r == 0) {
            // An empty datagram is not the end of anything; only a stream has an orderly close.
            if (kind == kKindDatagram)
                continue;
            state = kNotConnected;
            return got;
        }
        got += static_cast<int>(r);
    }
    return count;
}

int UnixStreamSocket::Write(const void* data, int count) {
    if (count <= 0)
        return 0;
    NoteNetAccess();
    if (descriptor < 0) {
        state = kFailed;
        return 0;
    }
    const char* in = static_cast<const char*>(data);
    int sent = 0;
    // send() may take only part of the data: the rest follows until all of it went or the socket failed.
    while (sent < count) {
        if (CheckInterrupted())
            return sent;
        int flags = MSG_NOSIGNAL;
        if (ioTimeoutMs > 0 || hasDeadline || wake >= 0) {
            if (PastDeadline() || WaitForSocket(descriptor, POLLOUT, WaitMs(ioTimeoutMs), wake) != WaitResult::Ready) {
                state = kFailed;
                return sent;
            }
            flags |= MSG_DONTWAIT;
        }
        ssize_t r = send(descriptor, in + sent, static_cast<std::size_t>(count - sent), flags);
        if (r < 0) {
            if (errno == EINTR || ((flags & MSG_DONTWAIT) && (errno == EAGAIN || errno == EWOULDBLOCK)))
                continue;
            state = kFailed;
            return sent;
        }
        sent += static_cast<int>(r);
    }
    return sent;
}

} // namespace Vorn
