// Removing every object of a live list, 500 and 2,000 at a time, measured side by side (CrowdScaling: thread CPU
// time, medians, minima and the 2,000 / 500 ratio from the same run). Linear removal gives a ratio near 4.
// BM_LiveListRemoveOutside removes them one by one outside any walk, in a shuffled order (a script clearing a
// level); BM_LiveListRemoveInWalk removes them all from inside one walk (a blast that kills a crowd), freed when
// the walk ends. Refilling the lists is not measured.

#include "bench/BenchRun.h"
#include "bench/CrowdScaling.h"
#include "game/core/LiveList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using KrellixAI::LiveList;

namespace {

struct Item {
    int value = 0;
};

struct Filled {
    explicit Filled(int n) : count(n) {}
    void Refill(std::mt19937& random) {
        objects.clear();
        for (int i = 0; i < count; ++i)
            objects.push_back(list.Append(std::make_unique<Item>()));
        std::shuffle(objects.begin(), objects.end(), random);
    }
    int count;
    LiveList<Item> list;
    std::vector<Item*> objects;
};

template <class Remove>
void RemoveAll(benchmark::State& state, Remove remove) {
    const std::vector<int> sizes = {500, 2000};
    std::vector<std::unique_ptr<Filled>> lists;
    for (int n : sizes)
        lists.push_back(std::make_unique<Filled>(n));
    std::mt19937 random(3);
    VornBench::CrowdScaling scaling(sizes);
    for (auto _ : state) {
        scaling.Round(
            state, [&](std::size_t i) { lists[i]->Refill(random); }, [&](std::size_t i) { remove(*lists[i]); });
    }
    scaling.Report(state);
}

void BM_LiveListRemoveOutside(benchmark::State& state) {
    RemoveAll(state, [](Filled& f) {
        for (Item* object : f.objects)
            f.list.Remove(object);
        benchmark::DoNotOptimize(f.list.Size());
    });
}
BENCHMARK(BM_LiveListRemoveOutside)->Iterations(VornBench::SmokeOr(200, 1));

void BM_LiveListRemoveInWalk(benchmark::State& state) {
    RemoveAll(state, [](Filled& f) {
        bool first = true;
        f.list.Walk([&](Item*) {
            if (first) {
                for (Item* object : f.objects)
                    f.list.Remove(object);
                first = false;
            }
            return true;
        });
        benchmark::DoNotOptimize(f.list.Size());
    });
}
BENCHMARK(BM_LiveListRemoveInWalk)->Iterations(VornBench::SmokeOr(200, 1));

} // namespace
