#pragma once
// The network-activity light of the developer overlay: set by every socket read pass, write and connect on any
// thread, read and cleared by the overlay on the main thread. Relaxed ordering is enough; it only drives a display.

#include <atomic>

namespace Vorn {

extern std::atomic<bool> g_netAccess;

inline void NoteNetAccess() { g_netAccess.store(true, std::memory_order_relaxed); }

} // namespace Vorn
