/*
 * Turns asset names into loaded objects and keeps the atlases. Each loader splits the name at its
 * last "@", uses the path to reach the file and lets the options shape the result. The surface,
 * font and sound loaders touch none of the maps, so Get can run them without the mutex and cache
 * what they return. The atlas functions and the listings lock the maps themselves, while
 * FindSurfaceAlias relies on its caller's lock.
 */
#include "engine/application/AssetDict.h"

#include "engine/base/Console.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/vfs/Vfs.h"

#include <algorithm>

namespace Vorn {

SmartPtr<AssetDict> g_assetDict;

namespace {

// How graphics code (atlases, fonts, animations) reaches the global dictionary.
bool GetFromGlobalDictionary(const NarrowString& name, SmartPtr<Surface>& out) {
    // The local reference keeps the dictionary alive during Get. False means there is no
    // dictionary; a failed load still returns true, with out null.
    SmartPtr<AssetDict> dict = g_assetDict;
    if (!dict)
        return false;
    out = dict->Get<Surface>(name);
    return true;
}

// Splits at the last "@": the path before it (the whole name without one), the options after it.
void SplitName(const NarrowString& name, NarrowString& path, NarrowString& options, bool& hasOptions) {
    size_t at = name.rfind('@');
    hasOptions = at != NarrowString::npos;
    path = hasOptions ? NarrowString(name.substr(0, at)) : name;
    options = hasOptions ? NarrowString(name.substr(at + 1)) : NarrowString();
}

// The description's path less its 3-character extension (the dot stays); false when nothing would be left.
bool StripExtension(const NarrowString& path, NarrowString& base, const char* what) {
    if (path.size() <= 3) {
        ConsolePrint("AssetDict: %s name \"%s\" is too short to have an extension", what, path.c_str());
        return false;
    }
    base = path.substr(0, path.size() - 3);
    return true;
}

} // namespace

AssetDict::AssetDict() { SetImageAssetGetter(&GetFromGlobalDictionary); }

AssetDict::~AssetDict() {
    // Atlases and held assets are the strong references, so clearing them is what can free assets;
    // the cache holds only weak ones.
    atlases.clear();
    held.clear();
    cache.clear();
}

void AssetDict::ApplyOptions(Surface* surface, const NarrowString& options) {
    auto it = options.begin();
    while (it != options.end()) {
        // Skipping commas before each word makes empty words harmless: "565,,linear" yields "565"
        // and "linear". After a trailing comma start and end meet at the end of the text, and
        // since the iterator has already moved there the loop stops.
        auto start = std::find_if(it, options.end(), IsNotComma);
        auto end = std::find_if(start, options.end(), IsComma);
        it = end;
        if (start == end)
            continue;
        NarrowString word(start, end);
        if (word == "565")
            surface->ConvertTo565();
        else if (word == "rle")
            surface->ConvertToRLE();
        else if (word == "ck") {
            // A surface can be without pixel data; it then gets only the flag, with no key colour
            // written.
            if (PixelData* data = surface->GetPixelData()) {
                data->colourKey[0] = 255;
                data->colourKey[1] = 0;
                data->colourKey[2] = 255;
                data->colourKey[3] = 255;
            }
            surface->flags |= Surface::FLAG_COLOR_KEY;
        } else if (word == "linear")
            surface->flags |= Surface::FLAG_LINEAR;
    }
}

Surface* AssetDict::LoadSurface(const NarrowString& name) {
    NarrowString path, options;
    bool hasOptions;
    SplitName(name, path, options, hasOptions);
    // The file is opened only to see whether the path exists as written, and is released at once.
    // Otherwise the image search gets the path, which is how "dir/f." from a font can reach a real
    // image; an empty result means nothing was found.
    if (!SmartPtr<File>(OpenFile(path.c_str())))
        path = ImageLoader::FindImageFile(path);
    if (path.empty()) {
        ConsolePrint("AssetDict: no image file for \"%s\"", name.c_str());
        return nullptr;
    }
    Surface* surface = ImageLoader::LoadSurface(path);
    if (!surface) {
        ConsolePrint("AssetDict: image \"%s\" did not load", path.c_str());
        return nullptr;
    }
    // The surface was just loaded for this name, so changing it in place leaves a surface cached
    // under the same path with other options untouched.
    if (hasOptions)
        ApplyOptions(surface, options);
    return surface;
}

FontEx* AssetDict::LoadFont(const NarrowString& name) {
    NarrowString path, options, base;
    bool hasOptions;
    SplitName(name, path, options, hasOptions);
    if (!StripExtension(path, base, "font"))
        return nullptr;
    NarrowString imageName = hasOptions ? NarrowString(base + "@" + options) : base;
    FontEx* font = new FontEx(path, imageName);
    // The constructor cannot return a failure, so an unusable font shows only as an empty one. No
    // one else has received it yet, hence the direct delete.
    if (font->IsEmpty()) {
        ConsolePrint("AssetDict: font \"%s\" has no glyphs", name.c_str());
        delete font;
        return nullptr;
    }
    return font;
}

SmartPtr<AudioSource> AssetDict::LoadSound(const NarrowString& name) {
    NarrowString path, options;
    bool hasOptions;
    SplitName(name, path, options, hasOptions);
    SmartPtr<AudioSource> sound;
    // The options are compared as one whole text, not split at commas: "cache,buffer" matches
    // neither word and the sound is streamed.
    if (options == "cache")
        sound = AudioSource::CreateCached(path.c_str());
    else if (options == "buffer")
        sound = AudioSource::Create(path.c_str(), true);
    else
        sound = AudioSource::Create(path.c_str(), false);
    if (!sound)
        ConsolePrint("AssetDict: sound \"%s\" did not load", name.c_str());
    return sound;
}

bool AssetDict::LoadAtlas(const NarrowString& name) {
    NarrowString path, options, base;
    bool hasOptions;
    SplitName(name, path, options, hasOptions);
    if (!StripExtension(path, base, "atlas"))
        return false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (atlases.count(name))
            return true;
    }
    // Built with the mutex released: an atlas may ask the dictionary for its image, and Get locks
    // the same non-recursive mutex, so holding it here would deadlock. The check above only saves
    // work; the emplace below decides which atlas stays.
    SmartPtr<Atlas> atlas = Atlas::Create(path, base, options);
    if (!atlas) {
        ConsolePrint("AssetDict: atlas \"%s\" refused", name.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // When the name is taken, the atlas built here is dropped on return, after the lock, because
    // the lock was declared later and is destroyed first.
    if (!atlases.emplace(name, atlas).second)
        return true;   // another thread registered this name meanwhile; its atlas stays
    for (const auto& [key, surface] : atlas->entries) {
        // Emplace would not replace an existing key, so the old entry goes first. The atlas entry
        // thus takes the name even from a live surface, whose holders keep their object.
        cache.erase(key);
        cache.emplace(key, Entry{Any(WeakPtr<Surface>(surface.Get())), &IsLive<Surface>});
    }
    return true;
}

void AssetDict::ReleaseAtlas(const NarrowString& name) {
    SmartPtr<Atlas> released;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = atlases.find(name);
        if (it == atlases.end())
            return;
        released = it->second;
        // Only the atlas map changes. The weak cache entries stay behind, and once their surfaces
        // are dead a later lookup of the key erases them.
        atlases.erase(it);
    }
    // The atlas and its unheld entries go here, outside the lock.
}

bool AssetDict::HasAtlas(const NarrowString& name) const {
    std::lock_guard<std::mutex> lock(mutex);
    return atlases.count(name) != 0;
}

SmartPtr<Surface> AssetDict::FindSurfaceAlias(const NarrowString& name) {
    size_t at = name.rfind('@');
    NarrowString base(at == NarrowString::npos ? name : NarrowString(name.substr(0, at)));
    NarrowString suffix(at == NarrowString::npos ? NarrowString() : NarrowString(name.substr(at)));
    // The suffix keeps its "@", so base "a." with suffix "@linear" is tried as "a.png@linear". The
    // extension list ends with a null pointer, and the first live match in its order wins. Nothing
    // is loaded here; on a miss Get loads the image and caches it under the name as it was asked
    // for.
    for (const char** ext = ImageLoader::GetExtensions(); *ext; ++ext) {
        if (SmartPtr<Surface> found = Find<Surface>(base + *ext + suffix))
            return found;
    }
    return nullptr;
}

std::vector<AssetDict::EntryInfo> AssetDict::ListEntries() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<EntryInfo> list;
    list.reserve(cache.size());
    // Dead entries are listed too, with live false, since nothing is erased here. The held mark
    // compares names only.
    for (const auto& [name, entry] : cache)
        list.push_back(EntryInfo{name, held.count(name) != 0, entry.isLive(entry.ref)});
    return list;
}

std::vector<SmartPtr<Surface>> AssetDict::LiveSurfaces() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<SmartPtr<Surface>> list;
    for (const auto& entry : cache)
        if (SmartPtr<Surface> surface = Lock<Surface>(entry.second))
            list.push_back(surface);
    return list;
}

} // namespace Vorn
