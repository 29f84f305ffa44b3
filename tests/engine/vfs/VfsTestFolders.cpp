/*
 * Builds one temporary directory tree per process, points the platform layer at it through
 * environment variables, and removes it at exit. The folder accessors all go through TheFolders,
 * so the tree exists whoever asks first. The in-memory mount hands out in-memory files: a reader
 * gets a copy of the stored bytes, and a writer collects its own bytes and passes them to the
 * store when it closes without a failed write.
 */
#include "VfsTestFolders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace VfsTest {
namespace {

// The application folder lies two levels below the root, so a test that writes to "../name" from
// there still stays inside the tree that is removed at exit.
struct Folders {
    std::string root, app, data, scratch;
    Folders() {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vorn-vfs-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        root = made;
        app = root + "/app/native/";
        data = root + "/data/";
        scratch = root + "/scratch/";
        std::filesystem::create_directories(app);
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(scratch);
        setenv("VORN_APP_DIR", app.c_str(), 1);
        setenv("VORN_DATA_DIR", data.c_str(), 1);
    }
    ~Folders() {
        // The overload with an error code keeps a failed removal from throwing out of a destructor
        // at exit.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

// Made during static initialisation, before any test can ask the platform layer for its folders.
Folders& TheFolders() {
    // A local static is built on the first call, so this works even when another file's static
    // initialiser calls it before g_foldersMade is set.
    static Folders folders;
    return folders;
}
const bool g_foldersMade = (TheFolders(), true);

} // namespace

const std::string& AppDir() { return TheFolders().app; }
const std::string& DataDir() { return TheFolders().data; }
const std::string& ScratchDir() { return TheFolders().scratch; }

std::string UniqueName() {
    static int counter = 0;
    return "t" + std::to_string(++counter);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<unsigned char> RandomBytes(std::size_t count, unsigned seed) {
    // The standard fixes this generator's output, so a seed gives the same bytes on every
    // platform.
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(count);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

int MemoryFile::Read(void* buffer, int count) {
    // Counts against the real bytes, not the reported length: with 3 bytes and a reported length
    // of 10, reading 10 from the start returns 3.
    int n = std::max(0, std::min(count, static_cast<int>(data.size()) - position));
    std::memcpy(buffer, data.data() + position, static_cast<std::size_t>(n));
    position += n;
    return n;
}

int MemoryFile::Write(const void* bytes, int count) {
    int allowed = count;
    // The budget covers the whole file, not one call: with a budget of 5 and 3 bytes stored,
    // writing 4 stores 2, returns 2 and marks the file as failed for good.
    if (failWritesAfter >= 0)
        allowed = std::max(0, std::min(count, failWritesAfter - static_cast<int>(data.size())));
    if (allowed < count)
        writeFailed = true;
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    data.insert(data.end(), b, b + allowed);
    position += allowed;
    return allowed;
}

bool MemoryFile::Seek(int offset, int whence) {
    // The sum is done in 64 bits, so a large offset cannot overflow. The end comes from Length,
    // which may be the scripted one, and a refused seek leaves the position as it was.
    long long base = whence == 0 ? 0 : whence == 1 ? position : static_cast<long long>(Length());
    long long target = base + offset;
    if (whence < 0 || whence > 2 || target < 0 || target > static_cast<long long>(Length()))
        return false;
    position = static_cast<int>(target);
    return true;
}

bool MemoryFile::Close() {
    // A failed write leaves the stored bytes as they were before the open. Clearing the sink keeps
    // a second Close from storing again.
    if (sink && !writeFailed)
        *sink = data;
    sink = nullptr;
    return !writeFailed;
}

MemoryMount::Stored* MemoryMount::Find(const std::string& name) {
    for (auto& file : files)
        if (file.first == name)
            return &file.second;
    return nullptr;
}

Vorn::File* MemoryMount::OpenRead(const char* relativePath) {
    // Counted before the lookup, so a miss also shows that the mount was asked.
    ++opens;
    Stored* stored = Find(relativePath);
    if (!stored)
        return nullptr;
    MemoryFile* file = new MemoryFile;
    file->data = stored->bytes;
    file->reportedLength = stored->reportedLength;
    return file;
}

Vorn::File* MemoryMount::OpenWrite(const char* relativePath) {
    ++opens;
    Stored* stored = Find(relativePath);
    // A new name is entered empty at the open, so it can be found even if the write later fails.
    if (!stored) {
        files.push_back({relativePath, Stored{}});
        stored = &files.back().second;
    }
    MemoryFile* file = new MemoryFile;
    file->sink = &stored->bytes;
    file->failWritesAfter = failWritesAfter;
    return file;
}

} // namespace VfsTest
