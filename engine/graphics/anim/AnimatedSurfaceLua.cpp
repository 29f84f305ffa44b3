// The script interface of an animated surface: five globals that find their surface through an upvalue (the
// same pointer the script sees as the global "this"), so a script that reassigns "this" cannot make them act on
// anything else. Indices from scripts are checked; a bad one raises a Lua error in the script.

#include "engine/graphics/anim/AnimatedSurface.h"

#include <cmath>
#include <cstdint>

namespace Vorn {

struct AnimatedSurfaceLua {
    static AnimatedSurface* Self(lua_State* L) {
        return static_cast<AnimatedSurface*>(lua_touserdata(L, lua_upvalueindex(1)));
    }
    // The frame index in argument 1, truncated; raises a Lua error when it names no frame.
    static int FrameIndex(lua_State* L, AnimatedSurface* self, const char* function) {
        double v = luaL_checknumber(L, 1);
        double count = double(self->frames.size());
        if (!(v > -1.0 && v < count))
            return luaL_error(L, "%s: frame %f is outside the %d frames", function, v, int(self->frames.size()));
        return int(v);
    }
    static int SetFrame(lua_State* L) {
        AnimatedSurface* self = Self(L);
        self->SetFrame(FrameIndex(L, self, "SetFrame"));
        return 0;
    }
    static int FrameNum(lua_State* L) {
        lua_pushnumber(L, Self(L)->current);
        return 1;
    }
    static int NumFrames(lua_State* L) {
        lua_pushnumber(L, lua_Number(Self(L)->frames.size()));
        return 1;
    }
    static int FrameTime(lua_State* L) {
        AnimatedSurface* self = Self(L);
        lua_pushnumber(L, self->frames[size_t(FrameIndex(L, self, "FrameTime"))].time);
        return 1;
    }
    static int SetAlpha(lua_State* L) {
        double v = std::trunc(luaL_checknumber(L, 1));
        // The low 8 bits of the integer: 256 gives 0, -1 gives 255 (fmod keeps huge values defined).
        double low = std::isfinite(v) ? std::fmod(v, 256.0) : 0.0;
        Self(L)->alpha = uint8_t(int(low) & 0xFF);
        return 0;
    }
};

void AnimatedSurface::StartScript(const char* scriptPath) {
    script = new Lua();
    if (!script->IsValid()) {
        script = nullptr;
        return;
    }
    script->OpenLibs(Lua::kLibMath);
    script->SetGlobalPointer("this", this);
    lua_State* L = script->state;
    const struct {
        const char* name;
        lua_CFunction fn;
    } functions[] = {{"FrameNum", &AnimatedSurfaceLua::FrameNum},
                     {"SetFrame", &AnimatedSurfaceLua::SetFrame},
                     {"NumFrames", &AnimatedSurfaceLua::NumFrames},
                     {"FrameTime", &AnimatedSurfaceLua::FrameTime},
                     {"SetAlpha", &AnimatedSurfaceLua::SetAlpha}};
    for (const auto& f : functions) {
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, f.fn, 1);
        lua_setfield(L, LUA_GLOBALSINDEX, f.name);
    }
    script->RunFile(scriptPath);
    lua_settop(L, 0);
}

} // namespace Vorn
