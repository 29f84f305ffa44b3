#pragma once
// One of the machine's places for a run of the game. A run of the program under AddressSanitizer holds about
// 0.6 GB, and copies of the suite started side by side each fill their own ctest slots without knowing of the
// others: four copies on a machine of 24 GB ran it out of memory. So every whole-program run, from whatever copy,
// first takes one of a fixed set of lock files in the machine's temporary folder, one for each 1 GB of memory,
// and gives it back when the run is over (or its test dies: the kernel drops a dead process's locks). A run that
// finds every place taken waits for one; its own guard against a hang starts once it has its place.

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZentarokTest {

class RunSlot {
public:
    RunSlot() {
        const std::string folder = Folder();
        mkdir(folder.c_str(), 0777);
        const int places = Places();
        for (;;) {
            for (int place = 0; place < places; ++place) {
                const std::string path = folder + "/place-" + std::to_string(place);
                const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (fd < 0)
                    return;  // no folder to share: run without a place rather than never
                if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    fd_ = fd;
                    return;
                }
                close(fd);
            }
            usleep(200000);
        }
    }
    ~RunSlot() {
        if (fd_ >= 0)
            close(fd_);
    }
    RunSlot(const RunSlot&) = delete;
    RunSlot& operator=(const RunSlot&) = delete;

    // One place for each 1 GB of the machine's memory, at least two: a run holds 0.6 GB at most, and the rest is
    // left to the other tests and the builds beside them.
    static int Places() {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 2;
        const long long megabytes = (long long)pages * pageSize / (1024 * 1024);
        const long long places = megabytes / 1024;
        return places < 2 ? 2 : int(places);
    }

private:
    static std::string Folder() {
        const char* tmp = getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/zentarok-run-places-" + std::to_string(getuid());
    }

    int fd_ = -1;
};

}  // namespace ZentarokTest
