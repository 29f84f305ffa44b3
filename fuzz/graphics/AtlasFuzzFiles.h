#pragma once
// A virtual file system held in memory for the asset fuzz targets (atlas, font and animation): the input under one name, beside a small
// 8 x 8 image (C565 bytes, found by content under any image name), so descriptions can name real images.

#include "engine/vfs/CachedFile.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace FuzzAssets {

class MemoryMount : public Vorn::VfsMount {
public:
    MemoryMount() : VfsMount("", 0) {}
    Vorn::File* OpenRead(const char* path) override {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        return new Vorn::CachedFile(it->second.data(), int(it->second.size()), true);
    }
    Vorn::File* OpenWrite(const char*) override { return nullptr; }
    std::map<std::string, std::vector<uint8_t>> files;
};

inline std::vector<uint8_t> SmallImage() {
    std::vector<uint8_t> bytes = {'C', '5', '6', '5', 8, 0, 0, 0, 8, 0, 0, 0};
    for (int i = 0; i < 64; ++i) {
        bytes.push_back(uint8_t(i * 4));
        bytes.push_back(uint8_t(255 - i));
    }
    return bytes;
}

// Mounts the input as `name` and the image as "img.png"; the chain lives until the next call.
inline void MountInput(const char* name, const uint8_t* data, size_t size) {
    Vorn::VfsInit();
    MemoryMount* mount = new MemoryMount;
    mount->files[name] = std::vector<uint8_t>(data, data + size);
    mount->files["img.png"] = SmallImage();
    Vorn::Mount(mount);
}

} // namespace FuzzAssets
