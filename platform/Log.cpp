/*
 * Formats each message before taking the channel's lock, then writes it through one channel that
 * all callers share.
 */
#include "platform/Log.h"

#include "platform/LineChannel.h"

namespace Platform {
namespace {

LineChannel g_log;

} // namespace

void Log(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string line = LineChannel::Format(format, args);
    va_end(args);
    g_log.Write(line);
}

void SetLogSink(LogSink sink, void* user) { g_log.SetSink(sink, user); }

} // namespace Platform
