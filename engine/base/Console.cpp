#include "engine/base/Console.h"

#include "platform/LineChannel.h"

namespace Vorn {
namespace {

Platform::LineChannel g_console;

} // namespace

void ConsolePrint(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string line = Platform::LineChannel::Format(format, args);
    va_end(args);
    g_console.Write(line);
}

void SetConsoleSink(ConsoleSink sink, void* user) { g_console.SetSink(sink, user); }

} // namespace Vorn
