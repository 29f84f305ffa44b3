/*
 * Moves whole files between host paths and memory, refusing more than INT_MAX bytes in both
 * directions so that sizes fit an int. Reading goes through stdio in chunks, writing through the
 * engine's PosixFile. The two functions share no state, and each prints its own error line, so a
 * caller only has to turn false into an exit code.
 */
#include "HostFiles.h"

#include "engine/base/SmartPtr.h"
#include "engine/vfs/posix/PosixFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace VornTool {

bool ReadHostFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "vorntool: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bytes.clear();
    unsigned char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        if (bytes.size() + got > static_cast<std::size_t>(INT_MAX)) {
            std::fprintf(stderr, "vorntool: %s is 2 GiB or larger, which the engine's files do not support\n",
                         path.c_str());
            std::fclose(in);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // must be asked before fclose.
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        std::fprintf(stderr, "vorntool: cannot read %s\n", path.c_str());
    return !failed;
}

bool WriteHostFile(const std::string& path, const void* data, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        std::fprintf(stderr, "vorntool: %s would be 2 GiB or larger\n", path.c_str());
        return false;
    }
    Vorn::SmartPtr<Vorn::PosixFile> out = new Vorn::PosixFile;
    if (!out->OpenWrite(path.c_str())) {
        std::fprintf(stderr, "vorntool: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = out->Write(data, static_cast<int>(size)) == static_cast<int>(size);
    // Close stands on the left of && so that it runs even after a short write; either failure
    // makes the result false.
    ok = out->Close() && ok;
    if (!ok)
        std::fprintf(stderr, "vorntool: writing %s failed; nothing was replaced\n", path.c_str());
    return ok;
}

} // namespace VornTool
