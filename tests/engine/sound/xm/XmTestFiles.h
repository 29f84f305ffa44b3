#pragma once
// Module files on disk for the tests that load by path: a private application folder for this test process
// (installed as VORN_APP_DIR before the platform layer reads it), mounted as the whole virtual file system,
// plus a catcher of developer-console lines.

#include <cstdint>
#include <string>
#include <vector>

namespace XmTest {

// Mounts the test folder as the root of the virtual file system (again, when a test shut it down).
void MountTestFolder();
// Writes bytes under the test folder; the returned name opens it through the virtual file system.
std::string WriteModuleFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Collects console lines while it lives.
class ConsoleCatcher {
public:
    ConsoleCatcher();
    ~ConsoleCatcher();
    std::vector<std::string> lines;
};

} // namespace XmTest
