// Registry GetInt / SetInt on a four-level path, with 0 and 100 callbacks registered elsewhere in the tree and
// with 100 on the path itself, against a flat hash map of full paths.
#include "engine/system/Registry.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Each benchmark fills its own registry or map before the timed loop, then reads or writes the one
// integer at kPath. Prepare stores that integer first, so the loops work on an existing key, and
// the benchmark's argument sets how many callbacks it registers.
const char kPath[] = "/krellix/settings/audio/volume";

void Ignore(void*, const Vorn::NarrowString&, Vorn::RegistryKey*) {}

void Prepare(Vorn::Registry& reg, int callbacks, bool matching) {
    reg.SetInt(kPath, 1);
    for (int i = 0; i < callbacks; ++i) {
        // The + binds tighter than ?:, so only the non-matching paths get a number
        // (/other/listener0, /other/listener1); matching callbacks all share one ancestor of
        // kPath.
        std::string path = matching ? "/krellix/settings" : "/other/listener" + std::to_string(i);
        // i + 1 makes each callback's pointer distinct and non-null; Ignore never dereferences it.
        reg.RegisterCallback(path, Ignore, reinterpret_cast<void*>(static_cast<std::intptr_t>(i + 1)), "Ignore",
                             "RegistryBench.cpp", __LINE__);
    }
}

void BM_RegistryGetInt(benchmark::State& state) {
    Vorn::Registry reg;
    Prepare(reg, static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.GetInt(kPath));
}
BENCHMARK(BM_RegistryGetInt)->Arg(0)->Arg(100);

void BM_RegistrySetInt(benchmark::State& state) {
    Vorn::Registry reg;
    Prepare(reg, static_cast<int>(state.range(0)), false);
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.SetInt(kPath, ++value));
}
BENCHMARK(BM_RegistrySetInt)->Arg(0)->Arg(100);

void BM_RegistrySetIntMatchingCallbacks(benchmark::State& state) {
    Vorn::Registry reg;
    Prepare(reg, static_cast<int>(state.range(0)), true);
    // Prepare left 1, so the first write repeats it and later ones (2, 3, ...) change the value.
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.SetInt(kPath, ++value));
}
BENCHMARK(BM_RegistrySetIntMatchingCallbacks)->Arg(1)->Arg(100);

// is_transparent, together with std::equal_to<>, lets find take a string_view without building a
// std::string for each lookup.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

using FlatMap = std::unordered_map<std::string, int, Hash, std::equal_to<>>;

void BM_FlatMapGetInt(benchmark::State& state) {
    FlatMap map;
    map[kPath] = 1;
    for (int i = 0; i < 200; ++i)
        map["/krellix/other/key" + std::to_string(i)] = i;
    for (auto _ : state) {
        auto found = map.find(std::string_view(kPath));
        benchmark::DoNotOptimize(found == map.end() ? 0 : found->second);
    }
}
BENCHMARK(BM_FlatMapGetInt);

void BM_FlatMapSetInt(benchmark::State& state) {
    FlatMap map;
    map[kPath] = 1;
    int value = 0;
    for (auto _ : state) {
        auto found = map.find(std::string_view(kPath));
        if (found == map.end())
            map.emplace(kPath, ++value);
        else
            found->second = ++value;
        // Makes the compiler treat memory as read here, so the store to the map is not optimised
        // away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlatMapSetInt);

} // namespace
