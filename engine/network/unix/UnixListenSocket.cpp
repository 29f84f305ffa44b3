#include "engine/network/unix/UnixListenSocket.h"

#include "engine/network/NetAccess.h"
#include "engine/network/unix/UnixStreamSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <new>
#include <sys/socket.h>
#include <unistd.h>

namespace Vorn {
namespace {

constexpr int kBacklog = 5;

// Errors that say the listener itself is unusable. Everything else accept() reports (a client that gave up
// before being accepted, a passing lack of descriptors or memory) concerns one connection only.
bool IsListenerBroken(int error) {
    return error == EBADF || error == EINVAL || error == ENOTSOCK || error == EOPNOTSUPP || error == EFAULT;
}

} // namespace

UnixListenSocket::UnixListenSocket(int descriptor_) : descriptor(descriptor_) {}

UnixListenSocket::~UnixListenSocket() {
    if (descriptor >= 0)
        close(descriptor);
}

int UnixListenSocket::Listen(std::uint32_t address, std::uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(port);
    if (bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        state = kFailed;
        return -1;
    }
    int r = listen(descriptor, kBacklog);
    state = r == 0 ? kListening : kFailed;
    return r == 0 ? 0 : -1;
}

StreamSocket* UnixListenSocket::Accept() {
    NoteNetAccess();
    for (;;) {
        int client = accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            StreamSocket* socket = new (std::nothrow)
                UnixStreamSocket(client, UnixStreamSocket::kKindStream, true, StreamSocket::kConnected);
            if (!socket)
                close(client);
            return socket;
        }
        if (errno == EINTR)
            continue;
        if (IsListenerBroken(errno))
            state = kFailed;
        return nullptr;
    }
}

} // namespace Vorn
