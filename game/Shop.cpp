/*
 * Holds the cash in memory and copies each SetCashValue to the registry, if there is one, where
 * Load finds it again.
 */
#include "game/Shop.h"

#include "engine/system/Registry.h"

Shop* Shop::s_instance = nullptr;

Shop::Shop() { s_instance = this; }

Shop::~Shop() {
    if (s_instance == this)
        s_instance = nullptr;
}

void Shop::Load() {
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetInt(kCashPath, &cash);
}

void Shop::SetCashValue(int value) {
    cash = value;
    if (Vorn::g_registry)
        Vorn::g_registry->SetInt(kCashPath, value);
}
