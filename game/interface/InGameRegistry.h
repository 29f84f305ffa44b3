#pragma once
// InGameRegistry: the in-game menu script's "registry". It answers Get and Set as the engine's registry does,
// but only for the keys the in-game menu has a use for: the settings it offers, the tutorial pages it marks as
// seen, the story level it starts next and the level facts it reads. Cash, shop stock, missions, achievements and everything else stay out of
// its reach (they change through their own classes), so a menu script can neither read nor forge them.
// Main thread (the script's).

#include "engine/base/RefCounter.h"
#include "engine/system/Lunar.h"
#include "engine/system/LunarObject.h"

namespace Vorn {
class Lua;
}

namespace KrellixAI {

class InGameRegistry : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    static bool IsReadable(const char* path);
    static bool IsWritable(const char* path);

    // Registers the class and publishes a new instance as the global "registry" (kept alive by the caller).
    static InGameRegistry* Publish(Vorn::Lua* lua);

    // Get(path) -> value or nil; Set(path, value) -> true when stored. Paths out of reach give nil and false.
    int Get(lua_State* L);
    int Set(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<InGameRegistry>::MethodEntry methods[];
};

} // namespace KrellixAI
