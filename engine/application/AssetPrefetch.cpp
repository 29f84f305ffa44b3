#include "engine/application/AssetPrefetch.h"

#include "engine/application/AssetDict.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace Vorn {

AssetPrefetch::AssetPrefetch(AssetDict* dict, std::vector<NarrowString> list, int workers)
    : dictionary(dict), names(std::move(list)), held(names.size()) {
    if (!dictionary)
        return;
    // No more workers than names the calling thread would leave them.
    const int useful = int(std::min<size_t>(names.size() > 0 ? names.size() - 1 : 0, size_t(std::max(workers, 0))));
    for (int i = 0; i < useful; ++i) {
        auto thread = std::make_unique<Thread>();
        if (!thread->Start(&AssetPrefetch::Entry, this))
            break; // the calling thread does the rest in Finish
        threads.push_back(std::move(thread));
    }
}

AssetPrefetch::~AssetPrefetch() { Finish(); }

void AssetPrefetch::Entry(void* prefetch) { static_cast<AssetPrefetch*>(prefetch)->Work(); }

void AssetPrefetch::Work() {
    for (;;) {
        const size_t i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= names.size())
            return;
        held[i] = dictionary->Get<Surface>(names[i]);
    }
}

void AssetPrefetch::Finish() {
    if (dictionary)
        Work();
    for (std::unique_ptr<Thread>& thread : threads)
        thread->Join();
    threads.clear();
}

Surface* AssetPrefetch::Get(size_t i) const { return i < held.size() ? held[i].Get() : nullptr; }

int AssetPrefetch::DefaultWorkers() {
    // The cores this process may run on (a pinned process has fewer than the machine).
    cpu_set_t set;
    unsigned cores = 0;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        cores = unsigned(CPU_COUNT(&set));
    if (cores == 0)
        cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u));
}

} // namespace Vorn
