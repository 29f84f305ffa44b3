#pragma once
// Runs the vorntool program built beside the tests and collects its exit code and output, plus a private
// temporary folder per test.

#include <string>
#include <vector>

namespace ToolTest {

struct ToolRun {
    int exitCode = -1;
    std::string output; // standard output and standard error
};

ToolRun RunTool(const std::vector<std::string>& arguments);

// A fresh folder under this process's temporary root; ends in '/'.
std::string NewFolder();

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadFile(const std::string& path);
std::vector<unsigned char> RandomBytes(std::size_t count, unsigned seed);

} // namespace ToolTest
