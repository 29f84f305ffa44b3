/*
 * Keeps the shared backend in a file-local pointer; callers borrow it, and Release ends its life.
 */
#include "game/services/Heyzap.h"

namespace KrellixAI {

namespace {
Heyzap* g_instance = nullptr;
}

Heyzap* Heyzap::GetInstance() {
    if (!g_instance)
        g_instance = new Win32Heyzap();
    return g_instance;
}

void Heyzap::Release() {
    delete g_instance;
    g_instance = nullptr;
}

} // namespace KrellixAI
