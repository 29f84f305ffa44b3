#include "engine/network/Network.h"

#include "engine/network/unix/UnixNetwork.h"

#include <mutex>

namespace Vorn {
namespace {

std::mutex g_instanceMutex;
int g_initCount = 0;

} // namespace

SmartPtr<Network>& Network::GetInstance() {
    static SmartPtr<Network> instance;
    return instance;
}

Network* Network::Init() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_initCount == 0)
        GetInstance() = new UnixNetwork;
    ++g_initCount;
    return GetInstance().Get();
}

void Network::ReleaseInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_initCount == 0)
        return;
    if (--g_initCount == 0)
        GetInstance().Reset();
}

} // namespace Vorn
