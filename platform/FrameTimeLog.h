#pragma once
// The presented frames' times, written when VORN_FRAME_TIMES names a file: one line a frame, the microseconds of
// the monotonic clock at which the window's swap (and its pacing) was done. A test reads the frame-to-frame
// intervals from it, which a clock outside the program cannot see apart from the start and the exit. Nothing is
// opened or written without the setting. Internal to the device layer. Main thread only.

#include <cstdio>
#include <string>

namespace Platform {

class FrameTimeLog {
public:
    FrameTimeLog() = default;
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;
    ~FrameTimeLog() { Close(); }

    // Starts the file afresh at path (nothing for an empty path); false, with a console line, when it cannot.
    bool Open(const std::string& path);
    void Close();
    // Writes this moment as a presented frame's time; nothing when no file is open.
    void Record();

private:
    std::FILE* file = nullptr;
};

} // namespace Platform
