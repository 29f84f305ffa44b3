/*
 * Makes the sockets and runs the name look-ups, one thread and one record per requested host.
 * ResolveAsync puts the record in pending, and PollResolve takes it out once its thread has
 * published an address. CancelResolve moves it to abandoned instead, where later calls reap it.
 * The mutex guards both containers, while the record's atomic stage settles whether the network
 * object or the look-up thread frees it.
 */
#include "engine/network/unix/UnixNetwork.h"

#include "engine/base/Thread.h"
#include "engine/network/unix/UnixListenSocket.h"
#include "engine/network/unix/UnixStreamSocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <sys/socket.h>
#include <unistd.h>

namespace Vorn {

struct UnixNetwork::Lookup {
    static constexpr int kRunning = 0;
    static constexpr int kDone = 1;
    static constexpr int kOrphaned = 2;   // the network went first: the thread frees the record

    // The acquire load pairs with the releasing change to kDone: whoever sees true here also sees
    // the finished address.
    bool IsDone() const { return stage.load(std::memory_order_acquire) == kDone; }

    NarrowString host;
    Thread thread;
    std::uint32_t address = 0;
    std::atomic<int> stage{kRunning};
};

namespace {

// Null means only that memory ran out. When socket() itself fails, the negative descriptor still
// goes into an object, which then starts in the failed state.
StreamSocket* MakeSocket(int type, int kind, bool blocking) {
    int descriptor = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (descriptor >= 0 && blocking) {
        int flags = fcntl(descriptor, F_GETFL);
        if (flags >= 0)
            fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    }
    StreamSocket* made = new (std::nothrow)
        UnixStreamSocket(descriptor, kind, blocking, StreamSocket::kNotConnected);
    // The made object owns the descriptor, so it is closed here only when there is no object to do
    // it.
    if (!made && descriptor >= 0)
        close(descriptor);
    return made;
}

} // namespace

UnixNetwork::~UnixNetwork() {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& entry : pending)
        abandoned.push_back(entry.second);
    pending.clear();
    for (Lookup* lookup : abandoned) {
        // Detached first, so that a thread that frees its own record never finds itself still to be joined.
        lookup->thread.Detach();
        // The exchange decides the owner in one step. If the old stage was kDone, the thread has
        // finished with the record and it is freed here. If it was kRunning, the thread's own
        // compare-exchange will fail and the thread frees it.
        if (lookup->stage.exchange(Lookup::kOrphaned, std::memory_order_acq_rel) == Lookup::kDone)
            delete lookup;
    }
    abandoned.clear();
}

StreamSocket* UnixNetwork::CreateStreamSocket(bool blocking) {
    return MakeSocket(SOCK_STREAM, UnixStreamSocket::kKindStream, blocking);
}

StreamSocket* UnixNetwork::CreateDatagramSocket(bool blocking) {
    return MakeSocket(SOCK_DGRAM, UnixStreamSocket::kKindDatagram, blocking);
}

ListenSocket* UnixNetwork::CreateListenSocket() {
    int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return nullptr;
    int one = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int flags = fcntl(descriptor, F_GETFL);
    // A failed F_GETFL gives -1, which has every bit set, so the flags then start from 0.
    fcntl(descriptor, F_SETFL, (flags < 0 ? 0 : flags) | O_NONBLOCK);
    ListenSocket* made = new (std::nothrow) UnixListenSocket(descriptor);
    if (!made)
        close(descriptor);
    return made;
}

std::uint32_t UnixNetwork::ResolveName(const NarrowString& host) {
    // A name with a zero byte inside would be looked up cut short, as another name.
    if (host.empty() || std::memchr(host.data(), 0, host.size()))
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.c_str(), "80", &hints, &results) != 0)
        return 0;
    // Takes the first IPv4 stream result, in host byte order. 0 doubles as the failure value.
    std::uint32_t address = 0;
    for (addrinfo* result = results; result; result = result->ai_next) {
        if (result->ai_family == AF_INET && result->ai_socktype == SOCK_STREAM && result->ai_addr) {
            address = ntohl(reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
            break;
        }
    }
    freeaddrinfo(results);
    return address;
}

std::uint32_t UnixNetwork::Resolve(const NarrowString& host) { return ResolveName(host); }

void UnixNetwork::LookupEntry(void* record) {
    Lookup* lookup = static_cast<Lookup*>(record);
    lookup->address = ResolveName(lookup->host);
    // A failed exchange overwrites its expected value, hence the local copy of the constant. After
    // a successful one the record may be freed at any moment, so nothing may touch it after this
    // step.
    int running = Lookup::kRunning;
    if (!lookup->stage.compare_exchange_strong(running, Lookup::kDone, std::memory_order_acq_rel))
        delete lookup;   // orphaned: nobody else will
}

void UnixNetwork::ReapAbandoned() {
    for (std::size_t i = 0; i < abandoned.size();) {
        Lookup* lookup = abandoned[i];
        if (lookup->IsDone()) {
            lookup->thread.Join();
            delete lookup;
            // The last entry fills the gap and i stays put, so the moved entry is examined next.
            // The order of abandoned is not kept.
            abandoned[i] = abandoned.back();
            abandoned.pop_back();
        } else {
            ++i;
        }
    }
}

void UnixNetwork::ResolveAsync(const NarrowString& host) {
    std::lock_guard<std::mutex> lock(mutex);
    ReapAbandoned();
    // A repeated request joins the look-up already there, even a finished one whose result has not
    // been polled yet.
    if (pending.count(host))
        return;
    Lookup* lookup = new Lookup;
    lookup->host = host;
    if (!lookup->thread.Start(&UnixNetwork::LookupEntry, lookup, Thread::kMinStackBytes)) {
        // No thread: the look-up is over at once and reports failure at the next poll.
        lookup->stage.store(Lookup::kDone, std::memory_order_release);
    }
    pending[host] = lookup;
}

bool UnixNetwork::PollResolve(const NarrowString& host, std::uint32_t& address) {
    std::lock_guard<std::mutex> lock(mutex);
    ReapAbandoned();
    auto found = pending.find(host);
    // An unknown host and a look-up still running both give false, so ResolveAsync has to come
    // first.
    if (found == pending.end())
        return false;
    Lookup* lookup = found->second;
    if (!lookup->IsDone())
        return false;
    // True means the look-up is over, not that it succeeded: a failed one delivers address 0. The
    // result can be collected once, as the record is then removed.
    address = lookup->address;
    lookup->thread.Join();
    delete lookup;
    pending.erase(found);
    return true;
}

void UnixNetwork::CancelResolve(const NarrowString& host) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = pending.find(host);
    if (found != pending.end()) {
        // Once out of pending, the same host can be requested again at once and gets a fresh
        // record, while the old thread runs on.
        abandoned.push_back(found->second);
        pending.erase(found);
    }
    // Reaping comes after the move, so a look-up that had already ended is freed in this same
    // call.
    ReapAbandoned();
}

std::uint16_t UnixNetwork::HostToNetwork16(std::uint16_t value) { return htons(value); }
std::uint32_t UnixNetwork::HostToNetwork32(std::uint32_t value) { return htonl(value); }
std::uint16_t UnixNetwork::NetworkToHost16(std::uint16_t value) { return ntohs(value); }
std::uint32_t UnixNetwork::NetworkToHost32(std::uint32_t value) { return ntohl(value); }

} // namespace Vorn
