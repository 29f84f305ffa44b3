#pragma once
// Shared pieces of the image loader tests: a temporary folder, an in-memory file (with a seek that can be made to
// fail), host tools run through the shell with fixed arguments, and loading straight from bytes.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/image/ImagePixels.h"
#include "engine/vfs/File.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ImageTest {

using Bytes = std::vector<uint8_t>;

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/vorn-image-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? std::string(made) + "/" : std::string("/tmp/");
    }
    ~TempDir() {
        if (path.rfind("/tmp/vorn-image-", 0) == 0)
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string operator/(const std::string& name) const { return path + name; }
    std::string path;
};

inline bool WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int Shell(const std::string& command) { return std::system(command.c_str()); }

inline std::string DataDir() {
    const char* dir = std::getenv("VORN_TEST_DATA");
    if (dir)
        return std::string(dir) + "/";
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/') + 1) + "data/";
}

// A fresh VFS chain with one host folder mounted, dropped again at the end of the scope.
struct ScopedVfs {
    explicit ScopedVfs(const std::string& folder) {
        Vorn::VfsInit();
        Vorn::Mount(new Vorn::HostFolderMount(folder));
    }
    ~ScopedVfs() { Vorn::VfsShutdown(); }
};

// A read-only file over bytes in memory.
class MemFile : public Vorn::File {
public:
    explicit MemFile(Bytes data) : bytes(std::move(data)) {}
    int Read(void* buffer, int count) override {
        if (count <= 0 || position >= bytes.size())
            return 0;
        const size_t n = std::min(size_t(count), bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return int(n);
    }
    int Write(const void*, int) override { return 0; }
    bool Seek(int offset, int whence) override {
        if (failSeek)
            return false;
        long long base = whence == kSeekSet ? 0 : whence == kSeekCurrent ? (long long)position : (long long)bytes.size();
        long long to = base + offset;
        if (to < 0 || to > (long long)bytes.size())
            return false;
        position = size_t(to);
        return true;
    }
    int Tell() override { return int(position); }
    int Length() override { return int(bytes.size()); }
    bool Close() override { return true; }

    Bytes bytes;
    size_t position = 0;
    bool failSeek = false;
};

// The pixel data a file's bytes load to (through the framework's format choice), or null.
inline Vorn::PixelData* LoadBytes(const Bytes& bytes) {
    Vorn::SmartPtr<Vorn::File> file = new MemFile(bytes);
    return Vorn::ImageLoader::LoadPixels(file.Get());
}

// Whether the bytes load at all.
inline bool Loads(const Bytes& bytes) {
    Vorn::SmartPtr<Vorn::PixelData> pixels = LoadBytes(bytes);
    return pixels.Get() != nullptr;
}

// The same as plain RGB(A)/grey rows; channels 0 when nothing loaded.
inline Vorn::ImagePixels LoadRgba(const Bytes& bytes) {
    Vorn::SmartPtr<Vorn::PixelData> pixels = LoadBytes(bytes);
    Vorn::ImagePixels out;
    if (pixels)
        out.From(pixels.Get());
    return out;
}

inline void PutLE32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutText(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }

// Every prefix length in steps and every single-byte corruption at chosen offsets must load or be refused without
// a crash (the sanitizers watch the reads).
inline void ExpectDamageSurvived(const Bytes& good) {
    const size_t step = good.size() / 64 + 1;
    for (size_t n = 0; n < good.size(); n += step) {
        Vorn::SmartPtr<Vorn::PixelData> p = LoadBytes(Bytes(good.begin(), good.begin() + ptrdiff_t(n)));
        (void)p;
    }
    for (size_t at = 0; at < good.size(); at += step) {
        for (uint8_t value : {uint8_t(0), uint8_t(0xFF), uint8_t(good[at] ^ 0x55)}) {
            Bytes bad = good;
            bad[at] = value;
            Vorn::SmartPtr<Vorn::PixelData> p = LoadBytes(bad);
            (void)p;
        }
    }
}

} // namespace ImageTest
