#pragma once
// The data folder of the game that a benchmark program starts. The device layer reads the folder's place once per
// process (platform/Folders.h), so a process has one for all its runs: made under /tmp by the process that first
// asks for it and handed through the environment (VORN_BENCH_DATA_DIR) to the programs it spawns, so that runs
// side by side, or by other users, never share one; removed when the process that made it ends. Header only; main
// thread.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace VornBench {

class DataFolder {
public:
    // The folder (ending in '/'), made on the first call; empty when it could not be made.
    static const std::string& Path() { return Process().path; }

    // Empties the folder, so that the next run starts as on a new device; false when there is none. Not in a
    // program that shares its folder with one it spawned.
    static bool Empty() {
        const std::string& path = Path();
        if (path.empty())
            return false;
        std::error_code error;
        std::filesystem::remove_all(path, error);
        return std::filesystem::create_directories(path, error) && !error;
    }

    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    static constexpr const char* kHandedOn = "VORN_BENCH_DATA_DIR";

    DataFolder() {
        if (const char* handed = std::getenv(kHandedOn); handed && *handed) {
            path = handed;
            return;
        }
        std::error_code error;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : temporary) / "vorn_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        made = pattern;
        path = made + "/data/";
        std::filesystem::create_directories(path, error);
        setenv(kHandedOn, path.c_str(), 1);
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!made.empty())
            std::filesystem::remove_all(made, ignored);
    }

    static DataFolder& Process() {
        static DataFolder folder;
        return folder;
    }

    std::string made;   // the folder this process made, removed at its end
    std::string path;
};

} // namespace VornBench
