#pragma once
// The process-wide network object: makes sockets, resolves host names (blocking or on a look-up thread of its
// own) and converts byte order. IPv4 only; addresses are 32-bit numbers in host byte order (127.0.0.1 is
// 0x7f000001), ports 16-bit numbers in host order.
//
// Init/GetInstance/ReleaseInstance may be called from any thread. Sockets and Resolve may be used from any thread; the
// asynchronous look-up calls are meant for the thread that requested the look-up (the table is locked anyway).

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/network/ListenSocket.h"
#include "engine/network/StreamSocket.h"

#include <cstdint>

namespace Vorn {

class Network : public RefCounter {
public:
    // Creates the instance on the first call; every call counts one user and returns the instance.
    static Network* Init();
    // A reference to the instance, taken under the lock Init and ReleaseInstance hold; empty before the first
    // Init and after the last release. Workers keep it for their call, so a release elsewhere cannot free the
    // object under them.
    static SmartPtr<Network> GetInstance();
    // Uncounts one user; the last one releases the instance. (Not named Release: that is the reference count's.)
    static void ReleaseInstance();

    virtual StreamSocket* CreateStreamSocket(bool blocking) = 0;    // TCP, not connected (failed if no socket)
    virtual StreamSocket* CreateDatagramSocket(bool blocking) = 0;  // UDP, not connected (failed if no socket)
    virtual ListenSocket* CreateListenSocket() = 0;                 // null when no socket can be made

    // IPv4 address of host in host byte order; 0 when it cannot be resolved. Blocks.
    virtual std::uint32_t Resolve(const NarrowString& host) = 0;
    // Starts a look-up of host on a thread of its own; nothing when one for host is pending.
    virtual void ResolveAsync(const NarrowString& host) = 0;
    // True once, when that look-up has finished; address receives its result (0 = failed).
    virtual bool PollResolve(const NarrowString& host, std::uint32_t& address) = 0;
    // Abandons that look-up; a later PollResolve for host answers false.
    virtual void CancelResolve(const NarrowString& host) = 0;

    virtual std::uint16_t HostToNetwork16(std::uint16_t value) = 0;
    virtual std::uint32_t HostToNetwork32(std::uint32_t value) = 0;
    virtual std::uint16_t NetworkToHost16(std::uint16_t value) = 0;
    virtual std::uint32_t NetworkToHost32(std::uint32_t value) = 0;
};

} // namespace Vorn
