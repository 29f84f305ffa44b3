#pragma once
// One file the headless loudspeaker's capture writes into (HeadlessSoundCapture.h). Whatever the path names, a
// file, a FIFO or a device, the thread that writes it is never held: the path is opened without waiting (a FIFO
// nobody reads refuses at once), and written without blocking, waiting for room at most kPatience in all for one
// write. A target that refuses, fails a write (a full disk, /dev/full, a reader that went away) or takes no more
// within that time is given up: said once on the device layer's channel, and every later write is dropped, so the
// run goes on without it.
//
// One thread at a time (the capture writes under its lock).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

class SoundTarget {
public:
    static constexpr std::chrono::milliseconds kPatience{1000};

    // Opens path afresh (emptied); a target that cannot be opened is given up at once.
    explicit SoundTarget(std::string path);
    ~SoundTarget();
    SoundTarget(const SoundTarget&) = delete;
    SoundTarget& operator=(const SoundTarget&) = delete;

    // Writes all count bytes, or gives the target up; false once it is given up.
    bool Write(const std::uint8_t* bytes, std::size_t count);
    bool IsGivenUp() const { return fd < 0; }

private:
    // Says why, once, and closes the file.
    void GiveUp(const char* why);

    std::string path;
    int fd = -1;
};

} // namespace Platform
