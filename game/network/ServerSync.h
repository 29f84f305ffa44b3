#pragma once
// ServerSync: the periodic download of the maker's data script, and its running in the main-menu, gameplay and
// in-game-menu Lua states followed by one update function per state.
//
// Off unless a server is configured (the setting RegistryKeys::kSyncServer; InitJob builds the URL). At most
// once per kSyncInterval seconds (by "/krellix/lastsynctime") Sync starts a download thread. The body must be a
// whole 2xx answer (the HTTP client's checks) in the encrypted-file format under the save key, deciphering to Lua
// source text; only then is the local copy replaced, after a byte copy of the old copy (when it passes the format
// check) to the backup path. A failed or short write leaves the old copy. The update operations run the local
// copy, or else the backup, only in the restricted environment of SyncScriptSandbox (a state of its own, under a
// wall-clock deadline), then call one function of it. A copy that fails there (an error, the deadline, a budget)
// is set aside on disk and not run again until a new download replaces it, and what it left in the registry
// branch is cleared. Every network wait is bounded by a
// time-out (kNetworkTimeoutMs) and the whole transfer by kTransferDeadlineMs, so a trickling server cannot keep
// the download for long; Destroy cancels a running download at once, so leaving the game never waits for it.
//
// Threads: Init and Destroy on the main thread; Sync on the start-up loader thread or the main thread (one at a
// time, with the registry); the Update* operations on the thread that owns the given Lua state. The files and the
// running of the script are under one mutex; the download thread touches no registry.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "engine/network/TransferStop.h"
#include "game/settings/RegistryKeys.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Vorn {
class File;
class HttpRequest;
class Lua;
}

namespace KrellixAI {

class ServerSync {
public:
    static constexpr const char* kLastSyncTimePath = RegistryKeys::kLastSyncTime.path;
    static constexpr int kSyncInterval = 28800;
    static constexpr int kNetworkTimeoutMs = 5000;
    // The whole download, the name look-up included: far more than a script of kMaxScriptBytes needs.
    static constexpr int kTransferDeadlineMs = 60000;
    static constexpr int kMaxScriptBytes = 4 * 1024 * 1024;

    static ServerSync* GetInstance();
    // Stops and joins a running download and deletes the singleton.
    static void Destroy();

    // Configures the synchroniser; only the first call counts. An empty URL leaves it off; key deciphers the script.
    void Init(const char* localScriptPath, const Vorn::NarrowString& downloadUrl, const Vorn::NarrowString& key);
    // The same with the save key of the settings (RegistryKeys::kSaveKey) as the key.
    void Init(const char* localScriptPath, const Vorn::NarrowString& downloadUrl);
    // Starts a download when configured, none is running and more than kSyncInterval s passed since the last one.
    void Sync();
    // Run the script, then its "UpdateVersion" (which must exist, else false), "UpdateMenuDB",
    // "UpdadateIngameDB" or "UpdateItemDB"; false when not configured, lua is no state or no copy opens. lua is
    // the state whose data the script updates: the script reaches it only through the registry branch
    // SyncScriptSandbox::kRegistryPrefix, which the state's scripts read.
    bool UpdateVersion(Vorn::Lua* lua);
    bool UpdateMenuDB(Vorn::Lua* lua);
    bool UpdateIngameDB(Vorn::Lua* lua);
    bool UpdateItemDB(Vorn::Lua* lua);

    bool IsConfigured() const { return initialised && !url.empty(); }
    bool IsDownloadRunning() const { return downloadRunning.load(std::memory_order_acquire); }
    const Vorn::NarrowString& GetLocalPath() const { return localPath; }
    const Vorn::NarrowString& GetBackupPath() const { return backupPath; }
    int GetSyncRequests() const { return syncRequests; }
    // Before Sync: the bound of every network wait (kNetworkTimeoutMs unless set) and of the whole transfer
    // (kTransferDeadlineMs unless set).
    void SetNetworkTimeout(int ms) { networkTimeoutMs = ms; }
    void SetTransferDeadline(int ms) { transferDeadlineMs = ms; }
    // Waits for a running download to end (tests and Destroy).
    void WaitForDownload();

    static void DownloadEntry(void* sync);

private:
    ServerSync() = default;
    ~ServerSync();

    void Download();
    // The body of the answer, or false (the reason printed); a stop cancels it wherever it is.
    bool Fetch(std::vector<std::uint8_t>& body);
    bool FetchBody(Vorn::HttpRequest& request, std::vector<std::uint8_t>& body);
    // Whether body is an encrypted Lua source text under the key.
    bool IsUsableScript(const std::vector<std::uint8_t>& body) const;
    void Store(const std::vector<std::uint8_t>& body);
    void BackupFile();
    // Runs the local copy (or else the backup) and its function; true when a copy ran, but with mustExist false
    // when the function is missing or the copy failed.
    bool RunThenCall(Vorn::Lua* lua, const char* function, bool mustExist);
    // The copy at path opened through the key; null when it is missing, set aside or not ours.
    Vorn::SmartPtr<Vorn::File> OpenCopy(const Vorn::NarrowString& path) const;
    // Empties a copy that failed, so that it is neither run nor backed up again.
    void SetAside(const Vorn::NarrowString& path);

    Vorn::NarrowString localPath;
    Vorn::NarrowString backupPath;
    Vorn::NarrowString url;
    Vorn::NarrowString key;
    bool initialised = false;
    std::atomic<bool> downloadRunning{false};
    Vorn::TransferStop transfer;
    std::unique_ptr<Vorn::Thread> thread;
    std::mutex fileMutex;
    int networkTimeoutMs = kNetworkTimeoutMs;
    int transferDeadlineMs = kTransferDeadlineMs;
    int syncRequests = 0;
};

} // namespace KrellixAI
