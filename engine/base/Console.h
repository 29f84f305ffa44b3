#pragma once
// The engine's one diagnostic channel. Code in any layer reports failures here ("a line on the developer
// console"); until the developer console exists the lines go to standard error, and the console takes the
// channel over with SetConsoleSink. Safe to call from any thread (loader threads print).

namespace Vorn {

// Formats one line (printf rules) and hands it to the sink; a trailing line feed is not needed.
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where lines go. Null restores standard error. The sink is called under the channel's lock, one line at a time.
using ConsoleSink = void (*)(const char* line, void* user);
void SetConsoleSink(ConsoleSink sink, void* user);

// While a quiet one lives, the lines its thread prints are dropped; other threads print as usual. For work whose
// failure was told already, such as loading again a file that was missing.
class ConsoleQuiet {
public:
    explicit ConsoleQuiet(bool quiet = true);
    ~ConsoleQuiet();
    ConsoleQuiet(const ConsoleQuiet&) = delete;
    ConsoleQuiet& operator=(const ConsoleQuiet&) = delete;
    // Whether the calling thread's lines are dropped now.
    static bool Active();

private:
    bool quiet;
};

} // namespace Vorn
