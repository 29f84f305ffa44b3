#pragma once
// Platform::LineChannel: a channel of diagnostic lines, one at a time, to a sink or to standard error: the device
// layer's log (Log.h) and the engine's console channel are each one. Header only, so the engine's base library
// shares it without linking the device layer. Safe to use from any thread: the sink is called under the channel's
// lock, one line at a time.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace Platform {

class LineChannel {
public:
    using Sink = void (*)(const char* line, void* user);

    // One line from printf rules and their arguments (the format itself when it cannot be formatted).
    static std::string Format(const char* format, std::va_list args) {
        char small[512];
        std::va_list copy;
        va_copy(copy, args);
        int needed = std::vsnprintf(small, sizeof small, format, args);
        std::string line;
        if (needed < 0) {
            line = format;
        } else if (static_cast<std::size_t>(needed) < sizeof small) {
            line.assign(small, static_cast<std::size_t>(needed));
        } else {
            line.resize(static_cast<std::size_t>(needed) + 1);
            std::vsnprintf(line.data(), line.size(), format, copy);
            line.resize(static_cast<std::size_t>(needed));
        }
        va_end(copy);
        return line;
    }

    // Hands the line to the sink, or writes it to standard error with a line feed when there is none.
    void Write(const std::string& line) {
        std::lock_guard<std::mutex> guard(mutex);
        if (sink)
            sink(line.c_str(), user);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }

    // Null restores standard error.
    void SetSink(Sink newSink, void* newUser) {
        std::lock_guard<std::mutex> guard(mutex);
        sink = newSink;
        user = newUser;
    }

private:
    std::mutex mutex;
    Sink sink = nullptr;
    void* user = nullptr;
};

} // namespace Platform
