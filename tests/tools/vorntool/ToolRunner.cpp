/*
 * Starts a command-line program through the shell for tests and supplies scratch folders, file
 * helpers and repeatable pseudo-random bytes. Each run sends its output to a file in a new folder
 * and reads that file back afterwards. The folders sit under one root directory, created on first
 * use and deleted with its contents when the process destroys its static objects.
 */
#include "ToolRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace ToolTest {
namespace {

struct Root {
    std::string path;
    Root() {
        char pattern[] = "/tmp/vorntool-test-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        path = pattern;
    }
    ~Root() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Root& TheRoot() {
    static Root root;
    return root;
}

// Single quotes keep the shell from interpreting the word. A quote inside it closes the string,
// adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string NewFolder() {
    static int counter = 0;
    std::string folder = TheRoot().path + "/f" + std::to_string(++counter) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

ToolRun RunTool(const std::vector<std::string>& arguments) {
    std::string outputPath = NewFolder() + "output.txt";
    std::string command = Quote(VORNTOOL_PATH);
    for (const std::string& word : arguments)
        command += " " + Quote(word);
    command += " > " + Quote(outputPath) + " 2>&1";
    ToolRun run;
    int status = std::system(command.c_str());
    // A run that did not exit normally, for instance one killed by a signal, gives -1, which no
    // real exit code (0 to 255) can equal.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<unsigned char> output = ReadFile(outputPath);
    run.output.assign(output.begin(), output.end());
    return run;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The standard fixes the mt19937 sequence, so the same seed and count give the same bytes
// everywhere.
std::vector<unsigned char> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(count);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

} // namespace ToolTest
