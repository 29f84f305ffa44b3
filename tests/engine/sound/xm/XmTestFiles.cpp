/*
 * Creates a temporary folder during static initialisation, names it in VORN_APP_DIR, and lets
 * tests write module files there and mount it.
 */
#include "XmTestFiles.h"

#include "engine/base/Console.h"
#include "engine/vfs/Vfs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace XmTest {

namespace {

std::string MakeFolder() {
    char pattern[] = "/tmp/vorn_xm_test_XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string folder = made ? std::string(made) + "/" : std::string("./");
    setenv("VORN_APP_DIR", folder.c_str(), 1);
    return folder;
}

// Made during static initialisation, before any test can touch the platform layer's folders.
const std::string g_folder = MakeFolder();

// Defined after g_folder and therefore destroyed before it, so the path is still valid when the
// destructor runs.
struct RemoveFolder {
    ~RemoveFolder() {
        std::error_code ignored;
        if (g_folder.size() > 1)
            std::filesystem::remove_all(g_folder, ignored);
    }
} s_removeFolder;

void Sink(const char* line, void* user) { static_cast<ConsoleCatcher*>(user)->lines.emplace_back(line); }

} // namespace

void MountTestFolder() {
    Vorn::VfsInit();
    Vorn::MountNative("", "", 0);
}

std::string WriteModuleFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen((g_folder + name).c_str(), "wb");
    if (f) {
        // An empty module still produces a file, of zero bytes.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return name;
}

// Sink gets this object back through the user pointer. The destructor clears the sink without
// restoring an earlier one, so when a nested catcher ends, the outer one stops receiving lines.
ConsoleCatcher::ConsoleCatcher() { Vorn::SetConsoleSink(&Sink, this); }
ConsoleCatcher::~ConsoleCatcher() { Vorn::SetConsoleSink(nullptr, nullptr); }

} // namespace XmTest
