#pragma once
// The text of a string setting under "/config" (service credentials and the like); "" when it is not set.
// Same thread rules as the registry.

#include "engine/system/Registry.h"

namespace KrellixAI {

inline const char* SettingText(const char* path) {
    const char* value = "";
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetString(path, &value);
    return value;
}

} // namespace KrellixAI
