// Cost of a bound method call from Lua against a plain lua_CFunction doing the same work, and of Lunar::Push
// when the object's userdata is cached (hit) and when it must be made (miss).
#include "engine/system/Lunar.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Counter : public Vorn::LunarObject {
public:
    int Value(lua_State* L) {
        lua_pushinteger(L, value);
        return 1;
    }
    static const char className[];
    static const Vorn::Lunar<Counter>::MethodEntry methods[];
    int value = 1;
};
const char Counter::className[] = "Counter";
const Vorn::Lunar<Counter>::MethodEntry Counter::methods[] = {{"Value", &Counter::Value}, {nullptr, nullptr}};

// The hand-written alternative: the object as a light userdata argument, no class check.
int PlainValue(lua_State* L) {
    auto* counter = static_cast<Counter*>(lua_touserdata(L, 1));
    lua_pushinteger(L, counter->value);
    return 1;
}

constexpr int kCallsPerRun = 1000;

struct Fixture {
    Fixture() {
        lua.OpenLibs(Vorn::Lua::kLibBase);
        Vorn::Lunar<Counter>::Register(&lua);
        Vorn::Lunar<Counter>::Push(lua.state, &counter);
        lua.SetGlobal("counter");
        lua_pushlightuserdata(lua.state, &counter);
        lua.SetGlobal("light");
        lua.RegisterFunction("plain", PlainValue);
    }
    // Compiles a function running the loop once, kept in the registry.
    int Compile(const char* body) {
        luaL_loadstring(lua.state, body);
        return luaL_ref(lua.state, LUA_REGISTRYINDEX);
    }
    void Run(benchmark::State& state, int chunk) {
        for (auto _ : state) {
            lua_rawgeti(lua.state, LUA_REGISTRYINDEX, chunk);
            lua_call(lua.state, 0, 0);
        }
        state.SetItemsProcessed(state.iterations() * kCallsPerRun);
    }
    Vorn::Lua lua;
    Counter counter;
};

void BM_PlainCFunction(benchmark::State& state) {
    Fixture f;
    f.Run(state, f.Compile("local p, o = plain, light for i = 1, 1000 do p(o) end"));
}
BENCHMARK(BM_PlainCFunction);

// The same through a global, as scripts usually reach registered functions.
void BM_PlainCFunctionGlobal(benchmark::State& state) {
    Fixture f;
    f.Run(state, f.Compile("local o = light for i = 1, 1000 do plain(o) end"));
}
BENCHMARK(BM_PlainCFunctionGlobal);

void BM_BoundMethodCall(benchmark::State& state) {
    Fixture f;
    f.Run(state, f.Compile("local o = counter for i = 1, 1000 do o:Value() end"));
}
BENCHMARK(BM_BoundMethodCall);

// The thunk alone, with the method looked up once as scripts that cache it do.
void BM_BoundMethodCachedLookup(benchmark::State& state) {
    Fixture f;
    f.Run(state, f.Compile("local o = counter local m = o.Value for i = 1, 1000 do m(o) end"));
}
BENCHMARK(BM_BoundMethodCachedLookup);

void BM_PushHit(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        Vorn::Lunar<Counter>::Push(f.lua.state, &f.counter);
        lua_pop(f.lua.state, 1);
    }
}
BENCHMARK(BM_PushHit);

void BM_PushMiss(benchmark::State& state) {
    Fixture f;
    std::vector<std::unique_ptr<Counter>> objects;
    for (int i = 0; i < 4096; ++i)
        objects.push_back(std::make_unique<Counter>());
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == objects.size()) {
            state.PauseTiming();
            lua_gc(f.lua.state, LUA_GCCOLLECT, 0);   // the old userdata go, so every push misses again
            next = 0;
            state.ResumeTiming();
        }
        Vorn::Lunar<Counter>::Push(f.lua.state, objects[next++].get());
        lua_pop(f.lua.state, 1);
    }
    lua_gc(f.lua.state, LUA_GCCOLLECT, 0);
}
BENCHMARK(BM_PushMiss);

} // namespace
