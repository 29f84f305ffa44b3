#pragma once
// Platform::Log: the device layer's one channel for what goes wrong (a library that will not open, a setting it
// refuses, a frame it cannot write). The layer includes nothing above it, so the program hands it a sink: the
// engine installs its developer console at start (PlaybookMain); until then, and with a null sink, lines go to
// standard error. Safe to call from any thread (the movie and sound threads log); the sink is called under the
// channel's lock, one line at a time.

namespace Platform {

// Formats one line (printf rules) and hands it to the sink; a trailing line feed is not needed.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where lines go. Null restores standard error.
using LogSink = void (*)(const char* line, void* user);
void SetLogSink(LogSink sink, void* user);

} // namespace Platform
