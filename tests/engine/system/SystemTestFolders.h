#pragma once
// Test helpers of the system tests: a private application folder and data folder for the process (made once
// under a temporary folder and removed at exit), host-file writing, and a capture of console lines.

#include "engine/base/Console.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace SystemTest {

struct Folders {
    std::string root;
    std::string app;    // the application folder, ending in '/'
    std::string data;   // the data folder, ending in '/'
};

// Must run before anything reads the device folders (they are read once per process).
inline const Folders& UseTestFolders() {
    static const Folders folders = [] {
        char pattern[] = "/tmp/vorn_system_test_XXXXXX";
        Folders f;
        f.root = mkdtemp(pattern);
        f.app = f.root + "/app/";
        f.data = f.root + "/data/";
        std::filesystem::create_directories(f.app);
        std::filesystem::create_directories(f.data);
        setenv("VORN_APP_DIR", f.app.c_str(), 1);
        setenv("VORN_DATA_DIR", f.data.c_str(), 1);
        static const std::string* removeAtExit = new std::string(f.root);   // outlives every static
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*removeAtExit, ignored);
        });
        return f;
    }();
    return folders;
}

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects console lines while alive.
class ConsoleCapture {
public:
    ConsoleCapture() { Vorn::SetConsoleSink(&Sink, this); }
    ~ConsoleCapture() { Vorn::SetConsoleSink(nullptr, nullptr); }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> guard(mutex);
        return lines;
    }
    bool Contains(const std::string& part) {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    static void Sink(const char* line, void* user) {
        auto* self = static_cast<ConsoleCapture*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->lines.emplace_back(line);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

} // namespace SystemTest
