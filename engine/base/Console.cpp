/*
 * Formats printf-style lines and writes them to one process-wide channel, unless the calling
 * thread's quiet depth is above zero.
 */
#include "engine/base/Console.h"

#include "platform/LineChannel.h"

namespace Vorn {
namespace {

Platform::LineChannel g_console;
// A count so that quiets nest: when the inner of two ends, 2 drops to 1 and lines stay dropped.
thread_local int t_quietDepth = 0;

} // namespace

void ConsolePrint(const char* format, ...) {
    if (t_quietDepth > 0)
        return;
    std::va_list args;
    va_start(args, format);
    std::string line = Platform::LineChannel::Format(format, args);
    va_end(args);
    g_console.Write(line);
}

void SetConsoleSink(ConsoleSink sink, void* user) { g_console.SetSink(sink, user); }

ConsoleQuiet::ConsoleQuiet(bool quiet) : quiet(quiet) {
    if (quiet)
        ++t_quietDepth;
}

ConsoleQuiet::~ConsoleQuiet() {
    // Undoes only its own increment, so it must run on the constructing thread.
    if (quiet)
        --t_quietDepth;
}

bool ConsoleQuiet::Active() { return t_quietDepth > 0; }

} // namespace Vorn
