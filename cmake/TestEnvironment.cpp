// Compiled into every test program: tells tests where the build tree is (the programs they run, such as
// vorntool and zentarok, live there). ctest can hand a discovered test only one environment entry reliably.
#include <cstdlib>

namespace {

const bool g_buildDirSet = [] {
    setenv("VORN_BUILD_DIR", VORN_BUILD_DIR_DEFAULT, 0);
    return true;
}();

} // namespace
