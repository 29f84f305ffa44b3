#pragma once
// The BSD-socket Network over IPv4. Made by Network::Init; see Network for which thread may call what.
//
// Each asynchronous look-up runs getaddrinfo on a thread of its own. Its record is shared with that thread only
// through the address and an atomic stage (address written before the done stage is published). The network
// object joins and frees look-up threads that have ended: an abandoned look-up is kept aside until then. A look-up
// still running when the object goes is left to itself (its thread detached frees its record when it ends): the
// system's resolver may wait many seconds for a silent name server, and leaving the game must not.

#include "engine/network/Network.h"

#include <map>
#include <mutex>
#include <vector>

namespace Vorn {

class UnixNetwork : public Network {
public:
    UnixNetwork() = default;
    ~UnixNetwork() override;
    UnixNetwork(const UnixNetwork&) = delete;
    UnixNetwork& operator=(const UnixNetwork&) = delete;

    StreamSocket* CreateStreamSocket(bool blocking) override;
    StreamSocket* CreateDatagramSocket(bool blocking) override;
    ListenSocket* CreateListenSocket() override;

    std::uint32_t Resolve(const NarrowString& host) override;
    void ResolveAsync(const NarrowString& host) override;
    bool PollResolve(const NarrowString& host, std::uint32_t& address) override;
    void CancelResolve(const NarrowString& host) override;

    std::uint16_t HostToNetwork16(std::uint16_t value) override;
    std::uint32_t HostToNetwork32(std::uint32_t value) override;
    std::uint16_t NetworkToHost16(std::uint16_t value) override;
    std::uint32_t NetworkToHost32(std::uint32_t value) override;

    // The blocking look-up behind Resolve and the look-up threads; any thread.
    static std::uint32_t ResolveName(const NarrowString& host);

private:
    struct Lookup;
    static void LookupEntry(void* record);
    void ReapAbandoned();  // joins and frees abandoned look-ups whose thread has ended; under the lock

    std::mutex mutex;
    std::map<NarrowString, Lookup*> pending;
    std::vector<Lookup*> abandoned;
};

} // namespace Vorn
