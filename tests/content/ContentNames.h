#pragma once
// Shared pieces of the content tests: the list of every name the native code opens (content/tools/art/names.txt,
// read as data) and the build folder's packages mounted as the game mounts them. One thread.

#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ContentTest {

struct Entry {
    std::string kind;
    std::string name;
    std::vector<std::string> args;
};

inline std::vector<Entry> ReadNames() {
    std::vector<Entry> entries;
    std::ifstream in(CONTENT_NAMES);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Entry e;
        if (!(words >> e.kind) || e.kind[0] == '#')
            continue;
        words >> e.name;
        for (std::string w; words >> w;)
            e.args.push_back(w);
        entries.push_back(e);
    }
    return entries;
}

// Direction names of a frame set: the angle of each of `count` directions, truncated to whole degrees.
inline std::vector<std::string> Directions(int count) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d", count == 1 ? 0 : int(k * 360.0 / count));
        names.push_back(text);
    }
    return names;
}

// The name of frame k (from 1) of a frame set in direction d, with its pivot and options.
inline std::string FrameName(const std::string& base, const std::string& d, int k) {
    char name[160];
    std::snprintf(name, sizeof name, "%s_%s_%03i.png.pivot@linear", base.c_str(), d.c_str(), k);
    return name;
}

// A package of the build folder, mounted at the head of the chain (the app folder is elsewhere in tests).
inline Vorn::VfsMount* MountBuilt(const std::string& path, int flags) {
    Vorn::SmartPtr<Vorn::PakMount> pak = new Vorn::PakMount("", flags);
    if (!pak->OpenNative(path.c_str()))
        return nullptr;
    return Vorn::Mount(pak.Get());
}

// data.pak with the art set of a resolution class over it, as the game mounts them; false when one is missing.
inline bool MountArtSet(int resolutionClass) {
    static const char* const kPaks[3] = {"data-normal.pak", "data-android.pak", "data-retina.pak"};
    const std::string dir = CONTENT_PAK_DIR;
    Vorn::VfsInit();
    Vorn::VfsMount* base = MountBuilt(dir + "/data.pak", 0);
    Vorn::VfsMount* set = MountBuilt(dir + "/" + kPaks[resolutionClass], Vorn::VfsMount::kContinueOnMiss);
    return base && set;
}

} // namespace ContentTest
