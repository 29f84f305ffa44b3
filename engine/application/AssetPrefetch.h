#pragma once
// Vorn::AssetPrefetch: decodes a list of image assets into the asset dictionary on a few worker threads, so a
// loader that needs them one after the other (atlases) finds them decoded and the decoding is spread over the
// cores. The dictionary caches weakly, so the prefetch holds every surface it loaded until it is destroyed.
// Only the images are made here: their textures are still created on the GL thread at their first draw.
//
// Threads: made, finished and destroyed by one thread (a loader thread). The workers use only the dictionary
// (which is locked) and the image loaders; each name is loaded by exactly one thread. Worker threads have the
// engine's worker stack (Vorn::Thread). A failed name is the dictionary's remembered failure, as without it.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Vorn {

class AssetDict;
class Surface;

class AssetPrefetch {
public:
    // Starts loading the surfaces named (dictionary names, options included) on up to `workers` threads; with
    // none (or no thread to be had) everything is loaded by Finish on the calling thread.
    AssetPrefetch(AssetDict* dictionary, std::vector<NarrowString> names, int workers);
    // Finishes first.
    ~AssetPrefetch();
    AssetPrefetch(const AssetPrefetch&) = delete;
    AssetPrefetch& operator=(const AssetPrefetch&) = delete;

    // Loads what no worker has taken yet on the calling thread, then waits for the workers. After it every
    // name has been asked for once and its surface (or null) is held.
    void Finish();
    // The surface loaded for names[i] (after Finish), or null.
    Surface* Get(size_t i) const;

    // Workers worth starting beside the calling thread: the other cores, one to three.
    static int DefaultWorkers();

private:
    static void Entry(void* prefetch);
    void Work();

    SmartPtr<AssetDict> dictionary;
    std::vector<NarrowString> names;
    std::vector<SmartPtr<Surface>> held;     // held[i] is written only by the thread that took i
    std::atomic<size_t> next{0};
    std::vector<std::unique_ptr<Thread>> threads;
};

} // namespace Vorn
