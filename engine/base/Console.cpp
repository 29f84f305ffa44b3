#include "engine/base/Console.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace Vorn {
namespace {

std::mutex g_sinkMutex;
ConsoleSink g_sink = nullptr;
void* g_sinkUser = nullptr;

} // namespace

void ConsolePrint(const char* format, ...) {
    char small[512];
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (needed < 0) {
        line = format;
    } else if (static_cast<size_t>(needed) < sizeof small) {
        line.assign(small, static_cast<size_t>(needed));
    } else {
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(needed));
    }
    va_end(copy);

    std::lock_guard<std::mutex> guard(g_sinkMutex);
    if (g_sink)
        g_sink(line.c_str(), g_sinkUser);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void SetConsoleSink(ConsoleSink sink, void* user) {
    std::lock_guard<std::mutex> guard(g_sinkMutex);
    g_sink = sink;
    g_sinkUser = user;
}

} // namespace Vorn
