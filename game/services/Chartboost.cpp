/*
 * Holds the shared backend in a file-local pointer, null until first use and again after Release.
 */
#include "game/services/Chartboost.h"

namespace KrellixAI {

namespace {
Chartboost* g_instance = nullptr;
}

Chartboost* Chartboost::GetInstance() {
    if (!g_instance)
        g_instance = new Win32Chartboost();
    return g_instance;
}

void Chartboost::Release() {
    delete g_instance;
    g_instance = nullptr;
}

} // namespace KrellixAI
