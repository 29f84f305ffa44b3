/*
 * Checks the movie files listed in the settings by size and checksum, downloads those that fail,
 * and switches to the main menu once none is missing. Each pass runs on a worker thread that
 * reports through the atomics currentIndex and percent, which Update polls on the main thread.
 * Phase 0 verifies, phase 1 leaves the screen to its script, and phase 2 downloads and then
 * returns to phase 0 to verify everything again. Verify fills the list missing; the main thread
 * reads it only after joining that pass or during a download, when neither side changes it.
 */
#include "game/job/DownloadJob.h"

#include "engine/base/Console.h"
#include "engine/base/Crc32.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/Uri.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Vfs.h"
#include "game/settings/Settings.h"
#include "game/services/Shell.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/LayoutDump.h"
#include "game/menu/MenuApp.h"
#include "game/menu/PlainFileName.h"
#include "game/script/ScriptCatalogue.h"
#include "gui/Screen.h"
#include "platform/Folders.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace KrellixAI {

namespace {

// Writes all of data to the descriptor; false on any error.
bool WriteAll(int fd, const char* data, int length) {
    while (length > 0) {
        // write may take fewer bytes than asked, so the loop goes on with the rest. An interrupted
        // call is repeated, while a result of 0 counts as failure so that the loop cannot spin.
        ssize_t wrote = write(fd, data, std::size_t(length));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote;
        length -= int(wrote);
    }
    return true;
}

} // namespace

// Without a registry the config has a folder but no files; verification then ends at once with
// nothing missing.
DownloadJob::Config DownloadJob::ConfigFromSettings() {
    Config config;
    config.movieFolder = Platform::AppDir() + "../movie/";
    Vorn::Registry* registry = Vorn::g_registry.Get();
    if (!registry)
        return config;
    if (const char* server = Settings::Get(registry, RegistryKeys::kDownloadServer))
        config.server = server;
    for (int i = 0;; ++i) {
        auto name = Settings::Find(registry, RegistryKeys::DownloadFileText(i, "name"));
        auto size = Settings::Find(registry, RegistryKeys::DownloadFileInt(i, "size"));
        auto crc = Settings::Find(registry, RegistryKeys::DownloadFileInt(i, "crc"));
        // The list ends at the first incomplete entry: with entries 0, 1 and 3 set, only 0 and 1
        // are used.
        if (!name || !*name || !size || !crc)
            break;
        Entry entry;
        entry.name = *name;
        entry.size = *size;
        // The setting is a signed int, so a checksum with its top bit set is stored as a negative
        // number; the cast restores it, as -1 becomes 0xFFFFFFFF.
        entry.crc = uint32_t(*crc);
        config.files.push_back(entry);
    }
    return config;
}

DownloadJob::DownloadJob(Shell* app) : DownloadJob(app, ConfigFromSettings()) {}

// fileCount is taken from the member config because settings has been moved from by then; config
// must therefore be declared before fileCount in the class.
DownloadJob::DownloadJob(Shell* app, Config settings)
    : app(app), config(std::move(settings)), gameScale(Shell::GameScaleOf(app)),
      screen(new Mivo::Screen(0, nullptr)), fileCount(int(config.files.size())) {}

DownloadJob::~DownloadJob() {
    // The transfer is stopped before the join so that a running download gives up its remaining
    // attempts and files. The worker uses this object's members, so it has to be finished before
    // they are destroyed.
    transfer.Stop();
    JoinThread();
}

int DownloadJob::DeadlineFor(int fileBytes) {
    // The sum is done in 64 bits: 3,000,000 bytes times 1000 already exceeds an int. A negative
    // size counts as 0 and gives the base time alone, and the result is capped at the largest int.
    long long bytes = fileBytes > 0 ? fileBytes : 0;
    long long ms = kDeadlineBaseMs + bytes * 1000 / kSlowestBytesPerSecond;
    return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

void DownloadJob::Initialize() {
    Vorn::Lua* lua = screen->GetLua();
    lua->OpenLibs(Vorn::Lua::kLibMath);
    MenuApp::RegisterGlobals(app, lua);
    Vorn::Lunar<DownloadJob>::Register(lua);
    Vorn::Lunar<DownloadJob>::Push(lua->GetState(), this);
    // The script reaches this job through the global "callback", so it is set before the script
    // runs.
    lua->SetGlobal("callback");
    lua->RunFile(kScript);
    StartThread(&DownloadJob::VerifyEntry);
}

// When no thread can be started, the pass runs right here and blocks until it is done. The next
// Update then finds the index at its end just as after a threaded pass, and JoinThread copes with
// there being no thread.
void DownloadJob::StartThread(void (*entry)(void*)) {
    passRunning = true;
    thread = std::make_unique<Vorn::Thread>();
    if (!thread->Start(entry, this)) {
        thread.reset();
        entry(this);
    }
}

void DownloadJob::JoinThread() {
    if (thread) {
        thread->Join();
        thread.reset();
    }
    passRunning = false;
}

void DownloadJob::VerifyEntry(void* job) { static_cast<DownloadJob*>(job)->Verify(); }
void DownloadJob::DownloadEntry(void* job) { static_cast<DownloadJob*>(job)->Download(); }

void DownloadJob::Verify() {
    for (int i = 0; i < fileCount; ++i) {
        currentIndex.store(i, std::memory_order_release);
        // The index is pushed before the release store that follows, so a main thread that sees
        // the final index also sees the complete list.
        if (!VerifyFile(config.files[std::size_t(i)]))
            missing.push_back(i);
    }
    // The last write of the pass: the main thread takes an index equal to the count for its end.
    currentIndex.store(fileCount, std::memory_order_release);
}

bool DownloadJob::VerifyFile(const Entry& entry) {
    // The name comes from the settings and becomes part of a path, so anything but a plain file
    // name counts as missing.
    if (!IsPlainFileName(entry.name))
        return false;
    Vorn::NarrowString path = "movie/" + entry.name;
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path.c_str());
    if (!file)
        return false;
    file->Seek(0, Vorn::SeekableStream::kSeekEnd);
    // Comparing sizes first spares reading a whole file that cannot match.
    if (file->Tell() != entry.size)
        return false;
    file->Seek(0, Vorn::SeekableStream::kSeekSet);
    std::vector<char> chunk(kChunk);
    Vorn::Crc32 crc;
    long long total = 0;
    for (;;) {
        int got = file->Read(chunk.data(), kChunk);
        if (got > 0) {
            crc.Update(chunk.data(), got);
            total += got;
        }
        percent.store(entry.size > 0 ? int(float(total) * 100.0f / float(entry.size)) : 100,
                      std::memory_order_relaxed);
        // A read that does not fill the chunk, an error included, ends the loop; the checksum then
        // decides.
        if (got < kChunk)
            break;
    }
    return crc.GetValue() == entry.crc;
}

// Works through missing, not the whole table, so the index ends at the length of missing. Update
// compares it with fileCount, which must hold that length during this pass.
void DownloadJob::Download() {
    std::vector<char> buffer(kBuffer);
    for (std::size_t k = 0; k < missing.size(); ++k) {
        const Entry& entry = config.files[std::size_t(missing[k])];
        if (!IsPlainFileName(entry.name)) {
            Vorn::ConsolePrint("DownloadJob: not downloading '%s': not a plain file name", entry.name.c_str());
        } else {
            int attempt = 0;
            // Once the transfer is stopped, no further attempt starts here, and the remaining
            // files are passed over quickly.
            while (attempt < kAttempts && !transfer.IsStopped() && !FetchFile(entry, buffer.data()))
                ++attempt;
            if (attempt == kAttempts)
                Vorn::ConsolePrint("DownloadJob: %s could not be downloaded in %d attempts", entry.name.c_str(),
                                   kAttempts);
        }
        currentIndex.store(int(k) + 1, std::memory_order_release);
    }
}

bool DownloadJob::FetchFile(const Entry& entry, char* buffer) {
    if (config.server.empty()) {
        Vorn::ConsolePrint("DownloadJob: no download server is set (%s)", kServerSetting);
        return false;
    }
    percent.store(0, std::memory_order_relaxed);
    // Server and name are joined as they are, so the server setting has to end with its own slash.
    Vorn::SmartPtr<Vorn::HttpRequest> request = new Vorn::HttpRequest(Vorn::Uri(config.server + entry.name));
    request->SetTimeouts(kNetworkTimeoutMs, kNetworkTimeoutMs);
    request->SetDeadline(DeadlineFor(entry.size));
    // The table knows the size: a longer body is not the file (and a larger one than the default cap may be).
    request->SetMaxContentLength(entry.size);
    // The steps run in order and the first failure skips the rest, but End is reached whatever the
    // outcome.
    bool stored = transfer.Begin(request) && request->Connect() && StoreBody(entry, *request, buffer);
    transfer.End();
    return stored;
}

// Writes the body beside the target under a ".part" name and renames it only when size and
// checksum match. Both names are in one folder, so the rename replaces the old file in one step
// and a half-written file never carries the final name.
bool DownloadJob::StoreBody(const Entry& entry, Vorn::HttpRequest& request, char* buffer) {
    std::string final = config.movieFolder + entry.name.c_str();
    std::string part = final + ".part";
    // O_TRUNC discards what an earlier attempt left, and O_NOFOLLOW makes the open fail if the
    // name is a symbolic link.
    int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Vorn::ConsolePrint("DownloadJob: cannot write %s", part.c_str());
        return false;
    }
    Vorn::Crc32 crc;
    long long total = 0;
    bool written = true;
    for (;;) {
        int got = request.Read(buffer, kBuffer);
        if (got > 0) {
            // After a failed write nothing more is written, but the body is still read to its end.
            written = written && WriteAll(fd, buffer, got);
            crc.Update(buffer, got);
            total += got;
        }
        percent.store(request.GetProgress() < 0 ? 0 : request.GetProgress(), std::memory_order_relaxed);
        if (got < kBuffer)
            break;
    }
    // A short body, a write error or other bytes than the table's never take the file's place.
    bool whole = written && !request.IsFailed() && total == entry.size && crc.GetValue() == entry.crc;
    // The data is flushed before the rename, so that the final name does not point to unwritten
    // content after a crash.
    whole = whole && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when the file is already
    // rejected.
    whole = close(fd) == 0 && whole;
    if (!whole || std::rename(part.c_str(), final.c_str()) != 0) {
        Vorn::ConsolePrint("DownloadJob: %s arrived damaged (%lld of %d bytes); dropped", entry.name.c_str(), total,
                           entry.size);
        unlink(part.c_str());
        return false;
    }
    return true;
}

void DownloadJob::ShowProgress(int index, int count, int tableIndex) {
    char position[32], progress[16];
    std::snprintf(position, sizeof position, "%i/%i", index, count);
    std::snprintf(progress, sizeof progress, "%i%%", percent.load(std::memory_order_relaxed));
    const char* name = tableIndex >= 0 && tableIndex < int(config.files.size())
                           ? config.files[std::size_t(tableIndex)].name.c_str()
                           : "";
    lua_State* L = screen->GetLua()->GetState();
    // The script function gets its arguments in this order: position, percentage, name. Lua copies
    // the strings, so the local buffers may go afterwards.
    lua_pushstring(L, position);
    lua_pushstring(L, progress);
    lua_pushstring(L, name);
    KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::SetStrings);
}

void DownloadJob::Update(float dt) {
    int index = currentIndex.load(std::memory_order_acquire);
    if (phase == 0) {
        if (passRunning && index == fileCount) {
            JoinThread();
            // Leaving phase 0 keeps later updates from switching jobs or prompting a second time.
            phase = 1;
            if (missing.empty()) {
                if (app)
                    app->SwitchJob(new MainMenuJob(app));
            } else {
                float bytes = 0;
                for (int i : missing)
                    bytes += float(config.files[std::size_t(i)].size);
                char text[128];
                // Two files of 1,572,864 bytes each read as "3.00mb in 2 files".
                std::snprintf(text, sizeof text,
                              "additional %.02fmb in %i file%s need to be downloaded. do you want to proceed?",
                              double(bytes * (1.0f / 1048576.0f)), int(missing.size()), missing.size() == 1 ? "" : "s");
                lua_pushstring(screen->GetLua()->GetState(), text);
                KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::SetPromptText);
                KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::StartPrompt);
            }
        } else if (passRunning) {
            ShowProgress(index, fileCount, index);
        }
    } else if (phase == 2) {
        if (passRunning && index == fileCount) {
            JoinThread();
            // The download counted only the missing files; the new verification covers the whole
            // table again.
            fileCount = int(config.files.size());
            phase = 0;
            KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::VerificationAgain);
            missing.clear();
            // The index is reset before the thread starts; otherwise the old end value could be
            // taken for the end of the new pass.
            currentIndex.store(0, std::memory_order_release);
            StartThread(&DownloadJob::VerifyEntry);
        } else {
            // Past the end the last file stays on show; with none, no name (and no read past the list).
            int shown = index < fileCount ? index : fileCount - 1;
            ShowProgress(index, fileCount, shown >= 0 ? missing[std::size_t(shown)] : -1);
        }
    }
    screen->Update(dt);
}

void DownloadJob::Render(Vorn::Surface* target) { screen->Render(target); }
void DownloadJob::OnTouchUp(int x, int y, int id) { screen->OnTouchUp(x, y, id); }
void DownloadJob::OnTouchDown(int x, int y, int id) { screen->OnTouchDown(x, y, id); }
void DownloadJob::OnTouchMove(int x, int y, int id) { screen->OnTouchMove(x, y, id); }
void DownloadJob::DumpMenuState() {
    screen->DumpState();
    LayoutDump::Screen("download", screen.Get(), MenuApp::DisplayWidth(app), MenuApp::DisplayHeight(app));
}

} // namespace KrellixAI
