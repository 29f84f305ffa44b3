#pragma once
// DownloadJob: makes sure a fixed set of large content files is present in the movie folder before the game goes
// on. A worker thread checks each file of the table by size and CRC-32; the GUI script "menu/downloader.lua"
// asks the player whether the missing files may be fetched; a second worker thread downloads them over HTTP and
// the check runs again. When nothing is missing the job switches to the main menu.
//
// The table and the server's directory are settings (kServerSetting, kFilesSetting); the server is empty, so
// off, by default. Downloads are careful with what the server sends: each file is written under a temporary
// name beside its final one and renamed only once its size and CRC-32 match the table, a short or broken body is
// a failed attempt (retried up to kAttempts times, then reported on the console), and a name that could leave
// the movie folder is never used. Each attempt has time-outs and a deadline for the whole file (DeadlineFor), and
// the job's end cancels a download under way, so leaving the game never waits for the server.
//
// Main thread, except Verify and Download, which run on the job's one worker thread; the thread writes the
// current index (last) and the percent, and the main thread reads the missing list only after joining it.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "engine/network/TransferStop.h"
#include "engine/system/Lunar.h"
#include "game/job/Job.h"
#include "game/settings/RegistryKeys.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Mivo {
class Screen;
}
namespace Vorn {
class HttpRequest;
}

namespace KrellixAI {

class Shell;

class DownloadJob : public Job, public Vorn::LunarObject {
public:
    struct Entry {
        Vorn::NarrowString name;
        int size = 0;
        uint32_t crc = 0;   // the register of Vorn::Crc32 after the whole file
    };
    struct Config {
        std::vector<Entry> files;
        Vorn::NarrowString server;    // the directory's address, ending in '/'; empty: no downloads
        std::string movieFolder;      // the host folder the virtual "movie/" stands for, ending in '/'
    };

    static constexpr const char* kScript = "menu/downloader.lua";
    static constexpr const char* kServerSetting = RegistryKeys::kDownloadServer.path;
    // Node whose children "0", "1", ... each hold "name" (string), "size" and "crc" (ints).
    static constexpr const char* kFilesSetting = RegistryKeys::kDownloadFiles;
    static constexpr int kAttempts = 3;
    static constexpr int kChunk = 32768;
    static constexpr int kBuffer = 8192;
    static constexpr int kNetworkTimeoutMs = 15000;
    // The deadline of one file: a fixed allowance plus its size at the slowest rate still worth waiting for.
    static constexpr int kDeadlineBaseMs = 30000;
    static constexpr int kSlowestBytesPerSecond = 16 * 1024;
    static int DeadlineFor(int fileBytes);

    // The table and server from the settings; the movie folder beside the application folder.
    static Config ConfigFromSettings();

    // The application (null without one; it outlives the job) takes the main menu when the files are in.
    explicit DownloadJob(Shell* app);
    DownloadJob(Shell* app, Config config);
    ~DownloadJob() override;

    void Initialize() override;
    void Render(Vorn::Surface* target) override;
    void Update(float dt) override;
    void OnTouchUp(int x, int y, int id) override;
    void OnTouchDown(int x, int y, int id) override;
    void OnTouchMove(int x, int y, int id) override;
    void DumpMenuState() override;

    static void VerifyEntry(void* job);
    static void DownloadEntry(void* job);
    void Verify();
    bool VerifyFile(const Entry& entry);
    void Download();

    // --- what tests read ----------------------------------------------------------------------------------------
    int GetPhase() const { return phase; }
    Mivo::Screen* GetScreen() const { return screen.Get(); }

    // --- Lua class "DownloadJob" ----------------------------------------------------------------------------
    static const char className[];
    static const Vorn::Lunar<DownloadJob>::MethodEntry methods[];
    int PerformDownload(lua_State* L);
    int ProceedToGame(lua_State* L);

private:
    void StartThread(void (*entry)(void*));
    void JoinThread();
    // One attempt at one file: true when it arrived whole, matched the table and took its place.
    bool FetchFile(const Entry& entry, char* buffer);
    // Writes the body of a connected request beside the entry's file and puts it in place when it is whole.
    bool StoreBody(const Entry& entry, Vorn::HttpRequest& request, char* buffer);
    // Calls "SetStrings" with the progress of the entry numbered tableIndex.
    void ShowProgress(int index, int count, int tableIndex);

    Shell* app;
    Config config;
    float gameScale = 0;
    Vorn::SmartPtr<Mivo::Screen> screen;
    std::unique_ptr<Vorn::Thread> thread;
    bool passRunning = false;   // a check or download pass started and not yet joined (it may have run inline)
    Vorn::TransferStop transfer;
    int fileCount = 0;
    std::atomic<int> currentIndex{0};
    std::atomic<int> percent{0};
    std::vector<int> missing;
    int phase = 0;
};

} // namespace KrellixAI
