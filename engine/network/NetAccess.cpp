/*
 * Defines the process-wide flag that NoteNetAccess sets; it starts cleared.
 */
#include "engine/network/NetAccess.h"

namespace Vorn {

std::atomic<bool> g_netAccess{false};

} // namespace Vorn
