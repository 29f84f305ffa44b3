#pragma once
// Vorn::AssetDict: the shared loader and cache of named assets: surfaces (images and animations), bitmap fonts,
// sounds and the game's own assets. An asset name is a path, optionally followed by "@" and options; the whole
// name is the cache key (a.png@linear and a.png are different entries). The cache holds weak references only, so
// an asset lives exactly as long as some holder keeps it: asking for a name that is still alive returns the same
// object, otherwise it is loaded again. Texture atlases are the exception: the dictionary keeps them, and their
// entries are registered as surfaces under their keys.
//
//   Get<T>(name)      cached asset, else loaded by AssetLoader<T> and cached; null when it cannot be loaded.
//                     Surfaces also find a name written with a trailing dot and no extension ("a.@linear") under
//                     each image extension ("a.png@linear").
//   LoadSurface       options "565", "rle", "ck" (magenta colour key), "linear", comma-separated, in order.
//   LoadFont          "dir/f.xml@o" reads dir/f.xml with the sheet "dir/f.@o"; a font without glyphs is refused.
//   LoadSound         option "cache" (Ogg kept compressed in memory), "buffer" (decoded in memory), else streamed.
//   LoadAtlas         "atlas.xml@linear": image atlas. with linear filtering, entries keyed "id@linear".
//
// Names too short to lose their 3-character extension (fonts, atlases) are refused. Failures return null or
// false with the loader's lines on the console, once: nothing of a failure is cached, and every request of the
// name loads it again (a file that appears later is found), but a name whose failure was told (per asset type)
// loads quietly, so code that asks every frame does not flood the console. A name that loads again is told anew
// when it fails after that.
//
// Threads: locked. Loader threads and the main thread may use the dictionary at once; loading itself runs outside
// the lock (so loaders may ask the dictionary for the images they need), and when two threads load one name at
// the same time both get the object that was cached first. The global g_assetDict itself is set and released on
// the main thread while no loader runs (the game's start-up; the application base releases it after the mixer
// and before the registry).

#include "engine/base/Any.h"
#include "engine/base/Console.h"
#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/anim/AnimImageLoader.h"
#include "engine/graphics/atlas/Atlas.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/sound/AudioSource.h"

#include <map>
#include <mutex>
#include <set>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <type_traits>
#include <vector>

namespace Vorn {

// How Get<T> loads a T that is not cached: specialise with `static SmartPtr<T> Load(const NarrowString& name)`
// (the game does for its own asset type).
template <class T>
struct AssetLoader;

class AssetDict : public RefCounter {
public:
    AssetDict();
    ~AssetDict() override;
    AssetDict(const AssetDict&) = delete;
    AssetDict& operator=(const AssetDict&) = delete;

    template <class T>
    SmartPtr<T> Get(const NarrowString& name);

    // Loaders: a new object, or null (with a console line).
    static Surface* LoadSurface(const NarrowString& name);
    static FontEx* LoadFont(const NarrowString& name);
    static SmartPtr<AudioSource> LoadSound(const NarrowString& name);
    // Loads an atlas, keeps it under name and enters its entries as surfaces. False when it was refused. A name
    // already registered keeps its first atlas (true, nothing loaded).
    bool LoadAtlas(const NarrowString& name);
    // Drops the atlas kept under name; its entries die with their last holder.
    void ReleaseAtlas(const NarrowString& name);
    // Whether the last load of the name as a T failed and its failure was told.
    template <class T>
    bool HasFailed(const NarrowString& name) const;

    // Keeps an asset alive in the dictionary (the console marks such names "C ").
    template <class T>
    void Hold(const NarrowString& name, const SmartPtr<T>& asset);

    // Option words of surfaces and fonts, applied in order; other words are ignored.
    static void ApplyOptions(Surface* surface, const NarrowString& options);
    static bool IsComma(char c) { return c == ','; }
    static bool IsNotComma(char c) { return c != ','; }

    // One cache entry, for the console's listing (map order).
    struct EntryInfo {
        NarrowString name;
        bool held;  // also in the held map
        bool live;  // its asset is still alive
    };
    std::vector<EntryInfo> ListEntries() const;
    bool HasAtlas(const NarrowString& name) const;
    // Every live surface of the cache (atlas entries among them), in name order: for work on all the images at
    // once, such as sending their textures to the GPU before they are first drawn.
    std::vector<SmartPtr<Surface>> LiveSurfaces() const;

private:
    struct Entry {
        Any ref;                          // WeakPtr<T>
        bool (*isLive)(const Any& ref);   // for T
    };
    template <class T>
    static bool IsLive(const Any& ref) {
        const WeakPtr<T>* weak = ref.Get<WeakPtr<T>>();
        return weak && weak->Lock();
    }
    template <class T>
    static SmartPtr<T> Lock(const Entry& entry) {
        const WeakPtr<T>* weak = entry.ref.Get<WeakPtr<T>>();
        return weak ? weak->Lock() : SmartPtr<T>();
    }
    // Under the lock: the live T cached under name (dead entries of name are erased).
    template <class T>
    SmartPtr<T> Find(const NarrowString& name);
    // Under the lock: caches asset under name unless a live entry is there; returns what the cache now answers.
    template <class T>
    SmartPtr<T> Insert(const NarrowString& name, const SmartPtr<T>& asset);
    // Under the lock, surfaces only: base + each image extension + suffix, for a name with no live entry.
    SmartPtr<Surface> FindSurfaceAlias(const NarrowString& name);

    mutable std::mutex mutex;
    std::set<std::pair<std::type_index, NarrowString>> failures;   // names whose failure was told
    std::map<NarrowString, Entry> cache;
    std::map<NarrowString, Any> held;
    std::map<NarrowString, SmartPtr<Atlas>> atlases;
};

extern SmartPtr<AssetDict> g_assetDict;

template <>
struct AssetLoader<Surface> {
    static SmartPtr<Surface> Load(const NarrowString& name) { return AssetDict::LoadSurface(name); }
};
template <>
struct AssetLoader<FontEx> {
    static SmartPtr<FontEx> Load(const NarrowString& name) { return AssetDict::LoadFont(name); }
};
template <>
struct AssetLoader<AudioSource> {
    static SmartPtr<AudioSource> Load(const NarrowString& name) { return AssetDict::LoadSound(name); }
};

template <class T>
SmartPtr<T> AssetDict::Find(const NarrowString& name) {
    auto it = cache.find(name);
    if (it == cache.end())
        return nullptr;
    SmartPtr<T> live = Lock<T>(it->second);
    if (!live && !it->second.isLive(it->second.ref))
        cache.erase(it);
    return live;
}

template <class T>
SmartPtr<T> AssetDict::Insert(const NarrowString& name, const SmartPtr<T>& asset) {
    auto it = cache.find(name);
    if (it != cache.end()) {
        if (SmartPtr<T> first = Lock<T>(it->second))
            return first;                 // another thread cached it meanwhile
        if (it->second.isLive(it->second.ref))
            return asset;                 // a live asset of another type keeps the name
        cache.erase(it);
    }
    cache.emplace(name, Entry{Any(WeakPtr<T>(asset.Get())), &IsLive<T>});
    return asset;
}

template <class T>
SmartPtr<T> AssetDict::Get(const NarrowString& name) {
    const std::pair<std::type_index, NarrowString> key(std::type_index(typeid(T)), name);
    bool told;
    {
        std::lock_guard<std::mutex> lock(mutex);
        SmartPtr<T> found = Find<T>(name);
        if constexpr (std::is_same_v<T, Surface>) {
            if (!found)
                found = FindSurfaceAlias(name);
        }
        if (found)
            return found;
        told = failures.count(key) != 0;
    }
    SmartPtr<T> loaded;
    {
        ConsoleQuiet quiet(told);
        loaded = AssetLoader<T>::Load(name);
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) {
        // Within a quiet load of another name nothing was told, so the failure is not taken as told.
        if (!ConsoleQuiet::Active())
            failures.insert(key);
        return nullptr;
    }
    failures.erase(key);
    return Insert<T>(name, loaded);
}

template <class T>
bool AssetDict::HasFailed(const NarrowString& name) const {
    std::lock_guard<std::mutex> lock(mutex);
    return failures.count({std::type_index(typeid(T)), name}) != 0;
}

template <class T>
void AssetDict::Hold(const NarrowString& name, const SmartPtr<T>& asset) {
    std::lock_guard<std::mutex> lock(mutex);
    held[name] = Any(asset);
}

} // namespace Vorn
