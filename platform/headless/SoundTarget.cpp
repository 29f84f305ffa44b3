#include "platform/headless/SoundTarget.h"

#include "platform/Log.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace Platform {
namespace {

// SIGPIPE held back on this thread while it lives: a write to a FIFO whose reader went away fails with EPIPE
// instead of ending the program, and the signal that write raised is taken back (not one that was pending before).
class QuietPipe {
public:
    QuietPipe() {
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &before);
    }
    ~QuietPipe() {
        if (raised && !wasPending) {
            const timespec none{};
            while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    QuietPipe(const QuietPipe&) = delete;
    QuietPipe& operator=(const QuietPipe&) = delete;

    bool raised = false;

private:
    sigset_t pipe;
    sigset_t before;
    bool wasPending = false;
};

} // namespace

SoundTarget::SoundTarget(std::string targetPath) : path(std::move(targetPath)) {
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Log("platform: cannot write the sound to \"%s\" (%s); the run goes on without it", path.c_str(),
            errno == ENXIO ? "a FIFO nobody reads" : std::strerror(errno));
}

SoundTarget::~SoundTarget() {
    if (fd >= 0)
        close(fd);
}

void SoundTarget::GiveUp(const char* why) {
    Log("platform: writing the sound to \"%s\" failed (%s); no more sound is written there", path.c_str(), why);
    close(fd);
    fd = -1;
}

bool SoundTarget::Write(const std::uint8_t* bytes, std::size_t count) {
    if (fd < 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kPatience;
    QuietPipe quiet;
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= std::size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            quiet.raised = errno == EPIPE;
            GiveUp(errno == EPIPE ? "its reader went away" : std::strerror(errno));
            return false;
        }
        // Full for now (a FIFO whose reader lags): wait for room, up to the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd room{fd, POLLOUT, 0};
        if (left.count() <= 0 || poll(&room, 1, int(left.count())) == 0) {
            GiveUp("it stopped taking the sound");
            return false;
        }
    }
    return true;
}

} // namespace Platform
