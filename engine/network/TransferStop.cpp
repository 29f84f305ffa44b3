/*
 * Publishes the worker's request under the same mutex Stop takes, so a stop either finds it in
 * current or is noticed by Begin.
 */
#include "engine/network/TransferStop.h"

namespace Vorn {

bool TransferStop::Begin(HttpRequest* request) {
    std::lock_guard<std::mutex> lock(mutex);
    current = request;
    if (IsStopped() && request)
        request->Cancel();
    return !IsStopped();
}

void TransferStop::End() {
    std::lock_guard<std::mutex> lock(mutex);
    current = nullptr;
}

void TransferStop::Stop() {
    std::lock_guard<std::mutex> lock(mutex);
    stopped.store(true, std::memory_order_release);
    if (current)
        current->Cancel();
}

} // namespace Vorn
