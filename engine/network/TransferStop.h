#pragma once
// TransferStop: how the owner of a worker thread stops the worker's HTTP transfers from its own thread. The worker
// names the request it runs (Begin) and lets it go when done (End); Stop, from any thread, cancels the request
// under way at once and refuses every later Begin, so a worker being joined never waits for the network.
//
// Threads: Begin and End on the worker; Stop, Reset and IsStopped on any thread (Reset only while no worker
// runs).

#include "engine/base/SmartPtr.h"
#include "engine/network/HttpRequest.h"

#include <atomic>
#include <mutex>

namespace Vorn {

class TransferStop {
public:
    // The worker's request from now on; false (and the request cancelled) when a stop was asked already.
    bool Begin(HttpRequest* request);
    // The worker is done with its request.
    void End();
    // Cancels the request under way and every later one.
    void Stop();
    // Before a new worker starts: its transfers may run again.
    void Reset() { stopped.store(false, std::memory_order_release); }
    bool IsStopped() const { return stopped.load(std::memory_order_acquire); }

private:
    std::mutex mutex;
    SmartPtr<HttpRequest> current;
    std::atomic<bool> stopped{false};
};

} // namespace Vorn
