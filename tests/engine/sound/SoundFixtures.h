#pragma once
// Files for the format tests: a temporary folder mounted in the virtual file system, byte helpers, and Debian's
// sox, oggenc and oggdec run as oracles to make and read reference files.

#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SoundTest {

using Bytes = std::vector<std::uint8_t>;

// A fresh temporary folder, mounted as the whole virtual file system for the life of the fixture.
class SoundFiles : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vorn-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        Vorn::VfsInit();
        Vorn::Mount(new Vorn::HostFolderMount(dir));
    }
    void TearDown() override {
        Vorn::VfsShutdown();
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string Path(const std::string& name) const { return dir + name; }

    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes ReadBack(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs a shell command line inside the folder; true when it exits 0.
    bool Run(const std::string& command) const {
        return std::system(("cd '" + dir + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
    }
    static bool HaveTool(const char* name) {
        return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
    }

    std::string dir;
};

inline void PutU16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
inline void PutText(Bytes& b, const char* text) {
    // Byte by byte: GCC 12 misreads a range insert into a growing vector as an overflow (-Wstringop-overflow).
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(text[i]));
}

// The bytes of 16-bit samples.
inline Bytes SampleBytes(const std::vector<std::int16_t>& samples) {
    Bytes b;
    for (std::int16_t s : samples)
        PutU16(b, std::uint16_t(s));
    return b;
}

// Reads a source to its end.
template <class Source>
Bytes ReadAll(Source& source, int chunk = 4096) {
    Bytes all, part(chunk);
    for (int got; (got = source.Read(part.data(), chunk)) > 0;)
        all.insert(all.end(), part.begin(), part.begin() + got);
    return all;
}

} // namespace SoundTest
