#include "platform/UrlOpener.h"

#include "platform/AsciiCase.h"
#include "platform/Log.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {
namespace {

// The opener may not find a browser for minutes; a grandchild runs it so that nobody has to reap it later
// and no zombie is left behind. The middle child reports whether the program could be started: a pipe that
// closes on exec stays silent when exec succeeds and carries the error when it fails.
bool SpawnDetached(const char* program, const char* argument) {
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0)
            _exit(1);
        pid_t grandchild = fork();
        if (grandchild < 0)
            _exit(1);
        if (grandchild == 0) {
            close(report[0]);
            int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            char* const argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
            execvp(program, argv);
            int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
            _exit(127);
        }
        close(report[1]);
        int error = 0;
        ssize_t got;
        while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        _exit(got > 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool IsOpenableUrl(const std::string& url) {
    std::size_t schemeLength;
    if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else
        return false;
    if (url.size() == schemeLength || url.size() > 8192)
        return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Platform::Log("platform: refusing to open \"%s\": only http and https addresses are opened",
                      url.c_str());
        return false;
    }
    if (!SpawnDetached("xdg-open", url.c_str())) {
        Platform::Log("platform: could not start xdg-open for %s", url.c_str());
        return false;
    }
    return true;
}

} // namespace Platform
