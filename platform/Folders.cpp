/*
 * Settles where the program finds its packages and where it keeps its data, from environment
 * variables with fallbacks. Both paths live in one function-local object; AppDir and DataDir reach
 * it through Resolved, which runs Resolve on the first call and only then. The name set by
 * SetApplicationName goes into the default data path, so it counts only before that first call.
 * PrepareFolders triggers the same resolution, then checks the first folder and creates the second
 * with MakeFolders.
 */
#include "platform/Folders.h"

#include "platform/Log.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// name is an input to Resolve, app and data are its results. Once resolved, app and data are not
// written again, which is why AppDir and DataDir can hand out references.
struct FolderState {
    std::once_flag once;
    // Lets SetApplicationName see that the name has been used up; a once_flag cannot be asked.
    std::atomic<bool> resolved{false};
    std::string name = "vorn";
    std::string app;
    std::string data;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return "";
    // readlink writes no terminating zero, so the string is built from the returned length.
    return std::string(buffer.data(), std::size_t(length));
}

// HOME, or the password database's home when HOME is unset (a service started without it).
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with a null found means the user has no entry, so both are tested. pw_dir
    // points into buffer, so it must be copied into the returned string before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

void Resolve(FolderState& s) {
    const char* app = std::getenv("VORN_APP_DIR");
    if (app && *app) {
        s.app = WithSlash(app);
    } else {
        std::string executable = ExecutablePath();
        // An executable at /opt/z/game gives /opt/z/app/native/. When its path cannot be read, the
        // folder is relative to the working directory.
        s.app = executable.empty() ? "./app/native/" : FolderBeside(executable, "app/native/");
    }
    const char* data = std::getenv("VORN_DATA_DIR");
    if (data && *data) {
        s.data = WithSlash(data);
    } else {
        std::string home = HomeFolder();
        // The result is empty when no absolute base is known; PrepareFolders turns that into a
        // failed start.
        s.data = DesktopDataFolder(std::getenv("XDG_DATA_HOME"), home.empty() ? nullptr : home.c_str(), s.name);
    }
    // Comes last, so that a thread which sees true also sees the finished strings (release here,
    // acquire in SetApplicationName).
    s.resolved.store(true, std::memory_order_release);
}

FolderState& Resolved() {
    FolderState& s = State();
    // Threads that arrive together wait here until the one running Resolve is done.
    std::call_once(s.once, [&s] { Resolve(s); });
    return s;
}

} // namespace

void SetApplicationName(const std::string& name) {
    FolderState& s = State();
    if (s.resolved.load(std::memory_order_acquire))
        return;
    // The name becomes one folder name: nothing in it may climb out or name another folder.
    std::string folder;
    // Works byte by byte: "My Game" gives "my-game", ".." gives "--", and each byte of a non-ASCII
    // letter becomes a '-'.
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            folder += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            folder += c;
        else
            folder += '-';
    }
    s.name = folder.empty() ? "vorn" : folder;
}

const std::string& AppDir() { return Resolved().app; }

const std::string& DataDir() { return Resolved().data; }

std::string DesktopDataFolder(const char* xdgDataHome, const char* home, const std::string& name) {
    // The desktop's rule: a relative XDG_DATA_HOME is invalid and is ignored.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return WithSlash(xdgDataHome) + name + "/";
    if (home && home[0] == '/')
        return WithSlash(home) + ".local/share/" + name + "/";
    return "";
}

std::string FolderBeside(const std::string& filePath, const std::string& relative) {
    std::size_t slash = filePath.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : filePath.substr(0, slash + 1);
    return folder + relative;
}

bool MakeFolders(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no folder named";
        return false;
    }
    // Each prefix that ends before a '/', then the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        // For "/a/b/" the parts are "/a", "/a/b" and "/a/b/". The search starts at index 1 so the
        // root's own slash gives no empty part; on the last pass end is npos and substr takes the
        // whole path.
        std::string part = path.substr(0, end);
        if (!part.empty() && part != "." && part != "..") {
            // EEXIST also covers a folder another process made a moment ago. It is reported for a
            // plain file too, so the type is checked below.
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                error = part + ": " + std::strerror(errno);
                return false;
            }
            // stat follows symbolic links, so a link to a folder counts as one.
            struct stat info{};
            if (stat(part.c_str(), &info) != 0) {
                error = part + ": " + std::strerror(errno);
                return false;
            }
            if (!S_ISDIR(info.st_mode)) {
                error = part + " is not a folder";
                return false;
            }
        }
        if (end == std::string::npos)
            return true;
    }
}

bool PrepareFolders() {
    const std::string& app = AppDir();
    struct stat info{};
    const char* why = nullptr;
    if (stat(app.c_str(), &info) != 0)
        why = errno == ENOENT || errno == ENOTDIR ? "is missing" : "cannot be read";
    else if (!S_ISDIR(info.st_mode))
        why = "is not a folder";
    else if (access(app.c_str(), R_OK | X_OK) != 0)
        why = "cannot be read";
    if (why) {
        Platform::Log("platform: the application folder %s %s; it holds the game's packages (data.pak), so "
                      "the program cannot start (VORN_APP_DIR names another one)",
                      app.c_str(), why);
        return false;
    }
    const std::string& data = DataDir();
    if (data.empty()) {
        Platform::Log("platform: there is no per-user data folder (neither XDG_DATA_HOME nor a home folder "
                      "is known); VORN_DATA_DIR must name one");
        return false;
    }
    // A data folder that cannot be made or written still lets the game be played: the saves fail, and the game
    // tells the player on screen that progress is not kept.
    std::string error;
    if (!MakeFolders(data, error))
        Platform::Log("platform: the data folder %s cannot be made (%s); the program cannot save there",
                      data.c_str(), error.c_str());
    else if (access(data.c_str(), W_OK | X_OK) != 0)
        Platform::Log("platform: the data folder %s cannot be written (%s); the program cannot save there",
                      data.c_str(), std::strerror(errno));
    return true;
}

} // namespace Platform
