#pragma once
// The fuzz input as a host file the engine's readers can open by path: an anonymous in-memory file reached
// through /proc/self/fd, rewritten for every input (no disk traffic, nothing left behind).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace FuzzVfs {

inline const std::string& WriteInput(const std::uint8_t* data, std::size_t size) {
    static int fd = memfd_create("vorn-fuzz", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return path;
}

} // namespace FuzzVfs
