#include "engine/network/Network.h"

#include "engine/network/unix/UnixNetwork.h"

#include <mutex>

namespace Vorn {
namespace {

// The holder is only ever read or written under the mutex: the console and the HTTP and network-time workers
// reach it from their own threads while the main thread may start or end the network.
std::mutex g_instanceMutex;
SmartPtr<Network> g_instance;
int g_initCount = 0;

} // namespace

SmartPtr<Network> Network::GetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance;
}

Network* Network::Init() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_initCount == 0)
        g_instance = new UnixNetwork;
    ++g_initCount;
    return g_instance.Get();
}

void Network::ReleaseInstance() {
    SmartPtr<Network> last;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (g_initCount == 0 || --g_initCount != 0)
            return;
        last = std::move(g_instance);
    }
    // Destroyed outside the lock: its destructor may wait for look-up threads, which take the lock themselves.
}

} // namespace Vorn
