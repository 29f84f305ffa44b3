#pragma once
// The file-activity light of the developer overlay: set by any thread that touches a file, read and cleared by
// the overlay on the main thread. Relaxed ordering is enough; it only drives a display.

#include <atomic>

namespace Vorn {

extern std::atomic<bool> g_vfsAccess;

inline void NoteVfsAccess() { g_vfsAccess.store(true, std::memory_order_relaxed); }

} // namespace Vorn
