#pragma once
// A program a benchmark runs beside itself (a reference implementation, an X server), never left to wait without
// end: it runs in a process group of its own with a deadline, and whatever is still running of it when the
// deadline passes (or when the object goes) is killed, its children too. Its standard output can be read line by
// line, each read bounded by the same deadline; its standard error goes to /dev/null unless kept.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace VornBench {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(); }

    // Starts argv[0] (looked up on PATH) with the environment plus `extra` ("NAME=value" each, later ones win),
    // its standard output on a pipe, and a deadline `limit` from now. outputFd >= 3 puts the pipe there instead
    // (for a server that writes its address to a given descriptor); standard output then goes to /dev/null.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
               std::chrono::seconds limit, int outputFd = STDOUT_FILENO) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], outputFd);
        if (outputFd != STDOUT_FILENO)
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(fds[1]);
        if (error != 0) {
            pid = -1;
            close(fds[0]);
            return false;
        }
        output = fds[0];
        deadline = Clock::now() + limit;
        return true;
    }

    pid_t Pid() const { return pid; }

    // The next line of output (without its newline); false at the end of output or when the deadline passed.
    bool ReadLine(std::string& line) {
        line.clear();
        while (output >= 0) {
            if (std::size_t end = pending.find('\n'); end != std::string::npos) {
                line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            pollfd readable{output, POLLIN, 0};
            if (poll(&readable, 1, int(left.count())) <= 0)
                continue; // interrupted or timed out: the loop checks the deadline again
            char buffer[512];
            const ssize_t got = read(output, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, std::size_t(got));
        }
        return false;
    }

    // Waits for the program to end by its deadline, killing it (and its group) then; its exit status, or -1
    // when it was killed or did not exit normally. usage, when given, receives what the program cost.
    int Wait(rusage* usage = nullptr) {
        if (pid <= 0)
            return -1;
        int status = 0;
        // The process's descriptor turns readable when it ends, so the wait neither spins nor oversleeps.
        const int ended = int(syscall(SYS_pidfd_open, pid, 0));
        while (true) {
            const pid_t done = wait4(pid, &status, WNOHANG, usage);
            if (done == pid)
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (done < 0 || left.count() <= 0) {
                if (ended >= 0)
                    close(ended);
                Kill();
                return -1;
            }
            if (ended >= 0) {
                pollfd readable{ended, POLLIN, 0};
                poll(&readable, 1, int(left.count()));
            } else {
                usleep(1000);
            }
        }
        if (ended >= 0)
            close(ended);
        kill(-pid, SIGKILL); // anything it left behind in its group
        pid = -1;
        CloseOutput();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Ends the program and everything in its group now.
    void Kill() {
        if (pid > 0) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        CloseOutput();
    }

private:
    void CloseOutput() {
        if (output >= 0)
            close(output);
        output = -1;
    }

    pid_t pid = -1;
    int output = -1;
    std::string pending;
    Clock::time_point deadline{};
};

// The CPU time (user and system, every thread) another process has used so far, in seconds: its CPU clock
// (nanoseconds), else the ticks of /proc/<pid>/stat; -1 when the process is not there.
inline double ProcessCpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &t) == 0)
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in)
        return -1;
    char text[1024];
    const std::size_t got = std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    text[got] = '\0';
    // The fields after the command's name (which may hold spaces) are counted from its closing parenthesis.
    const char* at = std::strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (!at || std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

} // namespace VornBench
